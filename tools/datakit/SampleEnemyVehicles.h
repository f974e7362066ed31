#pragma once
#include <utility>
#include <vector>

#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/formats/StateTableWriter.h"

// Level 1's enemy jeep: its route of jeep waypoints (template 10), which the start
// trigger's script spawns it on (category 4, the enemy's jeep), its actor definition (12,
// on the sample jeep's figure) and state table, and the jeep definitions' faction and wreck
// textures.
namespace datakit {
namespace sample {

class LevelBuilder;

// Record indices of the route (the level's scripts name the start) and its link group.
enum { kL1JeepStart = kL1CoverTrigger + 1, kL1JeepEnd, kL1ToJeepEnd = 4 };
// The enemy jeep's category (the one the start trigger spawns), its definition and the
// entry of its state table in "sf".
enum { kEnemyJeepCategory = 4, kEnemyJeepDefinition = 12, kEnemyJeepStateTable = 11 };
// The jeep definitions' textures: the faction and wreck textures of definitions 10 and 11,
// and the same pair again for the enemy jeep's definition 12.
enum { kJeepFactionTexture = 460, kJeepWreckTexture = 461 };
enum { kEnemyJeepFactionTexture = 480, kEnemyJeepWreckTexture = 481 };
const int kL1EnemyJeeps = 1;  // pool size of definition 12 (pool-size parameter 5)
const int kJeepPoolParam = 5;

void AddEnemyVehicleTextures(std::vector<std::pair<int, Bytes>>& textures);

// The enemy jeep's definition: the sample jeep's figure, size and life; its weapons are left
// as given.
void SetSampleEnemyJeepDefinition(ActorDefinition& definition);
// Puts the enemy jeep's table at kEnemyJeepStateTable: the given stand-in states (idle, drive,
// death, wreck, unspawned, spawn) on the jeep's still pose, its death the wreck's crash.
void AddSampleEnemyJeepStateTable(std::vector<Bytes>& entries, std::vector<StateRecord> states);

}  // namespace sample
}  // namespace datakit
