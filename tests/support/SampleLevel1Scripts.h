#pragma once
// Scripts for the records the sample level 1 adds of its own (the gunner's trigger, the
// strafing on the road, the box at the patrol's cover, the supply crate, the patrol's stop
// and cover waypoints), whose slots the level's script file leaves unspecified. A test that
// plays those records stands these in their slots (FixtureScripts.h).
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "tests/support/FixtureScripts.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/SampleSkills2.h"
#include "tools/datakit/levels/Level01.h"

namespace sample_level1_scripts {

using namespace datakit::sample;

inline ScriptCommand Row(int id, int a = 0, int b = 0, int c = 0, int d = 0, int e = 0, int f = 0) {
    ScriptCommand row = {};
    row.id = id;
    const int args[] = {a, b, c, d, e, f};
    for (int k = 0; k < 6; ++k) row.args[k].i = args[k];
    return row;
}

// At the start a rifleman is sent to man the machine-gun station.
const ScriptCommand kGunnerRows[] = {Row(SCRIPT_CMD_SpawnUnits, 0, 1, kL1GunStation, 0, -1, -1)};
// On the road: the gun above it strafes from one end to the other for 6 s, and the roadside
// smoke starts.
const ScriptCommand kRoadRows[] = {
    Row(SCRIPT_CMD_SetBulletGenerator, kL1Generator, kL1StrafeWeaponType, kL1StrafeFrom, kL1StrafeTo),
    Row(SCRIPT_CMD_TriggerStartParticles, kL1ScriptedEmitter),
    Row(SCRIPT_CMD_Delay, 6000),
    Row(SCRIPT_CMD_Disable, kL1Generator),
};
// Two of the patrol dead: the box at their cover appears.
const ScriptCommand kCoverRows[] = {Row(SCRIPT_CMD_Enable, kL1CoverBox)};
// The player's first steps make the crate a target of its life that everything may hurt;
// its destruction puts its line up as the upper message.
const ScriptCommand kCrateTargetRows[] = {
    Row(SCRIPT_CMD_EnableKeldaTargetableObject, kL1CrateRecord, kL1CrateDestroyedScript, kL1CrateLife, 0)};
const ScriptCommand kCrateDestroyedRows[] = {Row(SCRIPT_CMD_SetUpperMessage, kCrateDestroyedText, 0)};
// The patrol stop: the soldier halts for 3 s; the cover stop: down for 4 s, then up again.
const ScriptCommand kPatrolStopRows[] = {Row(SCRIPT_CMD_Delay, 3000)};
const ScriptCommand kCoverStopRows[] = {Row(SCRIPT_CMD_GetCover, 4000), Row(SCRIPT_CMD_GetUp)};

const ScriptBody kGunner = {kGunnerRows, 1, 0, kL1GunnerScript, "gunner"};
const ScriptBody kRoad = {kRoadRows, 4, 0, kL1RoadScript, "road"};
const ScriptBody kCover = {kCoverRows, 1, 0, kL1CoverScript, "cover box"};
const ScriptBody kCrateTarget = {kCrateTargetRows, 1, 0, kL1CrateTargetScript, "crate target"};
const ScriptBody kCrateDestroyed = {kCrateDestroyedRows, 1, 0, kL1CrateDestroyedScript, "crate destroyed"};
const ScriptBody kPatrolStop = {kPatrolStopRows, 1, 0, kL1PatrolStopScript, "patrol stop"};
const ScriptBody kCoverStop = {kCoverStopRows, 2, 0, kL1CoverStopScript, "cover stop"};

// The road's rifleman pairs (the level's own slots 85, 89, 86 and 94), left quiet by a case
// that watches another fight alone.
const ScriptBody kQuietRoadPairs[] = {{nullptr, 0, 0, 85, "road pair"},
                                      {nullptr, 0, 0, 89, "road pair"},
                                      {nullptr, 0, 0, 86, "road pair"},
                                      {nullptr, 0, 0, 94, "road pair"}};

}  // namespace sample_level1_scripts

// Every one of them in its slot.
inline void UseSampleLevel1Scripts(FixtureScripts& scripts) {
    using namespace sample_level1_scripts;
    for (const ScriptBody* body : {&kGunner, &kRoad, &kCover, &kCrateTarget, &kCrateDestroyed})
        scripts.Use(SCRIPT_TABLE_TRIGGER, body->slot, body);
    for (const ScriptBody* body : {&kPatrolStop, &kCoverStop}) scripts.Use(SCRIPT_TABLE_WAYPOINT, body->slot, body);
}

// The road's rifleman pairs stay unspawned: the case watches the patrol and the checkpoint alone.
inline void QuietSampleLevel1RoadPairs(FixtureScripts& scripts) {
    for (const ScriptBody& body : sample_level1_scripts::kQuietRoadPairs) scripts.Use(SCRIPT_TABLE_TRIGGER, body.slot, &body);
}
