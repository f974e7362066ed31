// Level 3's tour row: the failures of slots 1, 63, 64, 110, 120, 171, 175 and 183 and the final
// cut-scene of slot 112 end the mission; no script leaves a cinematic running (slot 225's
// short cut-scene is stopped after its last wait).
#include "tests/support/LevelTour.h"
#include "tools/datakit/levels/Level03.h"

LEVEL_TOUR_ROW(Level03, {3, datakit::sample::SampleLevel3, {1, 63, 64, 110, 112, 120, 171, 175, 183}, {}});
