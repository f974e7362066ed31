// The sample levels: their scenes, level-entity files, scene models and textures.
#include "tools/datakit/SampleData.h"
#include "tools/datakit/SampleLevel.h"

// Builds one set of levels and writes six archives from it into dir, stopping at the first write
// that fails; files written before that stay on disk.
SAMPLE_DATA(level) {
    using namespace datakit::sample;
    // Every archive below is derived from this one set.
    SampleLevelSet set = SampleLevels();
    return datakit::WriteFile(dir + "l.bin", LevelScenesArchive(set)) &&
           datakit::WriteFile(dir + "clev.bin", LevelEntitiesArchive(set)) &&
           datakit::WriteFile(dir + "obj.bin", LevelModelsArchive(set)) &&
           datakit::WriteFile(dir + "objanims.bin", LevelAnimsArchive(set)) &&
           datakit::WriteFile(dir + "objLod.bin", LevelLodArchive(set)) &&
           datakit::WriteFile(dir + "game_textures.bin", TexturesArchive(set));
}
