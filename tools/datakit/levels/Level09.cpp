// Level 9, the dust harbour.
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

float WayLength(const std::vector<std::array<float, 3>>& route) {
    float length = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) length += std::hypot(route[k][0] - route[k - 1][0], route[k][1] - route[k - 1][1]);
    return length;
}

// How far past the trigger that sends out a soldier within reach of it his cover stands: some
// 190 on from where the player enters the trigger (its box and his girth reach some 90 short of
// it), well inside the reach of the dash into cover (further on the dash button did not show it
// when the soldiers did, and he fought a machine gunner from the open there, over and over; the
// dash itself is slow, and a machine gunner shot him down on the way to a cover 200 off), yet not
// so near that he has begun to walk round it (160) by the time the soldiers show.
const float kLevel9CoverPastTrigger = 100.0f;
// Each is two walls, one either side of the way's middle and the second a few steps on, which
// together reach across its whole track (a player beside its middle passed a barrier of the
// model's own 250 by its end, and was offered no cover by it) and leave a way through between
// them (one wall across the whole track held a player who came to it with no arrow to follow,
// walking round and round before it): each wall this wide, its middle this far from the way's,
// the second this far on (200 on, the game held a soldier who had backed out of the second
// one 40 behind the first, walking on the spot for the rest of the run: the faces between
// them stand further apart than the reach of either cover's hold).
const float kLevel9CoverWidth = 300.0f;
const float kLevel9CoverOff = 130.0f;
const float kLevel9CoverStagger = 320.0f;
// How far along the way short of a fight's first wall and past its second nothing else stands
// (no cover beside the way, no yard).
const float kLevel9ClearOfTheWalls = 300.0f;
// The sandbags model's own length, which the walls' art is drawn wide of.
const float kLevel9SandbagsLength = 200.0f;
// How far short of his cover a soldier on foot first reaches the way at most: the player behind
// it stands within his reach.
const float kLevel9MetShortOfCover = 100.0f;
// How wide the checkpoints reach across the way: its track and a little either side.
const float kLevel9CheckpointWidth = 560.0f;
// How far clear of a solid a soldier's spot stands at least.
const float kLevel9ClearOfSolids = 60.0f;

// The enemy's jeep (its waypoint), the slot whose script sets the player on the gun of a jeep of
// his own, and how far on past that slot's trigger and how far right of the way the enemy's
// stands: beyond its gun's 3,500 of the way short of that trigger.
const int kLevel9EnemyJeep = 1101;
const int kLevel9OwnJeepSlot = 39;
const float kLevel9EnemyJeepOn = 3700.0f;
const float kLevel9EnemyJeepAcross = 440.0f;
// The enemy jeep's gun's reach and a margin, and how far short of his own jeep's trigger the
// checkpoint before that ride stands.
const float kLevel9EnemyJeepReach = 3600.0f, kLevel9CheckpointShortOfRide = 300.0f;
const float kLevel9RideCheckpointsApart = 3000.0f;
// How much nearer than the others of their group's spots the launcher men of a fight on foot
// stand.
const float kLevel9LaunchersNearer = 600.0f;

// The rides: from the script that sets him on a jeep's gun (slot 0: the start) to the one his
// jeep drives him to. The scripts set him on a jeep's gun only while he is on foot, and only the
// first takes him off again (slot 7): riding one, he stays on it through the set-ups along the
// ride (the jeeps they bring are for a player who comes there on foot, after a fall), and from
// slot 39 on it drives him through the talk of slot 52 to the ending's trigger (79). The jeep
// that starts a ride drives to its end, stopping a few steps into that script's trigger; the
// jeeps of the set-ups along the second stand beside the way (he comes to none of them on foot:
// every checkpoint past slot 39 is crossed riding, and a fall brings him back on his jeep;
// driving on ahead of him, they stood in a row at the ride's end, short of its trigger). Fights spaced as
// on foot made a level some 126,000 long, more than a player rides and walks in the time a
// mission gives him (jeeps and men on foot go some 150 a second): each ride is cut to its share
// of that length (the jeep drives on past the ride's fights, which are fought from its gun),
// the walk between them kept (its fights stand out of reach of each other, and a fall brings
// him back out of reach of those he left standing).
struct Level9Ride {
    int from, to;
    float share;
};
const Level9Ride kLevel9Rides[] = {{0, 7, 0.5f}, {39, 79, 0.35f}};
const std::map<int, int> kLevel9Drives = {{835, 7}, {881, 79}};
const std::set<int> kLevel9Jeeps = {881, 889, 893, 1092, 1010, 1033, 1042, 1051};
// The later jeeps stand this far on past their scripts' triggers, and this far beside the way's
// middle: off the track of the jeep he rides past them.
const float kLevel9JeepPastTrigger = 450.0f, kLevel9JeepBeside = 280.0f;
// The way's room past the trigger of each script that sets him on a later jeep, before the next
// trigger: the jeep stands within it.
const float kLevel9JeepRoom = 600.0f;

// Where each ride starts and ends along the way (its slots' triggers).
struct Level9Stretch {
    float first, second, share;
};
std::vector<Level9Stretch> Level9RideStretches(const ScriptWorldLayout& layout) {
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(9, layout, &map);
    auto at = [&](int slot) {
        std::array<float, 3> p{};
        if (slot == 0) return 0.0f;
        if (map.triggerOfSlot.count(slot) == 0 || !trial.PositionOf(map.triggerOfSlot.at(slot), &p)) return -1.0f;
        return NearestAlong(layout.route, p[0], p[1]);
    };
    std::vector<Level9Stretch> rides;
    for (const Level9Ride& r : kLevel9Rides) {
        const float from = at(r.from), to = at(r.to);
        if (from >= 0.0f && to > from) rides.push_back({from, to, r.share});
    }
    return rides;
}

