#include "tools/datakit/SampleLevels11To13.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "tools/datakit/SampleLevel2.h"
#include "tools/datakit/SampleRouteWorlds.h"

namespace datakit {
namespace sample {

namespace {
// How far ahead of the trigger that releases them a group's first rifleman stands (within
// their 2,300-unit reach, beyond the 1,000 inside which their rounds hit twice as hard), and
// how far apart along the way its riflemen stand: met one or two at a time.
const float kFirstSeen = 1600.0f;
const float kRiflemenApart = 450.0f;
// How many more steps of the way a fight's trigger stands from the one before it than a quiet
// one: the fights spread along the way, one over before the next begins.
const float kFightSteps = 20.0f;
// How far across the way its triggers reach: the quiet ones close together are short along
// it, and a player walking beside the track's middle still crosses each.
const float kTriggerWidth = 560.0f;
// Cover beside the way, every so far, so far to either side of its middle.
const float kCoverEvery = 1500.0f;
const float kCoverAcross = 190.0f;
}  // namespace

ScriptWorldLayout SampleLevel11Layout() {
    ScriptWorldLayout layout;
    layout.level = 11;
    // A market town taken on foot: the long high street east, up the side lane, back west past
    // the church and out on the river road; the streets a block apart (3,000 units), so that
    // no rifleman on one reaches the next.
    const float street = 20000.0f, block = 3000.0f;
    layout.route = {{{0, 0, 0}},          {{street, 0, 0}},         {{street, block, 0}},
                    {{0, block, 0}},      {{0, 2 * block, 0}},      {{street, 2 * block, 0}}};
    layout.firstSlots = {0};      // the bombardment that opens the level
    layout.lastSlots = {124};     // the closing cut-scene, which wins it
    // Where the opening leaves the player (looking up the high street); where slot 123 moves
    // him the builder puts him on the way, at that script's trigger.
    layout.places = {{329, {{-250, 0, 0}}}, {330, {{400, 0, 0}}}};
    // The soldiers the bombardment catches hold the high street beyond the reach of any gun of
    // theirs (a launcher's 4,000 units) of where it holds him, one every 1,300 units: the one it
    // spares, and all of them when he cuts the scene short, meet him one at a time as he comes
    // up the street.
    const int caught[] = {1354, 1353, 1352, 1351, 1350, 1342, 1347};
    for (int k = 0; k < 7; ++k)
        layout.places[caught[k]] = {{4200.0f + 1300.0f * static_cast<float>(k), k % 2 ? 200.0f : -200.0f, 0.0f}};
    // A fall in the first fight brings him back past the opening, where it left him.
    layout.checkpointsAt = {300.0f / (3 * street + 2 * block)};
    layout.startYaw = 90.0f;        // up the high street
    // The failures and deadly blows off the way; each later group first seen well out, its
    // riflemen apart along the street, the groups spread along the way; a checkpoint every
    // stretch of it.
    FightAlongTheWay(&layout, kFirstSeen, kRiflemenApart, 2000.0f);
    layout.fightSteps = kFightSteps;
    layout.routeTriggerWidth = kTriggerWidth;
    UseCampaignPools(&layout, 6, CompiledScriptFile(11, SCRIPT_TABLE_TRIGGER));
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kGrassTexture, kL2StoneTexture, route, 260.0f); };
    layout.settings = RouteSky(0xA8A49A, 1300, 3900, 0.8f);  // smoke and dust over the roofs
    const std::vector<RouteProp> cover = CoverAlongRoute(&layout, kCoverEvery, kCoverAcross);
    layout.dress = [street, block, cover](LevelBuilder* level) {
        std::vector<RouteProp> art = cover;
        // Houses on both sides of every street, stone ones in the old quarter; sandbags and
        // barriers along the way to stand behind.
        for (int k = 0; 600.0f + 950.0f * static_cast<float>(k) < street - 400.0f; ++k) {
            const float x = 600.0f + 950.0f * static_cast<float>(k);
            art.push_back({k % 2 ? static_cast<int>(kObjHouse) : static_cast<int>(kObjStoneHouse), x, -520, 0});
            art.push_back({k % 3 ? static_cast<int>(kObjStoneHouse) : static_cast<int>(kObjHouse), x + 300, block + 520, 180});
            art.push_back({kObjHouse, x + 150, 2 * block + 520, 90});
        }
        art.push_back({kObjWall, street / 2, block / 2, 90});
        art.push_back({kObjTower, -500, 1.5f * block, 0});
        DressRoute(level, 60.0f, {{street / 2, -2600, 0}}, art);
    };
    return layout;
}

