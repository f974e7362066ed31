// The catalogue's configuration on arbitrary bytes: read as the default file, as the
// downloaded file, and as the previous configuration of the price pass.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/fuzz/PromoFuzzFolder.h"

namespace {
char s_folder[] = "/tmp/fuzz_promo_config_XXXXXX";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    cVitra* vitra = PromoFuzzController(s_folder, 0);
    strcpy(cVitra::s_vitraDataLang, "EN");
    vitra->CreateGameEntries();
    std::string const downloaded = std::string(vitra->getPathRes()) + "/VitraCFG_EN_US";
    remove(downloaded.c_str());
    PromoFuzzWrite(vitra, "VitraConfig", data, size);
    vitra->ReadConfig();
    vitra->setPriceUpdatedValues();
    PromoFuzzWrite(vitra, "VitraCFG_EN_US", data, size);
    PromoFuzzWrite(vitra, "VitraCFG_EN_US_old", data, size);
    vitra->ReadConfig();
    vitra->setPriceUpdatedValues();
    vitra->savePricesStates();
    return 0;
}
