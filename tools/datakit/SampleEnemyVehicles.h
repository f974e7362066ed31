#pragma once
#include <utility>
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/SampleLevelObjects.h"

// Level 1's enemy jeep: its route of jeep waypoints (template 10), which the start
// trigger's script spawns it on, and the jeep definition's faction and wreck textures.
namespace datakit {
namespace sample {

class LevelBuilder;

// Record indices of the route (the level's scripts name the start) and its link group.
enum { kL1JeepStart = kL1CoverTrigger + 1, kL1JeepEnd, kL1ToJeepEnd = 4 };
// The jeep definition's textures: its faction texture and its wreck texture.
enum { kJeepFactionTexture = 460, kJeepWreckTexture = 461 };
const int kL1EnemyJeeps = 1;  // pool size of definition 11 (pool-size parameter 4)
const int kJeepPoolParam = 4;

// Appends the route after the level's other scripted records.
void AddLevel1EnemyJeep(LevelBuilder& level);
void AddEnemyVehicleTextures(std::vector<std::pair<int, Bytes>>& textures);

}  // namespace sample
}  // namespace datakit
