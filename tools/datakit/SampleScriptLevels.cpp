#include "tools/datakit/SampleScriptLevels.h"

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
#include "tools/datakit/SampleLevelObjects.h"
#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/formats/SceneWriter.h"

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

// A trigger's box across the way: wide enough that a player walking anywhere on the track
// crosses it.
const float kTrackTriggerWidth = 560.0f;

// Rolling farmland: gentle swells running across the country, one every 1,400 units along any
// road, up to 50 high: low enough that soldiers on the fields see each other from as far as
// their rifles reach, not only from the next crest at close range. The field the player starts
// in lies level (0), and the open country behind it.
float RollingHeight(float x, float y) {
    return x + y <= 0.0f ? 0.0f : 25.0f * (1.0f - std::cos((x + y) * 0.0044880f));
}

std::array<float, 3> OnRolling(float x, float y) { return {{x, y, RollingHeight(x, y)}}; }

// The sky, the sun and the art along the way, each standing on the rolling ground.
void DressRolling(LevelBuilder* level, float cloudTurn, std::array<float, 3> sun, const std::vector<RouteProp>& art) {
    AddRouteSky(level, cloudTurn, 0.5f);
    const int16_t plain = ScenePackedFlags(15, 0, false, 0);
    level->AddSceneObject(kObjSun, sun, 0, plain);
    for (const RouteProp& p : art) level->AddSceneObject(p.model, OnRolling(p.x, p.y), p.yaw, plain);
}

// Where the builder puts the sandbags before each fight, in the order of the way: read from the
// world it makes of the layout.
std::vector<BoxSpec> FightCovers(const ScriptWorldLayout& layout) {
    ScriptWorldMap map;
    BuildRouteWorld(layout.level, layout, &map);
    return map.fightCovers;
}

// More sandbags either side of each fight's, a gap between to walk through: a player who left
// the track as he walked, and is shot at there, still finds cover ahead of him.
void WidenFightCovers(ScriptWorldLayout* layout, const std::vector<BoxSpec>& covers) {
    std::vector<RouteProp> art;
    for (const BoxSpec& cover : covers) {
        const float radians = cover.yaw * 0.0174532925f;
        const float ux = std::cos(radians), uy = std::sin(radians);  // along the sandbags, across the way
        for (float side : {-560.0f, 560.0f}) {
            CollisionSpec more;
            more.box = cover;
            more.box.pos[0] += ux * side;
            more.box.pos[1] += uy * side;
            more.box.pos[2] = RollingHeight(more.box.pos[0], more.box.pos[1]);
            more.kind = kKindLowCover;
            layout->solids.push_back(more);
            art.push_back({kObjSandbags, more.box.pos[0], more.box.pos[1], cover.yaw});
        }
    }
    const std::function<void(LevelBuilder*)> before = layout->dress;
    layout->dress = [art, before](LevelBuilder* level) {
        if (before) before(level);
        for (const RouteProp& p : art)
            level->AddSceneObject(p.model, OnRolling(p.x, p.y), p.yaw, ScenePackedFlags(15, 0, false, 0));
    };
}

// How far past its trigger each of level 4's groups first stands: a little beyond the enemy
// rifles' reach (2,300) of a player behind the sandbags 250 past the trigger (he stands some 100
// short of their middle), where his own rounds still tell (at 2,400 their rounds reached him
// there whenever he rose to fire).
const float kLevel4Ahead = 2530.0f;
const float kLevel4TriggerWidth = 1200.0f;

// A group a trigger sends to several waypoints of its own: its waypoints in the order its rows
// fill them, and how many soldiers' spots (slots) each has.
struct FileOfGroup {
    int slot = -1;
    std::vector<std::pair<int, int>> waypoints;
};

// Each group sent to several waypoints stands in one file: the spots of each next waypoint on
// behind the last of the one before, as a waypoint's own spots stand (slotsBehind apart), not
// beside them, so that its soldiers come into the player's reach one after another (several
// rifles side by side reach him at once and kill him behind any cover). Its fight's room grows
// by the file's length. Returns the groups. The layout's fightSpacing, enemiesAhead and
// slotsBehind are set before.
const float kPastTheFile = 100.0f;

std::vector<FileOfGroup> GroupsInOneFile(ScriptWorldLayout* layout) {
    const ParsedScriptFile triggers = CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER);
    LevelBuilder trial(layout->level);
    ScriptWorldMap map;
    std::string error;
    if (!BuildScriptWorld(&triggers, nullptr, *layout, &trial, &map, &error))
        throw std::logic_error("level " + std::to_string(layout->level) + ": " + error);
    std::vector<FileOfGroup> files;
    std::set<int> sent;
    for (const Fight& group : EnemyGroups(*layout, triggers)) {
        FileOfGroup file;
        file.slot = group.slot;
        for (int w : group.waypoints) {
            if (!sent.insert(w).second || layout->places.count(w) != 0) continue;
            const auto slots = map.waypointSlots.find(w);
            file.waypoints.push_back({w, slots != map.waypointSlots.end() ? slots->second : 1});
        }
        if (file.waypoints.size() < 2) continue;
        int spots = 0;
        for (const auto& w : file.waypoints) spots += w.second;
        // Its last soldier a few steps short of the room's end, where the checkpoint after it
        // stands (the room no longer than it must be: the arrow's reach bounds the way from one
        // task's trigger to where the next is given).
        layout->fightRooms[file.slot] = std::max(
            layout->fightSpacing, layout->enemiesAhead + layout->slotsBehind * static_cast<float>(spots - 1) + kPastTheFile);
        files.push_back(file);
    }
    return files;
}

// Where the world built so far stands a group's waypoint (every one has a place).
std::array<float, 3> WaypointPlace(const LevelBuilder& world, int level, int waypoint) {
    std::array<float, 3> at{};
    if (!world.PositionOf(waypoint, &at))
        throw std::logic_error("level " + std::to_string(level) + ": a group's waypoint has no place");
    return at;
}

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

