// Level 12, the night convoy.
#include "tools/datakit/levels/Levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <stdexcept>
#include <vector>

#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/layout/Checkpoints.h"
#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/levels/Shared.h"
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/formats/SceneWriter.h"

namespace datakit {
namespace sample {

namespace {
// Level 12: how far ahead of its trigger a group's first rifleman stands: just past his rifle's
// reach.
const float kLevel12FirstSeen = 2500.0f;
}  // namespace

ScriptWorldLayout SampleLevel12Layout() {
    ScriptWorldLayout layout;
    layout.level = kSampleLevel12;
    // The opening, then the town's bombardment: the opening ends in black (its FadeIn(1)), and
    // the bombardment's cut-scene is the first script given in full that fades back in; the
    // opening sets the player down (2011) in its trigger.
    layout.firstSlots = {0, 111};
    layout.lastSlots = {134, 136};   // the ending and its skip
    layout.placeOnSlot = {{2011, 111}};
    // What the opening makes him look at: up the road. Where the bombardment's scene sets him
    // down the builder puts him on the road at its trigger, facing on along it.
    layout.places = {{2012, {{400, 0, 0}}}};
    // The soldiers the bombardment's scene shows hold the road ahead beyond the reach of any gun
    // of theirs (a launcher's 4,000 units) of where it holds him, 900 apart and back from it by
    // turns on either side: those it spares meet him one at a time.
    const int shown[] = {2071, 2073, 2072, 2078, 2076};
    for (int k = 0; k < 5; ++k)
        layout.places[shown[k]] = {{4700.0f + 900.0f * static_cast<float>(k), k % 2 ? 480.0f : -480.0f, 0.0f}};
    // The failures and deadly blows off the road; each group first seen well out, its riflemen
    // apart along the road.
    FightAlongTheWay(&layout, kLevel12FirstSeen, 450.0f, 0.0f);
    layout.fightSteps = 20.0f;
    layout.routeTriggerWidth = 2400.0f;
    layout.endAsWideAsTheWay = true;
    UseCampaignPools(&layout, 6, CompiledScriptFile(kSampleLevel12, SCRIPT_TABLE_TRIGGER));
    // The enemies a player on foot has nothing to hurt (the tanks, which only a launcher's or a
    // cannon's round harms, and the guards the scripts make untargetable) and the launchers, whose
    // one round kills him from beyond his rifle's reach (he stood to fire back at them from 3,500
    // and fell to the first that came, again and again), stand beside the road behind a row of
    // houses that hides it from their guns, as level 10's tank: the road is spaced, covered and
    // kept for the riflemen he fights.
    const std::set<int> unfought = UnfoughtOnFoot(kSampleLevel12, {1, 2, 6, 8}, true);
    for (int u : unfought) layout.gunsReachOf[u] = 0.0f;
    // A long cobbled road straight across the fields (its ground a strip within the 255 patches
    // a scene holds): each group of riflemen stands far enough past the one before that the
    // player meets it out of reach of those he left standing, and a barrier across the road
    // where each one's rifle first reaches it.
    SpaceFightsOutOfReach(&layout, 200000.0f, 6000.0f, false, 128000.0f);
    layout.coverWhereGunsReach = 2300.0f;
    const std::vector<YardWall> screens = YardsBesideTheWay(&layout, unfought);
    // The riflemen beside a yard before its row, the soldiers the bombardment's scene shows with
    // them.
    RiflemenBeforeTheYards(&layout, unfought, std::set<int>(std::begin(shown), std::end(shown)));
    const auto route = layout.route;
    float length = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) length += std::hypot(route[k][0] - route[k - 1][0], route[k][1] - route[k - 1][1]);
    // The ending sets him down on the road short of the final checkpoint: its scene ends the
    // mission itself.
    layout.places[390] = WayPoint(route, length - 700.0f, 0.0f);
    // A town's outskirts on a grey day: fields either side of a cobbled road, houses and walls
    // along it.
    layout.terrain = [route] { return RouteGround(kGrassTexture, kL2StoneTexture, route, 240.0f); };
    layout.settings = RouteSky(0xA9B1B8, 1400, 4200, 0.6f);
    std::vector<RouteProp> art = CoverAlongRoute(&layout, 1500.0f, 190.0f);
    const std::vector<RouteProp> houses =
        PropsAlongTheWay(route, {kObjHouse, kObjStoneHouse, kObjWall, kObjHouse, kObjTower}, 2300.0f, 470.0f);
    art.insert(art.end(), houses.begin(), houses.end());
    layout.dress = [art, screens](LevelBuilder* level) {
        DressRoute(level, 100.0f, {{-3000, 4000, 2500}}, art);
        DressYards(level, screens);
    };
    // A fall brings him back short of the fight he fell in, out of reach of those he left
    // standing.
    CheckpointsOutOfReach(&layout, 1000.0f);
    return layout;
}

LevelBuilder SampleLevel12(ScriptWorldMap* map) {
    const ParsedScriptFile triggers = CompiledScriptFile(kSampleLevel12, SCRIPT_TABLE_TRIGGER);
    const ParsedScriptFile waypoints = CompiledScriptFile(kSampleLevel12, SCRIPT_TABLE_WAYPOINT);
    LevelBuilder level(kSampleLevel12);
    std::string error;
    if (!BuildScriptWorld(&triggers, &waypoints, SampleLevel12Layout(), &level, map, &error))
        throw std::logic_error("level 12: " + error);
    return level;
}

}  // namespace sample
}  // namespace datakit
