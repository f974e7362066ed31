#include "tools/datakit/SampleCameras.h"

#include <vector>

#include "tools/datakit/formats/C3DWriter.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/levels/Level01.h"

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

namespace {

// From (x0, y0) to (x1, y1) over ms at 650 units up, turned 45 degrees about z like the
// level fly-over and tilted 50 degrees from looking straight down, so the ground ahead shows.
Bytes FlyOver(float x0, float y0, float x1, float y1, int ms) {
    c3d::Camera c;
    c.durationMs = ms;
    float const s = static_cast<float>(ms) / 1000.0f;
    c.tracks = {c3d::Linear(0, x0, s, x1), c3d::Linear(0, y0, s, y1), c3d::Constant(650), c3d::Constant(-0.3904f),
                c3d::Constant(0.1617f), c3d::Constant(0.3468f), c3d::Constant(0.8373f)};
    c.hasFov = false;
    return c3d::CameraBlock(c);
}

}  // namespace

// The animations the level scripts play by number: 1 the circling path, 2 to 15 over the
// sample level (its cut-scenes), 16 over the road of level 3 from its start (its opening).
Bytes SampleCamerasArchive() {
    std::vector<Bytes> cameras = {CameraPath()};
    for (int slot = 2; slot <= 15; ++slot) cameras.push_back(FlyOverCamera());
    cameras.push_back(FlyOver(-400.0f, -400.0f, 600.0f, 300.0f, 9000));
    return c3d::CamerasArchive(cameras);
}

}
}
