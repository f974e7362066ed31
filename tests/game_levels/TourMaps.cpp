// The multiplayer maps' tour rows, on the sample data's own maps. No map script ends the
// mission and no map has a final checkpoint. Level 17 has its row in TourLevel17.cpp.
#include "tests/support/LevelTour.h"
#include "tools/datakit/SampleMatchMaps.h"

namespace {

template <int kMap>
datakit::sample::LevelBuilder Map(datakit::sample::ScriptWorldMap* map) {
    return datakit::sample::SampleMatchMap(kMap, map);
}

}  // namespace

LEVEL_TOUR_ROW(Map14, {14, Map<14>, {}, {}});
LEVEL_TOUR_ROW(Map15, {15, Map<15>, {}, {}});
LEVEL_TOUR_ROW(Map16, {16, Map<16>, {}, {}});
LEVEL_TOUR_ROW(Map18, {18, Map<18>, {}, {}});
