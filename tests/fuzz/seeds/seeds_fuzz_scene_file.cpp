#include <algorithm>
#include <cstddef>
#include <set>
#include <utility>

#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/PatchWriter.h"
#include "tools/datakit/SampleLevel.h"
#include "tests/support/MadeSampleLevels.h"
#include "tools/datakit/formats/SceneWriter.h"

FUZZ_SEEDS(fuzz_scene_file) {
    using datakit::SceneObjectRecord;
    datakit::SceneImage level;
    level.patches = {datakit::FlatSquarePatch(0, 0, 256, 256, 0, 2, 0x404040),
                     datakit::FlatSquarePatch(256, 0, 512, 256, 40, 3, 0x808080)};
    SceneObjectRecord building;
    building.modelId = 1;
    building.flags = datakit::ScenePackedFlags(2, 1, false, 0);
    building.position = {128.0f, 128.0f, 0.0f};
    building.quaternion = datakit::SceneYawQuaternion(45.0f);
    SceneObjectRecord sky;
    sky.modelId = -3;
    sky.flags = datakit::ScenePackedFlags(15, 0, true, 12);
    sky.scale = {10.0f, 10.0f, 10.0f};
    level.objects = {building, sky, SceneObjectRecord{}};
    WriteSeed(dir, "level", datakit::SceneBytes(level));

    datakit::SceneImage objectsOnly;
    objectsOnly.objects = {building};
    WriteSeed(dir, "objects_only", datakit::SceneBytes(objectsOnly));
    WriteSeed(dir, "empty", datakit::SceneBytes(datakit::SceneImage{}));

    // The levels make-sample-data writes, cut to a seed's size: their first patches (sloped,
    // of two textures) and one object of each model and flags they place (sky, buildings,
    // props). Whole levels run to 800 KB, which held the fuzzer to a few dozen inputs a second.
    constexpr size_t kPatchesKept = 3;
    constexpr size_t kObjectsKept = 24;
    for (datakit::sample::LevelBuilder const& l : MadeSampleLevels().levels) {
        datakit::SceneImage const& whole = l.Scene();
        datakit::SceneImage cut;
        cut.patches.assign(whole.patches.begin(),
                           whole.patches.begin() + static_cast<std::ptrdiff_t>(std::min(kPatchesKept, whole.patches.size())));
        std::set<std::pair<int, int>> kinds;
        for (SceneObjectRecord const& o : whole.objects) {
            if (cut.objects.size() == kObjectsKept) break;
            if (kinds.insert({o.modelId, o.flags}).second) cut.objects.push_back(o);
        }
        WriteSeed(dir, ("sample_level_" + std::to_string(l.LevelId())).c_str(), datakit::SceneBytes(cut));
    }
}
