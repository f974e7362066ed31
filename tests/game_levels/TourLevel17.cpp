// Level 17's tour row: the sample data's rail yard. Its one script sets the ambience and
// ends no mission; the map has no final checkpoint.
#include "tests/support/LevelTour.h"
#include "tools/datakit/SampleLevel17.h"

LEVEL_TOUR_ROW(Level17, {17, datakit::sample::SampleLevel17, {}, {}});
