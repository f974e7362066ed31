// Level 4's tour row, on its sample world: slots 193 and 194 fail the mission.
#include "tests/support/LevelTour.h"
#include "tools/datakit/SampleScriptLevels.h"

namespace {

datakit::sample::LevelBuilder LevelWorld(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleScriptLevel(4, map);
}

}  // namespace

LEVEL_TOUR_ROW(Level04, {4, LevelWorld, {193, 194}, {}});
