// Level 13's tour row: the endings of slots 204 and 205 and the failures of slots 119, 145 and
// 210 to 226 end the mission; no script leaves a cinematic running.
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Levels.h"

LEVEL_TOUR_ROW(Level13, {13, datakit::sample::SampleLevel13, {119, 145, 204, 205, 210, 213, 215, 217, 219, 224, 226}, {}});
