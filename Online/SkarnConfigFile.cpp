#include "Online/SkarnConfigFile.h"

#include <cstddef>
#include <cstring>

#include "Online/Porting.h"

namespace {
void CopyTrimmed(const char* from, const char* to, char* out, int limit, bool trimEnd) {
    while (from < to && *from == ' ') {
        ++from;
    }
    if (trimEnd) {
        while (to > from && to[-1] == ' ') {
            --to;
        }
    }
    size_t length = static_cast<size_t>(to - from);
    if (length > static_cast<size_t>(limit)) {
        length = static_cast<size_t>(limit);
    }
    memcpy(out, from, length);
    out[length] = '\0';
}
}

SkarnConfigRules SkarnLobbyConfigRules() {
    SkarnConfigRules rules;
    rules.endOnBareLineOnly = true;
    rules.trimBothSides = true;
    rules.keyLength = 31;
    return rules;
}

SkarnConfigRules SkarnParameterConfigRules() {
    SkarnConfigRules rules;
    rules.bareKeys = true;
    rules.keyLength = 31;
    return rules;
}

void SkarnParseConfigText(const char* data, int length, SkarnConfigVisitor visit, void* context,
                          SkarnConfigLines lines) {
    SkarnConfigRules rules;
    rules.lines = lines;
    SkarnParseConfigText(data, length, visit, context, rules);
}

void SkarnParseConfigText(const char* data, int length, SkarnConfigVisitor visit, void* context,
                          SkarnConfigRules const& rules) {
    if (data == nullptr || length <= 0 || visit == nullptr) {
        return;
    }
    int keyLength = rules.keyLength;
    if (keyLength < 0 || keyLength > kSkarnConfigFieldSize - 1) {
        keyLength = kSkarnConfigFieldSize - 1;
    }
    const char* p = data;
    const char* end = data + length;
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(memchr(p, '\n', static_cast<size_t>(end - p)));
        const char* next = lineEnd ? lineEnd + 1 : end;
        if (lineEnd == nullptr) {
            lineEnd = end;
        }
        if (lineEnd == p) {
            return;   // an empty line ends the content
        }
        if (lineEnd[-1] == '\r') {
            --lineEnd;
        }
        if (lineEnd == p && !rules.endOnBareLineOnly) {
            return;
        }
        if (rules.lines == SKARN_LINES_WHOLE) {
            bool terminated = next[-1] == '\n';
            bool fits = next - p <= static_cast<ptrdiff_t>(kSkarnConfigLineSize - 1);
            if (!terminated || !fits) {
                p = next;   // cut or damaged: not a line the writer made
                continue;
            }
        }
        const char* colon = static_cast<const char*>(memchr(p, ':', static_cast<size_t>(lineEnd - p)));
        if (colon != nullptr || (rules.bareKeys && lineEnd > p)) {
            char key[kSkarnConfigFieldSize];
            char value[kSkarnConfigFieldSize];
            CopyTrimmed(p, colon != nullptr ? colon : lineEnd, key, keyLength, rules.trimBothSides);
            if (colon != nullptr) {
                CopyTrimmed(colon + 1, lineEnd, value, kSkarnConfigFieldSize - 1, rules.trimBothSides);
            } else {
                value[0] = '\0';
            }
            // A zero byte inside the line ends the texts there.
            visit(context, key, value);
        }
        p = next;
    }
}

bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context, SkarnConfigLines lines) {
    SkarnConfigRules rules;
    rules.lines = lines;
    return SkarnReadConfigFile(path, visit, context, rules);
}

bool SkarnReadConfigFile(const char* path, SkarnConfigVisitor visit, void* context, SkarnConfigRules const& rules) {
    int handle = SKN_API_FILE_OPEN(path, "rb");
    if (handle == 0) {
        return false;
    }
    int length = SKN_API_FILE_GET_LENGTH(handle);
    if (length > kSkarnConfigMaxFile) {
        length = kSkarnConfigMaxFile;
    }
    char* data = new char[static_cast<size_t>(length) + 1];
    int read = length > 0 ? SKN_API_FILE_READ(data, 1, length, handle) : 0;
    SKN_API_FILE_CLOSE(handle);
    data[read] = '\0';
    SkarnParseConfigText(data, read, visit, context, rules);
    delete[] data;
    return true;
}