ScriptWorldLayout SampleLevel13Layout() {
    ScriptWorldLayout layout;
    layout.level = 13;
    // The river valley at first light: along the bank, over the mill bridge, and up the far
    // side through the orchards; long reaches, so that its many fights stand apart.
    const float reach = 18000.0f, across = 5200.0f;
    layout.route = {{{0, 0, 0}},         {{0, reach, 0}},          {{across, reach, 0}},
                    {{across, 0, 0}},    {{2 * across, 0, 0}},     {{2 * across, reach, 0}}};
    layout.firstSlots = {0};         // the briefing cut-scene
    layout.lastSlots = {204, 205};   // both endings
    // The briefing ends by switching on entity 26, and the level starts: the music, the task
    // line, the first soldiers (slot 1). It waits, switched off, where the briefing leaves the
    // player, so the level starts as the briefing ends. Where the later scripts set him down
    // (TeleportMC) the builder puts him on the way, at those scripts' triggers.
    layout.triggerSlots = {{26, 1}};
    layout.waitingTriggers = {26};
    layout.places = {{26, {{0, 0, 0}}}};
    // The four soldiers the briefing's last shot shows wait up the bank beyond the reach of any
    // gun of theirs (a launcher's 4,000 units) of the start, 1,300 apart: met one at a time.
    const int waiting[] = {873, 871, 872, 1256};
    for (int k = 0; k < 4; ++k)
        layout.places[waiting[k]] = {{k % 2 ? 220.0f : -220.0f, 4200.0f + 1300.0f * static_cast<float>(k), 0.0f}};
    layout.startYaw = 180.0f;        // along the bank
    // The boundary failures and deadly blows off the way; each later group first seen well out,
    // its riflemen apart along the way, the groups spread along it; a checkpoint every stretch
    // of it, the first where the briefing leaves him.
    FightAlongTheWay(&layout, kFirstSeen, kRiflemenApart, 2000.0f);
    layout.fightSteps = kFightSteps;
    layout.routeTriggerWidth = kTriggerWidth;
    layout.checkpointsAt = {300.0f / (3 * reach + 2 * across)};
    UseCampaignPools(&layout, 6, CompiledScriptFile(13, SCRIPT_TABLE_TRIGGER));
    const auto route = layout.route;
    layout.terrain = [route] { return RouteGround(kL2ScrubTexture, kDirtTexture, route, 240.0f); };
    layout.settings = RouteSky(0x7C8E94, 1100, 3400, 0.8f);  // river mist
    const std::vector<RouteProp> cover = CoverAlongRoute(&layout, kCoverEvery, kCoverAcross);
    layout.dress = [reach, across, cover](LevelBuilder* level) {
        std::vector<RouteProp> art = cover;
        // Bushes along the bank, a mill and its yard, bunkers and sandbags on the far side.
        for (int k = 0; 400.0f + 780.0f * static_cast<float>(k) < reach; ++k) {
            const float y = 400.0f + 780.0f * static_cast<float>(k);
            art.push_back({kObjBush, -420, y, 20.0f * static_cast<float>(k)});
            art.push_back({kObjBush, across + 420, y + 300, 40.0f * static_cast<float>(k)});
        }
        art.push_back({kObjStoneHouse, across / 2 - 300, reach + 500, 0});
        art.push_back({kObjHouse, across / 2 + 300, reach + 450, 90});
        art.push_back({kObjWall, across / 2 - 300, reach - 450, 0});
        art.push_back({kObjBunker, 2 * across - 400, reach / 4, 270});
        art.push_back({kObjBunker, 2 * across + 400, reach / 2, 90});
        art.push_back({kObjTower, 2 * across + 600, reach - 400, 0});
        DressRoute(level, 20.0f, {{-2600, reach / 2, 0}}, art);
    };
    return layout;
}

LevelBuilder SampleLevel11(ScriptWorldMap* map) { return BuildRouteWorld(11, SampleLevel11Layout(), map); }
LevelBuilder SampleLevel13(ScriptWorldMap* map) { return BuildRouteWorld(13, SampleLevel13Layout(), map); }

}  // namespace sample
}  // namespace datakit
