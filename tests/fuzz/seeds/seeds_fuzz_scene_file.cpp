#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/PatchWriter.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SceneWriter.h"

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

    // The levels make-sample-data writes: sloped patches of two textures, sky and buildings.
    for (datakit::sample::LevelBuilder const& l : datakit::sample::SampleLevels().levels) {
        WriteSeed(dir, ("sample_level_" + std::to_string(l.LevelId())).c_str(), l.SceneFile());
    }
}
