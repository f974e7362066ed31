#pragma once
#include "tools/datakit/SampleLevel.h"

// Level 1, a hillside outpost (levels/Level01.cpp): the record indices its scripts name, where
// things stand, its ground. Its objects, vehicles, cover course and crate have theirs beside
// their figures (SampleLevelObjects.h, SampleVehicles.h, SampleTank.h, SampleCovers.h,
// SampleSkills2.h, SampleEnemyVehicles.h).
namespace datakit {
namespace sample {

// Level 1: a hillside outpost; kRadarSound is the sound id of its sound trigger; the
// player starts on the ground at kPlayerStartX, kPlayerStartY.
enum { kSampleLevel = 1, kRadarSound = 240, kPlayerStartX = -800, kPlayerStartY = -800 };

// Scripted entities of level 1 by record index (the level's scripts name them), the
// waypoint-script slots of the patrol and cover stops, and the scene object (the net) that
// the show-hide volume hides.
enum {
    kL1StartTrigger = 27, kL1ExitTrigger, kL1Patrol1, kL1PatrolStop, kL1Patrol3, kL1Cover, kL1Spawn1, kL1Spawn2,
    kL1ShowHide,
    kL1PatrolStopScript = 0, kL1CoverStopScript = 1, kL1NetObject = 9,
};
// The trigger-script slots the start and exit triggers run (slots 0 and 1 hold the level's
// own opening and its skip script, which this level's records do not stage).
enum { kL1StartScript = 45, kL1ExitScript = 203 };
// Level 1's last checkpoint (off: the exit's script completes the mission) and where it and the exit
// trigger stand (boxes of one size): the east end of the road, a drive from the player's jeep.
enum { kL1FinalCheckpoint = 24 };
const float kL1ExitX = 900.0f, kL1ExitY = 0.0f;
// Link groups of level 1's patrol route, each the one waypoint that comes next.
enum { kL1ToPatrol1 = 0, kL1ToPatrolStop, kL1ToPatrol3, kL1ToCover };

// The terrain height of level 1 at (x, y): the hillside the patches are cut from.
float Level1Height(float x, float y);
// Level 1's shaded ground: the cells west of this x on and beside the road (|y| < 256) lie in
// the shade of the wood at the level's west edge, their faces a little under half as bright.
const float kLevel1ShadeWestOf = -768.0f;

// The size of level 1's rifleman pool (6 in the shipped set). A larger pool is a variant for
// measuring heavy fights (make-sample-data --riflemen N), never shipped.
void SetLevel1RiflemanPool(int riflemen);
int Level1RiflemanPool();

// The records of level 1's objects, vehicles, cover and pickups, added after its own
// (AddSampleLevel1 adds them in this order, the scripts naming several by index):
// the scripted level objects (SampleLevelObjects.h: the machine-gun station, the strafing gun,
// the smoke, the pickups and their triggers);
void AddLevel1Objects(LevelBuilder& level);
// the enemy jeep's route (SampleEnemyVehicles.h), after the level's other scripted records;
void AddLevel1EnemyJeep(LevelBuilder& level);
// the cover course near the start (SampleCovers.h): a vaultable low cover meeting a high cover
// end to end, and a low cover that cannot be vaulted (kind 6); every face at least 120 long;
void AddLevel1Covers(LevelBuilder& level);
// a low cover and, behind it in the same dash wedge, a high cover, east of the player's start;
void AddDashCovers(LevelBuilder& level);
// the player tank (SampleTank.h);
int AddSampleTank(LevelBuilder& level);
// the supply crate and its trigger (SampleSkills2.h; returns their indices);
struct CrateRecords {
    int crate;    // the crate's static object; its scene object becomes the target
    int trigger;  // one-shot, around the player's start
};
CrateRecords AddSupplyCrate(LevelBuilder& level);
// the flame thrower by the start (returns its record index);
int AddFlameThrowerPickup(LevelBuilder& level);
// the player's jeep and the second machine gun (SampleVehicles.h).
void AddLevel1Vehicles(LevelBuilder& level);

// Level 1 as its own records, scene and terrain make it, before its objects, vehicles, cover
// course and crate join it.
LevelBuilder SampleLevel1();
// Adds level 1 with all of its own records, models and textures to the set.
void AddSampleLevel1(SampleLevelSet& set);

}  // namespace sample
}  // namespace datakit
