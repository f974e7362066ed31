#pragma once

// The line format of "oconf.bar" and "serverConfig.sav": lines end in '\n' (a '\r' before
// it is ignored); the key is the text before the first ':', the value all after it (so a
// value may hold ':'); leading blanks of both are removed, trailing blanks kept; a line
// without ':' is skipped; an empty line ends the content. Files larger than
// kSkarnConfigMaxFile bytes are read only that far.
//
// Long lines: a hand-written file (SKARN_LINES_CUT) has keys and values longer than
// kSkarnConfigFieldSize - 1 characters cut. A file this program writes (SKARN_LINES_WHOLE)
// never holds a line longer than kSkarnConfigLineSize - 1 bytes, line end included, nor a
// last line without its end: such a line was cut or damaged and is skipped, never read as
// a shorter value.
const int kSkarnConfigFieldSize = 256;
const int kSkarnConfigLineSize = 255;   // the writer's line buffer, terminator included
const int kSkarnConfigMaxFile = 64 * 1024;

enum SkarnConfigLines {
    SKARN_LINES_CUT = 0,
    SKARN_LINES_WHOLE = 1,
};

typedef void (*SkarnConfigVisitor)(void* context, const char* key, const char* value);

void SkarnParseConfigText(const char* data, int length, SkarnConfigVisitor visit, void* context,
                          SkarnConfigLines lines = SKARN_LINES_CUT);
// Reads the file through the SDK's file table; false when it cannot be opened.
bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context,
                         SkarnConfigLines lines = SKARN_LINES_CUT);
