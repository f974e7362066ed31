// The catalogue's packed demo files on arbitrary bytes, unpacked for two and for six
// languages.
#include <cstdint>
#include <cstdio>
#include <string>

#include "tests/fuzz/PromoFuzzFolder.h"

namespace {
char s_folder[] = "/tmp/fuzz_promo_demodata_XXXXXX";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    cVitra* vitra = PromoFuzzController(s_folder, 0);
    PromoFuzzWrite(vitra, "demodata", data, size);
    std::string const done = std::string(vitra->getPathRes()) + "/first_run";
    for (signed char languages : {2, 6}) {
        remove(done.c_str());
        cVitra::s_vitraDataLangs = languages;
        vitra->UnpackDemoFiles();
    }
    return 0;
}
