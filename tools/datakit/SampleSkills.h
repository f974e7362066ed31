#pragma once
#include <vector>

#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/formats/StateTableWriter.h"

// The sample's rows and level furniture for the soldier's dash, grenade throw, melee strike
// and tank climb.
namespace datakit {
namespace sample {

// Rows 181-184 (dash run, dash stop, backward vault), 218-221 (climbing onto a tank, on it,
// jumping off), the flow of the grenade rows 241-256 and the melee strike 300 of the
// soldier's table (the table must hold ids 0..361).
void AddSkillStates(std::vector<StateRecord>& table);


}  // namespace sample
}  // namespace datakit