// The slots whose scripts set him on a later jeep (one of kLevel9Jeeps).
std::vector<int> Level9JeepSlots() {
    std::vector<int> slots;
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        for (const ParsedCommand& c : script.commands) {
            if (script.slot != 0 && c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self &&
                kLevel9Jeeps.count(c.args[2].i) != 0)
                slots.push_back(script.slot);
        }
    }
    return slots;
}

// The way cut down: every trigger on it fixed where the way's rides and walks, each cut to its
// share, put it, with room for each later jeep past its script's trigger.
void Level9ShortenTheWay(ScriptWorldLayout* layout) {
    const std::vector<Level9Stretch> rides = Level9RideStretches(*layout);
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(9, *layout, &map);
    auto alongOf = [&](int slot, float* off) {
        std::array<float, 3> p{};
        *off = 1e9f;
        if (map.triggerOfSlot.count(slot) == 0 || !trial.PositionOf(map.triggerOfSlot.at(slot), &p)) return -1.0f;
        return NearestAlong(layout->route, p[0], p[1], off);
    };
    std::vector<float> jeeps;
    for (int slot : Level9JeepSlots()) {
        float off = 0.0f;
        const float a = alongOf(slot, &off);
        if (a >= 0.0f) jeeps.push_back(a);
    }
    auto cut = [&](float along) {
        float room = 0.0f;
        for (float j : jeeps) room += along > j ? kLevel9JeepRoom : 0.0f;
        float done = 0.0f, out = 0.0f;
        for (const auto& r : rides) {
            if (along <= r.first) break;
            out += (r.first - done) + (std::min(along, r.second) - r.first) * r.share;
            done = std::min(along, r.second);
            if (along <= r.second) return out + room;
        }
        return out + (along - done) + room;
    };
    std::map<int, float> along;
    for (const auto& t : map.triggerOfSlot) {
        float off = 0.0f;
        const float a = alongOf(t.first, &off);
        if (t.first != 0 && a >= 0.0f && off < 1.0f) along[t.first] = cut(a);
    }
    const float length = cut(WayLength(layout->route));
    layout->slotsAlong = along;
    layout->route = {{{0, 0, 0}}, {{0, length, 0}}};
}

// On foot, a fight's launcher men (and marksmen: the soldiers whose guns reach 4,000) stand
// nearest of its group, the others on in their order: the player meets them first and fights
// them first. (The first of a group is fought first, and a rocket kills from full life: standing
// on past the riflemen, the launcher man fired once as the player shot the nearer rifleman from
// his cover, some three seconds after he reached it, and killed him there 40 times a run.)
void Level9LaunchersFirst(ScriptWorldLayout* layout, const std::vector<Level9Stretch>& rides) {
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(9, *layout, &map);
    std::array<float, 3> t{};
    if (map.triggerOfSlot.count(7) == 0 || !trial.PositionOf(map.triggerOfSlot.at(7), &t)) return;
    const float onFoot = NearestAlong(layout->route, t[0], t[1]);
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        struct Soldier {
            int waypoint;
            float reach, along;
            std::array<float, 3> at;
        };
        std::vector<Soldier> group;
        for (const ParsedCommand& c : script.commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f) continue;
            Soldier s{c.args[2].i, EnemyReach(c.args[0].i), 0.0f, {}};
            if (!trial.PositionOf(s.waypoint, &s.at)) continue;
            s.along = NearestAlong(layout->route, s.at[0], s.at[1]);
            if (s.along > onFoot) group.push_back(s);
        }
        std::vector<std::array<float, 3>> places;
        for (const Soldier& s : group) places.push_back(s.at);
        std::sort(places.begin(), places.end(), [&](const std::array<float, 3>& a, const std::array<float, 3>& b) {
            return NearestAlong(layout->route, a[0], a[1]) < NearestAlong(layout->route, b[0], b[1]);
        });
        std::stable_sort(group.begin(), group.end(), [](const Soldier& a, const Soldier& b) {
            return a.reach > b.reach || (a.reach == b.reach && a.along < b.along);
        });
        for (size_t k = 0; k < group.size(); ++k) layout->places[group[k].waypoint] = places[k];
        // On foot, its launcher men stand nearer the way still, within the rifle's sure reach of
        // the cover he fights them from.
        std::array<float, 3> trigger{};
        if (map.triggerOfSlot.count(script.slot) == 0 || !trial.PositionOf(map.triggerOfSlot.at(script.slot), &trigger)) continue;
        const float sentAt = NearestAlong(layout->route, trigger[0], trigger[1]);
        if (std::any_of(rides.begin(), rides.end(), [&](const Level9Stretch& r) { return sentAt >= r.first && sentAt < r.second; }))
            continue;
        for (size_t k = 0; k < group.size() && group[k].reach >= 4000.0f; ++k) {
            float across = 0.0f;
            const float along = NearestAlong(layout->route, places[k][0], places[k][1], &across);
            const float side = places[k][0] < 0.0f ? -1.0f : 1.0f;  // the way runs along +y
            layout->places[group[k].waypoint] = WayPoint(layout->route, along - kLevel9LaunchersNearer, -side * across);
        }
    }
}

// On a ride, the soldiers a script sends out stand further on past its trigger: the jeep's gun
// (3,500) reaches them some seconds before their rifles and machine guns (2,300) reach the jeep
// driving up to them (sent out 1,600 on, four machine gunners shot him off the gun before he
// had turned to them, every time he came there).
const float kLevel9RideEnemiesFurther = 1200.0f;

