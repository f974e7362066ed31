// Level 4's tour row, on its sample world: the failures of slots 33, 48, 54, 67, 71, 116, 139,
// 193, 194 and 197 end the mission.
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Levels.h"

namespace {

datakit::sample::LevelBuilder LevelWorld(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleScriptLevel(4, map);
}

}  // namespace

LEVEL_TOUR_ROW(Level04, {4, LevelWorld, {33, 48, 54, 67, 71, 116, 139, 193, 194, 197}, {}});
