/*
 * Joins patches behind a count byte: two different ones, then a default one.
 */
#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/PatchWriter.h"

// The first byte is the patch count.
FUZZ_SEEDS(fuzz_terrain_patches) {
    datakit::PatchImage low = datakit::FlatSquarePatch(0, 0, 256, 256, 10, 2, 0x204060);
    datakit::PatchImage high = datakit::FlatSquarePatch(0, 0, 512, 256, 50, 1, 0);
    high.vertices[2][2] = 80;  // sloped
    // Gives the second patch one group more than it was made with, so the two patches differ in
    // group count as well as in slope.
    high.groups.push_back(low.groups[0]);
    // Must equal the number of patches the loop appends.
    datakit::Bytes two = {2};
    for (datakit::PatchImage const* p : {&low, &high}) {
        datakit::Bytes b = datakit::PatchBytes(*p);
        two.insert(two.end(), b.begin(), b.end());
    }
    WriteSeed(dir, "two_patches", two);
    datakit::PatchImage empty;
    datakit::Bytes none = {1};
    datakit::Bytes b = datakit::PatchBytes(empty);
    none.insert(none.end(), b.begin(), b.end());
    WriteSeed(dir, "empty_patch", none);
}
