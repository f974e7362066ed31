// A resource pack of the social overlay: open, lookups, records read into exact and short
// capacities, and by-name streams through a manager (the overlay object's streams over the
// same pack are fuzz_nvl_pack_overlay's, which builds the whole overlay for each input).
#include <cstdint>
#include <cstring>
#include <memory>

#include "social/gfx/NuveloResFile.h"
#include "tests/fuzz/NvlFuzzDir.h"

namespace {
char const* const kNames[] = {"EN.off", "EN.bin", "DE.off", "DE.bin", "SP.bin", "one.txt", "Dir/Two", "e",
                              "font1",  "menu.bsprite", "menu.gtx", "a", "b", "r", "nvl_res.pak"};
const unsigned kMaxRecord = 1u << 16;

void ReadAll(nuvelo::CNuveloResFile& pack) {
    for (char const* name : kNames) {
        void* record = pack.FindRecord(name);
        if (record == nullptr) continue;
        pack.GetRecordPackedSize(record);
        pack.GetRecordSize(record);
        unsigned size = 0;
        if (!pack.GetCheckedSize(record, size) || size > kMaxRecord) continue;
        std::unique_ptr<unsigned char[]> exact(new unsigned char[size + 1]);
        pack.ReadRecord(record, exact.get(), size);
        std::unique_ptr<unsigned char[]> shorter(new unsigned char[size / 2 + 1]);
        pack.ReadRecord(record, shorter.get(), size / 2);
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NvlFuzzFile("nvl_res.pak", data, size);
    nuvelo::CNuveloResFile pack;
    if (pack.Open("nvl_res.pak")) {
        ReadAll(pack);
        nuvelo::CNuveloResourceManager manager;
        manager.AddResFile(&pack);
        for (char const* name : kNames) {
            delete manager.GetResourceAsStream(name);
        }
    }
    return 0;
}
