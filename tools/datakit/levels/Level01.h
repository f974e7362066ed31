#pragma once
#include "tools/datakit/SampleLevel.h"

// Level 1, a hillside outpost (levels/Level01.cpp). Its record indices, places and the sizes
// the tests read are in SampleLevel.h and the headers of its objects.
namespace datakit {
namespace sample {

// Level 1 as its own records, scene and terrain make it, before its objects, vehicles, cover
// course and crate join it.
LevelBuilder SampleLevel1();
// Adds level 1 with all of its own records, models and textures to the set.
void AddSampleLevel1(SampleLevelSet& set);

}  // namespace sample
}  // namespace datakit
