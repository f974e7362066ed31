#pragma once
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/formats/StateTableWriter.h"
#include "game/entities/EntityTemplates.h"

// The player's jeep and a second fixed machine gun of sample level 1.
//
// The jeep: its figure (model and still animation), actor definition 10 on it, its state
// table and its level record (template 32), parked on the road north of the player's start.
// The gun: a kind-17 station on open ground south-west of the start (the station's gun model
// as a static object and the station waypoint naming it), and the machine gun's high-detail
// model (resource id 270, the one the game swaps in while the player mans a gun on level 1),
// placed once as a hidden static object.
//
// Hooked into the sample writers one line each: the definitions, the state tables and the
// soldier's rows (SampleActors.cpp), the models and animations (SampleModels.cpp) and level 1
// (SampleLevel.cpp).
namespace datakit {
namespace sample {

class LevelBuilder;
struct SampleLevelSet;

enum {
    kJeepDefinition = 10,
    kJeepModel = 32,       // in "models"
    kJeepStillAnim = 132,  // in "modelsanims"
    kJeepStateTable = 10,  // entry of "sf"
    kJeepStateCount = 25,  // ids 0..24
    kJeepReloadState = 23,
    kJeepHurtState = 24,
    kJeepGunClass = 12,   // weapon class of the jeep's gun (weapon row 26 for definition 10)
    kFixedGunClass = 9,   // the fixed machine gun's class
    // Off the actor replacement-texture ids (100-491): an entry there that the level swaps
    // for another is unrequested at load, and a model using it draws no image.
    kJeepTexture = 26,
    kMGHighDetailTexture = 471,
    kObjMGHighDetail = 70,  // scene model index: resource id 270
};
// Where the jeep waits (on the road at the end of the clear way north from the start, in
// sight up that way, facing east along the road: the game turns every jeep to yaw 0 when the
// level starts) and where the second gun stands (its gunner's place; the gun faces east,
// toward where the enemy comes from; a soldier leaving it steps back west onto the level's
// ground, not onto the steep hills round it, where he could move no more).
const float kJeepX = -770.0f, kJeepY = 20.0f;
const float kSecondGunX = -900.0f, kSecondGunY = -920.0f, kSecondGunYaw = 0.0f;

// Pivots of the jeep, the figure facing -y as every actor model does: 0 root, 1 hull, 2 to 5
// where the wheels touch the ground (front left, front right, rear left, rear right; the
// ground fitting reads them), 6 to 9 the wheel hubs (the front two steer; all four spin about
// x), 10 the driver's seat, 11 the windscreen, 12 the gun's post (turns about z), 13 the
// gunner's place, 14 the gun (on the post; pitches about x), 15 its muzzle, 16 the spare
// wheel, 17 where a soldier gets in (beside the driver's door, on the left). The figure's
// pose is its state table's still animation.
Bytes JeepGeometry();
Bytes JeepStill();
// The high-detail machine gun: pivot 1 the tripod, 60 ahead of the origin; 2 the gunner's
// place at the origin; 3 the turning gun on the tripod's head.
Bytes MGHighDetailGeometry();

void SetSampleJeepDefinition(ActorDefinition& definition);
// The soldier carries the fixed machine gun's and the jeep gun's weapons, unseen until he
// mans a gun.
void AddMountedGunWeapon(ActorDefinition& soldier);
// Puts the jeep's state table at kJeepStateTable (entries before it, when missing, copy the
// stand-in table).
void AddSampleJeepStateTable(std::vector<Bytes>& entries);
// The soldier's rows for the vehicles: leaving a fixed gun (192), getting into the jeep
// (326, then 327 in the driver's seat), climbing onto the jeep's gun (331, then 329 at the
// gun) and down from it (332).
void AddVehicleSoldierRows(std::vector<StateRecord>& soldierStates);
// The jeep's and the gun's models and textures into the set (once; their records on level 1:
// AddLevel1Vehicles, levels/Level01.h).
void AddSampleVehicleModels(SampleLevelSet& set);

}  // namespace sample
}  // namespace datakit
