#pragma once
#include "tools/datakit/C3DWriter.h"

// The sample data set's own models, animations and camera path (written by
// make-sample-data, also used by the tests that draw them).
namespace datakit {
namespace sample {

// Model ids in "models" and texture ids their materials use.
enum {
    kSoldierModel = 1, kCrateModel = 2, kVehicleModel = 3,
    kSoldierTexture = 1, kCrateTexture = 2, kVehicleTexture = 3,
    // Animation ids in "modelsanims".
    kSoldierWalkAnim = 1, kCrateSlideAnim = 2, kVehicleDriveAnim = 3,
    kSoldierPivots = 80,
};

// A soldier-like figure standing on its origin, 180 units tall, facing +x, with 80
// pivots: 0 root, 1 hips, 2 legs, 3 spine, 4 chest, 5 and 6 shoulders, 7 right hand (the
// weapon), 8 head, the rest helpers on the root.
Bytes SoldierGeometry();
// A 100-unit crate centred on its origin's vertical axis, resting on z = 0.
Bytes CrateGeometry();
// A vehicle: hull on pivot 1, turret on pivot 2, gun on pivot 3, four wheels.
Bytes VehicleGeometry();

// Walk cycle (1000 ms, looping in the game): the root moves 100 units along x, the hips
// bob and the head turns.
Bytes SoldierWalk();
// The crate slides 100 units along +x over 1000 ms.
Bytes CrateSlide();
// The vehicle drives 200 units along +x over 2000 ms while the turret turns.
Bytes VehicleDrive();
// A 4000 ms camera path circling the origin, its field of view going from 45 to 60.
Bytes CameraPath();

// The archives: "models", "modelsanims", "obj", "objanims", "objLod", "cameras".
Bytes ModelsArchive();
Bytes ModelAnimsArchive();
Bytes SceneObjectsArchive();
Bytes SceneAnimsArchive();
Bytes LodArchive();
Bytes CamerasArchive();

}
}