// On the rides past the first, the launcher men (a rocket kills him from full life, and on the
// gun he has no cover: past slot 52 one killed him on the jeep again and again), and past the talk
// of slot 52 every soldier (its teleport leaves him standing on the jeep's back with his rifle,
// pinned there with no cover and no way down: the scripts that took him off the gun and onto the
// next jeep there are not given; two riflemen 280 off the way shot him down at every pass, and a
// fall brought him back on the gun holding the rifle, which fires from neither), stand in a yard
// beside the way, behind a wall along it closed at either end to the ground's edge, which hides
// the way from their guns as level 12's yards do; the layout's reckoning of reach takes no account
// of them. Where they stand across the way, the wall's line, how far along it reaches either side
// of them, its depth and height, and the ground's half width.
const int kLevel9Talk = 52;
const float kLevel9YardedOff = 470.0f, kLevel9YardWallOff = 390.0f, kLevel9YardHalf = 1200.0f;
const float kLevel9YardWallDepth = 40.0f, kLevel9YardWallHigh = 300.0f, kLevel9GroundHalf = 1024.0f;
// How far off the way the other soldiers of the rides stand at most: clear of the yards' walls.
const float kLevel9RideSoldiersOff = 300.0f;

// The soldier of a waypoint stood in a yard beside the way at a point of it, its walls' art
// added to `art`.
void Level9Yard(ScriptWorldLayout* layout, int waypoint, float along, std::vector<RouteProp>* art) {
    layout->places[waypoint] = WayPoint(layout->route, along, -kLevel9YardedOff);
    layout->gunsReachOf[waypoint] = 0.0f;
    float heading = 0.0f;
    const std::array<float, 3> middle = WayPoint(layout->route, along, -kLevel9YardWallOff, &heading);
    layout->solids.push_back(SolidAt(middle, heading, 2.0f * kLevel9YardHalf, kLevel9YardWallDepth, kLevel9YardWallHigh, kKindObstacle));
    for (float on = -kLevel9YardHalf + 200.0f; on < kLevel9YardHalf; on += 400.0f) {
        const std::array<float, 3> p = WayPoint(layout->route, along + on, -kLevel9YardWallOff);
        art->push_back({kObjWall, p[0], p[1], heading});
    }
    const float deep = kLevel9GroundHalf - kLevel9YardWallOff - kLevel9YardWallDepth / 2.0f;
    for (float end : {-kLevel9YardHalf, kLevel9YardHalf}) {
        const std::array<float, 3> side = WayPoint(layout->route, along + end, -kLevel9YardWallOff - kLevel9YardWallDepth / 2.0f - deep / 2.0f);
        layout->solids.push_back(SolidAt(side, heading + 90.0f, deep, kLevel9YardWallDepth, kLevel9YardWallHigh, kKindObstacle));
        for (float out = 200.0f; out < deep; out += 400.0f) {
            const std::array<float, 3> p = WayPoint(layout->route, along + end, -kLevel9YardWallOff - out);
            art->push_back({kObjWall, p[0], p[1], heading + 90.0f});
        }
    }
}

// Whether the soldier of a waypoint stands in such a yard.
bool Level9Yarded(const ScriptWorldLayout& layout, int waypoint) {
    const auto w = layout.gunsReachOf.find(waypoint);
    return w != layout.gunsReachOf.end() && w->second <= 0.0f;
}

// Returns the yards' walls' art.
std::vector<RouteProp> Level9RideEnemiesFurther(ScriptWorldLayout* layout, const std::vector<Level9Stretch>& rides) {
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(9, *layout, &map);
    std::vector<RouteProp> art;
    std::array<float, 3> t{};
    const float talk = map.triggerOfSlot.count(kLevel9Talk) != 0 && trial.PositionOf(map.triggerOfSlot.at(kLevel9Talk), &t)
                           ? NearestAlong(layout->route, t[0], t[1])
                           : 1e9f;
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        std::array<float, 3> trigger{};
        if (script.slot == 0 || map.triggerOfSlot.count(script.slot) == 0 ||
            !trial.PositionOf(map.triggerOfSlot.at(script.slot), &trigger))
            continue;
        const float sentAt = NearestAlong(layout->route, trigger[0], trigger[1]);
        const auto ride = std::find_if(rides.begin(), rides.end(), [&](const Level9Stretch& r) { return sentAt >= r.first && sentAt < r.second; });
        if (ride == rides.end()) continue;
        for (const ParsedCommand& c : script.commands) {
            std::array<float, 3> at{};
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f || !trial.PositionOf(c.args[2].i, &at))
                continue;
            float across = 0.0f;
            const float along = NearestAlong(layout->route, at[0], at[1], &across) + kLevel9RideEnemiesFurther;
            if (along - kLevel9RideEnemiesFurther < sentAt) continue;
            const float off = ride == rides.begin() ? across : std::min(across, kLevel9RideSoldiersOff);
            layout->places[c.args[2].i] = WayPoint(layout->route, along, at[0] < 0.0f ? off : -off);
            if (ride == rides.begin() || (EnemyReach(c.args[0].i) < 4000.0f && sentAt < talk)) continue;
            Level9Yard(layout, c.args[2].i, along, &art);
        }
    }
    return art;
}

