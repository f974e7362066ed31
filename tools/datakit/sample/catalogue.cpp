// The promotion catalogue's folder vitra/: its text pack, the pack "textures" of six games
// in the six catalogue languages, two demos packed in "demodata", the identity "vitradata",
// the default configuration, the HUD sprite, the fonts and the Japanese map; and beside it
// catalogue-server/, what the test catalogue server sends: a newer configuration naming a
// seventh game, and that game's packages.
#include <cstdio>
#include <string>

#include "tools/datakit/content/SampleCatalogue.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(catalogue) {
    std::string error;
    if (!datakit::WriteSampleCatalogue(dir + "vitra", error) ||
        !datakit::WriteSampleCatalogueServer(dir + "catalogue-server", error)) {
        fprintf(stderr, "make-sample-data: catalogue: %s\n", error.c_str());
        return false;
    }
    return true;
}
