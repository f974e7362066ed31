#pragma once
#include "tools/datakit/layout/ScriptWorld.h"

// The sample data's level 3, built from its compiled scripts by the world builder: a long
// country road east from the crossroads where the convoy is stopped, past farms, walled yards
// and the enemy's posts, to the village at its end. The opening trigger stands where the
// player starts, the trigger of the level's final cut-scene last on the road, the final
// checkpoint past it.
namespace datakit {
namespace sample {

enum { kSampleLevel3 = 3 };
// Level 3's sky: its opening lifts the sky with the eye (SetSkyBoxFunction), so its dome
// reaches far below the horizon; a scene model of its own.
enum { kObjL3SkyDome = 23 };
// Where the road runs: from the player's start at (0, 0) east along y = 0 to x = kL3RoadEndX.
// Each of its twelve fights has a stretch of its own, the group met before the next trigger.
const float kL3RoadEndX = 50000.0f;

ScriptWorldLayout SampleLevel3Layout();
LevelBuilder SampleLevel3(ScriptWorldMap* map = nullptr);
// Adds level 3 and its scene model to the set.
void AddSampleLevel3(SampleLevelSet& set);

}  // namespace sample
}  // namespace datakit
