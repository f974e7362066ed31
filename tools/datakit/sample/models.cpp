// The sample models, their animations and a camera path (the scene models are the
// levels', sample/level.cpp).
#include "tools/datakit/SampleData.h"
#include "tools/datakit/SampleCameras.h"
#include "tools/datakit/SampleModels.h"

SAMPLE_DATA(models) {
    using namespace datakit::sample;
    return datakit::WriteFile(dir + "models.bin", ModelsArchive()) &&
           datakit::WriteFile(dir + "modelsanims.bin", ModelAnimsArchive()) &&
           datakit::WriteFile(dir + "cameras.bin", SampleCamerasArchive());
}
