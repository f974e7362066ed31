#pragma once
#include "tools/datakit/layout/ScriptWorld.h"

// Sample levels 11 and 13, each built from its compiled scripts by the world builder on a
// ground, sky and route of its own: the start trigger first, the level's endings last, the
// final checkpoint past them. (Level 12 is built in ScriptWorld.cpp.)
namespace datakit {
namespace sample {

ScriptWorldLayout SampleLevel11Layout();
ScriptWorldLayout SampleLevel13Layout();
// Throw std::logic_error when the level's scripts cannot share one world.
LevelBuilder SampleLevel11(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel13(ScriptWorldMap* map = nullptr);

}  // namespace sample
}  // namespace datakit
