#pragma once

// The line format of "oconf.bar" and "serverConfig.sav": lines end in '\n' (a '\r' before
// it is ignored); the key is the text before the first ':', the value all after it (so a
// value may hold ':'); leading blanks of both are removed, trailing blanks kept; a line
// without ':' is skipped; an empty line ends the content. Keys and values longer than
// kSkarnConfigFieldSize - 1 characters are cut. Files larger than kSkarnConfigMaxFile bytes
// are read only that far.
const int kSkarnConfigFieldSize = 256;
const int kSkarnConfigMaxFile = 64 * 1024;

typedef void (*SkarnConfigVisitor)(void* context, const char* key, const char* value);

void SkarnParseConfigText(const char* data, int length, SkarnConfigVisitor visit, void* context);
// Reads the file through the SDK's file table; false when it cannot be opened.
bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context);