// On foot too, a launcher man stands in a yard beside the way (kLevel9Yard): his one rocket kills
// the player from full life, and flies over a low wall (behind the sandbags of slot 31's fight, a
// rocket came every nine seconds and killed him there, over 40 times a run, however near the
// launcher man stood). Returns the yards' walls' art.
std::vector<RouteProp> Level9LaunchersOnFootYarded(ScriptWorldLayout* layout, const std::vector<Level9Stretch>& rides) {
    std::vector<RouteProp> art;
    if (rides.size() < 2) return art;
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(9, *layout, &map);
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        std::array<float, 3> trigger{};
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0 || map.triggerOfSlot.count(script.slot) == 0 ||
            !trial.PositionOf(map.triggerOfSlot.at(script.slot), &trigger))
            continue;
        const float sentAt = NearestAlong(layout->route, trigger[0], trigger[1]);
        if (sentAt < rides[0].second - 1.0f || sentAt >= rides[1].first) continue;
        // The yard begins clear of the walls of the cover his fight is met at (a few steps past
        // its trigger).
        const float clear = sentAt + kLevel9CoverPastTrigger + kLevel9CoverStagger + kLevel9ClearOfTheWalls + kLevel9YardHalf;
        for (const ParsedCommand& c : script.commands) {
            std::array<float, 3> at{};
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) < 4000.0f || !trial.PositionOf(c.args[2].i, &at))
                continue;
            Level9Yard(layout, c.args[2].i, std::max(clear, NearestAlong(layout->route, at[0], at[1])), &art);
        }
    }
    return art;
}

// The checkpoint a few steps short of the first ride's end (crossed riding: a fall in the fight
// the set-down meets brings him back onto the jeep there, not to the start of the ride, some 95
// seconds of it), how far off the way a soldier sent out on that ride stands at least to be
// screened from it, and how far a screen stands nearer the way than he does, how far it reaches
// on past him and the checkpoint, and its height.
const float kLevel9ShortOfTheSetDown = 300.0f;
const float kLevel9ScreenedOff = 250.0f, kLevel9ScreenNearer = 100.0f, kLevel9ScreenPast = 300.0f, kLevel9ScreenHigh = 300.0f;

// Each soldier the first ride sends out whose gun reaches that checkpoint stands behind a wall
// beside the way, along it from a little short of him and of the checkpoint to a little past
// them: it hides the checkpoint from him (and him from the jeep's gun only in the ride's last
// 1,100 or so: from further back its line to him passes the wall's end). Returns the walls' art.
std::vector<RouteProp> Level9ScreenTheRidesEnd(ScriptWorldLayout* layout, const std::vector<Level9Stretch>& rides) {
    std::vector<RouteProp> art;
    if (rides.empty()) return art;
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(9, *layout, &map);
    const float kept = rides[0].second - kLevel9ShortOfTheSetDown;
    const std::array<float, 3> checkpoint = WayPoint(layout->route, kept, 0.0f);
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        std::array<float, 3> trigger{};
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0 || script.slot == 0 || map.triggerOfSlot.count(script.slot) == 0 ||
            !trial.PositionOf(map.triggerOfSlot.at(script.slot), &trigger))
            continue;
        const float sentAt = NearestAlong(layout->route, trigger[0], trigger[1]);
        if (sentAt < rides[0].first || sentAt > kept) continue;
        for (const ParsedCommand& c : script.commands) {
            std::array<float, 3> at{};
            const float reach = EnemyReach(c.args.empty() ? -1 : c.args[0].i);
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || reach <= 0.0f || !trial.PositionOf(c.args[2].i, &at) ||
                std::hypot(at[0] - checkpoint[0], at[1] - checkpoint[1]) > reach)
                continue;
            float across = 0.0f;
            const float along = NearestAlong(layout->route, at[0], at[1], &across);
            if (across < kLevel9ScreenedOff) continue;
            const float from = std::min(along, kept) - kLevel9ScreenPast, to = std::max(along, kept) + kLevel9ScreenPast;
            const float off = (at[0] < 0.0f ? 1.0f : -1.0f) * (across - kLevel9ScreenNearer);  // the way runs along +y
            float heading = 0.0f;
            const std::array<float, 3> middle = WayPoint(layout->route, (from + to) / 2.0f, off, &heading);
            layout->solids.push_back(SolidAt(middle, heading, to - from, kLevel9YardWallDepth, kLevel9ScreenHigh, kKindObstacle));
            for (float on = from + 200.0f; on < to; on += 400.0f) {
                const std::array<float, 3> p = WayPoint(layout->route, on, off);
                art.push_back({kObjWall, p[0], p[1], heading});
            }
        }
    }
    return art;
}

// Whether the segment a-b passes within `margin` of the box's footprint.
bool Level9SegmentMeetsBox(const std::array<float, 3>& a, const std::array<float, 3>& b, const BoxSpec& box, float margin) {
    const float r = box.yaw * 0.0174532925f, co = std::cos(r), si = std::sin(r);
    float t0 = 0.0f, t1 = 1.0f;
    for (int axis = 0; axis < 2; ++axis) {
        auto local = [&](const std::array<float, 3>& p) {
            const float dx = p[0] - box.pos[0], dy = p[1] - box.pos[1];
            return axis == 0 ? dx * co + dy * si : -dx * si + dy * co;
        };
        const float from = local(a), d = local(b) - from, half = box.extent[static_cast<size_t>(axis)] / 2.0f + margin;
        if (std::fabs(d) < 1e-6f) {
            if (std::fabs(from) > half) return false;
            continue;
        }
        t0 = std::max(t0, std::min((-half - from) / d, (half - from) / d));
        t1 = std::min(t1, std::max((-half - from) / d, (half - from) / d));
        if (t0 > t1) return false;
    }
    return true;
}

