// Level 12's tour row: slot 1 (the mission failure text 1426), slot 135 (two hits, then the
// failure) and the ending of slot 134 and its skip script, slot 136, end the mission; no
// script leaves a cinematic running.
#include "tests/support/LevelTour.h"

LEVEL_TOUR_ROW(Level12, {12, datakit::sample::SampleLevel12, {1, 134, 135, 136}, {}});
