#pragma once
// The sample data set's camera animations ("cameras").
#include "tools/datakit/formats/C3DWriter.h"

namespace datakit {
namespace sample {

// A 6000 ms fly-over of the sample level from the player's start towards the centre,
// 600 units up and looking down ahead; no field-of-view track (the game shows 60).
Bytes FlyOverCamera();

// "cameras" of the sample data: the circling path (slot 1), the fly-over (slots 2 to 15) and
// level 3's opening over its road (slot 16).
Bytes SampleCamerasArchive();

}
}
