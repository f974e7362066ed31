// Level 4, the long bridge.
#include "tools/datakit/levels/Levels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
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

// How far past its trigger each of level 4's groups first stands: a little beyond the enemy
// rifles' reach (2,300) of a player behind the sandbags 250 past the trigger (he stands some 100
// short of their middle), where his own rounds still tell (at 2,400 their rounds reached him
// there whenever he rose to fire).
const float kLevel4Ahead = 2530.0f;
const float kLevel4TriggerWidth = 1200.0f;


// The files' waypoints after the first: each behind the spots of the one before, on the line
// the builder gives the first.
void PlaceFiles(ScriptWorldLayout* layout, const std::vector<FileOfGroup>& files) {
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(layout->level, *layout, &map);
    for (const FileOfGroup& file : files) {
        const std::array<float, 3> first = WaypointPlace(world, layout->level, file.waypoints.front().first);
        int behind = file.waypoints.front().second;
        for (size_t k = 1; k < file.waypoints.size(); ++k) {
            layout->places[file.waypoints[k].first] =
                OnRolling(first[0] + layout->slotsBehind * static_cast<float>(behind), first[1]);
            behind += file.waypoints[k].second;
        }
    }
}

// Along each group in one file, sandbags across the way where each next soldier's rifle first
// reaches a player come on from the sandbags before (as far short of him as the fight's first
// sandbags stand short of its first soldier: `short` units), one row a soldier after the first:
// the player fights each from cover in turn, not in the open within the next one's reach. One
// piece a row in the way's middle, the way open either side of it.
void FileCovers(ScriptWorldLayout* layout, const std::vector<FileOfGroup>& files, float shortOf) {
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(layout->level, *layout, &map);
    std::vector<RouteProp> art;
    for (const FileOfGroup& file : files) {
        const std::array<float, 3> first = WaypointPlace(world, layout->level, file.waypoints.front().first);
        int spots = 0;
        for (const auto& w : file.waypoints) spots += w.second;
        for (int k = 1; k < spots; ++k) {
            CollisionSpec row;
            row.box.pos = OnRolling(first[0] - shortOf + layout->slotsBehind * static_cast<float>(k), 0.0f);
            row.box.yaw = 90.0f;
            row.box.extent = {{240, 60, 70}};
            row.kind = kKindLowCover;
            layout->solids.push_back(row);
            art.push_back({kObjSandbags, row.box.pos[0], row.box.pos[1], row.box.yaw});
        }
    }
    const std::function<void(LevelBuilder*)> before = layout->dress;
    layout->dress = [art, before](LevelBuilder* level) {
        if (before) before(level);
        for (const RouteProp& p : art)
            level->AddSceneObject(p.model, OnRolling(p.x, p.y), p.yaw, ScenePackedFlags(15, 0, false, 0));
    };
}

}  // namespace