ScriptWorldLayout Level4Layout() {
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

// The way from one of level 5's groups' triggers to the next: he fights the group (2,750 on)
// from the sandbags 250 past its trigger, and the next is sent out only once he goes on past
// them and the few quiet triggers after (the way between two groups some 900 in all). With
// 1,000 and the quiet triggers close together the way ran 77 km, some eight minutes of walking
// alone, and both starts came to its end in 17 to 18 minutes; with some 850 or less between
// two groups the next came while the one before still fought, and a player fell there again
// and again.
const float kLevel5FightRoom = 700.0f;

// The gap on the way's track in the sandbags before each fight.
const float kLevel5CoverGap = 200.0f;

// How wide level 5's triggers and checkpoints reach across the way.
const float kLevel5FieldsWidth = 1200.0f;

// Level 5's groups sent to several waypoints at once: each next waypoint this far on past the one
// before, on its own side of the way, rather than all on one spot (the three a trigger at the
// village sends seven riflemen to, side by side, reached the player all at once); beyond the
// rifles' reach (2,300) of a player who fights the one before from the edge of its reach (at
// 400 apart, two rifles reached him at once there).
const float kLevel5FileApart = 700.0f;
const float kLevel5FileApartLeast = 400.0f;  // near the way's end
const float kLevel5FileShortOfTheEnd = 200.0f;

void Level5GroupsInOneFile(ScriptWorldLayout* layout, float length) {
    const std::map<int, float> rooms = layout->fightRooms;
    const std::vector<FileOfGroup> files = GroupsInOneFile(layout);
    layout->fightRooms = rooms;  // the way keeps its length: the files run on into the next fights
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(layout->level, *layout, &map);
    for (const FileOfGroup& file : files) {
        const std::array<float, 3> first = WaypointPlace(world, layout->level, file.waypoints.front().first);
        // A file that would run on past the way's end closes up (down to the least spacing),
        // then stands back from it, its first the nearer its trigger.
        const float last = length - kLevel5FileShortOfTheEnd;
        const float steps = static_cast<float>(file.waypoints.size() - 1);
        const float apart = std::max(kLevel5FileApartLeast, std::min(kLevel5FileApart, (last - first[0]) / steps));
        const float from = std::min(first[0], last - apart * steps);
        if (from < first[0]) layout->places[file.waypoints.front().first] = OnRolling(from, first[1]);
        for (size_t k = 1; k < file.waypoints.size(); ++k) {
            const std::array<float, 3> own = WaypointPlace(world, layout->level, file.waypoints[k].first);
            layout->places[file.waypoints[k].first] = OnRolling(from + apart * static_cast<float>(k), own[1]);
        }
    }
}

// The scene at the bridge (slot 40) sets the player down a few steps on, on the trigger of
// another (42), with the rifleman it sends out (at 136) ahead of him: in sight of the scene's
// trigger but beyond the rifles' reach (2,300) of the checkpoint just past the set-down (a
// soldier neither fires nor throws at a player beyond it). The village's seven riflemen come
// from three spots in three waves: the first (slot 44) one to each of 153, 142 and 158; the
// second (45) one more to 158 and 153; the third (46) one more to 142 and 158. The spots stand
// one behind another along the way past the rifleman, each next one beyond the grenades' reach
// (3,000) of where the player fights the one before. The first wave's trigger stands where the
// rifleman has fallen, in sight of the first spot and beyond its reach; the second's where the
// first soldier at 153 has fallen, a little within the rifles' reach of that spot, the third's
// where the first at 142 has: each soldier who comes is then alone within his reach (but the
// three the waves send to the last spot). The next fight's trigger comes only past the last
// spot, with a checkpoint there that none of them reaches. Sandbags lie across the way where
// each spot's rifles first reach it.
const int kLevel5BridgeScene = 40, kLevel5SetDown = 42, kLevel5SetDownLast = 43;
const int kLevel5BridgeRifleman = 136;
const int kLevel5Village[] = {153, 142, 158};
const int kLevel5Waves[] = {44, 45, 46};  // their triggers where the rifleman, the first at 153, at 142 has fallen
const float kLevel5SceneRoom = 100.0f;   // from the scene's trigger to the next
const float kLevel5RiflemanPastTheScene = 2750.0f;
const float kLevel5VillagePastTheRifleman = 1300.0f;
const float kLevel5VillageApart = 1300.0f;
const float kLevel5NextPastTheVillage = 150.0f;  // the next trigger past the village's last spot
const float kLevel5CoverShort = 2250.0f;         // within the rifles' reach of 2,300
const float kLevel5FirstWaveShort = 2750.0f;     // the first wave's trigger, in sight of its first spot
const float kLevel5WaveShort = 1800.0f;          // a later wave's, where the spot's first soldier has fallen

float TriggerAlong(const ScriptWorldLayout& layout, int slot) {
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(layout.level, layout, &map);
    std::array<float, 3> at{};
    const auto trigger = map.triggerOfSlot.find(slot);
    if (trigger == map.triggerOfSlot.end() || !world.PositionOf(trigger->second, &at))
        throw std::logic_error("level " + std::to_string(layout.level) + ": slot " + std::to_string(slot) + " has no trigger");
    return at[0];
}

// Sets a slot's route room (the way from its trigger to the next), *length changing with it.
void Level5Room(ScriptWorldLayout* layout, int slot, float room, float* length) {
    const auto own = layout->fightRooms.find(slot);
    *length += room - (own != layout->fightRooms.end() ? own->second : layout->fightSpacing);
    layout->fightRooms[slot] = room;
    layout->route = {{{0, 0, 0}}, {{*length, 0, 0}}};
}

// Places the rifleman, the village's riflemen and the waves' triggers, and sets the rooms of the
// scene and of the village's fight (*length changes with them). Returns where the rifleman and
// the village's spots stand, in order.
std::vector<std::array<float, 3>> Level5BridgeFights(ScriptWorldLayout* layout, float* length) {
    Level5Room(layout, kLevel5BridgeScene, kLevel5SceneRoom, length);
    const float rifleman = TriggerAlong(*layout, kLevel5BridgeScene) + kLevel5RiflemanPastTheScene;
    std::vector<std::array<float, 3>> spots = {OnRolling(rifleman, 360.0f)};
    layout->places[kLevel5BridgeRifleman] = spots.back();
    const size_t village = sizeof(kLevel5Village) / sizeof(kLevel5Village[0]);
    for (size_t k = 0; k < village; ++k) {
        const float x = rifleman + kLevel5VillagePastTheRifleman + kLevel5VillageApart * static_cast<float>(k);
        spots.push_back(OnRolling(x, k % 2 == 0 ? -280.0f : 360.0f));
        layout->places[kLevel5Village[k]] = spots.back();
    }
    // The village's room from where its first wave's trigger stands among the route's slots.
    Level5Room(layout, kLevel5Waves[0],
               spots.back()[0] + kLevel5NextPastTheVillage - TriggerAlong(*layout, kLevel5Waves[0]), length);
    for (size_t k = 0; k < sizeof(kLevel5Waves) / sizeof(kLevel5Waves[0]); ++k) {
        BoxSpec box;
        // The first wave's trigger short of the village's first spot; each later one short of the
        // spot whose first soldier has fallen by then, the nearest it sends another to (a trigger
        // short of the next spot on stood 500 from that one, and his fresh soldier's first round
        // killed the player there).
        box.pos = OnRolling(k == 0 ? spots[1][0] - kLevel5FirstWaveShort : spots[k][0] - kLevel5WaveShort, 0.0f);
        box.extent = {{20, 2 * kTrackTriggerWidth, 400}};
        layout->slotBoxes[kLevel5Waves[k]] = box;
    }
    return spots;
}

// Sandbags across the way short of each of those spots: their solids, and their art after the
// layout's dressing.
void Level5BridgeCovers(ScriptWorldLayout* layout, const std::vector<std::array<float, 3>>& spots) {
    std::vector<RouteProp> art;
    // Each as the fights' sandbags are: two walls either side of the gap on the way's track.
    const float whole = 240.0f, half = (whole - layout->fightCoverGap / 2.0f) / 2.0f;
    for (const auto& spot : spots) {
        for (float side : {-1.0f, 1.0f}) {
            CollisionSpec cover;
            cover.box.pos = OnRolling(spot[0] - kLevel5CoverShort, side * (whole - half));
            cover.box.yaw = 90.0f;
            cover.box.extent = {{half, 60, 70}};
            cover.kind = kKindLowCover;
            layout->solids.push_back(cover);
            art.push_back({kObjSandbags, cover.box.pos[0], cover.box.pos[1], 90.0f});
        }
    }
    const std::function<void(LevelBuilder*)> dressed = layout->dress;
    layout->dress = [art, dressed, whole, half](LevelBuilder* level) {
        if (dressed) dressed(level);
        for (const RouteProp& p : art)
            level->AddSceneObject(p.model, OnRolling(p.x, p.y), p.yaw, ScenePackedFlags(15, 0, false, 0), {{half / whole, 1, 1}});
    };
}

// Level 5's checkpoints. Its groups come a short walk apart (each 2,750 past its trigger, the
// next trigger 1,000 on), so most of the way lies within the rifles' reach of a soldier already
// sent out and not yet met, who shot a fallen player coming back there again and again (eighty
// times at one). So every few fields one group has a longer room, its spots (its file's last)
// short of the room's end: the checkpoint stands at that end, short of the
// next trigger, with that group's spot behind it, the next group not yet sent out, and every
// spot of the groups sent before behind it or beyond the rifles' reach. Besides those, one just
// past where the scene at the bridge sets him down and one past the village's last spot (both
// laid out with the bridge's fights).
const float kLevel5CheckpointEvery = 3500.0f;   // the least way from one such room to the next
const float kLevel5PastTheGroup = 150.0f;       // the room's end past its group's spot
const float kLevel5CheckpointShort = 50.0f;     // the checkpoint short of the next trigger
const float kLevel5CheckpointClearOfTheEnd = 3000.0f;
const float kLevel5RiflesReach = 2300.0f;

// Where each enemy spot stands along the way and how far along the trigger sending soldiers
// there (the opening's before the start); a group in one file with each of its spots.
std::vector<std::pair<float, float>> Level5SentOut(const ScriptWorldLayout& layout) {
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(layout.level, layout, &map);
    const ParsedScriptFile triggers = CompiledScriptFile(layout.level, SCRIPT_TABLE_TRIGGER);
    const std::set<int> opening(layout.firstSlots.begin(), layout.firstSlots.end());
    std::vector<std::pair<float, float>> sent;
    for (const Fight& group : EnemyGroups(layout, triggers)) {
        float released = -1.0f;
        std::array<float, 3> at{};
        if (opening.count(group.slot) == 0) {
            const auto trigger = map.triggerOfSlot.find(group.slot);
            if (trigger == map.triggerOfSlot.end() || !world.PositionOf(trigger->second, &at)) continue;
            released = at[0];
        }
        for (int w : group.waypoints)
            if (world.PositionOf(w, &at)) sent.push_back({released, at[0]});
    }
    return sent;
}

// Gives the checkpoints' groups their longer rooms (*length grows with them), before the bridge's
// fights and the files are placed (they stand where these rooms put them). Returns their slots.
std::vector<int> Level5CheckpointRooms(ScriptWorldLayout* layout, float* length) {
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(layout->level, *layout, &map);
    const ParsedScriptFile triggers = CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER);
    const std::vector<Fight> fights = EnemyGroups(*layout, triggers);
    // The waypoints more than one trigger sends soldiers to: a later one stands with the first,
    // and a room between them would send his soldiers out behind the player.
    std::map<int, int> senders;
    for (const Fight& fight : fights)
        for (int w : fight.waypoints) ++senders[w];
    // Each group sending soldiers to waypoints of its own: where its trigger and its spots stand.
    struct Group {
        int slot;
        float along;
        std::vector<float> own;
        bool sentAgain;
    };
    std::vector<Group> groups;
    std::set<int> sent;
    for (const Fight& fight : fights) {
        std::array<float, 3> at{};
        const auto trigger = map.triggerOfSlot.find(fight.slot);
        if (trigger == map.triggerOfSlot.end() || !world.PositionOf(trigger->second, &at)) continue;
        Group g{fight.slot, at[0], {}, false};
        for (int w : fight.waypoints) {
            g.sentAgain = g.sentAgain || senders[w] > 1;
            if (sent.insert(w).second && world.PositionOf(w, &at)) g.own.push_back(at[0]);
        }
        if (g.own.empty()) continue;
        std::sort(g.own.begin(), g.own.end());
        groups.push_back(g);
    }
    // Where the spots of the groups sent so far will stand (a group sent to several waypoints
    // stands in one file, kLevel5FileApart apart, from its first).
    std::vector<float> spots;
    std::vector<std::pair<int, float>> chosen;  // slot, room
    std::pair<int, float> beforeTheScene{-1, 0.0f};
    float kept = 0.0f;
    for (size_t k = 0; k < groups.size(); ++k) {
        const Group& g = groups[k];
        const float fileEnd = g.own.front() + kLevel5FileApart * static_cast<float>(g.own.size() - 1);
        const float room = fileEnd + kLevel5PastTheGroup - g.along;
        // The next group's spots stand where its own trigger puts them (a room before it would
        // leave spots the builder sets from an earlier trigger behind him).
        const bool nextOwn = k + 1 == groups.size() || groups[k + 1].own.front() >= groups[k + 1].along + kLevel5RiflesReach;
        if (g.slot < kLevel5BridgeScene)
            beforeTheScene = g.sentAgain || !nextOwn ? std::make_pair(-1, 0.0f) : std::make_pair(g.slot, room);
        const bool offTheBridge = g.slot < kLevel5BridgeScene || g.slot > kLevel5Waves[2];
        const float at0 = g.along + room - kLevel5CheckpointShort;
        const bool clear = std::none_of(spots.begin(), spots.end(), [&](float s) {
            return s > at0 && s <= at0 + kLevel5RiflesReach;
        });
        if (offTheBridge && !g.sentAgain && nextOwn && clear && g.along - kept >= kLevel5CheckpointEvery &&
            g.along + room < *length - kLevel5CheckpointClearOfTheEnd) {
            chosen.push_back({g.slot, room});
            kept = g.along + room;
        }
        for (size_t f = 0; f < g.own.size(); ++f) spots.push_back(g.own.front() + kLevel5FileApart * static_cast<float>(f));
    }
    // The last group before the scene at the bridge stands behind the checkpoint past its
    // set-down, as the checkpoints' own groups do (a soldier of it 1,300 ahead shot the player
    // coming back there again and again).
    if (beforeTheScene.first >= 0 && (chosen.empty() || chosen.back().first != beforeTheScene.first))
        Level5Room(layout, beforeTheScene.first, beforeTheScene.second, length);
    std::vector<int> slots;
    for (const auto& c : chosen) {
        Level5Room(layout, c.first, c.second, length);
        slots.push_back(c.first);
    }
    return slots;
}

