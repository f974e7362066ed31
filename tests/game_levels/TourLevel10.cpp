// Level 10's tour row: the ending (slot 128) completes the mission and slot 89 fails it; the
// waypoint script of slot 34 completes it too.
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Levels.h"

namespace {
datakit::sample::LevelBuilder World(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleLateLevel(10, map);
}
}  // namespace

LEVEL_TOUR_ROW(Level10, {10, World, {89, 128}, {}, 24, {34}});
