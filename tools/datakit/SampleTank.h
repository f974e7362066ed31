#pragma once
#include <utility>
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/formats/StateTableWriter.h"
#include "game/entities/EntityTemplates.h"

// The player tank of sample level 1: its figure (model and still animation), actor
// definition 6 on it and its state table, and the level record (template 31) beside the
// player's start. Hooked into the sample writers: the definitions (SampleActors.cpp), the
// state tables, the models and animations (SampleModels.cpp) and level 1 (SampleLevel.cpp),
// one line each.
namespace datakit {
namespace sample {

class LevelBuilder;

enum {
    kTankDefinition = 6,
    kTankModel = 37,       // in "models"
    kTankStillAnim = 137,  // in "modelsanims"
    kTankStateTable = 7,   // entry of "sf"
    kTankStateCount = 26,  // ids 0..25
    kTankReloadState = 23,
    kTankHurtState = 24,
};
// Where the tank waits on level 1 (the level yaw is the tank's yaw): south-east of the start,
// west of the dash sandbags, heading west; its north side stays clear of the dashes from the
// start to the sandbags, and it is climbed from there.
const float kTankX = -660.0f, kTankY = -1018.0f, kTankYaw = 180.0f;

// Pivots of the figure: 0 root, 1 hull, 2 turret, 3 gun (on the turret), 4 the muzzle,
// 5 to 8 the track corners, 9 and 10 the engine deck, 11 where a soldier starts climbing
// on, 12 where he stands on the deck.
Bytes TankGeometry();
// What the player's vehicles share in their state tables: every row still on one pose that
// dies into 19; the destroyed row (19) and the wreck (20), unspawned (21), the restart (22),
// and their reload and hurt rows.
StateRecord VehicleStill(int16_t anim);
void AddVehicleEndStates(std::vector<StateRecord>& t, int reloadState, int hurtState, int16_t reloadSound);
// The crash a vehicle makes when it is destroyed (its row 19).
const int16_t kVehicleWreckSound = 116;
// Puts a vehicle's state table at `index` of the "sf" entries; the entries before it, when
// missing, copy the stand-in table.
void PutVehicleStateTable(std::vector<Bytes>& entries, int index, std::vector<StateRecord> const& states);

Bytes TankStill();

void SetSampleTankDefinition(ActorDefinition& definition);
// Puts the tank's state table at kTankStateTable (the entries before it, when missing, copy
// the stand-in table).
void AddSampleTankStateTable(std::vector<Bytes>& entries);

}  // namespace sample
}  // namespace datakit
