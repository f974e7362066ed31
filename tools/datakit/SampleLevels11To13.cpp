#include "tools/datakit/SampleLevels11To13.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/SampleRouteWorlds.h"

namespace datakit {
namespace sample {

ScriptWorldLayout SampleLevel11Layout() {
    ScriptWorldLayout layout;
    layout.level = 11;
    // A market town taken on foot: the high street east, up the side lane, back west past the
    // church and out on the river road.
    layout.route = {{{0, 0, 0}}, {{8000, 0, 0}}, {{8000, 2200, 0}}, {{0, 2200, 0}}, {{0, 4400, 0}}, {{8000, 4400, 0}}};
    layout.firstSlots = {0};      // the bombardment that opens the level
    layout.lastSlots = {124};     // the closing cut-scene, which wins it
    // Where the opening leaves the player (looking up the high street); where slot 123 moves
    // him the builder puts him on the way, at that script's trigger.
    layout.places = {{329, {{-400, 0, 0}}}, {330, {{400, 0, 0}}}};
    layout.trapsPastTheEnd = true;  // the failures and deadly blows off the way
    layout.startYaw = 90.0f;        // up the high street
    UseCampaignPools(&layout, 6, CompiledScriptFile(11, SCRIPT_TABLE_TRIGGER));
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kGrassTexture, kL2StoneTexture, route, 260.0f); };
    layout.settings = RouteSky(0xA8A49A, 1300, 3900, 0.8f);  // smoke and dust over the roofs
    layout.dress = [](LevelBuilder* level) {
        std::vector<RouteProp> art;
        // Houses on both sides of every street, stone ones in the old quarter, sandbags at the
        // corners.
        for (int k = 0; k < 8; ++k) {
            const float x = 600.0f + 950.0f * static_cast<float>(k);
            art.push_back({k % 2 ? static_cast<int>(kObjHouse) : static_cast<int>(kObjStoneHouse), x, -520, 0});
            art.push_back({k % 3 ? static_cast<int>(kObjStoneHouse) : static_cast<int>(kObjHouse), x + 300, 2720, 180});
            art.push_back({kObjHouse, x + 150, 4920, 90});
        }
        art.push_back({kObjSandbags, 7700, 260, 45});
        art.push_back({kObjSandbags, 300, 2460, 135});
        art.push_back({kObjWall, 4000, 1100, 90});
        art.push_back({kObjBarrier, 7600, 4650, 0});
        art.push_back({kObjTower, -500, 3300, 0});
        DressRoute(level, 60.0f, {{4000, -2600, 0}}, art);
    };
    return layout;
}

ScriptWorldLayout SampleLevel13Layout() {
    ScriptWorldLayout layout;
    layout.level = 13;
    // The river valley at first light: along the bank, over the mill bridge, and up the far
    // side through the orchards.
    layout.route = {{{0, 0, 0}}, {{0, 7000, 0}}, {{2600, 7000, 0}}, {{2600, 0, 0}}, {{5200, 0, 0}}, {{5200, 7000, 0}}};
    layout.firstSlots = {0};         // the briefing cut-scene
    layout.lastSlots = {204, 205};   // both endings
    // The briefing ends by switching on entity 26, and the level starts: the music, the task
    // line, the first soldiers (slot 1). It waits, switched off, where the briefing leaves the
    // player, so the level starts as the briefing ends. Where the later scripts set him down
    // (TeleportMC) the builder puts him on the way, at those scripts' triggers.
    layout.triggerSlots = {{26, 1}};
    layout.waitingTriggers = {26};
    layout.places = {{26, {{0, 0, 0}}}};
    layout.trapsPastTheEnd = true;   // the boundary failures and deadly blows off the way
    layout.startYaw = 180.0f;        // along the bank
    UseCampaignPools(&layout, 6, CompiledScriptFile(13, SCRIPT_TABLE_TRIGGER));
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kL2ScrubTexture, kDirtTexture, route, 240.0f); };
    layout.settings = RouteSky(0x7C8E94, 1100, 3400, 0.8f);  // river mist
    layout.dress = [](LevelBuilder* level) {
        std::vector<RouteProp> art;
        // Bushes along the bank, a mill and its yard, bunkers and sandbags on the far side.
        for (int k = 0; k < 9; ++k) {
            const float y = 400.0f + 780.0f * static_cast<float>(k);
            art.push_back({kObjBush, -420, y, 20.0f * static_cast<float>(k)});
            art.push_back({kObjBush, 3020, y + 300, 40.0f * static_cast<float>(k)});
        }
        art.push_back({kObjStoneHouse, 1300, 7500, 0});
        art.push_back({kObjHouse, 1900, 7450, 90});
        art.push_back({kObjWall, 1300, 6550, 0});
        art.push_back({kObjBunker, 4800, 3000, 270});
        art.push_back({kObjSandbags, 5600, 1800, 90});
        art.push_back({kObjSandbags, 5600, 5200, 90});
        art.push_back({kObjTower, 5800, 6600, 0});
        DressRoute(level, 20.0f, {{-2600, 3500, 0}}, art);
    };
    return layout;
}

LevelBuilder SampleLevel11(ScriptWorldMap* map) { return BuildRouteWorld(11, SampleLevel11Layout(), map); }
LevelBuilder SampleLevel13(ScriptWorldMap* map) { return BuildRouteWorld(13, SampleLevel13Layout(), map); }

}  // namespace sample
}  // namespace datakit
