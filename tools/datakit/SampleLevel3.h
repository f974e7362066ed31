#pragma once
#include "tools/datakit/ScriptWorld.h"

// The sample data's level 3, built from its compiled scripts by the world builder: a country
// road from the crossroads where the convoy is stopped, past farms and a walled yard, to the
// village at its end. The opening trigger stands where the player starts, the trigger of the
// level's final cut-scene last on the road, the final checkpoint past it.
namespace datakit {
namespace sample {

enum { kSampleLevel3 = 3 };
// Level 3's sky: its opening lifts the sky with the eye (SetSkyBoxFunction), so its dome
// reaches far below the horizon; a scene model of its own.
enum { kObjL3SkyDome = 23 };
// Where the road runs (x east, y north), the player's start first.
const float kL3RoadEastX = 6000.0f, kL3RoadNorthY = 3000.0f;

ScriptWorldLayout SampleLevel3Layout();
LevelBuilder SampleLevel3(ScriptWorldMap* map = nullptr);
// Adds level 3 and its scene model to the set.
void AddSampleLevel3(SampleLevelSet& set);

}  // namespace sample
}  // namespace datakit