// The checkpoints at the ends of those rooms (each kept where no soldier sent out before it
// stands ahead within the rifles' reach, the files placed) and at `more` (along the way).
void Level5Checkpoints(ScriptWorldLayout* layout, float length, const std::vector<int>& rooms, std::vector<float> more) {
    layout->checkpointEvery = 0.0f;
    layout->checkpointsAt.clear();
    const std::vector<std::pair<float, float>> sent = Level5SentOut(*layout);
    for (int slot : rooms) {
        const float c = TriggerAlong(*layout, slot) + layout->fightRooms[slot] - kLevel5CheckpointShort;
        const bool clear = std::none_of(sent.begin(), sent.end(), [&](const std::pair<float, float>& e) {
            return e.first <= c && e.second > c && e.second <= c + kLevel5RiflesReach;
        });
        if (clear) more.push_back(c);
    }
    std::sort(more.begin(), more.end());
    for (float c : more) layout->checkpointsAt.push_back(c / length);
}

// Rifle rounds on the way: the level sends out some hundred soldiers, and the rounds the player
// starts with ran out within five minutes (he lay behind his cover tapping for a reload that did
// not come while a soldier's grenade found him). A box of clips on the way's middle a few steps
// short of each checkpoint and every few fields between, one either side of it, each filled
// again a while after it was taken.
const float kLevel5AmmoShort = 150.0f, kLevel5AmmoAcross = 200.0f;
const float kLevel5AmmoApart = 5000.0f;
const int kLevel5AmmoClips = 3, kLevel5AmmoBack = 20000;

void Level5Ammunition(ScriptWorldLayout* layout, float length) {
    std::vector<float> at;
    float before = 0.0f;
    std::vector<float> ends;
    for (float c : layout->checkpointsAt) ends.push_back(c * length - kLevel5AmmoShort);
    ends.push_back(length - kLevel5AmmoShort);
    for (float end : ends) {
        // Evenly between the last and this one, no two further apart than kLevel5AmmoApart.
        const float steps = std::ceil((end - before) / kLevel5AmmoApart);
        for (float k = 1.0f; k <= steps; k += 1.0f) at.push_back(before + (end - before) * k / steps);
        before = end;
    }
    for (float x : at) {
        for (float y : {-kLevel5AmmoAcross, 0.0f, kLevel5AmmoAcross}) {
            RewardSpec ammo;
            ammo.pos = OnRolling(x, y);
            ammo.ammoRow = kRifleAmmoRow;
            ammo.clips = kLevel5AmmoClips;
            ammo.respawn = kLevel5AmmoBack;
            layout->pickups.push_back(ammo);
        }
    }
}

// The spots past the bridge whose guns outreach the rifle: the launcher men (one among the
// row of five at the last fight's spot, two more near the station, each of them killing from full
// life with one rocket from 4,000 off, within the drawing distance a player sees them from) and
// the tank (no rifle round harms it; its gun reaches 5,000). Each spot stands in a yard beside
// the way, behind a wall along it closed at either end to the ground's edge, which hides the way
// from their guns as level 8's, 9's and 12's yards do (the first launcher man shot the player
// down behind the sandbags of that fight 1,400 ms after he came in sight, and again at each
// return from the checkpoint short of it, some 20 deaths a run); the way past is kept for the
// riflemen. The spots stand this far off the way's middle (within the corridor of the scripts'
// records), the wall this far, the yard this long along the way either side of its spot, on the
// right of the way (left where the yard before would meet it), the riflemen's spots beside it
// before its wall; its walls' depth and height, and the ground's half width.
const float kLevel5YardedOff = 495.0f, kLevel5YardWallOff = 330.0f, kLevel5YardHalf = 500.0f;
const float kLevel5YardWallDepth = 40.0f, kLevel5YardWallHigh = 300.0f, kLevel5GroundHalf = 1024.0f;
const float kLevel5RifleReach = 2300.0f;
const float kLevel5BeforeTheWall = 200.0f;  // the riflemen's spots there at most this far off the middle
// The wall model's own depth and height.
const float kLevel5WallModelDepth = 20.0f, kLevel5WallModelHigh = 150.0f;

