#include "tools/datakit/SampleLevels8To10.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/SampleCheckpoints.h"
#include "tools/datakit/SampleFights.h"
#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/SampleRouteWorlds.h"

namespace datakit {
namespace sample {

namespace {

// The records the player is moved to or made to look at, and the jeeps he is put on with their
// drivers' waypoints, stand on the ground near the start, a little apart: wherever a script sets
// him down he stands on the level's own ground.
void PlaceTeleports(ScriptWorldLayout* layout, const ParsedScriptFile& triggers) {
    const std::array<float, 3> start = layout->route.front(), next = layout->route[1];
    const float dx = next[0] > start[0] ? 1.0f : (next[0] < start[0] ? -1.0f : 0.0f);
    const float dy = next[1] > start[1] ? 1.0f : (next[1] < start[1] ? -1.0f : 0.0f);
    int k = 0;
    for (const ParsedScript& script : triggers.scripts) {
        for (const ParsedCommand& c : script.commands) {
            size_t named = 0;  // how many leading arguments are such records
            if (c.id == SCRIPT_CMD_TeleportMC || c.id == SCRIPT_CMD_SpawnDriverOnJeep) named = 2;
            if (c.id == SCRIPT_CMD_SetMCOnJeepMG) named = 1;
            for (size_t a = 0; a < named && a < c.args.size(); ++a) {
                const int entity = c.args[a].i;
                if (entity < 0 || layout->places.count(entity) != 0) continue;
                const float along = 400.0f + 150.0f * static_cast<float>(k % 12);
                const float across = 120.0f * static_cast<float>(k / 12);
                layout->places[entity] = {{start[0] + dx * along - dy * across, start[1] + dy * along + dx * across, 0.0f}};
                ++k;
            }
        }
    }
}

// The desert along the convoy's road: a post every so far beside it, by turns either side.
std::vector<RouteProp> DesertPosts(const std::vector<std::array<float, 3>>& route) {
    static const int kModels[] = {kObjSandbags, kObjBunker, kObjBarrier, kObjCrate};
    std::vector<RouteProp> art;
    float along = 0.0f;
    int k = 0;
    for (size_t leg = 1; leg < route.size(); ++leg) {
        const float dx = route[leg][0] - route[leg - 1][0], dy = route[leg][1] - route[leg - 1][1];
        const float length = std::hypot(dx, dy);
        for (; along < length; along += 1700.0f, ++k) {
            const float side = k % 2 == 0 ? 650.0f : -650.0f;
            art.push_back({kModels[k % 4], route[leg - 1][0] + dx / length * along - dy / length * side,
                           route[leg - 1][1] + dy / length * along + dx / length * side, static_cast<float>((k * 53) % 360)});
        }
        along -= length;
    }
    return art;
}

// How far apart the slots of a waypoint the fights send soldiers to stand, one behind another:
// the rocket's reach (4,000) less the 1,400 from the corner at which a group's first soldier
// waits, and a margin for a player who steps on while he fights.
const float kLevel8SlotsBehind = 3000.0f;
// A barrier across the road's middle this far short of each soldier of the ambushes: for the
// first of a group, a few steps short of the end of the bend he waits beyond (1,400 on), where
// the player coming round it sees him and has it in front of him.
const float kLevel8CoverShort = 1450.0f;

ScriptWorldLayout Level8Layout() {
    // The road's half width: wide enough that a soldier side-stepping in a fight stays on it.
    const float kTrackHalfWidth = 320.0f;
    ScriptWorldLayout layout;
    layout.level = 8;
    // The convoy's desert road east, through the hamlets where it is ambushed.
    layout.route = {{{0, 0, 0}}, {{13500, 0, 0}}};  // till the fights lay it out
    layout.firstSlots = {0};         // the opening
    layout.lastSlots = {100};        // the ending
    // The failures and deadly blows off the road; each ambush met on its own round the corner of
    // a hamlet's houses.
    FightAlongTheWay(&layout, 1000.0f, 500.0f, 0.0f);
    UseCampaignPools(&layout, 6, CompiledScriptFile(8, SCRIPT_TABLE_TRIGGER));
    layout.startYaw = 90.0f;  // east along the road
    layout.routeTriggerWidth = 1200.0f;
    // The opening's camera (195) stands high behind the convoy's start, off the road, and looks
    // (429) down the road it is about to drive.
    layout.places[195] = {{-700, -650, 420}};
    layout.places[429] = {{1400, 0, 60}};
    // The next ambush released past the reach of the one before, so that a checkpoint short of
    // it lies out of that reach; the ambushes close enough together that the task given at one
    // (its place at the next that gives one) stays within the arrow's reach.
    FightSpacing spacing;
    spacing.pastReach = true;
    spacing.after = 700.0f;
    spacing.apart = 900.0f;
    // The soldiers a script sends to the slots of one waypoint stand one behind another, each
    // beyond his reach of a player fighting the one before from the corner he came round: the
    // two rocket men past the third bend had stood side by side, both in reach of him at once,
    // a rocket of either a fall.
    layout.slotsBehind = kLevel8SlotsBehind;
    spacing.slotsBehind = kLevel8SlotsBehind;
    layout.coverWhereGunsReach = kLevel8CoverShort;
    LayOutFights(&layout, CompiledScriptFile(8, SCRIPT_TABLE_TRIGGER), spacing, kObjHouse, kObjStoneHouse);
    const auto route = layout.route;
    // The ending's scene half way down the road's last stretch: it sets the player down (902)
    // and, when it ends, a stride on among the soldiers it brought (871).
    float length = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) length += std::hypot(route[k][0] - route[k - 1][0], route[k][1] - route[k - 1][1]);
    const float ending = length - spacing.tail / 2.0f;
    layout.slotsAlong[100] = ending;
    layout.places[902] = WayPoint(route, ending, 0.0f);
    layout.places[871] = WayPoint(route, ending + 300.0f, 0.0f);
    layout.terrain = [route, kTrackHalfWidth] { return WayGround(kL2DustTexture, kDirtTexture, route, kTrackHalfWidth); };
    layout.settings = RouteSky(0xC0AF97, 1500, 4500, 0.8f);  // the desert haze
    const std::vector<RouteProp> posts = DesertPosts(route);
    const std::function<void(LevelBuilder*)> hamlets = layout.dress;
    layout.dress = [route, posts, hamlets, kTrackHalfWidth](LevelBuilder* level) {
        // The desert goes on south of the road, where the opening's camera looks across it.
        const TerrainStyle ground = WayGround(kL2DustTexture, kDirtTexture, route, kTrackHalfWidth);
        for (int x = -2048; x < 6144; x += 1024) {
            for (int y = -3072; y < -1024; y += 1024) level->AddPatch(TerrainPatch(x, y, ground));
        }
        DressRoute(level, 60.0f, {{5000, 6000, 2500}}, posts);
        if (hamlets) hamlets(level);
    };
    // A fall brings him back short of the ambush he fell in, out of reach of those he left
    // standing.
    CheckpointsOutOfReach(&layout, 1000.0f);
    return layout;
}

// A level fought along its way whose fights stand apart: each group first seen 1,600 units
// out, its riflemen 450 apart, the slot after a fight 20 steps of the way on; triggers across the
// whole track; the way straight on (its ground a strip within the 255 patches a scene holds),
// each group past the one before out of reach of those he left standing; cover beside the way
// every 1,500 units (its models returned).
std::vector<RouteProp> FightsApart(ScriptWorldLayout* layout) {
    FightAlongTheWay(layout, 1600.0f, 450.0f, 0.0f);
    layout->fightSteps = 20.0f;
    layout->routeTriggerWidth = 560.0f;
    UseCampaignPools(layout, 6, CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER));
    SpaceFightsOutOfReach(layout, 200000.0f, 6000.0f, true, 90000.0f);
    return CoverAlongRoute(layout, 1500.0f, 190.0f);
}

float WayLength(const std::vector<std::array<float, 3>>& route) {
    float length = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) length += std::hypot(route[k][0] - route[k - 1][0], route[k][1] - route[k - 1][1]);
    return length;
}

