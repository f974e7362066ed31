// The social overlay's string pack "nvl_str.pak" (English, German, French, Italian, Spanish)
// from the text tables in sample/nvl_texts/<code>.txt.
#include <cstdio>
#include <string>

#include "tools/datakit/formats/NuveloWriters.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(nvl) {
    datakit::Bytes pack;
    std::string error;
    if (!datakit::NvlStringPack(CORVANE_NVL_TEXTS_DIR, pack, error)) {
        fprintf(stderr, "make-sample-data: %s\n", error.c_str());
        return false;
    }
    return datakit::WriteFile(dir + "nvl_str.pak", pack);
}