void Level5Yards(ScriptWorldLayout* layout) {
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(layout->level, *layout, &map);
    std::map<float, int> yarded;  // along the way -> waypoint
    std::map<int, std::array<float, 3>> others;  // the other spots past the bridge
    const float bridge = TriggerAlong(*layout, kLevel5BridgeScene);
    for (const ParsedScript& script : CompiledScriptFile(layout->level, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            std::array<float, 3> at{};
            const bool spawns = c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild;
            if (!spawns || c.args[2].self || !world.PositionOf(c.args[2].i, &at)) continue;
            if (at[0] < bridge) continue;  // (the opening's tank stands beyond the haze)
            if (EnemyReach(c.args[0].i) > kLevel5RifleReach) yarded[at[0]] = c.args[2].i;
            else others[c.args[2].i] = at;
        }
    }
    std::vector<std::pair<std::array<float, 3>, float>> walls;  // a wall model's middle and heading each
    float lastRight = -1e9f, lastLeft = -1e9f;
    for (const auto& y : yarded) {
        const float along = y.first;
        // Right of the way, or left where the yard before on the right would meet this one; a
        // rifleman's spot beside the yard stands before its wall.
        const bool right = along - lastRight > 2.0f * kLevel5YardHalf + 100.0f;
        if (!right && along - lastLeft <= 2.0f * kLevel5YardHalf + 100.0f)
            throw std::logic_error("level 5: no room for a yard beside the way at " + std::to_string(static_cast<int>(along)));
        (right ? lastRight : lastLeft) = along;
        const float side = right ? -1.0f : 1.0f;
        for (const auto& o : others)
            if (std::fabs(o.second[0] - along) < kLevel5YardHalf + 100.0f && o.second[1] * side > kLevel5BeforeTheWall)
                layout->places[o.first] = OnRolling(o.second[0], side * kLevel5BeforeTheWall);
        layout->places[y.second] = OnRolling(along, side * kLevel5YardedOff);
        layout->gunsReachOf[y.second] = 0.0f;
        layout->solids.push_back(SolidAt(OnRolling(along, side * kLevel5YardWallOff), 0.0f, 2.0f * kLevel5YardHalf,
                                         kLevel5YardWallDepth, kLevel5YardWallHigh, kKindObstacle));
        for (float on = -kLevel5YardHalf + 200.0f; on < kLevel5YardHalf; on += 400.0f)
            walls.push_back({OnRolling(along + on, side * kLevel5YardWallOff), 0.0f});
        const float deep = kLevel5GroundHalf - kLevel5YardWallOff;
        for (float end : {-kLevel5YardHalf, kLevel5YardHalf}) {
            const std::array<float, 3> middle = OnRolling(along + end, side * (kLevel5YardWallOff + deep / 2.0f));
            layout->solids.push_back(SolidAt(middle, 90.0f, deep, kLevel5YardWallDepth, kLevel5YardWallHigh, kKindObstacle));
            for (float out = 200.0f; out < deep; out += 400.0f)
                walls.push_back({OnRolling(along + end, side * (kLevel5YardWallOff + out)), 90.0f});
        }
    }
    const std::function<void(LevelBuilder*)> dressed = layout->dress;
    layout->dress = [walls, dressed](LevelBuilder* level) {
        if (dressed) dressed(level);
        for (const auto& w : walls)
            level->AddSceneObject(kObjWall, w.first, w.second, ScenePackedFlags(15, 0, false, 0),
                                  {{1.0f, kLevel5YardWallDepth / kLevel5WallModelDepth, kLevel5YardWallHigh / kLevel5WallModelHigh}});
    };
}

// Each group is fought from the sandbags 250 past its trigger, 2,500 short of it and beyond its
// rifles' reach, as it comes: it is drawn there, and its haze has not hidden it. The level draws
// soldiers within a city-block distance of the camera behind the player (with the default 3,000 a
// group 2,500 on and 440 to one side was not drawn, his rifle locked on to no one there, and he
// lay behind the sandbags till it came within its own reach of him). Not much further: drawn to
// 5,000, soldiers beyond the rifle's lock (some 4,300 off) held him aiming in vain a minute and a
// half a run.
const int kLevel5FogEnd = 4400;
const int kLevel5ViewDistance = 4000;
const int kLevel5FarPlane = 6000;

ScriptWorldLayout Level5Layout() {
    ScriptWorldLayout layout;
    layout.level = 5;
    // The fields where the paratroopers came down: the farm road out past the farm, through the
    // orchard and the village, over the bridge to the station. It runs straight, so that an
    // objective's arrow ahead points along it.
    // Its length is the fights' rooms (49 groups, kLevel5FightRoom each) and some 180 quiet
    // triggers (about 60 apart), and the longer rooms of the village's fight and of the
    // checkpoints (below): the scripts give no lengths.
    const float kLevel5Fights = 49.0f, kLevel5QuietWay = 12800.0f;
    float length = kLevel5Fights * kLevel5FightRoom + kLevel5QuietWay;
    layout.route = {{{0, 0, 0}}, {{length, 0, 0}}};
    layout.firstSlots = {0};    // the drop
    layout.lastSlots = {230};   // the ending
    layout.startYaw = 90.0f;    // up the road
    // Triggers and checkpoints across the fields either side of the road: a player who left
    // the track toward a soldier beside it (440 out) still crosses them.
    layout.routeTriggerWidth = kLevel5FieldsWidth;
    // The failures and deadly blows off the way; each group out of rifle range of the trigger
    // that sends it and a little beyond it from the sandbags past the trigger (a player there
    // sees the group and hits it as it comes, not at the edge of its reach of him), the level's
    // many groups a short walk apart, a checkpoint every few fields.
    FightAlongTheWay(&layout, 2750.0f, 0.0f, 4000.0f);
    layout.fightSpacing = kLevel5FightRoom;
    layout.fightCover = 250.0f;
    // A gap in them on the way's track: walking round the sandbags at each of the 49 fights took
    // some two minutes a run.
    layout.fightCoverGap = kLevel5CoverGap;
    // The tank the opening shows is gone when the scene ends: it stands far up the road, beyond
    // the haze and out of reach of the drop.
    layout.places[921] = OnRolling(5400, 300);
    // The scene at the bridge holds him (541) facing the soldier who stands in for him (609);
    // when it ends he takes that soldier's place, a stride on along the way.
    layout.placeOnSlot[609] = 42;
    // The two riflemen who meet the drop wait by the road beyond rifle range, one behind the other.
    layout.places[78] = OnRolling(2400, -300);
    layout.places[80] = OnRolling(2550, 300);
    // The paratroopers the opening shows come down in the field the player lands in, a little
    // ahead of him and well short of those riflemen: one the skip does not take away fights
    // beside the player, not at the riflemen's feet.
    const int drop[] = {820, 821, 822, 823, 824, 825, 830, 832, 834, 836, 838, 844, 846, 881, 883, 887, 889};
    for (size_t k = 0; k < sizeof(drop) / sizeof(drop[0]); ++k)
        layout.places[drop[k]] = OnRolling(600.0f + 90.0f * static_cast<float>(k / 2), k % 2 == 0 ? -420.0f : 420.0f);
    layout.pools = {{0, {kRiflemen, 10}}, {1, {kRiflemen, 2}}, {3, {kRiflemen, 4}}, {10, {kAlliedRiflemen, 8}},
                    {11, {kAlliedRiflemen, 2}}, {13, {kAlliedRiflemen, 1}}, {4, {kJeep, 2}}, {6, {kHeavyTank, 1}},
                    {7, {kHalftrack, 1}}, {9, {kPlane, 1}}};
    layout.waypointTemplates = {{4, kJeepWaypoint}, {6, kTankWaypoint}, {7, kHalftrackWaypoint}, {9, kPlaneWaypoint}};
    const std::vector<int> checkpointRooms = Level5CheckpointRooms(&layout, &length);
    const std::vector<std::array<float, 3>> bridgeFights = Level5BridgeFights(&layout, &length);
    // The ending's scene sets him down short of the station, outside the final checkpoint: the
    // scene ends the mission itself.
    layout.places[891] = OnRolling(length - 700.0f, 0);
    const auto route = layout.route;
    layout.terrain = [route] {
        TerrainStyle style = RouteGround(kGrassTexture, kDirtTexture, route, 240.0f);
        style.height = RollingHeight;
        return style;
    };
    layout.settings = RouteSky(0xB4BCA0, 1200, kLevel5FogEnd, 1.2f);  // the light haze over the fields
    layout.settings.viewDistance = {{kLevel5FarPlane, kLevel5ViewDistance, kLevel5ViewDistance}};
    layout.dress = [length](LevelBuilder* level) {
        const float at = length / 7.0f;  // the road's stretches: the farm, the orchard, the village, ...
        DressRolling(level, 120.0f, {{3000, -3500, 2600}},
                     {// the farm by the farm road
                      {kObjHouse, at, 700, 90}, {kObjWall, at + 600, 650, 0}, {kObjBarrier, at + 300, -650, 90},
                      // the orchard and the village's houses
                      {kObjBush, 2 * at, 600, 0}, {kObjBush, 2 * at + 500, -620, 50}, {kObjBush, 2 * at + 1000, 640, 20},
                      {kObjStoneHouse, 3 * at, 700, 90}, {kObjHouse, 3 * at + 800, -700, 90},
                      {kObjStoneHouse, 3 * at + 1600, 720, 270},
                      // the bridge, its rails either side
                      {kObjPlatform, 5 * at, 0, 0}, {kObjBarrier, 5 * at, 300, 0}, {kObjBarrier, 5 * at, -300, 0},
                      // the station: its platform, its water tower and the station house
                      {kObjPlatform, length - 400, 650, 0}, {kObjPlatform, length - 900, 650, 0},
                      {kObjTower, length - 200, -700, 0}, {kObjHouse, length - 1300, -700, 270}});
    };
    Level5BridgeCovers(&layout, bridgeFights);
    Level5GroupsInOneFile(&layout, length);
    Level5Yards(&layout);
    const std::vector<BoxSpec> covers = FightCovers(layout);
    // One just past the set-down (a fallen player comes back there, not before the scene, which
    // would play again and send its rifleman out anew), one past the village's last spot, short
    // of the next fight's trigger.
    Level5Checkpoints(&layout, length, checkpointRooms,
                      {TriggerAlong(layout, kLevel5SetDownLast) + kLevel5CheckpointShort,
                       bridgeFights.back()[0] + kLevel5NextPastTheVillage / 2.0f});
    Level5Ammunition(&layout, length);
    // Sandbags either side of each fight's too: a player who strayed beside the track when the
    // group's first rounds come still has cover at hand.
    WidenFightCovers(&layout, covers);
    return layout;
}

