// Level 8's tour row: the ending (slot 100) and its skip script (101) both complete the
// mission, slot 41 fails it, and the failures of slots 42 and 105. The ending completes the
// mission inside its cut-scene, which is left running.
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Levels.h"

namespace {
datakit::sample::LevelBuilder World(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleLateLevel(8, map);
}
}  // namespace

LEVEL_TOUR_ROW(Level08, {8, World, {41, 42, 100, 101, 105}, {100}});
