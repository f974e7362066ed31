// The overlay chat's reading of "oconf.bar": any bytes as the data folder's file.
#include <cstdint>
#include <cstring>

#include "social/Online/NuveloChat.h"
#include "tests/fuzz/NvlFuzzDir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NvlFuzzFile("oconf.bar", data, size);
    nuvelo::SkarnChat chat;   // reads the file
    if (chat.LoadConfig() != 1) __builtin_trap();
    const char* server = chat.GetServer();
    if (server != nullptr && server[0] == '\0') __builtin_trap();   // an empty server stays unset
    for (const char* text : {server, chat.GetDomain(), chat.GetConferenceDomain()}) {
        if (text != nullptr && strlen(text) > size) __builtin_trap();
    }
    return 0;
}