// The town along its streets: houses either side of each street, walls between them, the
// church tower half way, the square's barricade at the last turn and the bridge at the way out.
std::vector<RouteProp> TownArt(const std::vector<std::array<float, 3>>& route) {
    std::vector<RouteProp> art;
    for (size_t leg = 1; leg < route.size(); ++leg) {
        const float ax = route[leg - 1][0], ay = route[leg - 1][1];
        const float dx = route[leg][0] - ax, dy = route[leg][1] - ay;
        const float length = std::hypot(dx, dy);
        const float ux = dx / length, uy = dy / length;
        const float yaw = std::atan2(uy, ux) * 57.2957795f;
        int k = 0;
        for (float along = 700.0f; along < length - 500.0f; along += 1100.0f, ++k) {
            for (float side : {-1.0f, 1.0f}) {
                const float out = 700.0f + 60.0f * static_cast<float>((k + (side > 0 ? 1 : 0)) % 3);
                const int model = (k + (side > 0 ? 1 : 0)) % 2 == 0 ? static_cast<int>(kObjHouse) : static_cast<int>(kObjStoneHouse);
                art.push_back({model, ax + ux * along - uy * out * side, ay + uy * along + ux * out * side, yaw});
            }
            // A garden wall between this house and the next on the left.
            art.push_back({kObjWall, ax + ux * (along + 550.0f) + uy * 640.0f, ay + uy * (along + 550.0f) - ux * 640.0f, yaw});
        }
    }
    const std::array<float, 3> middle = route[route.size() / 2], turn = route[route.size() - 2], out = route.back();
    // The church tower half way, among the houses between the streets.
    float lowest = route[0][1], highest = lowest;
    for (const auto& p : route) {
        lowest = std::min(lowest, p[1]);
        highest = std::max(highest, p[1]);
    }
    art.push_back({kObjTower, middle[0] - 1500.0f, (lowest + highest) / 2.0f, 0});
    art.push_back({kObjBarrier, turn[0] - 500.0f, turn[1] + 450.0f, 90});               // the square's barricade
    art.push_back({kObjSandbags, turn[0] + 450.0f, turn[1] - 500.0f, 0});
    art.push_back({kObjPlatform, out[0], out[1] + 800.0f, 90});                         // the bridge
    art.push_back({kObjBarrier, out[0] - 420.0f, out[1] + 800.0f, 90});
    art.push_back({kObjBarrier, out[0] + 420.0f, out[1] + 800.0f, 90});
    return art;
}

// The solids of the town's buildings and walls: a player, a soldier or a round meets them.
std::vector<CollisionSpec> TownSolids(const std::vector<RouteProp>& art) {
    std::vector<CollisionSpec> solids;
    for (const RouteProp& p : art) {
        const std::array<float, 3> at = {{p.x, p.y, 0}};
        if (p.model == kObjHouse) solids.push_back(SolidAt(at, p.yaw, 300, 200, 240, kKindObstacle));
        else if (p.model == kObjStoneHouse) solids.push_back(SolidAt(at, p.yaw, 270, 230, 240, kKindObstacle));
        else if (p.model == kObjWall) solids.push_back(SolidAt(at, p.yaw, 400, 20, 150, kKindObstacle));
        else if (p.model == kObjTower) solids.push_back(SolidAt(at, p.yaw, 160, 160, 400, kKindObstacle));
    }
    return solids;
}

// Whether a garden wall of the town's art reaches into a solid the fights laid out (the block of
// houses a bend goes round): either end or its middle inside one.
bool WallIntoASolid(const RouteProp& wall, const std::vector<CollisionSpec>& solids) {
    const float half = 200.0f, r = wall.yaw * 0.0174532925f;
    for (float on : {-half, 0.0f, half}) {
        const float x = wall.x + std::cos(r) * on, y = wall.y + std::sin(r) * on;
        for (const CollisionSpec& c : solids) {
            const float cr = c.box.yaw * 0.0174532925f, dx = x - c.box.pos[0], dy = y - c.box.pos[1];
            const float lx = dx * std::cos(cr) + dy * std::sin(cr), ly = -dx * std::sin(cr) + dy * std::cos(cr);
            if (std::fabs(lx) <= c.box.extent[0] / 2.0f && std::fabs(ly) <= c.box.extent[1] / 2.0f) return true;
        }
    }
    return false;
}

// Levels 6 and 7 are one town fought through twice: the same streets, each in its own light,
// their fights spaced as `spacing` says. With `openCorners`, no garden wall reaches out of the
// block of houses a bend goes round.
ScriptWorldLayout TownLayout(int level, const FightSpacing& spacing,
                             const std::function<void(ScriptWorldLayout*)>& beforeTheFights = nullptr,
                             bool openCorners = false) {
    ScriptWorldLayout layout;
    layout.level = level;
    if (beforeTheFights) beforeTheFights(&layout);
    layout.route = {{{0, 0, 0}}, {{34200, 0, 0}}};  // till the fights lay it out
    layout.firstSlots = {0};          // the way into the town
    layout.lastSlots = {195, 272};    // both endings
    layout.pools = {{0, {kRiflemen, 10}}, {1, {kRiflemen, 2}}, {3, {kRiflemen, 6}}, {10, {kAlliedRiflemen, 4}},
                    {11, {kAlliedRiflemen, 2}}, {13, {kAlliedRiflemen, 6}}, {4, {kJeep, 2}}, {6, {kHeavyTank, 1}},
                    {7, {kHalftrack, 2}}, {9, {kPlane, 1}}, {17, {kLightTank, 1}}};
    layout.waypointTemplates = {{4, kJeepWaypoint}, {6, kTankWaypoint}, {7, kHalftrackWaypoint}, {9, kPlaneWaypoint},
                                {17, kTankWaypoint}};
    // The failures and deadly blows off the way; each group of the town's defenders met on its
    // own round the corner of a block, a checkpoint past each.
    FightAlongTheWay(&layout, 1200.0f, 600.0f, 0.0f);
    layout.startYaw = 90.0f;  // up the first street (+x)
    // Triggers and checkpoints from house front to house front.
    layout.routeTriggerWidth = 1200.0f;
    LayOutFights(&layout, CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER), spacing, kObjHouse, kObjStoneHouse);
    const auto route = layout.route;
    std::vector<RouteProp> town = TownArt(route);
    if (openCorners) {
        const std::vector<CollisionSpec> blocks = layout.solids;
        town.erase(std::remove_if(town.begin(), town.end(),
                                  [&](const RouteProp& p) { return p.model == kObjWall && WallIntoASolid(p, blocks); }),
                   town.end());
    }
    const std::vector<CollisionSpec> solids = TownSolids(town);
    layout.solids.insert(layout.solids.end(), solids.begin(), solids.end());
    const int ground = level == 6 ? static_cast<int>(kL2StoneTexture) : static_cast<int>(kConcreteTexture);
    const int track = level == 6 ? static_cast<int>(kConcreteTexture) : static_cast<int>(kL2DustTexture);
    layout.terrain = [route, ground, track] { return WayGround(ground, track, route, 320.0f); };
    // Smoke over the town; back through it at dusk, the streets paved, the ruins' dust on
    // them, the sun low.
    layout.settings = level == 6 ? RouteSky(0x9AA0A8, 1300, 3600, 1.2f) : RouteSky(0xA89C8C, 1100, 3200, 1.2f);
    const std::array<float, 3> sun = level == 6 ? std::array<float, 3>{{3000, -4000, 2600}}
                                                : std::array<float, 3>{{-6000, 3600, 900}};
    const std::function<void(LevelBuilder*)> blocks = layout.dress;
    layout.dress = [town, sun, level, blocks](LevelBuilder* builder) {
        DressRoute(builder, level == 6 ? 200.0f : 300.0f, sun, town);
        if (blocks) blocks(builder);
    };
    return layout;
}

