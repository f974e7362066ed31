// The multiplayer maps' tour rows, on worlds of the tests' own made from each map's scripts
// (a field and a short route), until the maps' playable worlds replace them. No map script
// ends the mission. Level 17 tours the sample data's own map (TourLevel17.cpp).
#include <stdexcept>

#include "tests/support/LevelTour.h"

namespace {

template <int kMap>
datakit::sample::LevelBuilder MapWorld(datakit::sample::ScriptWorldMap* map) {
    using namespace datakit::sample;
    ScriptWorldLayout layout;
    layout.level = kMap;
    layout.route = {{{0, 0, 0}}, {{3000, 0, 0}}, {{3000, 3000, 0}}};
    const ParsedScriptFile triggers = CompiledScriptFile(kMap, SCRIPT_TABLE_TRIGGER);
    LevelBuilder level(kMap);
    std::string error;
    if (!BuildScriptWorld(&triggers, nullptr, layout, &level, map, &error))
        throw std::logic_error("map " + std::to_string(kMap) + ": " + error);
    return level;
}

}  // namespace

LEVEL_TOUR_ROW(Map14, {14, MapWorld<14>, {}, {}});
LEVEL_TOUR_ROW(Map15, {15, MapWorld<15>, {}, {}});
LEVEL_TOUR_ROW(Map16, {16, MapWorld<16>, {}, {}});
LEVEL_TOUR_ROW(Map18, {18, MapWorld<18>, {}, {}});
