// The pictures of the way from the start to the menus: the two splashes, the title
// pictures and the small sprites the boot loads, in the "sprites" pack.
#include "tools/datakit/BootWriters.h"
#include "tools/datakit/SampleData.h"

SAMPLE_DATA(boot) {
    return datakit::WriteFile(dir + "sprites.bin", datakit::BootSpritesArchive(480, 320));
}