// The second blast of the script that sends out the light tank and its group past the sixth
// checkpoint (slot 110) goes off 20 s after the group's trigger at a place of its own, 900 at
// its middle and felt 1,000 about: the world put that place by the way at the corner the player
// fights the group round, where he stood by then (on either level some ten deaths a run, a blow
// no soldier lives through). It stands across the blocks from the way instead, this far off it
// at least, on the town's ground.
const float kTownBlastOffTheWay = 1400.0f;

// The blast's place: beside the way where `world` put it, on the side and as far out (in steps
// of 100, up to 2,500) as the ground reaches, once beyond the way's every leg by
// kTownBlastOffTheWay.
void PlaceTownBlastOffTheWay(ScriptWorldLayout* layout, const LevelBuilder& world, int blast) {
    const std::array<float, 3> was = WaypointPlace(world, layout->level, blast);
    const float along = NearestAlong(layout->route, was[0], was[1]);
    for (float out = kTownBlastOffTheWay; out <= 2500.0f; out += 100.0f) {
        for (float side : {1.0f, -1.0f}) {
            const std::array<float, 3> at = WayPoint(layout->route, along, side * out);
            float off = 0.0f;
            NearestAlong(layout->route, at[0], at[1], &off);
            if (off < kTownBlastOffTheWay || !world.GroundUnder(at[0], at[1])) continue;
            layout->places[blast] = at;
            return;
        }
    }
    throw std::logic_error("level " + std::to_string(layout->level) + ": no ground for the tank group's blast off the way");
}

// How far apart the posts of soldiers sent to one spot together stand: the three the start sends
// to the street past the first bend have their last post short of the block of houses at the
// next bend (the spot stands where the street is out of sight of the trigger before it).
const float kLevel6Posts = 400.0f;
// A low wall of sandbags across the street's middle a few steps inside where each soldier's guns
// first reach it (2,200 of their 2,300): a player walking the street meets it in front of him as
// that soldier's first rounds come, and fights him from behind it while the next one of his
// group, 1,000 further on, is out of reach. Sandbags, not barriers: a barrier across the street
// hid the soldiers before it. (At 2,300 the one past the first bend stood at the corner of the
// block of houses, and a player going round it was held against the block.) The enemies'
// waypoints the sandbags are laid out by are every one a script sends soldiers to (slotsBehind).
const float kLevel6GunsReach = 2200.0f;
// Each leaves a gap a player walks through between its ends and the houses, whichever way it is
// measured: just past a bend the corner of the block it goes round stood some 100 units
// slantwise off one end, and a player going round was held there for minutes.
const float kLevel6GapBesideTheSandbags = 160.0f;
// The block of houses at each bend stops this far short of the bend's end: its corner stood 210
// off the middle of the street the bend takes, within the street, and some 100 slantwise off the
// end of the sandbags across it; a player coming round the corner (the arrow on down the street
// points past the corner, toward the block) met the sandbags and the corner as one solid, and
// going round them the block's side took him back down the street he came by. Cut back 90, the
// corner hid the group's first soldier (1,400 past the bend, on the side the block leaves open)
// till a player walking the way came within his reach: he walked on down the bend past its
// sandbags, first saw him in the open some 1,600 off and stood to aim, and a machine-pistol
// man's bursts killed him within a second or two (one or two deaths a run at the bend past the
// seventh checkpoint, more at others). Cut back 300, the player first sees him from beyond his
// reach, as on level 7, and fights him from there and from the sandbags; the soldier comes out
// in sight of the group's trigger, 2,864 off, beyond his reach.
const float kLevel6BlockShort = 300.0f;
// The block of houses at each bend reaches this far back from its street (800 on level 7): its
// far corner then leaves a lane some 300 wide to the ground's edge, where at 800 it left 30 to
// 160, and the ground behind the houses of the street before was a pocket closed on three
// sides. A player going round the block the wrong way came in there and out again only the way
// he came (some 150 s a time).
const float kLevel6BlockDepth = 450.0f;
// The spots several scripts send soldiers to, each with a post for every soldier they send, 800
// apart, the street past them as long as they need: past the second bend the start sends three
// and its trigger a fourth; past the scene the scene sends one to each of two spots and its skip
// two more to the first and one to the second; near the end a pair of triggers sends one each.
// The ones a script sent on their own had stayed on the spot beside the first post's, both in
// reach at once, and at 400 apart two or three of them reached the player together, each round
// of theirs over half his life (some twenty deaths a run at each).
const std::pair<int, int> kLevel6PostsOfSpots[] = {{1431, 4}, {613, 3}, {612, 2}, {856, 2}};
const float kLevel6SpotsPostsApart = 800.0f;
// The town's ground holds a way only so long, and the posts take 4,800 more of it: each group's
// trigger this far short of the bend that hides it, the next group's trigger this far past the
// last soldier of the one before (the checkpoint half way), and the way this far on past the last
// group to the endings. (With the soldiers of a group 900 apart instead, the second of the first
// street reached a player fighting the first.)
const float kLevel6TriggerShortOfTheBend = 300.0f;
// (A trigger whose soldiers are met with a later group's comes this far past the one before: the
// start's second one stays short of the first bend, on the street the soldiers' spot faces down.)
const float kLevel6EarlyTrigger = 200.0f;
const float kLevel6NextPastTheLast = 200.0f;
const float kLevel6PastTheLastGroup = 300.0f;
const float kLevel6SlotsBehind = 300.0f;

// The scene past the second bend: the area its skip clears, and what stands on its stage (where
// it sets the player down, the half-track, the allies it shows), and how far past them the area
// reaches.
const int kLevel6SceneArea = 1483;
const int kLevel6SceneStage[] = {211, 567, 185, 186, 187, 190, 194, 195};
const float kLevel6StageMargin = 300.0f;

