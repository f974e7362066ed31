// Level 5's tour row, on its sample world: slots 108 and 233 fail the mission, slot 230
// completes it.
#include "tests/support/LevelTour.h"
#include "tools/datakit/SampleScriptLevels.h"

namespace {

datakit::sample::LevelBuilder LevelWorld(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleScriptLevel(5, map);
}

}  // namespace

LEVEL_TOUR_ROW(Level05, {5, LevelWorld, {108, 230, 233}, {}});
