#pragma once
#include <string>

#include "tools/datakit/layout/ScriptWorld.h"

// Levels 1 and 2 on the world builder: the level as SampleLevels() makes it (its records,
// scene and terrain) under every record its scripts name. The triggers of the scripts that
// none of its own records runs stand on a road of their own: the opening first, the endings
// last (level 1: 203; level 2: 251 and 265), the final checkpoint past them. Level 1's road
// lies east of the level, past the hills round it, so that walking the level fires none of
// them but the road's fights, whose triggers stand across the level's own road; level 2's leads out of the village a short walk west of the start and back into it to
// the exit.
namespace datakit {
namespace sample {

// Where level 1's road runs (x east, y north): far beyond every view distance from the level, so
// that nothing of it is drawn there.
const float kOnScriptsRoadWestX = 20480.0f, kOnScriptsRoadEastX = 26480.0f, kOnScriptsRoadNorthY = 3000.0f;
// Level 2's road: from a short walk west of its start (kL2RoadStartX) west down the valley along
// y = kL2StartY to its exit at kL2RoadEndX, far from the village, so that nobody reaches the exit
// but along it. Long enough for each of its seven fights to have a stretch of its own.
const float kL2RoadStartX = -1140.0f, kL2RoadEndX = -28000.0f;
// The waypoints level 1's road fights spawn at (SpawnUnits of slots 85, 89, 86 and 94).
enum { kL1RoadFightBySandbags = 834, kL1RoadFightByBunker = 835, kL1RoadFightByBarrier = 626 };
// The soldier level 2's opening hands control to (SwitchMC), and the script of its road's first
// fight (two riflemen of the kind its start's objective points at).
enum { kL2OpeningSoldier = 1240, kL2FirstFightSlot = 23 };

ScriptWorldLayout SampleLevelOnScriptsLayout(const LevelBuilder& own);
// What each level's layout on the world builder has of its own: level 1's road fights
// (levels/Level01.cpp) and level 2's road out of the village (levels/Level02.cpp).
void AddLevel1RoadFightsOnScripts(ScriptWorldLayout* layout);
void AddLevel2RoadOnScripts(ScriptWorldLayout* layout);
// False with the builder's message when the level's scripts and its own records disagree.
bool BuildSampleLevelOnScripts(const LevelBuilder& own, LevelBuilder* out, ScriptWorldMap* map, std::string* error);

}  // namespace sample
}  // namespace datakit
