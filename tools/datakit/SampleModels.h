#pragma once
#include "tools/datakit/formats/C3DWriter.h"

// The sample data set's own models, animations and camera path (written by
// make-sample-data, also used by the tests that draw them).
namespace datakit {
namespace sample {

// Model ids in "models" and texture ids their materials use.
enum {
    kSoldierModel = 1, kCrateModel = 2, kVehicleModel = 3,
    // Texture id 1 marks groups that levels never draw: no model uses it.
    kSoldierTexture = 4, kCrateTexture = 2, kVehicleTexture = 3,
    // Animation ids in "modelsanims".
    kSoldierWalkAnim = 1, kCrateSlideAnim = 2, kVehicleDriveAnim = 3,
    kSoldierPivots = 80,
};

// Parts the sample models are made of (the sample level's models use them too).
// Packed vertex colour, red in the low byte.
uint32_t Rgba(int r, int g, int b, int a = 255);
// An axis-aligned box around (cx, cy, cz) of half sizes (hx, hy, hz) on a pivot, each face
// shaded a little differently.
c3d::Mesh Box(int pivot, float cx, float cy, float cz, float hx, float hy, float hz, uint32_t colour);
// A pivot with a position, under parent (-1: the root).
c3d::Pivot At(int parent, int id, float x, float y, float z);
// A material on one texture whose shader is chosen from the texture when the level loads.
c3d::Material Skin(int texture);
// The position tracks of one pivot.
c3d::AniPivot Tracks(int id, c3d::Track x, c3d::Track y, c3d::Track z);
// A pivot at (x, y, z) turning about z from a0 to a1 degrees over [0, t1] seconds.
c3d::AniPivot Turn(int id, float x, float y, float z, float a0, float a1, float t1);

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
