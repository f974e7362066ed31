// The promotion catalogue's folder vitra/: its text pack, the pack "textures" of six games
// in the six catalogue languages, two demos, the HUD sprite, the fonts and the Japanese map.
#include <cstdio>
#include <string>

#include "tools/datakit/SampleCatalogue.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(catalogue) {
    std::string error;
    if (!datakit::WriteSampleCatalogue(dir + "vitra", error)) {
        fprintf(stderr, "make-sample-data: catalogue: %s\n", error.c_str());
        return false;
    }
    return true;
}
