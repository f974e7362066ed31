// The catalogue's identity on arbitrary bytes: "vitradata" as the controller and the ping
// read it, and "dateI" as the ping reads it.
#include <cstdint>
#include <cstring>

#include "promo/Vitra.h"
#include "tests/fuzz/PromoFuzzFolder.h"

namespace {
char s_folder[] = "/tmp/fuzz_promo_identity_XXXXXX";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    cVitra* vitra = PromoFuzzController(s_folder, 0);
    PromoFuzzWrite(vitra, "vitradata", data, size);
    PromoFuzzWrite(vitra, "dateI", data, size);
    vitra->InitVitraData();
    VitraPingIdentity id;
    for (int language : {-1, 0, 1, 5, 127}) VitraReadPingIdentity(vitra->getPathRes(), language, &id);
    return 0;
}
