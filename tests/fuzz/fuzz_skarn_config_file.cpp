// "oconf.bar" and "serverConfig.sav" lines: hand-written files have keys and values cut to
// their buffers; written files give no line longer than the writer's line buffer; the lobby
// client's and the lobby parameters' readings cut keys to 31 characters.
#include <cstdint>
#include <cstring>

#include "Online/SkarnConfigFile.h"

namespace {
void VisitCut(void* count, const char* key, const char* value) {
    if (strlen(key) >= kSkarnConfigFieldSize || strlen(value) >= kSkarnConfigFieldSize) __builtin_trap();
    ++*static_cast<int*>(count);
}

void VisitWhole(void* count, const char* key, const char* value) {
    // key, ':' and value within one line of the buffer
    if (strlen(key) + 1 + strlen(value) >= static_cast<size_t>(kSkarnConfigLineSize)) __builtin_trap();
    ++*static_cast<int*>(count);
}

void VisitLobby(void* count, const char* key, const char* value) {
    if (strlen(key) > 31 || strlen(value) >= kSkarnConfigFieldSize) __builtin_trap();
    ++*static_cast<int*>(count);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int count = 0;
    const char* text = reinterpret_cast<const char*>(data);
    SkarnParseConfigText(text, static_cast<int>(size), VisitCut, &count, SKARN_LINES_CUT);
    SkarnParseConfigText(text, static_cast<int>(size), VisitWhole, &count, SKARN_LINES_WHOLE);
    SkarnParseConfigText(text, static_cast<int>(size), VisitLobby, &count, SkarnLobbyConfigRules());
    SkarnParseConfigText(text, static_cast<int>(size), VisitLobby, &count, SkarnParameterConfigRules());
    return 0;
}