// The half-track the scene past the second bend shows on its stage (567) and the one its skip
// sends out in its place (594), each with a gunner no rifle round of the player's is kept from
// (he does not come back): its machine gun reaches some 3,500, a rifle's and a half, and nothing
// the player carries hurts the vehicle. It stands on the street past that bend, 500 to the side
// of its middle, by the houses, and a barrier across the street stands where its gun first
// reaches it (3,650 from it), low sandbags 300 before: the player who comes round the corner
// and looks down the street sees it from beyond that reach and shoots its gunner from there.
// The barrier stands a few steps into the street: walking the bend, he faces across the block
// and first saw the half-track on the street's first step, 3,530 off, under its fire. (The
// world had put the skip's at the street's far end, 1,000 past the last rifleman the scene
// sends there: the player fighting the riflemen stood within its reach at every one of them,
// and its gunner killed him from 3,400 off, beyond his sight and his rifle's lock.)
const int kLevel6Halftracks[] = {567, 594};
// Triggers and checkpoints reach across the town's whole ground (its streets run on along x, so
// a box across one at a point of it meets no other street): from house front to house front,
// a player led by the arrow across the open inner corner of a bend passed beside the
// checkpoint at the street's end, 900 off its middle, and the run missed it.
const float kLevel6TriggerWidth = 4200.0f;
const float kLevel6HalftracksReach = 3650.0f;
const float kLevel6HalftracksSecondCover = 300.0f;
const float kLevel6HalftrackAcross = 500.0f;
const float kLevel6HalftracksCoverIntoTheStreet = 600.0f;
// Soldiers, vehicles and the covers between them are drawn, and the smoke ends, beyond that
// reach (as on level 7, in the same town: a gunner not drawn is one the player's rifle does not
// lock on to).
// The heavy tanks the timed battle past the tenth checkpoint sends out (slot 135): no round of
// the player's on foot hurts one, and no complete script of ours ends the first (the zone sweep
// that would, slot 150, is not written out). At their places by the way the first killed the
// player from 900 off, twenty times a run. They stand in a closed yard beside the street
// instead, within the corridor of the scripts' records (as level 12's): a wall along the street
// 330 off its middle, as long as the yard, and one across at either end of it out to the
// ground's edge, each as high as a tank; the tanks 495 off the middle, behind the wall.
const int kLevel6YardedTanks[] = {2246, 2247};
const float kLevel6TankInTheYard = 495.0f;  // off the street's middle
const float kLevel6YardScreenOff = 330.0f;
const float kLevel6YardHalf = 1200.0f;
const float kLevel6YardWallDepth = 60.0f;
const float kLevel6YardWallHigh = 300.0f;
const float kLevel6YardWallModelLong = 400.0f, kLevel6WallModelDepth = 20.0f, kLevel6WallModelHigh = 150.0f;

// The light tank group's second blast (slot 110; PlaceTownBlastOffTheWay): at its place by the
// way it killed the player five times a run at the corner past the sixth checkpoint.
const int kLevel6Blast = 1810;
const int kLevel6FogEnd = 4400;
const int kLevel6ViewDistance = 5500;
const int kLevel6FarPlane = 6000;

ScriptWorldLayout Level6Layout() {
    FightSpacing spacing;
    spacing.after = kLevel6NextPastTheLast;
    spacing.lead = kLevel6TriggerShortOfTheBend;
    spacing.early = kLevel6EarlyTrigger;
    spacing.tail = kLevel6PastTheLastGroup;
    spacing.blockDepth = kLevel6BlockDepth;
    spacing.blockShort = kLevel6BlockShort;
    // (Open corners: the garden wall beside each upward bend's end reached 270 out of the block's
    // corner, and with the block's end closed a notch on three sides just off the street the bend
    // takes; a player coming round the corner walked into it and stood there some 90 s.)
    ScriptWorldLayout layout = TownLayout(6, spacing, [](ScriptWorldLayout* fights) {
        for (const auto& spot : kLevel6PostsOfSpots) {
            fights->partedApartOf[spot.first] = kLevel6SpotsPostsApart;
            fights->postsOf[spot.first] = spot.second;
        }
    }, true);
    layout.slotsBehind = kLevel6SlotsBehind;
    layout.routeTriggerWidth = kLevel6TriggerWidth;
    layout.coverWhereGunsReach = kLevel6GunsReach;
    layout.coverWhereGunsReachLow = true;
    layout.coverGapToSolids = kLevel6GapBesideTheSandbags;
    // The soldiers a script sends to one spot together walk on from it to posts of their own,
    // one behind another: the three the start sends to the street past the first bend, with the
    // one its trigger adds, had come into the player's reach all at once, each round of theirs
    // half his life.
    layout.partedApart = kLevel6Posts;
    layout.settings.fogEnd = kLevel6FogEnd;
    layout.settings.viewDistance = {{kLevel6FarPlane, kLevel6ViewDistance, kLevel6ViewDistance}};
    // The half-tracks: the street their stage faces begins at the start of the leg the scene's
    // one stood by.
    {
        ScriptWorldMap fights;
        const std::array<float, 3> staged = WaypointPlace(BuildRouteWorld(6, layout, &fights), 6, kLevel6Halftracks[0]);
        const float stagedAlong = NearestAlong(layout.route, staged[0], staged[1]);
        float street = 0.0f;
        for (size_t k = 1; k < layout.route.size(); ++k) {
            const float leg = std::hypot(layout.route[k][0] - layout.route[k - 1][0], layout.route[k][1] - layout.route[k - 1][1]);
            if (street + leg > stagedAlong) break;
            street += leg;
        }
        street += kLevel6HalftracksCoverIntoTheStreet;
        const float along = street + std::sqrt(kLevel6HalftracksReach * kLevel6HalftracksReach -
                                               kLevel6HalftrackAcross * kLevel6HalftrackAcross);
        float heading = 0.0f;
        for (int halftrack : kLevel6Halftracks) {
            layout.places[halftrack] = WayPoint(layout.route, along, -kLevel6HalftrackAcross);
            layout.gunsReachOf[halftrack] = kLevel6HalftracksReach + kLevel6HalftracksSecondCover;
        }
        const std::array<float, 3> start = WayPoint(layout.route, street, 0.0f, &heading);
        layout.solids.push_back(SolidAt(start, heading + 90.0f, 250, 40, 200, kKindHighCover));
        const std::function<void(LevelBuilder*)> before = layout.dress;
        layout.dress = [before, start, heading](LevelBuilder* level) {
            if (before) before(level);
            level->AddSceneObject(kObjBarrier, start, heading + 90.0f, ScenePackedFlags(15, 0, false, 0));
        };
    }
    // The tanks' yard: round the first tank's place by the street, on the side whose ground
    // reaches past the tank; the tanks stand a step apart along it.
    {
        ScriptWorldMap fights;
        const LevelBuilder trial = BuildRouteWorld(6, layout, &fights);
        const std::array<float, 3> first = WaypointPlace(trial, 6, kLevel6YardedTanks[0]);
        const float along = NearestAlong(layout.route, first[0], first[1]);
        float side = 0.0f;
        for (float s : {1.0f, -1.0f}) {
            const std::array<float, 3> back = WayPoint(layout.route, along, s * (kLevel6TankInTheYard + 500.0f));
            if (side == 0.0f && trial.GroundUnder(back[0], back[1])) side = s;
        }
        if (side == 0.0f) throw std::logic_error("level 6: no ground beside the street for the tanks' yard");
        float deep = kLevel6TankInTheYard + 500.0f;  // to the ground's edge
        while (true) {
            const std::array<float, 3> p = WayPoint(layout.route, along, side * (deep + 50.0f));
            if (!trial.GroundUnder(p[0], p[1])) break;
            deep += 50.0f;
        }
        float heading = 0.0f;
        WayPoint(layout.route, along, 0.0f, &heading);
        std::vector<std::pair<std::array<float, 3>, float>> walls;  // a wall model's middle, its heading
        const std::array<float, 3> front = WayPoint(layout.route, along, side * kLevel6YardScreenOff);
        layout.solids.push_back(SolidAt(front, heading, 2.0f * kLevel6YardHalf, kLevel6YardWallDepth, kLevel6YardWallHigh, kKindObstacle));
        for (float on = -kLevel6YardHalf + kLevel6YardWallModelLong / 2.0f; on < kLevel6YardHalf; on += kLevel6YardWallModelLong)
            walls.push_back({WayPoint(layout.route, along + on, side * kLevel6YardScreenOff), heading});
        const float across = deep - kLevel6YardScreenOff;
        for (float end : {-kLevel6YardHalf, kLevel6YardHalf}) {
            const std::array<float, 3> mid = WayPoint(layout.route, along + end, side * (kLevel6YardScreenOff + across / 2.0f));
            layout.solids.push_back(SolidAt(mid, heading + 90.0f, across, kLevel6YardWallDepth, kLevel6YardWallHigh, kKindObstacle));
            for (float out = kLevel6YardWallModelLong / 2.0f; out < across; out += kLevel6YardWallModelLong)
                walls.push_back({WayPoint(layout.route, along + end, side * (kLevel6YardScreenOff + out)), heading + 90.0f});
        }
        float step = 0.0f;
        for (int tank : kLevel6YardedTanks) {
            layout.places[tank] = WayPoint(layout.route, along + step, side * kLevel6TankInTheYard);
            layout.gunsReachOf[tank] = 0.0f;  // the yard hides the street from its gun
            step += 500.0f;
        }
        const std::function<void(LevelBuilder*)> before = layout.dress;
        layout.dress = [before, walls](LevelBuilder* level) {
            if (before) before(level);
            for (const auto& w : walls)
                level->AddSceneObject(kObjWall, w.first, w.second, ScenePackedFlags(15, 0, false, 0),
                                      {{1.0f, kLevel6YardWallDepth / kLevel6WallModelDepth, kLevel6YardWallHigh / kLevel6WallModelHigh}});
        };
    }
    // The stage of the scene past the second bend, which its skip clears of the half-track it
    // showed and of the allies it killed (its area): a box round where the scene sets the player
    // down, the half-track and the allies it shows (else the half-track's gunner stayed, and shot
    // the player from 3,000 units off at the checkpoint short of it).
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(6, layout, &map);
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int record : kLevel6SceneStage) {
        std::array<float, 3> at{};
        if (!world.PositionOf(record, &at)) throw std::logic_error("level 6: the scene's stage has no place");
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::min(lo[a], at[a]);
            hi[a] = std::max(hi[a], at[a]);
        }
    }
    BoxSpec stage;
    stage.pos = {{(lo[0] + hi[0]) / 2.0f, (lo[1] + hi[1]) / 2.0f, -200.0f}};
    stage.extent = {{hi[0] - lo[0] + 2.0f * kLevel6StageMargin, hi[1] - lo[1] + 2.0f * kLevel6StageMargin, 800.0f}};
    layout.areas[kLevel6SceneArea] = stage;
    PlaceTownBlastOffTheWay(&layout, world, kLevel6Blast);
    return layout;
}

