// The sample models, their animations and a camera path.
#include "tools/datakit/SampleData.h"
#include "tools/datakit/SampleModels.h"

SAMPLE_DATA(models) {
    using namespace datakit::sample;
    return datakit::WriteFile(dir + "models.bin", ModelsArchive()) &&
           datakit::WriteFile(dir + "modelsanims.bin", ModelAnimsArchive()) &&
           datakit::WriteFile(dir + "obj.bin", SceneObjectsArchive()) &&
           datakit::WriteFile(dir + "objanims.bin", SceneAnimsArchive()) &&
           datakit::WriteFile(dir + "objLod.bin", LodArchive()) &&
           datakit::WriteFile(dir + "cameras.bin", CamerasArchive());
}
