#pragma once
#include "tools/datakit/layout/ScriptWorld.h"

// Sample levels 4 to 7, each built from its compiled scripts by the world builder on a ground,
// sky and route of its own: the start trigger first, the level's endings last, the final
// checkpoint past them.
namespace datakit {
namespace sample {

enum { kFirstScriptLevel = 4, kLastScriptLevel = 7 };

ScriptWorldLayout SampleScriptLevelLayout(int level);
// Throws std::logic_error when the level's scripts cannot share one world.
LevelBuilder SampleScriptLevel(int level, ScriptWorldMap* map = nullptr);

}  // namespace sample
}  // namespace datakit
