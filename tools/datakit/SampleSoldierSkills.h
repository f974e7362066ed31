#pragma once
#include <vector>

#include "tools/datakit/formats/StateTableWriter.h"

namespace datakit {

// The sample soldier's crouch, zoom and weapon-change rows: standing (0) crouches into 146 and
// zooms into 257, and the same buttons bring him back; a weapon change runs 205 (putting the
// weapon away) and 206 (taking the new one) back to standing.
void AddSoldierSkillRows(std::vector<StateRecord>& t);

}  // namespace datakit