// On foot, the covers beside the way that stand behind a soldier of a fight as the player sees
// him from his cover are taken away. The crosshair locks on a soldier only where its line runs
// clear as far as the aim reaches, past him too: with a barrier a few hundred steps behind a
// launcher man, the crosshair never turned red on him, the player fired not a round from his
// cover, and the rocket that came every nine seconds killed him there over the low wall, some
// 60 times a run. From where the player stands behind either wall of the cover, the line
// through each soldier out to kLevel9AimReach; within kLevel9LineClear of it.
const float kLevel9AimReach = 2600.0f, kLevel9LineClear = 60.0f;
void Level9ClearTheLinesOfFire(ScriptWorldLayout* layout, const std::vector<Level9Stretch>& rides, const std::vector<float>& covers,
                               size_t alongTheWay, std::vector<RouteProp>* art) {
    if (rides.size() < 2 || covers.empty()) return;
    ScriptWorldMap map;
    const LevelBuilder trial = BuildRouteWorld(9, *layout, &map);
    std::vector<bool> gone(alongTheWay, false);
    // Nor does one stand against a fight's walls: the one beside the way at slot 31's fight
    // touched the second wall's end, and the pocket between them and the first wall held the
    // player walking on the spot for the rest of the run (some 11 minutes).
    for (size_t k = 0; k < alongTheWay; ++k) {
        const float along = NearestAlong(layout->route, layout->solids[k].box.pos[0], layout->solids[k].box.pos[1]);
        const float half = std::max(layout->solids[k].box.extent[0], layout->solids[k].box.extent[1]) / 2.0f;
        for (float cover : covers)
            if (along + half > cover - kLevel9ClearOfTheWalls && along - half < cover + kLevel9CoverStagger + kLevel9ClearOfTheWalls)
                gone[k] = true;
    }
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        std::array<float, 3> t{};
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0 || map.triggerOfSlot.count(script.slot) == 0 ||
            !trial.PositionOf(map.triggerOfSlot.at(script.slot), &t))
            continue;
        const float sentAt = NearestAlong(layout->route, t[0], t[1]);
        if (sentAt < rides[0].second - 1.0f || sentAt >= rides[1].first) continue;
        for (const ParsedCommand& c : script.commands) {
            std::array<float, 3> at{};
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f || !trial.PositionOf(c.args[2].i, &at) ||
                Level9Yarded(*layout, c.args[2].i))
                continue;
            const float along = NearestAlong(layout->route, at[0], at[1]);
            float cover = -1.0f;
            for (float k : covers)
                if (k <= along && k > cover) cover = k;
            if (cover < 0.0f) continue;
            for (float on : {cover - 80.0f, cover + kLevel9CoverStagger - 80.0f}) {
                for (float across : {-kLevel9CoverOff - 50.0f, 0.0f, kLevel9CoverOff + 50.0f}) {
                    const std::array<float, 3> from = WayPoint(layout->route, on, across);
                    const float dx = at[0] - from[0], dy = at[1] - from[1], d = std::hypot(dx, dy);
                    if (d < 1.0f || d >= kLevel9AimReach) continue;
                    const std::array<float, 3> to = {{from[0] + dx * kLevel9AimReach / d, from[1] + dy * kLevel9AimReach / d, 0.0f}};
                    for (size_t k = 0; k < alongTheWay && k < art->size(); ++k)
                        if (!gone[k] && (*art)[k].x == layout->solids[k].box.pos[0] && (*art)[k].y == layout->solids[k].box.pos[1] &&
                            Level9SegmentMeetsBox(at, to, layout->solids[k].box, kLevel9LineClear)) gone[k] = true;
                }
            }
        }
    }
    std::vector<CollisionSpec> solids;
    std::vector<RouteProp> drawn;
    for (size_t k = 0; k < layout->solids.size(); ++k)
        if (k >= alongTheWay || !gone[k]) solids.push_back(layout->solids[k]);
    for (size_t k = 0; k < art->size(); ++k)
        if (k >= alongTheWay || !gone[k]) drawn.push_back((*art)[k]);
    layout->solids = solids;
    *art = drawn;
}

}  // namespace

