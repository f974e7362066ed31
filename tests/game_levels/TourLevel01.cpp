// Level 1's tour row, on a world the builder makes of the level's scripts: the opening
// (slot 0, its skip script slot 1) starts the route; the ending (203) and the failures
// (215, 309) end the mission.
#include <stdexcept>
#include <string>

#include "tests/support/LevelTour.h"

namespace {

datakit::sample::LevelBuilder Level01TourWorld(datakit::sample::ScriptWorldMap* map) {
    using namespace datakit::sample;
    const ParsedScriptFile triggers = CompiledScriptFile(1, SCRIPT_TABLE_TRIGGER);
    const ParsedScriptFile waypoints = CompiledScriptFile(1, SCRIPT_TABLE_WAYPOINT);
    ScriptWorldLayout layout;
    layout.level = 1;
    layout.route = {{{0, 0, 0}}, {{6000, 0, 0}}, {{6000, 3000, 0}}};
    layout.firstSlots = {0};
    UseCampaignPools(&layout, 6, triggers);
    LevelBuilder level(1);
    std::string error;
    if (!BuildScriptWorld(&triggers, &waypoints, layout, &level, map, &error)) throw std::logic_error(error);
    return level;
}

}  // namespace

LEVEL_TOUR_ROW(Level01, {1, Level01TourWorld, {203, 215, 309}, {}});
