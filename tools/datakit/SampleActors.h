#pragma once
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/KeldaWriter.h"

// The sample actor definitions ("cdef", entry 1) and state tables ("sf"). Model and
// animation ids are the ones the sample models must provide; level 1 swaps models 6-10, 29
// and 30, so the sample uses none of them.
namespace datakit {

namespace sampleactors {

enum Model {
    // (ids 40-75 are the weapons' first-person models)
    kSoldierModel = 20,       // three detail variants: full, medium, low
    kSoldierMediumModel = 21,
    kSoldierLowModel = 22,
    kArmsModel = 23,          // the player's first-person arms
    kStandInModel = 24,       // the definitions without models of their own
    kEnemyModel = 25,         // the enemy infantry's full detail (the player's uniform differs)
    kLevelUniformModel = 26,  // definition 4's full detail, in the uniform the level's texture table gives
};

enum Anim {
    kIdle = 100, kWalk, kVault, kDeath, kDead, kReload, kHurt, kLowCover, kHighCover, kCrouch, kGrenade, kMountedGun,
    kParachute, kMelee, kArmsIdle, kArmsFire,
};

enum Entry { kSoldierTable = 0, kStandInTable = 1, kLevelOneTable = 4, kTableCount = 5 };

const int kDefinitionCount = 18;
const int kSoldierStateCount = 362;  // ids 0..361
const int kStandInStateCount = 23;   // ids 0..22
// The soldier's reload row (a row the soldier's code does not name: 19 and 23 are its dying rows).
const int kReloadState = 17;

}  // namespace sampleactors

// 18 definitions in record order: 0 the player (template 0), the rest template 1; 3 and 4
// infantry with three detail variants, the others on the stand-in model.
std::vector<ActorDefinition> SampleActorDefinitions();
Bytes SampleActorDefinitionsFile();
// The "sf" entries by index (sampleactors::Entry).
std::vector<Bytes> SampleStateTables();

}  // namespace datakit
