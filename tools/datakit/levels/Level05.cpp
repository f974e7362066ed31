// Level 5, the pine station.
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
const int kLevel5BridgeScene = 40, kLevel5SetDownLast = 43;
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

}  // namespace

ScriptWorldLayout SampleLevel5Layout() {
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

LevelBuilder SampleLevel5(ScriptWorldMap* map) { return BuildRouteWorld(5, SampleLevel5Layout(), map); }

}  // namespace sample
}  // namespace datakit