ScriptWorldLayout SampleLevel9Layout() {
    ScriptWorldLayout layout;
    layout.level = 9;
    layout.firstSlots = {0};    // the opening on the jeep
    layout.lastSlots = {79};    // the ending
    layout.startYaw = 180.0f;   // up the first leg
    // The jeeps whose guns the scripts put him on stand on the way at those scripts' triggers,
    // as the builder places them; the opening's a few steps up the way from his start, which
    // it puts him on at once.
    layout.places[835] = {{0, 250, 0}};
    // The opening's jeep drives him along the way, through the ride's fights, to the script
    // that takes him off its gun; it stops a few steps into that script's trigger, standing
    // still when he steps down (driven on 300 past it, it was still rolling then and ran him
    // over). Slot 39's jeep drives him likewise from there to the ending (kLevel9Drives).
    layout.drivesTo = kLevel9Drives;
    layout.drivePast = -30.0f;
    // The jeep rides across the scrub and the walks through the dunes, cut down; the failures
    // and deadly blows off the way.
    std::vector<RouteProp> art = FightsApart(&layout, 130000.0f, Level9ShortenTheWay);
    const size_t alongTheWay = layout.solids.size();  // the covers beside the way: art[0, n) draws them
    // Its triggers reach across the whole ground: a player off the track (on foot he had strayed
    // to the ground's edge and walked it past the next fight and his jeep, 300 seconds there and
    // back) still crosses them. Its checkpoints keep their width: a fall brings him back where he
    // crossed one, and one crossed at the ground's edge brought him back there, far from the
    // covers by the way, to be shot down in the open over and over.
    layout.routeTriggerWidth = 2.0f * kLevel9GroundHalf + 100.0f;
    layout.checkpointWidth = kLevel9CheckpointWidth;
    const auto route = layout.route;
    const float length = WayLength(route);
    const std::vector<Level9Stretch> rides = Level9RideStretches(layout);
    // Each later jeep stands beside the way a few steps past the trigger of the script that sets
    // him on its gun.
    {
        ScriptWorldMap map;
        const LevelBuilder trial = BuildRouteWorld(9, layout, &map);
        for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
            std::array<float, 3> trigger{};
            if (script.slot == 0 || map.triggerOfSlot.count(script.slot) == 0 ||
                !trial.PositionOf(map.triggerOfSlot.at(script.slot), &trigger))
                continue;
            for (const ParsedCommand& c : script.commands) {
                if (c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self && kLevel9Jeeps.count(c.args[2].i) != 0)
                    layout.places[c.args[2].i] =
                        WayPoint(route, NearestAlong(route, trigger[0], trigger[1]) + kLevel9JeepPastTrigger, kLevel9JeepBeside);
            }
        }
    }
    Level9LaunchersFirst(&layout, rides);
    const std::vector<RouteProp> yards = Level9RideEnemiesFurther(&layout, rides);
    art.insert(art.end(), yards.begin(), yards.end());
    const std::vector<RouteProp> onFoot = Level9LaunchersOnFootYarded(&layout, rides);
    art.insert(art.end(), onFoot.begin(), onFoot.end());
    const std::vector<RouteProp> screens = Level9ScreenTheRidesEnd(&layout, rides);
    art.insert(art.end(), screens.begin(), screens.end());
    // No soldier stands in a solid: one whose spot fell inside a barrier beside the way stood
    // walled in it, out of sight and out of reach, and the task's arrow led the player round and
    // round that barrier for the rest of the run. He stands further out from the way's middle,
    // clear of it.
    {
        ScriptWorldMap map;
        const LevelBuilder trial = BuildRouteWorld(9, layout, &map);
        auto inASolid = [&](float x, float y) {
            return std::any_of(layout.solids.begin(), layout.solids.end(), [&](const CollisionSpec& w) {
                const float r = w.box.yaw * 0.0174532925f, dx = x - w.box.pos[0], dy = y - w.box.pos[1];
                return std::fabs(dx * std::cos(r) + dy * std::sin(r)) <= w.box.extent[0] / 2.0f + kLevel9ClearOfSolids &&
                       std::fabs(-dx * std::sin(r) + dy * std::cos(r)) <= w.box.extent[1] / 2.0f + kLevel9ClearOfSolids;
            });
        };
        for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
            for (const ParsedCommand& c : script.commands) {
                std::array<float, 3> at{};
                if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f ||
                    !trial.PositionOf(c.args[2].i, &at) || !inASolid(at[0], at[1]))
                    continue;
                float across = 0.0f;
                const float along = NearestAlong(layout.route, at[0], at[1], &across);
                const float side = at[0] < 0.0f ? 1.0f : -1.0f;  // the way runs along +y
                for (float out = across + 20.0f; out < kLevel9GroundHalf - 100.0f; out += 20.0f) {
                    const std::array<float, 3> p = WayPoint(layout.route, along, side * out);
                    if (inASolid(p[0], p[1])) continue;
                    layout.places[c.args[2].i] = p;
                    break;
                }
            }
        }
    }
    std::vector<RouteProp> walls;  // the sandbag walls on foot, drawn as wide as their solids
    std::vector<float> footCovers;  // where along the way those walls stand (the first of each pair)
    // The script that takes him off that jeep sets him down (326) beside the way, out of reach
    // of the soldiers it sends out ahead (set down among them, a rifleman shot him dead in two
    // seconds, again and again), looking (394) on along it; not on the jeep's track, nor on its
    // trigger, where he stood inside the jeep.
    {
        ScriptWorldMap map;
        const LevelBuilder trial = BuildRouteWorld(9, layout, &map);
        std::array<float, 3> off{};
        if (map.triggerOfSlot.count(7) != 0 && trial.PositionOf(map.triggerOfSlot.at(7), &off)) {
            const float along = NearestAlong(route, off[0], off[1]);
            layout.places[326] = WayPoint(route, along - 1000.0f, -250.0f);
            layout.places[394] = WayPoint(route, along - 600.0f, -250.0f);
            // On foot past it, a cover across the way where each soldier the scripts send out
            // first reaches it with his gun (the riflemen of a fight stand 450 apart, and two of
            // them together shot him down in the open in three seconds, again and again): he
            // meets each fight from behind it. None on the ride, where it would stop the jeep.
            // A soldier sent out 1,600 on stands within reach of the trigger that sends him: his
            // cover stands a few steps past that trigger, in front of the player as the soldier
            // comes (short of it, he had walked round it long before anyone showed, and the
            // fight found him in the open a few steps past it, 30 deaths a run there). A low wall
            // of sandbags, not a barrier: the soldiers beyond stay in sight over it, and he runs
            // to it as they show (a barrier across the way hid them till he had walked round it).
            std::vector<float> covered;
            // The enemy's jeep (slot 37: its gun reaches 3,500, and no rifle round hurts it) stands
            // beyond that reach of the way up to slot 39's trigger, where the scripts set him on
            // the gun of a jeep of his own: sent out 2,500 on from its trigger, it shot him down on
            // the way there three times a run.
            std::array<float, 3> ownJeep{};
            if (map.triggerOfSlot.count(kLevel9OwnJeepSlot) != 0 && trial.PositionOf(map.triggerOfSlot.at(kLevel9OwnJeepSlot), &ownJeep))
                layout.places[kLevel9EnemyJeep] = WayPoint(route, NearestAlong(route, ownJeep[0], ownJeep[1]) + kLevel9EnemyJeepOn,
                                                           -kLevel9EnemyJeepAcross);
            // Where each soldier first reaches the way, nearest first. One who first reaches it
            // at his cover or a few steps past it stands nearer: he first reaches it a little
            // short of the cover's first wall, where the player stands behind it, and is fought
            // from there
            // (standing on past it, a machine gunner who first reached the way 180 past the cover
            // of his group shot the player down as he walked on from it, 20 deaths a run there).
            struct Met {
                float first;
                int waypoint;
                float soldier, across, byReach;
                bool left;
            };
            std::vector<Met> met;
            for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
                if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
                std::array<float, 3> trigger{};
                const bool ownTrigger =
                    map.triggerOfSlot.count(script.slot) != 0 && trial.PositionOf(map.triggerOfSlot.at(script.slot), &trigger);
                const float sentAt = ownTrigger ? NearestAlong(route, trigger[0], trigger[1]) : 0.0f;
                for (const ParsedCommand& c : script.commands) {
                    if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self) continue;
                    const float reach = EnemyReach(c.args[0].i);
                    std::array<float, 3> at{};
                    if (reach <= 0.0f || !trial.PositionOf(c.args[2].i, &at) || Level9Yarded(layout, c.args[2].i)) continue;
                    float across = 0.0f;
                    const float soldier = NearestAlong(route, at[0], at[1], &across);
                    if (across >= reach) continue;
                    // (Those the ride's scripts send out are fought from the jeep's gun; those the
                    // set-down sends, from a cover a few steps past where the jeep stops.)
                    if (ownTrigger && sentAt < along - 1.0f) continue;
                    const float byReach = soldier - std::sqrt(reach * reach - across * across);
                    const float first = std::max({byReach, ownTrigger ? sentAt + kLevel9CoverPastTrigger : 0.0f, along + 300.0f});
                    if (first > length - 2000.0f) continue;
                    // (Nor on a ride, where the walls would stop the jeep.)
                    if (std::any_of(rides.begin(), rides.end(), [&](const Level9Stretch& r) {
                            return first > r.first - 500.0f && first < r.second;
                        }))
                        continue;
                    met.push_back({first, c.args[2].i, soldier, across, byReach, at[0] < 0.0f});
                }
            }
            std::stable_sort(met.begin(), met.end(), [](const Met& a, const Met& b) { return a.first < b.first; });
            for (const Met& m : met) {
                const auto near = std::find_if(covered.begin(), covered.end(), [&](float k) { return std::fabs(k - m.first) < 300.0f; });
                const float cover = near != covered.end() ? *near : m.first;
                if (m.byReach > cover - kLevel9MetShortOfCover)
                    layout.places[m.waypoint] =
                        WayPoint(route, m.soldier - (m.byReach - (cover - kLevel9MetShortOfCover)), m.left ? m.across : -m.across);
                if (near != covered.end()) continue;
                covered.push_back(m.first);
                float heading = 0.0f;
                for (int half = 0; half < 2; ++half) {
                    const std::array<float, 3> p = WayPoint(route, m.first + half * kLevel9CoverStagger,
                                                            (half == 0 ? 1.0f : -1.0f) * kLevel9CoverOff, &heading);
                    layout.solids.push_back(SolidAt(p, heading - 90.0f, kLevel9CoverWidth, 60.0f, 70.0f, kKindLowCover));
                    walls.push_back({kObjSandbags, p[0], p[1], heading - 90.0f});
                }
            }
            footCovers = covered;
        }
    }
    Level9ClearTheLinesOfFire(&layout, rides, footCovers, alongTheWay, &art);
    // The ending sets him down on the way short of the final checkpoint: its scene ends the
    // mission itself. The planes that strafe the ride come in high over the way ahead, not out
    // of the ground beside the start: so high that from the ride they stand above the top of
    // the screen (at 700 they stood in view ahead, and the jeep's gunner fired at them for
    // want of the soldiers below).
    layout.places[1039] = WayPoint(route, length - 800.0f, -120.0f);
    const std::pair<int, float> planes[] = {{1226, 5250.0f}, {1270, 5700.0f}, {1228, 7500.0f}};
    for (const auto& plane : planes) {
        layout.places[plane.first] = WayPoint(route, plane.second, plane.first == 1270 ? 300.0f : -300.0f);
        layout.places[plane.first][2] = 3000.0f;
    }
    layout.slotsAtTheirHeight = true;
    layout.terrain = [route] { return RouteGround(kL2ScrubTexture, kL2DustTexture, route, 240.0f); };
    layout.settings = RouteSky(0xD2B98A, 1300, 4000, 0.8f);  // dust in a hot sky
    layout.settings.viewDistance = {{6000, 4500, 4500}};
    const std::vector<RouteProp> places =
        PropsAlongTheWay(route, {kObjBunker, kObjTower, kObjHouse, kObjWall, kObjCrate, kObjBunker}, 2600.0f, 470.0f);
    art.insert(art.end(), places.begin(), places.end());
    layout.dress = [art, walls](LevelBuilder* level) {
        DressRoute(level, 150.0f, {{-4500, 6000, 3000}}, art);
        for (const RouteProp& w : walls)
            level->AddSceneObject(w.model, {{w.x, w.y, 0.0f}}, w.yaw, ScenePackedFlags(15, 0, false, 0),
                                  {{kLevel9CoverWidth / kLevel9SandbagsLength, 1.0f, 1.0f}});
    };
    // A fall brings him back short of the fight he fell in, out of reach of those he left
    // standing; and out of reach of the enemy's jeep (its gun's 3,500 and a margin): the one
    // short of the ride past it stands a few steps short of the trigger that sets him on his own
    // jeep (past that trigger, within the enemy jeep's reach, he came back to be shot down on the
    // gun in two seconds, over and over).
    CheckpointsOutOfReach(&layout, 1000.0f);
    {
        ScriptWorldMap map;
        const LevelBuilder trial = BuildRouteWorld(9, layout, &map);
        std::array<float, 3> enemy{}, own{};
        if (trial.PositionOf(kLevel9EnemyJeep, &enemy) && map.triggerOfSlot.count(kLevel9OwnJeepSlot) != 0 &&
            trial.PositionOf(map.triggerOfSlot.at(kLevel9OwnJeepSlot), &own)) {
            const float ownAlong = NearestAlong(route, own[0], own[1]);
            auto inReach = [&](float along) {
                const std::array<float, 3> p = WayPoint(route, along, 0.0f);
                return std::hypot(p[0] - enemy[0], p[1] - enemy[1]) < kLevel9EnemyJeepReach;
            };
            std::vector<float> kept;
            for (float c : layout.checkpointsAt)
                if (!inReach(c * length)) kept.push_back(c);
            const float shortOfRide = ownAlong - kLevel9CheckpointShortOfRide;
            if (!inReach(shortOfRide) && kept.size() < layout.checkpointsAt.size()) kept.push_back(shortOfRide / length);
            // On the second ride, one a few steps short of each script that sends enemies out
            // ahead of the jeep where none of those sent out before reaches it (a wall between
            // hides them), no two nearer than kLevel9RideCheckpointsApart: crossed riding,
            // a fall brings him back onto his jeep there (with none, every fall on the ride
            // brought him back to its start, some 200 seconds of it).
            std::vector<float> sends;
            for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
                std::array<float, 3> t{};
                if (map.triggerOfSlot.count(script.slot) == 0 || !trial.PositionOf(map.triggerOfSlot.at(script.slot), &t)) continue;
                const bool sendsEnemies = std::any_of(script.commands.begin(), script.commands.end(), [](const ParsedCommand& c) {
                    return c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self && EnemyReach(c.args[0].i) > 0.0f;
                });
                float off = 0.0f;
                const float at = NearestAlong(route, t[0], t[1], &off);
                if (sendsEnemies && off < 1.0f && rides.size() > 1 && at > rides[1].first && at < rides[1].second) sends.push_back(at);
            }
            std::sort(sends.begin(), sends.end());
            // The soldiers sent out along the way (where their scripts run, where they stand, how
            // far their guns reach), and the walls that may hide them.
            struct Sent {
                float runs;
                std::array<float, 3> at;
                float reach;
            };
            std::vector<Sent> sent;
            for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
                std::array<float, 3> t{};
                float off = 0.0f;
                if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0 || map.triggerOfSlot.count(script.slot) == 0 ||
                    !trial.PositionOf(map.triggerOfSlot.at(script.slot), &t))
                    continue;
                const float runs = NearestAlong(route, t[0], t[1], &off);
                for (const ParsedCommand& c : script.commands) {
                    std::array<float, 3> p{};
                    if (c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self && EnemyReach(c.args[0].i) > 0.0f &&
                        trial.PositionOf(c.args[2].i, &p))
                        sent.push_back({off < 1.0f ? runs : -1.0f, p, EnemyReach(c.args[0].i)});
                }
            }
            auto hidden = [&](const std::array<float, 3>& a, const std::array<float, 3>& b) {
                for (const CollisionSpec& w : layout.solids) {
                    if (w.kind != kKindObstacle || w.box.extent[2] < 200.0f) continue;
                    const float r = w.box.yaw * 0.0174532925f, co = std::cos(r), si = std::sin(r);
                    float t0 = 0.0f, t1 = 1.0f;
                    bool crosses = true;
                    for (int axis = 0; axis < 2 && crosses; ++axis) {
                        auto local = [&](const std::array<float, 3>& p) {
                            const float dx = p[0] - w.box.pos[0], dy = p[1] - w.box.pos[1];
                            return axis == 0 ? dx * co + dy * si : -dx * si + dy * co;
                        };
                        const float from = local(a), d = local(b) - from, half = w.box.extent[static_cast<size_t>(axis)] / 2.0f;
                        if (std::fabs(d) < 1e-6f) {
                            crosses = std::fabs(from) <= half;
                            continue;
                        }
                        const float e0 = std::min((-half - from) / d, (half - from) / d), e1 = std::max((-half - from) / d, (half - from) / d);
                        t0 = std::max(t0, e0);
                        t1 = std::min(t1, e1);
                        crosses = t0 <= t1;
                    }
                    if (crosses) return true;
                }
                return false;
            };
            auto outOfReach = [&](float c) {
                const std::array<float, 3> p = WayPoint(route, c, 0.0f);
                return std::none_of(sent.begin(), sent.end(), [&](const Sent& s) {
                    return s.runs <= c && std::hypot(s.at[0] - p[0], s.at[1] - p[1]) <= s.reach && !hidden(s.at, p);
                });
            };
            float last = ownAlong;
            for (float at : sends) {
                const float c = at - kLevel9CheckpointShortOfRide;
                if (c - last < kLevel9RideCheckpointsApart || inReach(c) || !outOfReach(c)) continue;
                kept.push_back(c / length);
                last = c;
            }
            // And the one short of the first ride's end (its jeep drives him on from there into
            // the set-down again), where none sent out before reaches it.
            if (!rides.empty() && !inReach(rides[0].second - kLevel9ShortOfTheSetDown) &&
                outOfReach(rides[0].second - kLevel9ShortOfTheSetDown))
                kept.push_back((rides[0].second - kLevel9ShortOfTheSetDown) / length);
            std::sort(kept.begin(), kept.end());
            layout.checkpointsAt = kept;
        }
    }
    return layout;
}

LevelBuilder SampleLevel9(ScriptWorldMap* map) { return BuildRouteWorld(9, SampleLevel9Layout(), map); }

}  // namespace sample
}  // namespace datakit
