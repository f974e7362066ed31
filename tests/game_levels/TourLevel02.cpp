// Level 2's tour row, on a world the builder makes of the level's scripts: the opening
// (slot 0, its skip script slot 1) starts the route; the mission end (251), the failures
// (267 and the boundary's 341 to 358) and the salvos and hits that kill the player (277,
// 279, 281, 292, 360) end the mission.
#include <stdexcept>
#include <string>

#include "tests/support/LevelTour.h"

namespace {

datakit::sample::LevelBuilder Level02TourWorld(datakit::sample::ScriptWorldMap* map) {
    using namespace datakit::sample;
    const ParsedScriptFile triggers = CompiledScriptFile(2, SCRIPT_TABLE_TRIGGER);
    const ParsedScriptFile waypoints = CompiledScriptFile(2, SCRIPT_TABLE_WAYPOINT);
    ScriptWorldLayout layout;
    layout.level = 2;
    layout.route = {{{0, 0, 0}}, {{6000, 0, 0}}, {{6000, 3000, 0}}};
    layout.firstSlots = {0};
    UseCampaignPools(&layout, 6, triggers);
    LevelBuilder level(2);
    std::string error;
    if (!BuildScriptWorld(&triggers, &waypoints, layout, &level, map, &error)) throw std::logic_error(error);
    return level;
}

}  // namespace

LEVEL_TOUR_ROW(Level02, {2, Level02TourWorld, {251, 267, 277, 279, 281, 292, 341, 343, 348, 350, 352, 354, 356, 358, 360}, {}});