ScriptWorldLayout Level9Layout() {
    ScriptWorldLayout layout;
    layout.level = 9;
    layout.firstSlots = {0};    // the opening on the jeep
    layout.lastSlots = {79};    // the ending
    layout.startYaw = 180.0f;   // up the first leg
    // The jeeps whose guns the scripts put him on stand on the way at those scripts' triggers,
    // as the builder places them; the opening's a few steps up the way from his start, which
    // it puts him on at once.
    layout.places[835] = {{0, 250, 0}};
    // The jeep ride across the scrub and the walk through the dunes; the failures and deadly
    // blows off the way.
    std::vector<RouteProp> art = FightsApart(&layout);
    const auto route = layout.route;
    const float length = WayLength(route);
    // The ending sets him down on the way short of the final checkpoint: its scene ends the
    // mission itself. The planes that strafe the ride come in high over the way ahead, not out
    // of the ground beside the start.
    layout.places[1039] = WayPoint(route, length - 800.0f, -120.0f);
    const std::pair<int, float> planes[] = {{1226, 5250.0f}, {1270, 5700.0f}, {1228, 7500.0f}};
    for (const auto& plane : planes) {
        layout.places[plane.first] = WayPoint(route, plane.second, plane.first == 1270 ? 300.0f : -300.0f);
        layout.places[plane.first][2] = 700.0f;
    }
    layout.terrain = [route] { return RouteGround(kL2ScrubTexture, kL2DustTexture, route, 240.0f); };
    layout.settings = RouteSky(0xD2B98A, 1300, 4000, 0.8f);  // dust in a hot sky
    const std::vector<RouteProp> places =
        PropsAlongTheWay(route, {kObjBunker, kObjTower, kObjHouse, kObjWall, kObjCrate, kObjBunker}, 2600.0f, 470.0f);
    art.insert(art.end(), places.begin(), places.end());
    layout.dress = [art](LevelBuilder* level) { DressRoute(level, 150.0f, {{-4500, 6000, 3000}}, art); };
    // A fall brings him back short of the fight he fell in, out of reach of those he left
    // standing.
    CheckpointsOutOfReach(&layout, 1000.0f);
    return layout;
}

