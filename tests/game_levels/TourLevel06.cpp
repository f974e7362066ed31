// Level 6's tour row, on its sample world: the failures of slots 19, 22, 23, 29, 49, 96, 97,
// 137, 154 and 167 and the completions of slots 195 and 272 end the mission, and so do
// waypoint slots 25 (at once) and 35 (a soldier dies, the mission fails 2 s later).
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Levels.h"

namespace {

datakit::sample::LevelBuilder LevelWorld(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleScriptLevel(6, map);
}

}  // namespace

LEVEL_TOUR_ROW(Level06, {6, LevelWorld, {19, 22, 23, 29, 49, 96, 97, 137, 154, 167, 195, 272}, {}, 24, {25, 35}});
