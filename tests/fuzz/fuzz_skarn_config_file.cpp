// "oconf.bar" and "serverConfig.sav" lines: keys and values are cut to their buffers.
#include <cstdint>
#include <cstring>

#include "Online/SkarnConfigFile.h"

namespace {
void Visit(void* count, const char* key, const char* value) {
    if (strlen(key) >= kSkarnConfigFieldSize || strlen(value) >= kSkarnConfigFieldSize) __builtin_trap();
    ++*static_cast<int*>(count);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    int count = 0;
    SkarnParseConfigText(reinterpret_cast<const char*>(data), static_cast<int>(size), Visit, &count);
    return 0;
}
