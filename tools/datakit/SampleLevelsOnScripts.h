#pragma once
#include <string>

#include "tools/datakit/ScriptWorld.h"

// Levels 1 and 2 on the world builder: the level as SampleLevels() makes it (its records,
// scene and terrain) under every record its scripts name. The triggers of the scripts that
// none of its own records runs stand on a road of their own east of the level, past the
// hills round it, so that walking the level fires none of them: the opening first, the
// endings last (level 1: 203; level 2: 251 and 265), the final checkpoint past them.
namespace datakit {
namespace sample {

// Where that road runs (x east, y north): far beyond every view distance from the level, so
// that nothing of it is drawn there.
const float kOnScriptsRoadWestX = 20480.0f, kOnScriptsRoadEastX = 26480.0f, kOnScriptsRoadNorthY = 3000.0f;

ScriptWorldLayout SampleLevelOnScriptsLayout(const LevelBuilder& own);
// False with the builder's message when the level's scripts and its own records disagree.
bool BuildSampleLevelOnScripts(const LevelBuilder& own, LevelBuilder* out, ScriptWorldMap* map, std::string* error);

}  // namespace sample
}  // namespace datakit