ScriptWorldLayout SampleLevel4Layout() {
    ScriptWorldLayout layout;
    layout.level = 4;
    // The gliders come down in the fields behind the tree line; the road runs on through the
    // orchard and the village with its church, past the gun battery's hill, the ammunition
    // store and the crossroads, and over the long bridge at its end. It runs straight, so that
    // an objective's arrow ahead points along it.
    float length = 31000.0f;  // and the longer rooms of the groups in one file (below)
    // The scene at the crossroads (slot 98) ends by giving the objective that the next trigger
    // (99) moves on: that trigger stands a short walk past it, where the arrow then leads (a step
    // past it, the player crossed it during the scene, and the scene's objective, given last,
    // stayed on the spot under his feet for good).
    const float kAfterTheCrossroadsScene = 600.0f;
    layout.quietRooms[98] = kAfterTheCrossroadsScene;
    length += kAfterTheCrossroadsScene;
    // The trigger that starts the 4-second countdown before the blast (slot 140; slot 141 runs
    // at its end and gives the objective the next trigger moves on) has the next trigger a run
    // past it: a player going on during the countdown (some 210 units a second) had crossed every
    // trigger up to the escort's by then, and the objective the blast gave stayed behind him for
    // good (the arrow held him circling it).
    const float kPastTheCountdown = 1200.0f;
    layout.quietRooms[140] = kPastTheCountdown;
    length += kPastTheCountdown;
    layout.route = {{{0, 0, 0}}, {{length, 0, 0}}};
    // The landing first; then, as the player sets out, the scripts that clear the first
    // objective. The task (slot 18) comes in its own order, past the glider's pair: its
    // waypoint stands where the next task is given (past the third group, whose file makes
    // the way longer), and the arrow reaches it only from there.
    layout.firstSlots = {0, 4, 14, 16};
    layout.lastSlots = {192};     // the level's end
    layout.startYaw = 90.0f;      // up the road
    // The triggers reach across the whole of the ground beside the way, as its checkpoints do:
    // between the landing's objective cleared and the next task no arrow shows, and a player
    // who left the track fighting the glider's pair and walks on beside it, out of sight of
    // it, still crosses the next one (at 560 one walked the level's length and back beside
    // them, in none).
    layout.routeTriggerWidth = kLevel4TriggerWidth;
    // The failures and deadly blows off the way; each group out of rifle range of the trigger
    // that sends it, the next one only when the player has come through it, sandbags a few
    // steps past each trigger (where the group's rifles first reach him), a checkpoint after
    // each. Each fight's room is long enough that the checkpoint after it stands past the
    // group's first soldiers, and the next group's rifles do not reach it.
    FightAlongTheWay(&layout, kLevel4Ahead, 0.0f, 0.0f);
    layout.fightSpacing = 3000.0f;
    layout.fightCover = 250.0f;
    // A group sent to one waypoint stands one behind another, not in a row across the way: its
    // soldiers come into the player's reach one after another. (The arrow's 10,000 units bound
    // the way from the task's trigger to where the next task is given.)
    layout.slotsBehind = 300.0f;
    layout.checkpointAfterFights = true;
    // The three hidden marks: in the village, on the gun battery's hill and at the crossroads,
    // each well short of the bridge's end, where stepping on the last checkpoint ends the
    // level before a mark there could count.
    const std::pair<int, float> marks[] = {{200, 9300.0f}, {201, 16000.0f}, {202, 24600.0f}};
    for (const auto& mark : marks) {
        BoxSpec box;
        box.pos = OnRolling(mark.second, 0);
        box.extent = {{20, 2 * kTrackTriggerWidth, 400}};
        layout.slotBoxes[mark.first] = box;
    }
    // The landing's enemies hold the far edge of the field (the pair that comes down after them
    // is placed below, where the fights are laid out).
    layout.places[7] = OnRolling(2400, -320);
    layout.pools = {{0, {kRiflemen, 10}}, {3, {kRiflemen, 4}}, {10, {kAlliedRiflemen, 6}},
                    {6, {kHeavyTank, 1}}, {15, {kGlider, 1}}};
    layout.waypointTemplates = {{6, kTankWaypoint}, {15, kGliderWaypoint}};
    const std::vector<FileOfGroup> files = GroupsInOneFile(&layout);
    // The crossroads group's room ends at its last soldier's spot, not a few steps past it: the
    // task given before the ammunition store (slot 53) leads to where the crossroads scene gives
    // the next (slot 98), within the arrow's 10,000 units.
    const int kCrossroadsGroup = 88;
    const float kCrossroadsShorter = 100.0f;
    if (layout.fightRooms.count(kCrossroadsGroup) != 0) layout.fightRooms[kCrossroadsGroup] -= kCrossroadsShorter;
    for (const FileOfGroup& file : files) length += layout.fightRooms[file.slot] - layout.fightSpacing;
    layout.route = {{{0, 0, 0}}, {{length, 0, 0}}};
    // The pair that came down with the glider (a machine gunner on the waypoint's first spot, a
    // rifleman on its second; the skip of the opening and the trigger past it send one pair
    // each, so two of each) is met one group at a time, each from cover at the edge of its
    // reach: the two machine gunners stand a little beyond their guns' reach of a player behind
    // the sandbags past the trigger (2,300; he stands some 100 short of the sandbags' middle),
    // where his rounds still tell; the two riflemen stand on behind them beyond the reach of
    // their grenades at those sandbags (some 2,900), with sandbags of their own as far short of
    // them. The fight's room runs on past the riflemen to the checkpoint.
    const float kPairPastTheSandbags = 2280.0f, kPairRiflemenBehind = 1000.0f;
    const float kPastThePair = 300.0f;
    const int kPairSlot = 2, kPairWaypoint = 12;
    std::vector<BoxSpec> covers = FightCovers(layout);
    std::vector<RouteProp> pairArt;
    if (covers.size() > 1) {
        const float gunners = covers[1].pos[0] + kPairPastTheSandbags;
        const float riflemen = gunners + kPairRiflemenBehind;
        layout.places[kPairWaypoint] = OnRolling(gunners, 300);
        layout.slotsBehindOf[kPairWaypoint] = kPairRiflemenBehind;
        const float room = riflemen + kPastThePair - (covers[1].pos[0] - layout.fightCover);
        if (room > layout.fightSpacing) {
            length += room - layout.fightSpacing;
            layout.fightRooms[kPairSlot] = room;
            layout.route = {{{0, 0, 0}}, {{length, 0, 0}}};
        }
        covers = FightCovers(layout);
        BoxSpec riflemenCover = covers[1];
        riflemenCover.pos = OnRolling(riflemen - kPairPastTheSandbags, 0);
        CollisionSpec solid;
        solid.box = riflemenCover;
        solid.kind = kKindLowCover;
        layout.solids.push_back(solid);
        pairArt.push_back({kObjSandbags, riflemenCover.pos[0], riflemenCover.pos[1], riflemenCover.yaw});
        covers.push_back(riflemenCover);
    }
    const auto route = layout.route;
    layout.terrain = [route] {
        TerrainStyle style = RouteGround(kGrassTexture, kDirtTexture, route, 200.0f);
        style.height = RollingHeight;
        return style;
    };
    layout.settings = RouteSky(0xB9C4B0, 1400, 4200, 1.2f);  // a grey-green morning haze
    layout.dress = [length, pairArt](LevelBuilder* level) {
        DressRolling(level, 40.0f, {{-2500, -3000, 2600}},
                     {// the tree line behind the landing field
                      {kObjBush, -500, -700, 0}, {kObjBush, 300, -760, 40}, {kObjBush, 1100, -720, 80},
                      {kObjBush, 1900, -780, 20},
                      // the orchard along the road, and the village with its church tower
                      {kObjBush, 4300, 600, 10}, {kObjBush, 4900, 650, 70}, {kObjBush, 5600, -600, 30},
                      {kObjBush, 6400, 620, 50}, {kObjHouse, 8800, -650, 90}, {kObjStoneHouse, 9700, 700, 0},
                      {kObjTower, 10400, 800, 0}, {kObjWall, 10300, -700, 0}, {kObjStoneHouse, 11200, -680, 180},
                      {kObjHouse, 11900, 720, 180},
                      // the gun battery's hill, the ammunition store and the crossroads
                      {kObjBunker, 15600, 750, 0}, {kObjSandbags, 16200, 620, 0}, {kObjBunker, 17400, -760, 90},
                      {kObjBunker, 21000, 760, 90}, {kObjBarrier, 24200, 650, 90}, {kObjBarrier, 24200, -650, 90},
                      {kObjSandbags, 25000, 640, 0},
                      // the long bridge: its deck on the road's last stretch, rails either side
                      {kObjPlatform, length - 2000, 0, 0}, {kObjPlatform, length - 1500, 0, 0},
                      {kObjBarrier, length - 2000, 300, 0}, {kObjBarrier, length - 1500, 300, 0},
                      {kObjBarrier, length - 2000, -300, 0}, {kObjBarrier, length - 1500, -300, 0}});
        for (const RouteProp& p : pairArt)
            level->AddSceneObject(p.model, OnRolling(p.x, p.y), p.yaw, ScenePackedFlags(15, 0, false, 0));
    };
    WidenFightCovers(&layout, covers);
    PlaceFiles(&layout, files);
    FileCovers(&layout, files, kLevel4Ahead - layout.fightCover);
    return layout;
}

LevelBuilder SampleLevel4(ScriptWorldMap* map) { return BuildRouteWorld(4, SampleLevel4Layout(), map); }

}  // namespace sample
}  // namespace datakit
