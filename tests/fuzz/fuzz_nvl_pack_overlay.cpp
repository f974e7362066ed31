// A resource pack of the social overlay as the overlay object keeps it attached: every
// loader's by-name stream reads it. Builds and initialises the whole overlay for each input,
// so it runs far slower than the pack reader's own target (fuzz_nvl_pack).
#include <cstdint>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloResFile.h"
#include "tests/fuzz/NvlFuzzDir.h"

namespace {
char const* const kNames[] = {"EN.off", "EN.bin", "DE.off", "DE.bin", "SP.bin", "one.txt", "Dir/Two", "e",
                              "font1",  "menu.bsprite", "menu.gtx", "a", "b", "r", "nvl_res.pak"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NvlFuzzFile("nvl_res.pak", data, size);
    CNuvelo overlay(nullptr, nullptr, nullptr, 0, nullptr, true);
    overlay.Initialize();
    for (char const* name : kNames) {
        nuvelo::CNuveloMemoryStream stream(name);
        if (stream.GetLength() >= 4) stream.ReadIntLE();
    }
    return 0;
}