ScriptWorldLayout Level10Layout() {
    ScriptWorldLayout layout;
    layout.level = 10;
    layout.triggerSlots = {{401, 50}};  // the trigger that runs the switch of 400 and 401
    layout.firstSlots = {1};            // the opening
    layout.lastSlots = {128};           // the ending
    layout.startYaw = 180.0f;           // up the bank
    // The river town in the pale morning fog: north along the bank, across, and into the
    // square; the failures and deadly blows off the way.
    std::vector<RouteProp> art = FightsApart(&layout);
    PlaceTeleports(&layout, CompiledScriptFile(10, SCRIPT_TABLE_TRIGGER));
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kGrassTexture, kL2StoneTexture, route, 280.0f); };
    layout.settings = RouteSky(0xCDEEE7, 1000, 3400, 0.8f);  // the pale fog
    const std::vector<RouteProp> places =
        PropsAlongTheWay(route, {kObjHouse, kObjHouse, kObjWall, kObjBunker, kObjHouse, kObjTower}, 1800.0f, 470.0f);
    art.insert(art.end(), places.begin(), places.end());
    layout.dress = [art](LevelBuilder* level) { DressRoute(level, 250.0f, {{4800, 4800, 2000}}, art); };
    // A fall brings him back short of the fight he fell in, out of reach of those he left
    // standing.
    CheckpointsOutOfReach(&layout, 1000.0f);
    return layout;
}

}  // namespace

ScriptWorldLayout SampleLateLevelLayout(int level) {
    switch (level) {
    case 8: return Level8Layout();
    case 9: return Level9Layout();
    case 10: return Level10Layout();
    default: throw std::logic_error("no sample world for level " + std::to_string(level));
    }
}

LevelBuilder SampleLateLevel(int level, ScriptWorldMap* map) {
    return BuildRouteWorld(level, SampleLateLevelLayout(level), map);
}

}  // namespace sample
}  // namespace datakit
