#include "tools/datakit/SampleScriptLevels.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <stdexcept>

#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/SampleRouteWorlds.h"

namespace datakit {
namespace sample {

namespace {

// Pool-size parameters of the level settings, by the actor definition they size: riflemen
// (definition 3), the other infantry (4), the heavy tank (8) and the glider (14).
enum {
    kRiflemen = 1, kAlliedRiflemen = 0, kHeavyTank = 3, kGlider = 8, kJeep = 5, kHalftrack = 6, kPlane = 9,
    kCrew = 7,        // definition 13
    kLightTank = 2    // definition 7
};
// Waypoint templates vehicles drive on.
enum { kTankWaypoint = 6, kGliderWaypoint = 8, kHalftrackWaypoint = 9, kJeepWaypoint = 10, kPlaneWaypoint = 15 };

ScriptWorldLayout Level4Layout() {
    ScriptWorldLayout layout;
    layout.level = 4;
    // Farmland after the glider landing: a lane that turns back on itself three times.
    layout.route = {{{0, 0, 0}}, {{9000, 0, 0}}, {{9000, 1500, 0}}, {{0, 1500, 0}}, {{0, 3000, 0}}, {{9000, 3000, 0}}};
    layout.firstSlots = {0};      // the glider landing
    layout.lastSlots = {192};     // the level's end
    layout.pools = {{0, {kRiflemen, 10}}, {3, {kRiflemen, 4}}, {10, {kAlliedRiflemen, 6}},
                    {6, {kHeavyTank, 1}}, {15, {kGlider, 1}}};
    layout.waypointTemplates = {{6, kTankWaypoint}, {15, kGliderWaypoint}};
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kGrassTexture, kDirtTexture, route, 200.0f); };
    layout.settings = RouteSky(0xB9C4B0, 1400, 4200, 1.2f);  // a grey-green morning haze
    layout.dress = [](LevelBuilder* level) { AddRouteSky(level, 40.0f, 0.3f); };
    return layout;
}

ScriptWorldLayout Level5Layout() {
    ScriptWorldLayout layout;
    layout.level = 5;
    // Dry country after the drop: a road north with a loop back south and on, where the
    // jeep ride runs.
    layout.route = {{{0, 0, 0}}, {{0, 9000, 0}}, {{1800, 9000, 0}}, {{1800, 0, 0}}, {{3600, 0, 0}}, {{3600, 9000, 0}}};
    layout.firstSlots = {0};    // the drop
    layout.lastSlots = {230};   // the ending
    layout.pools = {{0, {kRiflemen, 10}}, {1, {kRiflemen, 2}}, {3, {kRiflemen, 4}}, {10, {kAlliedRiflemen, 8}},
                    {11, {kAlliedRiflemen, 2}}, {13, {kAlliedRiflemen, 1}}, {4, {kJeep, 2}}, {6, {kHeavyTank, 1}},
                    {7, {kHalftrack, 1}}, {9, {kPlane, 1}}};
    layout.waypointTemplates = {{4, kJeepWaypoint}, {6, kTankWaypoint}, {7, kHalftrackWaypoint}, {9, kPlaneWaypoint}};
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kL2ScrubTexture, kL2DustTexture, route, 250.0f); };
    layout.settings = RouteSky(0xC6A664, 1200, 3800, 1.2f);  // the sandy haze of the drop
    layout.dress = [](LevelBuilder* level) { AddRouteSky(level, 120.0f, 0.3f); };
    return layout;
}

// Levels 6 and 7 are one town fought through twice: the same streets, each in its own light.
ScriptWorldLayout TownLayout(int level) {
    ScriptWorldLayout layout;
    layout.level = level;
    // Streets in a zig-zag through the town and out over the bridge.
    layout.route = {{{0, 0, 0}}, {{6000, 0, 0}}, {{6000, 2400, 0}}, {{0, 2400, 0}}, {{0, 4800, 0}}, {{6000, 4800, 0}},
                    {{6000, 7200, 0}}};
    layout.firstSlots = {0};          // the way into the town
    layout.lastSlots = {195, 272};    // both endings
    layout.pools = {{0, {kRiflemen, 10}}, {1, {kRiflemen, 2}}, {3, {kRiflemen, 6}}, {10, {kAlliedRiflemen, 4}},
                    {11, {kAlliedRiflemen, 2}}, {13, {kAlliedRiflemen, 6}}, {4, {kJeep, 2}}, {6, {kHeavyTank, 1}},
                    {7, {kHalftrack, 2}}, {9, {kPlane, 1}}, {17, {kLightTank, 1}}};
    layout.waypointTemplates = {{4, kJeepWaypoint}, {6, kTankWaypoint}, {7, kHalftrackWaypoint}, {9, kPlaneWaypoint},
                                {17, kTankWaypoint}};
    const auto route = layout.route;
    if (level == 6) {
        layout.terrain = [route] { return RouteGround(kL2StoneTexture, kConcreteTexture, route, 300.0f); };
        layout.settings = RouteSky(0x9AA0A8, 1300, 3600, 1.2f);  // smoke over the town
        layout.dress = [](LevelBuilder* level) { AddRouteSky(level, 200.0f, 0.3f); };
    } else {
        // Back through the town at dusk: the streets paved, the ruins' dust on them.
        layout.terrain = [route] { return RouteGround(kConcreteTexture, kL2DustTexture, route, 300.0f); };
        layout.settings = RouteSky(0xA89C8C, 1100, 3200, 1.2f);
        layout.dress = [](LevelBuilder* level) { AddRouteSky(level, 300.0f, 0.3f); };
    }
    return layout;
}

}  // namespace

ScriptWorldLayout SampleScriptLevelLayout(int level) {
    switch (level) {
    case 4: return Level4Layout();
    case 5: return Level5Layout();
    case 6:
    case 7: return TownLayout(level);
    default: throw std::logic_error("no sample world for level " + std::to_string(level));
    }
}

LevelBuilder SampleScriptLevel(int level, ScriptWorldMap* map) {
    return BuildRouteWorld(level, SampleScriptLevelLayout(level), map);
}

}  // namespace sample
}  // namespace datakit
