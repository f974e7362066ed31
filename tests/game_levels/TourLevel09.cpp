// Level 9's tour row: the ending (slot 79) completes the mission; slots 24, 82, 83 and 84 fail it.
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Levels.h"

namespace {
datakit::sample::LevelBuilder World(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleLateLevel(9, map);
}
}  // namespace

LEVEL_TOUR_ROW(Level09, {9, World, {24, 79, 82, 83, 84}, {}});
