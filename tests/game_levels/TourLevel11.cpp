// Level 11's tour row: the failures of slots 10, 132 and 148 and the closing cut-scene of slot
// 124 end the mission; no script leaves a cinematic running.
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Levels.h"

LEVEL_TOUR_ROW(Level11, {11, datakit::sample::SampleLevel11, {10, 124, 132, 148}, {}});
