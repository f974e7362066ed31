#include "tools/datakit/SampleCameras.h"

#include "tools/datakit/C3DWriter.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleModels.h"

namespace datakit {
namespace sample {

Bytes FlyOverCamera() {
    c3d::Camera c;
    c.durationMs = 6000;
    // From above the start (-800, -800) to the centre; a fixed turn of 45 degrees about z.
    c.tracks = {c3d::Linear(0, kPlayerStartX, 6, 0), c3d::Linear(0, kPlayerStartY, 6, 0), c3d::Constant(600),
                c3d::Constant(0), c3d::Constant(0), c3d::Constant(0.3826834f), c3d::Constant(0.9238795f)};
    c.hasFov = false;
    return c3d::CameraBlock(c);
}

Bytes SampleCamerasArchive() { return c3d::CamerasArchive({CameraPath(), FlyOverCamera()}); }

}
}
