#pragma once
#include "tools/datakit/layout/ScriptWorld.h"

// Sample levels 8 to 10, each built from its compiled scripts by the world builder on a ground,
// sky and route of its own: the start trigger first, the level's endings last, the final
// checkpoint past them.
namespace datakit {
namespace sample {

enum { kFirstLateLevel = 8, kLastLateLevel = 10 };

ScriptWorldLayout SampleLateLevelLayout(int level);
// Throws std::logic_error when the level's scripts cannot share one world.
LevelBuilder SampleLateLevel(int level, ScriptWorldMap* map = nullptr);

}  // namespace sample
}  // namespace datakit
