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

// How one reader takes the lines; the defaults are the rules above.
struct SkarnConfigRules {
    SkarnConfigLines lines = SKARN_LINES_CUT;
    bool endOnBareLineOnly = false;   // only a line empty before its '\r' is removed ends the content
    bool trimBothSides = false;       // trailing blanks removed too
    bool bareKeys = false;            // a line without ':' is a key with an empty value
    int keyLength = kSkarnConfigFieldSize - 1;   // longer keys are cut
};

// The lobby client's reading of "oconf.bar": a line holding only '\r' does not end it,
// keys (31 characters) and values are trimmed on both sides.
SkarnConfigRules SkarnLobbyConfigRules();
// The lobby parameters' reading: keys of 31 characters, a line without ':' is a key.
SkarnConfigRules SkarnParameterConfigRules();

typedef void (*SkarnConfigVisitor)(void* context, const char* key, const char* value);

void SkarnParseConfigText(const char* data, int length, SkarnConfigVisitor visit, void* context,
                          SkarnConfigLines lines = SKARN_LINES_CUT);
bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context, SkarnConfigRules const& rules);
void SkarnParseConfigText(const char* data, int length, SkarnConfigVisitor visit, void* context,
                          SkarnConfigRules const& rules);
// Reads the file through the SDK's file table; false when it cannot be opened.
bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context,
                         SkarnConfigLines lines = SKARN_LINES_CUT);
bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context, SkarnConfigRules const& rules);