// Level 7: the town at dusk. The start sends four of the town's defenders out at once down the
// street past the first bend, riflemen and machine-pistol men by turns, one behind another. Each
// group's first soldier stands 2,400 past the bend that hides it: the block of houses the bend
// goes round hides him till the player comes round its corner, and 1,400 past it he first showed
// within his own reach (some 1,450 off), where a machine-pistol man's bursts killed the player
// before his rifle found him (five deaths a run at the bends); from 2,400 the player fights him
// from beyond it. The group's soldiers stand 1,500 apart: a player fighting one from close range
// is still beyond the reach of the next (at 1,000 the rifleman met at the bend and the
// machine-pistol man behind him reached the player together, and their fire killed him there
// sixteen times of eighteen), and the longer way to the first keeps the town's ground within
// the terrain patches a scene holds (2,500 past the bend and 2,000 apart took 285 of its 255;
// 2,200 and 2,300 past it still left deaths at the edge of a machine-pistol man's reach, 2,170
// to 2,300 off). A low wall of sandbags
// across the street's middle a few steps short of where each one's guns first reach it (150
// beyond their 2,300: a machine-pistol man's bursts killed the player within two seconds at the
// edge of his reach, and the player's rifle still strikes from there); sandbags, not barriers:
// a barrier across the street hid the soldier beyond it from a player walking up to it, who
// went round it into his sight within his reach. And the soldiers a script sends to one spot
// together walk on to posts 400 apart, as on level 6 (the four sent to the street past the
// third bend fired on him together: twenty deaths a run there).
const float kLevel7Ahead = 2400.0f;
const float kLevel7Apart = 1500.0f;
const float kLevel7GunsReach = 2450.0f;
const float kLevel7SlotsBehind = 300.0f;  // the soldiers a script sends to one waypoint's slots
const float kLevel7Posts = 400.0f;
// The half-track the town's second street sends out with its riflemen (its waypoint) and how
// far its gunner's machine gun reaches (some 3,500, a rifle's and a half): it stands this much
// further on than a soldier in its place would, so that its gun does not reach the player
// rounding the bend before it (3,400 from there, its gunner shot him as he came round, seven
// deaths a run), with a barrier across the street a few steps beyond its reach as well.
const int kLevel7Halftrack = 589;
const int kLevel7HalftracksGunner = 632;  // where its gunner is sent out before he mounts it
const float kLevel7HalftracksSecondCover = 300.0f;  // a wall of sandbags this far before that one
const float kLevel7HalftracksReach = 3650.0f;
const float kLevel7HalftrackFurther = 600.0f;
// It stands this far to the side of the street's middle, by the houses (300 off, beside the
// middle, the barriers across the street before the riflemen further on hid it from a player
// out of its gun's reach wherever he stood but right on the middle, and he first saw its gunner
// from within that reach, killed there before his rifle found him: six deaths a run). Its
// barrier stays where the place beside the middle put it (3,670 from it now); a barrier moved
// with it opened the street to the group's last rifleman from 7,600 off.
const float kLevel7HalftrackAcross = 500.0f;
// The light tank group's second blast (slot 110; PlaceTownBlastOffTheWay).
const int kLevel7Blast = 1802;
// The dusk's fog ends, and soldiers, vehicles and the covers between them are drawn, beyond the
// half-track's gun's reach (drawn within a city-block distance of the camera behind the player,
// so the more for a bearing across the streets): drawn to 3,000 with the fog's end at 3,200, the
// half-track's gun killed the player from where he was shown nothing, and his rifle locks on to
// no one who is not drawn.
const int kLevel7FogEnd = 4400;
const int kLevel7ViewDistance = 5500;
const int kLevel7FarPlane = 6000;

ScriptWorldLayout Level7Layout() {
    FightSpacing spacing;
    spacing.ahead = kLevel7Ahead;
    spacing.apart = kLevel7Apart;
    ScriptWorldLayout layout = TownLayout(7, spacing);
    layout.slotsBehind = kLevel7SlotsBehind;
    layout.coverWhereGunsReach = kLevel7GunsReach;
    layout.coverWhereGunsReachLow = true;
    layout.partedApart = kLevel7Posts;
    layout.settings.fogEnd = kLevel7FogEnd;
    layout.settings.viewDistance = {{kLevel7FarPlane, kLevel7ViewDistance, kLevel7ViewDistance}};
    // The half-track's and its gunner's sandbags stand beyond its gun's reach, not a rifle's: one
    // 2,450 short of it hid the gunner from a player at the half-track's own barrier below, the
    // stretch of the street where the gunner stands within a rifle's long shot and the
    // half-track's gun does not reach the player.
    layout.gunsReachOf = {{kLevel7Halftrack, kLevel7HalftracksReach + kLevel7HalftracksSecondCover},
                          {kLevel7HalftracksGunner, kLevel7HalftracksReach + kLevel7HalftracksSecondCover}};
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(7, layout, &map);
    const std::array<float, 3> first = WaypointPlace(world, 7, kLevel7Halftrack);
    PlaceTownBlastOffTheWay(&layout, world, kLevel7Blast);
    float off = 0.0f, heading = 0.0f, left = 0.0f;
    const float soldiers = NearestAlong(layout.route, first[0], first[1], &off);
    const std::array<float, 3> on = WayPoint(layout.route, soldiers, 0.0f, &left);
    const float side = -std::sin(left * 0.0174532925f) * (first[0] - on[0]) + std::cos(left * 0.0174532925f) * (first[1] - on[1]);
    const float along = soldiers + kLevel7HalftrackFurther;
    const float across = std::max(off, kLevel7HalftrackAcross);
    layout.places[kLevel7Halftrack] = WayPoint(layout.route, along, side >= 0.0f ? across : -across);
    const float reached = along - std::sqrt(std::max(0.0f, kLevel7HalftracksReach * kLevel7HalftracksReach - off * off));
    const std::array<float, 3> at = WayPoint(layout.route, reached, 0.0f, &heading);
    layout.solids.push_back(SolidAt(at, heading + 90.0f, 250, 40, 200, kKindHighCover));
    const std::function<void(LevelBuilder*)> before = layout.dress;
    layout.dress = [before, at, heading](LevelBuilder* level) {
        if (before) before(level);
        level->AddSceneObject(kObjBarrier, at, heading + 90.0f, ScenePackedFlags(15, 0, false, 0));
    };
    return layout;
}

}  // namespace

ScriptWorldLayout SampleScriptLevelLayout(int level) {
    switch (level) {
    case 4: return Level4Layout();
    case 5: return Level5Layout();
    case 6: return Level6Layout();
    case 7: return Level7Layout();
    default: throw std::logic_error("no sample world for level " + std::to_string(level));
    }
}

LevelBuilder SampleScriptLevel(int level, ScriptWorldMap* map) {
    return BuildRouteWorld(level, SampleScriptLevelLayout(level), map);
}

}  // namespace sample
}  // namespace datakit
