// Level 5's tour row, on its sample world: slots 7, 48, 50, 108, 171, 183, 233 and 234 fail
// the mission, slot 230 completes it.
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Levels.h"

namespace {

datakit::sample::LevelBuilder LevelWorld(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleScriptLevel(5, map);
}

}  // namespace

LEVEL_TOUR_ROW(Level05, {5, LevelWorld, {7, 48, 50, 108, 171, 183, 230, 233, 234}, {}});
