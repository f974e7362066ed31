// The catalogue's game packages on arbitrary bytes, read as the pack "textures" (index,
// status, resources and screenshots of every named entry) and as a downloaded package.
#include <unistd.h>

#include <cstdint>
#include <string>

#include "promo/data/VitraGame.h"
#include "tests/fuzz/PromoFuzzFolder.h"

namespace {
char s_folder[] = "/tmp/fuzz_promo_packs_XXXXXX";

void Load(VitraGame* game) {
    game->CheckForStatus();
    game->LoadRes();
    game->LoadScreenshots();
    for (int i = 0; i < 3; ++i) (void)game->IsLandscape(i);
    delete game;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    cVitra* vitra = PromoFuzzController(s_folder, 0);
    std::string const pack = PromoFuzzWrite(vitra, "textures", data, size);
    std::string const file = PromoFuzzWrite(vitra, "FILE_EN.VTR", data, size);
    VitraGame::ReadPackIndex();
    // By code (the names with and without locale), then every entry by its own name.
    VitraGame* byCode = new (VITRA_TAG) VitraGame();
    byCode->SetCode("FUZZ");
    byCode->SetDemoCode("XXXX");
    Load(byCode);
    for (int k = 0; k < VitraGame::s_packCount && k < 8; ++k) {
        VitraGame* entry = new (VITRA_TAG) VitraGame();
        entry->SetCode("ENTR");
        entry->SetDemoCode("XXXX");
        entry->SetFileName(VitraGame::s_packs[k].name);
        for (int i = 0; i < 4; ++i) entry->SetPriority(k % 2, i);  // with and without a splash
        Load(entry);
    }
    VitraGame* downloaded = new (VITRA_TAG) VitraGame();
    downloaded->SetCode("FILE");
    downloaded->SetDemoCode("XXXX");
    downloaded->SetFileName("FILE_EN.VTR");
    Load(downloaded);
    VitraGame::FreePackIndex();
    unlink(pack.c_str());
    unlink(file.c_str());
    return 0;
}
