// The fights of the levels fought along a way, as the sample data ships them, judged from the
// built world alone (no player plays): where each group of enemies comes out when its trigger
// releases it, and when a player walking on along the way first sees one of them. Nobody comes
// out behind the player or in his sight (a solid stands between); walking on he first sees a
// group within its reach and beyond close range, one or two at a time; the next group is
// released only past every soldier of the groups before it, with a checkpoint between. The
// player starts facing along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/entities/NPC.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTypes.h"
#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/levels/Levels.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/layout/ScriptWorld.h"
#include "tests/game_scripting/LevelCovers.h"

namespace {

using namespace datakit::sample;
using Point = std::array<float, 3>;

// The enemy riflemen's figures: a round does double damage within close range, and a rifleman
// does not fire at a target beyond his reach.
const float kCloseRange = 1000.0f;
const float kRiflemensReach = 2300.0f;
// The unit types from this one up fight on the player's side; the planes come in from the sky.
const int kFirstAlliedType = 10;
const int kPlaneType = 9;
// A group's soldiers are first seen no nearer than this.
const float kFirstSeenFrom = 1500.0f;
// The player's steps along the way, looking out for them.
const float kStep = 50.0f;

struct Way {
    std::vector<Point> route;
    // How far along the way the point of it nearest (x, y) lies, and how far off it (x, y) is.
    float Along(const Point& p, float* off = nullptr) const { return NearestAlong(route, p[0], p[1], off); }
    // The point of the way `along` units from its start.
    Point At(float along) const {
        for (size_t k = 1; k < route.size(); ++k) {
            const float dx = route[k][0] - route[k - 1][0], dy = route[k][1] - route[k - 1][1], len = std::hypot(dx, dy);
            if (along <= len || k + 1 == route.size()) {
                const float f = len > 0 ? std::min(along, len) / len : 0.0f;
                return {{route[k - 1][0] + dx * f, route[k - 1][1] + dy * f, 0.0f}};
            }
            along -= len;
        }
        return route.back();
    }
};

float Apart(const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); }
// The last point of a route at or before `along` units walked along it (the start of the leg
// there: the bend that leg comes round).
Point RoutePointAtOrBefore(const std::vector<Point>& route, float along) {
    Point found = route.front();
    float walked = 0.0f;
    for (size_t k = 1; k < route.size(); ++k) {
        walked += Apart(route[k - 1], route[k]);
        if (walked > along) break;
        found = route[k];
    }
    return found;
}

float ReachOf(int unitType);
// The player's rifle: beyond its reach a round still flies on and strikes a soldier the
// crosshair holds, up to twice that reach.
const float kRiflesFarReach = 2.0f * kRiflemensReach;

struct Group {
    int slot = -1;
    Point trigger{};
    float along = 0.0f;
    std::vector<int> spawns;  // spawn waypoints of its enemies
    std::vector<int> own;     // those of them no later group spawns at
};

struct Built {
    ScriptWorldLayout layout;
    LevelBuilder world{0};
    ScriptWorldMap map;
};

Built Build(int level) {
    Built b;
    if (level >= kFirstScriptLevel && level <= kLastScriptLevel) {
        b.layout = SampleScriptLevelLayout(level);
        b.world = SampleScriptLevel(level, &b.map);
    } else {
        b.layout = SampleLateLevelLayout(level);
        b.world = SampleLateLevel(level, &b.map);
    }
    return b;
}

// The rows of a route trigger's script and of the slots it runs (a skipped scene's) that
// spawn units, with the slot each stands in; the scripts written `unspecified` left out.
std::vector<std::pair<int, const ParsedCommand*>> SpawnRows(const Built& b, const ParsedScriptFile& triggers, int trigger) {
    std::map<int, const ParsedScript*> bySlot;
    for (const ParsedScript& s : triggers.scripts) bySlot[s.slot] = &s;
    std::vector<int> slots = {trigger};
    for (const auto& run : b.map.runnerNamedBy)
        if (run.second == trigger) slots.push_back(run.first);
    std::vector<std::pair<int, const ParsedCommand*>> rows;
    for (int slot : slots) {
        const auto s = bySlot.find(slot);
        if (s == bySlot.end() || (s->second->flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : s->second->commands)
            if (c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild ||
                c.id == SCRIPT_CMD_SpawnUnitsOnWaypointPath)
                rows.push_back({slot, &c});
    }
    return rows;
}

// The groups of enemies the level's complete trigger scripts release on the way, in the way's
// order: each route trigger's script with the slots it runs (a skipped scene's), their rows
// that spawn enemy units on the ground (the types below the allies' but the planes).
std::vector<Group> Groups(const Built& b, int level) {
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    const Way way{b.layout.route};
    std::vector<Group> groups;
    const std::set<int> endings(b.layout.lastSlots.begin(), b.layout.lastSlots.end());
    for (const auto& t : b.map.triggerOfSlot) {
        if (endings.count(t.first) != 0) continue;  // the scenes that close the level
        Group g;
        g.slot = t.first;
        float off = 0.0f;
        if (!b.world.PositionOf(t.second, &g.trigger)) continue;
        g.along = way.Along(g.trigger, &off);
        if (off > 100.0f) continue;  // a trap past the way's end
        for (const auto& row : SpawnRows(b, triggers, t.first)) {
            const ParsedCommand& c = *row.second;
            if (c.args[0].i < kFirstAlliedType && c.args[0].i != kPlaneType && !c.args[2].self && c.args[2].i >= 0 &&
                std::find(g.spawns.begin(), g.spawns.end(), c.args[2].i) == g.spawns.end())
                g.spawns.push_back(c.args[2].i);
        }
        if (!g.spawns.empty()) groups.push_back(g);
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& c) { return a.along < c.along; });
    // A group meets the player at the places no later group spawns at; where a later one does,
    // its soldiers wait to be met with that group's.
    std::set<int> later;
    for (auto g = groups.rbegin(); g != groups.rend(); ++g) {
        for (int w : g->spawns)
            if (later.count(w) == 0) g->own.push_back(w);
        later.insert(g->spawns.begin(), g->spawns.end());
    }
    return groups;
}

// A solid that stops a line of sight (all but the low cover a soldier sees over): a box on the
// ground, turned by its yaw, seen from above.
struct Solid {
    Point at, extent;
    float yaw;
    // Whether the line from a to b passes through it.
    bool Stops(const Point& a, const Point& b) const {
        const float c = std::cos(yaw * 0.0174532925f), s = std::sin(yaw * 0.0174532925f);
        auto local = [&](const Point& p, float* x, float* y) {
            const float dx = p[0] - at[0], dy = p[1] - at[1];
            *x = dx * c + dy * s;
            *y = -dx * s + dy * c;
        };
        float ax, ay, bx, by;
        local(a, &ax, &ay);
        local(b, &bx, &by);
        float t0 = 0.0f, t1 = 1.0f;
        const float d[2] = {bx - ax, by - ay}, from[2] = {ax, ay}, half[2] = {extent[0] / 2, extent[1] / 2};
        for (int axis = 0; axis < 2; ++axis) {
            if (std::fabs(d[axis]) < 1e-6f) {
                if (std::fabs(from[axis]) > half[axis]) return false;
                continue;
            }
            float ta = (-half[axis] - from[axis]) / d[axis], tb = (half[axis] - from[axis]) / d[axis];
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1) return false;
        }
        return true;
    }
};

std::vector<Solid> SightStoppers(const LevelBuilder& world) {
    std::vector<Solid> solids;
    for (int index = 0; index < world.RecordCount(); ++index) {
        int32_t kind = -1, yawBits = 0;
        Solid s{};
        if (world.TemplateOf(index) != TPL_GEOMETRY || !world.IntParamOf(index, 8, &kind) || kind == kKindLowCover ||
            !world.PositionOf(index, &s.at) || !world.VectorOf(index, 1, &s.extent) || !world.IntParamOf(index, 5, &yawBits))
            continue;
        std::memcpy(&s.yaw, &yawBits, sizeof s.yaw);
        solids.push_back(s);
    }
    return solids;
}

bool InSight(const std::vector<Solid>& solids, const Point& a, const Point& b) {
    return std::none_of(solids.begin(), solids.end(), [&](const Solid& s) { return s.Stops(a, b); });
}

class FightsOnTheWay : public ::testing::TestWithParam<int> {};

TEST_P(FightsOnTheWay, EachGroupIsMetOnItsOwnFirstSeenWithinReachBeyondCloseRange) {
    const int level = GetParam();
    const Built b = Build(level);
    const Way way{b.layout.route};
    const std::vector<Group> groups = Groups(b, level);
    ASSERT_FALSE(groups.empty());
    const std::vector<Solid> solids = SightStoppers(b.world);
    std::vector<float> checkpoints;
    for (int c : b.map.checkpoints) {
        Point at{};
        if (b.world.PositionOf(c, &at)) checkpoints.push_back(way.Along(at));
    }
    // The town's half-tracks with a gunner on (levels 6 and 7): their guns reach beyond the
    // rifles', and they are in sight from beyond that reach on purpose (their own cases,
    // TownHalftracks), not first within a rifle's. The street before one lies open to the player
    // from there, so the soldiers of its group who stand on it are seen from as far: beyond
    // their reach, which is no harm.
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    const int kHalftrackType = 7;
    std::set<int> manned;
    for (const ParsedScript& script : triggers.scripts)
        for (const ParsedCommand& c : script.commands)
            if (c.id == SCRIPT_CMD_SpawnSoldierOnHalftruck && !c.args[0].self) manned.insert(c.args[0].i);
    float passed = -1.0f;  // the farthest soldier of the groups so far, along the way
    for (const Group& g : groups) {
        std::string table;
        std::vector<Point> soldiers;  // at its own places
        float farthest = g.along;
        std::set<int> ownCase;
        bool launchersFirst = false;  // level 8: the soldiers past them are in sight down the road
        for (const auto& row : SpawnRows(b, triggers, g.slot)) {
            if ((level == 6 || level == 7) && row.second->args[0].i == kHalftrackType && !row.second->args[2].self &&
                manned.count(row.second->args[2].i) != 0)
                ownCase.insert(row.second->args[2].i);
            // Level 8's launcher men, met from beyond their reach, and its tank, walled off
            // (their own cases, FightsOfLevel8).
            if (level == 8 && ReachOf(row.second->args[0].i) > kRiflemensReach && !row.second->args[2].self) {
                ownCase.insert(row.second->args[2].i);
                launchersFirst = launchersFirst || ReachOf(row.second->args[0].i) < kRiflesFarReach;
            }
        }
        std::vector<Point> vehicles;  // those of them the group has, where they stand
        for (int w : g.spawns) {
            Point at{};
            ASSERT_TRUE(b.world.PositionOf(w, &at)) << "waypoint " << w;
            const bool own = std::find(g.own.begin(), g.own.end(), w) != g.own.end();
            char row[120];
            std::snprintf(row, sizeof row, " [%d%s: %.0f from the trigger, %.0f along]", w, own ? "" : " (met later)",
                          Apart(at, g.trigger), way.Along(at));
            table += row;
            // Nobody comes out behind the player, in close range or where he sees him within his
            // reach (level 6's first soldier past a bend shows round the block's cut-back corner
            // from the trigger, far beyond it).
            EXPECT_GT(way.Along(at), g.along) << "waypoint " << w;
            EXPECT_GT(Apart(at, g.trigger), kCloseRange) << "waypoint " << w;
            if (level != 6 || Apart(at, g.trigger) <= kRiflemensReach)
                EXPECT_FALSE(InSight(solids, g.trigger, at)) << "waypoint " << w;
            // One the layout hides the way from (a yard's walls between) is not met on it.
            const auto hidden = b.layout.gunsReachOf.find(w);
            if (hidden != b.layout.gunsReachOf.end() && hidden->second <= 0.0f) continue;
            if (own && ownCase.count(w) != 0) vehicles.push_back(at);
            if (!own || ownCase.count(w) != 0) continue;
            soldiers.push_back(at);
            farthest = std::max(farthest, way.Along(at));
        }
        SCOPED_TRACE("level " + std::to_string(level) + " slot " + std::to_string(g.slot) + " released at " +
                     std::to_string(static_cast<int>(g.along)) + ":" + table);
        if (soldiers.empty()) continue;
        // Released past the groups before, a checkpoint between.
        EXPECT_GT(g.along, passed);
        if (passed >= 0.0f) {
            EXPECT_TRUE(std::any_of(checkpoints.begin(), checkpoints.end(),
                                    [&](float c) { return c > passed && c < g.along; }));
        }
        // Walking on, he first sees them within their reach (past a group's launcher men, from
        // further: out of it), beyond close range, one or two at a time. Levels 6 and 7, whose
        // first soldier a street's bend hides, beyond their reach: round the corner within it, a
        // machine-pistol man killed him before his rifle found him (level 7's own case,
        // LevelSevenFights; on level 6 the block's corner stood 90 short of the bend's end and
        // hid the first soldier till the player, past the sandbags on the bend, met him in the
        // open some 1,600 off: one or two deaths a run at the bend past the seventh checkpoint,
        // more at others).
        bool seen = false;
        for (float along = g.along; along <= farthest && !seen; along += kStep) {
            const Point at = way.At(along);
            int inReach = 0;
            float nearest = 1e30f;
            for (const Point& s : soldiers) {
                if (!InSight(solids, at, s)) continue;
                seen = true;
                nearest = std::min(nearest, Apart(at, s));
                inReach += Apart(at, s) <= kRiflemensReach ? 1 : 0;
            }
            if (!seen) continue;
            EXPECT_GE(nearest, kFirstSeenFrom) << "first seen from " << static_cast<int>(along) << " along";
            if (level == 6 || level == 7) {
                EXPECT_GT(nearest, kRiflemensReach) << "first seen from " << static_cast<int>(along) << " along";
            } else if (!launchersFirst && vehicles.empty()) {
                EXPECT_LE(nearest, kRiflemensReach) << "first seen from " << static_cast<int>(along) << " along";
            }
            EXPECT_LE(inReach, 2) << "first seen from " << static_cast<int>(along) << " along";
        }
        EXPECT_TRUE(seen);
        passed = std::max(passed, farthest);
    }
}

TEST_P(FightsOnTheWay, ThePlayerStartsFacingAlongTheWay) {
    const Built b = Build(GetParam());
    Point at{};
    int32_t bits = 0;
    ASSERT_TRUE(b.world.VectorOf(b.map.playerStart, 0, &at));
    ASSERT_TRUE(b.world.IntParamOf(b.map.playerStart, 2, &bits));
    float yaw = 0.0f;
    std::memcpy(&yaw, &bits, sizeof yaw);
    // A level yaw of 0 faces the level's -y, 90 its +x.
    const float fx = std::sin(yaw * 0.0174532925f), fy = -std::cos(yaw * 0.0174532925f);
    const Point& a = b.layout.route[0];
    const Point& c = b.layout.route[1];
    const float dx = c[0] - a[0], dy = c[1] - a[1], len = std::hypot(dx, dy);
    EXPECT_GT((fx * dx + fy * dy) / len, 0.95f) << "start yaw " << yaw;
}

// The soldiers' places the layout does not set itself (the allies', those the scripts walk
// soldiers to) stand clear of the way, beyond the allies beside him at the start: a player
// walking along it is not stopped by a soldier standing in it (a bend brought the next leg
// under a place set beside the leg before).
TEST_P(FightsOnTheWay, NoSoldierStandsInTheWay) {
    const Built b = Build(GetParam());
    const Way way{b.layout.route};
    const float kClear = 250.0f, kBesideTheStart = 400.0f;
    std::set<int> spawns;  // the enemies' own, met on the way
    for (const Group& g : Groups(b, GetParam())) spawns.insert(g.spawns.begin(), g.spawns.end());
    std::string inTheWay;
    for (const auto& named : b.map.kinds) {
        const int index = named.first;
        Point at{};
        if (named.second != 'w' || b.world.TemplateOf(index) != TPL_FIRST_WAYPOINT || !b.world.PositionOf(index, &at) ||
            Apart(at, b.layout.route.front()) < kBesideTheStart || spawns.count(index) != 0)
            continue;
        float off = 0.0f;
        const float along = way.Along(at, &off);
        const bool setOnTheWay = b.layout.places.count(index) != 0 && off < 1.0f;  // where a scene sets him down
        if (off < kClear && !setOnTheWay)
            inTheWay += " " + std::to_string(index) + " (" + std::to_string(static_cast<int>(off)) + " off, " +
                        std::to_string(static_cast<int>(along)) + " along)";
    }
    EXPECT_EQ("", inTheWay);
}

// A scene's skip that takes away what the scene brought on (a vehicle of a unit type, cleared
// from an area) finds each such thing the scene's script spawned inside that area: one left
// outside stays where the skipped scene put it, and fights on (a half-track's gunner shot the
// player from 3,000 units at the checkpoint short of it, again and again).
TEST_P(FightsOnTheWay, ASkipClearsWhatItsSceneBroughtOnFromTheSceneArea) {
    const int level = GetParam();
    const Built b = Build(level);
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    std::map<int, const ParsedScript*> bySlot;
    for (const ParsedScript& s : triggers.scripts) bySlot[s.slot] = &s;
    int checked = 0;
    for (const auto& runner : b.map.runnerOfSlot) {
        const auto scene = b.map.runnerNamedBy.find(runner.first);
        if (runner.second != kRunBySkip || scene == b.map.runnerNamedBy.end() || bySlot.count(runner.first) == 0 ||
            bySlot.count(scene->second) == 0)
            continue;
        for (const ParsedCommand& clear : bySlot[runner.first]->commands) {
            // A unit type's own number (22 and 23 are whole sides, whoever the scene brought).
            if (clear.id != SCRIPT_CMD_RemoveAllInArea || clear.args[1].i < 0 || clear.args[1].i >= kFirstAlliedType) continue;
            Point centre{}, extent{};
            ASSERT_TRUE(b.world.PositionOf(clear.args[0].i, &centre) && b.world.VectorOf(clear.args[0].i, 1, &extent));
            for (const ParsedCommand& c : bySlot[scene->second]->commands) {
                Point at{};
                if (c.id != SCRIPT_CMD_SpawnUnits || c.args[0].i != clear.args[1].i || c.args[2].self ||
                    !b.world.PositionOf(c.args[2].i, &at))
                    continue;
                ++checked;
                EXPECT_LE(std::fabs(at[0] - centre[0]), extent[0] / 2.0f)
                    << "slot " << scene->second << "'s type " << c.args[0].i << " at " << c.args[2].i << ", area "
                    << clear.args[0].i;
                EXPECT_LE(std::fabs(at[1] - centre[1]), extent[1] / 2.0f)
                    << "slot " << scene->second << "'s type " << c.args[0].i << " at " << c.args[2].i << ", area "
                    << clear.args[0].i;
            }
        }
    }
    if (level == 6) EXPECT_GT(checked, 0) << "the scene past the second bend and its half-track";
}

// How far an enemy of a unit type shoots, from the game's own weapon table (0: not one that
// fights on the ground).
float ReachOf(int unitType) {
    if (unitType < 0 || unitType >= NPC::kCategories || unitType >= kFirstAlliedType) return 0.0f;
    const bool tank = unitType == 6 || unitType == 8;
    if (!tank && unitType > 3) return 0.0f;
    const int row = Weapon::GetWeaponIndex(WEAPON_FOR_CATEGORY[unitType], tank ? kTankDefinition : 3);
    return row < 0 ? 0.0f : static_cast<float>(WeaponTypeValue(row, WCOL_RANGE));
}

// A player who falls comes back to his last checkpoint with the enemies already sent out still
// standing where they were: none of them may reach it, or he falls again at once, and again.
// Every enemy a group's scripts sent out on the ground (a scene that kills some may be cut
// short before it does) counts from the group's trigger on.
class CheckpointsOnTheWay : public ::testing::TestWithParam<int> {};

TEST_P(CheckpointsOnTheWay, NoneLiesInReachOfTheEnemiesSentOutBeforeIt) {
    const int level = GetParam();
    const Built b = Build(level);
    const Way way{b.layout.route};
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    struct Sent {
        float released;
        Point at;
        float reach;
        std::string who;
    };
    std::vector<Sent> sent;
    for (const Group& g : Groups(b, level)) {
        for (const auto& row : SpawnRows(b, triggers, g.slot)) {
            const ParsedCommand& c = *row.second;
            Point at{};
            if (c.args[2].self || ReachOf(c.args[0].i) <= 0.0f || !b.world.PositionOf(c.args[2].i, &at)) continue;
            sent.push_back({g.along, at, ReachOf(c.args[0].i),
                            "slot " + std::to_string(row.first) + "'s type " + std::to_string(c.args[0].i) + " at " +
                                std::to_string(c.args[2].i)});
        }
    }
    ASSERT_FALSE(sent.empty());
    ASSERT_FALSE(b.map.checkpoints.empty());
    const std::vector<Solid> solids = SightStoppers(b.world);  // a wall between hides it from him
    for (int checkpoint : b.map.checkpoints) {
        Point p{};
        ASSERT_TRUE(b.world.PositionOf(checkpoint, &p));
        const float along = way.Along(p);
        for (const Sent& s : sent) {
            if (s.released > along || !InSight(solids, s.at, p)) continue;
            EXPECT_GT(Apart(s.at, p), s.reach) << "checkpoint " << checkpoint << " at " << static_cast<int>(along)
                                               << " along, in reach of " << s.who;
        }
    }
}

// Level 5's scene at the bridge (slot 40) sets the player down a few steps on (on slot 42's
// trigger), its rifleman sent out ahead of him, and the village's riflemen (slots 44 to 46) come
// further on. A fallen player comes back past the scene (not before it, which would play again),
// with every one of them beyond the rifles' reach (a soldier neither fires nor throws at a
// player beyond it), and none of them behind him. Each of the village's waves sends its soldiers
// to spots well ahead of its trigger (one spawned 500 from the player killed him with his first
// round).
TEST(BridgeOfLevel5, AFallenPlayerComesBackPastTheSceneOutOfTheRiflesReach) {
    const Built b = Build(5);
    const Way way{b.layout.route};
    const ParsedScriptFile triggers = CompiledScriptFile(5, SCRIPT_TABLE_TRIGGER);
    auto along = [&](int slot) {
        Point p{};
        EXPECT_TRUE(b.map.triggerOfSlot.count(slot) != 0 && b.world.PositionOf(b.map.triggerOfSlot.at(slot), &p)) << slot;
        return way.Along(p);
    };
    const float scene = along(40), setDown = along(42);
    std::vector<std::pair<std::string, Point>> sent;
    for (int slot : {40, 44, 45, 46}) {
        for (const auto& row : SpawnRows(b, triggers, slot)) {
            const ParsedCommand& c = *row.second;
            Point at{};
            if (c.args[2].self || ReachOf(c.args[0].i) <= 0.0f || !b.world.PositionOf(c.args[2].i, &at)) continue;
            sent.push_back({"slot " + std::to_string(row.first) + "'s soldier at " + std::to_string(c.args[2].i), at});
            if (slot != 40) {
                Point trigger{};
                ASSERT_TRUE(b.world.PositionOf(b.map.triggerOfSlot.at(slot), &trigger));
                EXPECT_GE(Apart(at, trigger), kFirstSeenFrom) << sent.back().first << ", from its trigger";
            }
        }
    }
    ASSERT_GE(sent.size(), 8u);
    float back = -1.0f;
    for (int checkpoint : b.map.checkpoints) {
        Point p{};
        ASSERT_TRUE(b.world.PositionOf(checkpoint, &p));
        const float c = way.Along(p);
        EXPECT_FALSE(c > scene && c < setDown) << "checkpoint " << checkpoint << " on the stretch the scene carries him past, at " << c;
        if (c > setDown && (back < 0.0f || c < back)) back = c;
    }
    ASSERT_GT(back, setDown);
    for (const auto& s : sent) {
        EXPECT_GT(way.Along(s.second), back) << s.first;
        EXPECT_GT(Apart(s.second, way.At(back)), kRiflemensReach) << s.first << ", from the checkpoint at " << back;
    }
}

// Level 5's groups come a short walk apart, so a checkpoint cannot stand beyond the reach of
// every soldier sent out before it; but none of those still ahead of it, not yet met, reaches it
// (a checkpoint 1,900 from one killed the returning player there eighty times). Those behind
// it he has come past. One stands past the bridge's set-down and one every few fields.
TEST(CheckpointsOfLevel5, NoSoldierSentOutBeforeOneStandsAheadOfItWithinTheRiflesReach) {
    const Built b = Build(5);
    const Way way{b.layout.route};
    std::vector<std::pair<float, Point>> sent;  // how far along the trigger sending him, where he stands
    for (const Group& g : Groups(b, 5)) {
        for (int w : g.spawns) {
            Point at{};
            ASSERT_TRUE(b.world.PositionOf(w, &at));
            sent.push_back({g.along, at});
        }
    }
    ASSERT_GE(b.map.checkpoints.size(), 6u);
    float before = 0.0f;
    for (int checkpoint : b.map.checkpoints) {
        Point p{};
        ASSERT_TRUE(b.world.PositionOf(checkpoint, &p));
        const float along = way.Along(p);
        EXPECT_LT(along - before, 16000.0f) << "from the checkpoint before to checkpoint " << checkpoint;
        before = along;
        for (const auto& s : sent) {
            if (s.first > along || way.Along(s.second) <= along) continue;
            EXPECT_GT(Apart(s.second, way.At(along)), kRiflemensReach)
                << "checkpoint " << checkpoint << " at " << static_cast<int>(along) << ", a soldier sent out at "
                << static_cast<int>(s.first) << " standing at " << static_cast<int>(way.Along(s.second));
        }
    }
}

// Boxes of rifle rounds on the way's middle a few steps short of each checkpoint (a fallen player
// comes back beside one) and never further apart than `apartAtMost`.
void ExpectRoundsShortOfEachCheckpoint(int level, float apartAtMost) {
    const float kShortOf = 400.0f, kOnTheWay = 250.0f;
    const Built b = Build(level);
    const Way way{b.layout.route};
    std::vector<float> rounds;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        Point at{};
        float off = 0.0f;
        if (b.world.TemplateOf(index) != TPL_REWARD || !b.world.PositionOf(index, &at)) continue;
        const float along = way.Along(at, &off);
        if (off <= kOnTheWay) rounds.push_back(along);
    }
    std::sort(rounds.begin(), rounds.end());
    ASSERT_FALSE(rounds.empty());
    for (int checkpoint : b.map.checkpoints) {
        Point p{};
        ASSERT_TRUE(b.world.PositionOf(checkpoint, &p));
        const float c = way.Along(p);
        EXPECT_TRUE(std::any_of(rounds.begin(), rounds.end(), [&](float r) { return r < c && r >= c - kShortOf; }))
            << "checkpoint " << checkpoint << " at " << static_cast<int>(c);
    }
    float before = 0.0f;
    for (float r : rounds) {
        EXPECT_LE(r - before, apartAtMost) << "rounds at " << static_cast<int>(r);
        before = r;
    }
}

// Level 5 sends out some hundred soldiers, more than the rounds a player starts with can meet:
// boxes of rifle rounds lie on the way's middle a few steps short of each checkpoint and never
// more than a few fields apart.
TEST(CheckpointsOfLevel5, RifleRoundsLieOnTheWayShortOfEachCheckpointAndEveryFewFields) {
    ExpectRoundsShortOfEachCheckpoint(5, 6000.0f);
}

// Level 5's groups are drawn (and so can be locked on to) from the sandbags across the way's
// middle where each is fought (the first of each, from the last ones beyond his reach before
// him: the others of a file are met one by one as the player goes on), and its haze has not
// hidden them there: the level draws soldiers within a city-block distance of the camera behind
// the player. (Drawn to 3,000, a group 2,500 on and 440 to one side was not drawn there, his
// rifle locked on to no one, and he lay behind the sandbags till it came within its own reach.)
TEST(FightsOfLevel5, EachGroupIsDrawnFromTheSandbagsItIsFoughtFrom) {
    const float kCameraBehind = 400.0f;
    const Built b = Build(5);
    const Way way{b.layout.route};
    int32_t fogEnd = 0, boxes = 0, actors = 0;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        if (b.world.TemplateOf(index) != TPL_LEVEL_SETTINGS) continue;
        ASSERT_TRUE(b.world.IntParamOf(index, 23, &fogEnd) && b.world.IntParamOf(index, 27, &boxes) &&
                    b.world.IntParamOf(index, 28, &actors));
    }
    std::vector<float> covers;  // those across the way's middle (either side of its gap)
    for (const LevelCover& c : CoverRecordsOf(b.world)) {
        float off = 0.0f;
        const float along = way.Along(c.at, &off);
        if (off <= 240.0f) covers.push_back(along);
    }
    int fought = 0;
    for (const Group& g : Groups(b, 5)) {
        // The first of the group (the others of a file stand on beyond him, met as he goes on).
        int w = -1;
        Point at{};
        for (int own : g.own) {
            Point p{};
            ASSERT_TRUE(b.world.PositionOf(own, &p)) << "waypoint " << own;
            if (w < 0 || way.Along(p) < way.Along(at)) {
                w = own;
                at = p;
            }
        }
        if (w < 0) continue;
        float from = -1.0f;
        for (float c : covers)
            if (Apart(way.At(c), at) > kRiflemensReach && c < way.Along(at)) from = std::max(from, c);
        if (from < g.along) continue;  // none between his trigger and him
        ++fought;
        const Point camera = way.At(from - kCameraBehind);
        const float cityBlock = std::fabs(at[0] - camera[0]) + std::fabs(at[1] - camera[1]);
        EXPECT_GE(static_cast<float>(actors), cityBlock) << "slot " << g.slot << "'s soldier at " << w;
        EXPECT_GE(static_cast<float>(boxes), cityBlock) << "slot " << g.slot << "'s soldier at " << w;
        EXPECT_GE(static_cast<float>(fogEnd), Apart(at, camera)) << "slot " << g.slot << "'s soldier at " << w;
    }
    EXPECT_GT(fought, 20);
}

// Level 5's sandbags across the way leave a gap on its track, cover either side of it: a player
// walking the way passes every fight's without going round (going round them took some two
// minutes a run), and nothing else solid stands on the track either.
TEST(FightsOfLevel5, APlayerWalksTheWaysTrackThroughEveryWallOfSandbags) {
    const float kBody = 50.0f;  // either side of the track
    const Built b = Build(5);
    ASSERT_EQ(2u, b.layout.route.size()) << "the way runs straight";
    const Way way{b.layout.route};
    const float length = way.Along(b.layout.route.back());
    int across = 0;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        int32_t kind = -1, yawBits = 0;
        Solid s{};
        if (b.world.TemplateOf(index) != TPL_GEOMETRY || !b.world.IntParamOf(index, 8, &kind) ||
            !b.world.PositionOf(index, &s.at) || !b.world.VectorOf(index, 1, &s.extent) || !b.world.IntParamOf(index, 5, &yawBits))
            continue;
        std::memcpy(&s.yaw, &yawBits, sizeof s.yaw);
        float off = 0.0f;
        way.Along(s.at, &off);
        if (kind == kKindLowCover && off <= 240.0f) ++across;
        for (float side : {-kBody, 0.0f, kBody})
            EXPECT_FALSE(s.Stops(Point{{0.0f, side, 0.0f}}, Point{{length, side, 0.0f}}))
                << "a solid of kind " << kind << " at (" << static_cast<int>(s.at[0]) << ", " << static_cast<int>(s.at[1])
                << ") stands on the track";
    }
    EXPECT_GT(across, 40) << "sandbags either side of the track's gap";
}

// So do level 8's ambushes: the same boxes along its road.
TEST(CheckpointsOfLevel8, RifleRoundsLieOnTheRoadShortOfEachCheckpointAndEveryFewFields) {
    ExpectRoundsShortOfEachCheckpoint(8, 6000.0f);
}

// Level 8's soldiers a trigger sends to the slots of one waypoint come into the player's reach
// one after another: each next one stands beyond his own reach of a player who fights the one
// before from where he first sees him, or, one whose guns outreach the rifle, from as far as his
// rifle's rounds strike (the two rocket men past the third bend, side by side, had both fired at
// him at once, each rocket a fall).
TEST(FightsOfLevel8, TheSoldiersOfOneWaypointsSlotsAreMetOneAtATime) {
    const Built b = Build(8);
    const Way way{b.layout.route};
    const ParsedScriptFile triggers = CompiledScriptFile(8, SCRIPT_TABLE_TRIGGER);
    // Waypoint -> where each of its slots stands.
    std::map<int, std::map<int, Point>> slotsOf;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        int32_t child = 0, parent = -1;
        Point at{};
        if (!b.world.IntParamOf(index, 32, &child) || child == 0 || !b.world.IntParamOf(index, 34, &parent) ||
            !b.world.PositionOf(index, &at))
            continue;
        std::map<int, Point>& slots = slotsOf[parent];
        slots[static_cast<int>(slots.size())] = at;
    }
    int pairs = 0;
    for (const Group& g : Groups(b, 8)) {
        // The waypoint's slots the group's enemies are sent to, with their reach.
        std::map<int, std::map<int, float>> sent;
        for (const auto& row : SpawnRows(b, triggers, g.slot)) {
            const ParsedCommand& c = *row.second;
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || c.args[3].self || ReachOf(c.args[0].i) <= 0.0f) continue;
            sent[c.args[2].i][c.args[3].i] = ReachOf(c.args[0].i);
        }
        for (const auto& w : sent) {
            if (w.second.size() < 2) continue;
            ASSERT_EQ(1u, slotsOf.count(w.first)) << "waypoint " << w.first << " has no slots";
            std::vector<std::pair<float, float>> met;  // along the way, reach
            for (const auto& slot : w.second) {
                ASSERT_EQ(1u, slotsOf[w.first].count(slot.first)) << "waypoint " << w.first << " slot " << slot.first;
                met.push_back({way.Along(slotsOf[w.first][slot.first]), slot.second});
            }
            std::sort(met.begin(), met.end());
            for (size_t k = 1; k < met.size(); ++k, ++pairs) {
                const float foughtFrom = met[k - 1].second > kRiflemensReach ? kRiflesFarReach : kFirstSeenFrom;
                EXPECT_GT(met[k].first - (met[k - 1].first - foughtFrom), met[k].second)
                    << "slot " << g.slot << "'s soldiers at waypoint " << w.first << ": the one " << k << " behind";
            }
        }
    }
    EXPECT_GT(pairs, 0) << "the rocket men past the third bend";
}

// Level 8's ambushes: each group's first rifleman waits 1,400 on past the bend of the road that
// hides him, and a player coming round it met him in the open. A cover stands across the road's
// middle where the player first has each rifleman before him: within kMetFrom of him along the
// road and beyond close range. (The groups launcher men lead, met from beyond reach, are a case
// of their own.)
TEST(FightsOfLevel8, EachRiflemanIsMetFromACoverAcrossTheRoad) {
    const float kMetFrom = 1600.0f;
    const Built b = Build(8);
    const Way way{b.layout.route};
    const ParsedScriptFile triggers = CompiledScriptFile(8, SCRIPT_TABLE_TRIGGER);
    std::vector<LevelCover> covers = CoverRecordsOf(b.world);
    for (LevelCover& c : covers) c.along = way.Along(c.at);
    int soldiers = 0;
    for (const Group& g : Groups(b, 8)) {
        bool ledByLaunchers = false;
        for (const auto& row : SpawnRows(b, triggers, g.slot)) {
            const float reach = ReachOf(row.second->args[0].i);
            ledByLaunchers = ledByLaunchers || (!row.second->args[2].self && reach > kRiflemensReach && reach < kRiflesFarReach);
        }
        if (ledByLaunchers) continue;
        for (int w : g.own) {
            Point at{};
            ASSERT_TRUE(b.world.PositionOf(w, &at)) << "waypoint " << w;
            const float along = way.Along(at);
            ++soldiers;
            EXPECT_TRUE(std::any_of(covers.begin(), covers.end(), [&](const LevelCover& c) {
                return c.along >= along - kMetFrom && c.along <= along - kCloseRange && BeforeItsFace(c, way.At(c.along));
            })) << "slot " << g.slot << "'s soldier at waypoint " << w << ", " << static_cast<int>(along) << " along";
        }
    }
    EXPECT_GT(soldiers, 0);
}

// Level 8's launcher men: one rocket kills a player from full life, and its blast reaches him
// wherever it strikes near him (behind a cover too), so they are fought from beyond their reach,
// where the rifle's rounds still strike them. A group they lead stands along the road past them
// in sight from afar, and walking on along the road a player first sees each of its soldiers
// from beyond that soldier's reach (the first launcher man killed him at every bend he came
// round, 1,400 from him; round a barrier short of a machine-pistol man he met him face to face);
// and no barrier across the road within the rifle's far reach short of one hides him or stops
// its rounds (the player walked round it into the soldier's reach); and the rockets a launcher
// man fires with no one in his sights, straight along the way he faces to the end of their
// reach, burst beside the road, beyond their blast's reach of its middle (one behind the first
// burst there, again and again).
TEST(FightsOfLevel8, GroupsItsLaunchersLeadAreFirstSeenBeyondTheirReachTheirBlindRocketsBesideTheRoad) {
    const float kBlastClear = 450.0f;
    const Built b = Build(8);
    const Way way{b.layout.route};
    const std::vector<Solid> solids = SightStoppers(b.world);
    std::vector<LevelCover> covers = CoverRecordsOf(b.world);
    for (LevelCover& c : covers) c.along = way.Along(c.at);
    const ParsedScriptFile triggers = CompiledScriptFile(8, SCRIPT_TABLE_TRIGGER);
    int launchers = 0, led = 0;
    for (const Group& g : Groups(b, 8)) {
        std::map<int, float> reachOf;  // its own waypoints -> the farthest reach sent there
        for (const auto& row : SpawnRows(b, triggers, g.slot)) {
            const int w = row.second->args[2].i;
            if (!row.second->args[2].self && std::find(g.own.begin(), g.own.end(), w) != g.own.end())
                reachOf[w] = std::max(reachOf[w], ReachOf(row.second->args[0].i));
        }
        auto launcher = [](float reach) { return reach > kRiflemensReach && reach < kRiflesFarReach; };
        if (std::none_of(reachOf.begin(), reachOf.end(), [&](const std::pair<const int, float>& o) { return launcher(o.second); }))
            continue;
        float lastLauncher = 0.0f;
        for (const auto& own : reachOf) {
            Point at{};
            ASSERT_TRUE(b.world.PositionOf(own.first, &at));
            if (launcher(own.second)) lastLauncher = std::max(lastLauncher, way.Along(at));
        }
        for (const auto& own : reachOf) {
            const float reach = own.second;
            if (reach >= kRiflesFarReach) continue;  // the tank, walled off (the case below)
            Point at{};
            ASSERT_TRUE(b.world.PositionOf(own.first, &at));
            SCOPED_TRACE("slot " + std::to_string(g.slot) + "'s soldier at waypoint " + std::to_string(own.first));
            ++led;
            float seenFrom = -1.0f;
            for (float along = g.along; along <= way.Along(at) && seenFrom < 0.0f; along += kStep)
                if (InSight(solids, way.At(along), at)) seenFrom = Apart(way.At(along), at);
            EXPECT_GT(seenFrom, reach) << "first seen from " << seenFrom;
            const float along = way.Along(at);
            for (const LevelCover& c : covers)
                EXPECT_FALSE(c.along >= along - kRiflesFarReach && c.along <= along && BeforeItsFace(c, way.At(c.along)))
                    << "a cover across the road " << static_cast<int>(along - c.along) << " short of him";
            if (!launcher(reach)) {
                EXPECT_GT(way.Along(at), lastLauncher) << "before a launcher man";
                continue;
            }
            ++launchers;
            int32_t yawBits = 0;
            ASSERT_TRUE(b.world.IntParamOf(own.first, 30, &yawBits));
            float yaw = 0.0f;
            std::memcpy(&yaw, &yawBits, sizeof yaw);
            const Point burst{{at[0] + reach * std::cos(yaw * 0.0174532925f), at[1] + reach * std::sin(yaw * 0.0174532925f), 0.0f}};
            float off = 0.0f;
            way.Along(burst, &off);
            EXPECT_GE(off, kBlastClear) << "his blind rockets burst " << off << " off the road";
        }
    }
    EXPECT_GE(launchers, 7);
    EXPECT_GT(led, launchers);
}

// Guns that outreach the rifle, walled off: level 8's tank (no round of the player's rifle hurts
// it), and on level 5 past the bridge its tank and its launcher men (one rocket kills from full
// life, and the first of them shot the player down behind the sandbags of the last fight 1.4 s
// after he came in sight). Each stands where a wall hides from its gun the whole of the way's
// track within its reach.
TEST(FightsOnTheWay, TheGunsThatOutreachTheRifleSeeNoneOfTheWay) {
    struct Case {
        int level;
        float trackHalf;          // the track's half width
        std::set<int> types;      // the unit types walled off
        int atLeast;              // spots of them
    } const cases[] = {{8, 320.0f, {6, 8}, 1}, {5, 240.0f, {1, 6}, 4}};
    const float kAcrossStep = 160.0f, kAlongStep = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        const Built b = Build(c.level);
        const Way way{b.layout.route};
        const std::vector<Solid> solids = SightStoppers(b.world);
        const ParsedScriptFile triggers = CompiledScriptFile(c.level, SCRIPT_TABLE_TRIGGER);
        // (Level 5's opening tank stands far up the road, beyond the haze, and is gone when the
        // scene ends.)
        const float from = c.level == 5 ? 10000.0f : 0.0f;
        int spots = 0;
        for (const ParsedScript& script : triggers.scripts) {
            if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
            for (const ParsedCommand& cmd : script.commands) {
                if (cmd.id != SCRIPT_CMD_SpawnUnits || cmd.args[2].self || c.types.count(cmd.args[0].i) == 0) continue;
                Point at{};
                ASSERT_TRUE(b.world.PositionOf(cmd.args[2].i, &at));
                const float reach = ReachOf(cmd.args[0].i), along0 = way.Along(at);
                if (along0 < from) continue;
                ++spots;
                std::string seen;
                for (float along = std::max(0.0f, along0 - reach); along <= along0 + reach; along += kAlongStep) {
                    for (float across = -c.trackHalf; across <= c.trackHalf; across += kAcrossStep) {
                        const Point p = WayPoint(b.layout.route, along, across);
                        if (Apart(p, at) <= reach && InSight(solids, at, p) && seen.empty())
                            seen = std::to_string(static_cast<int>(p[0])) + "," + std::to_string(static_cast<int>(p[1]));
                    }
                }
                EXPECT_EQ("", seen) << "the unit of type " << cmd.args[0].i << " at waypoint " << cmd.args[2].i
                                    << " sees the way at";
            }
        }
        EXPECT_GE(spots, c.atLeast);
    }
}

// Level 7's groups are met one soldier at a time: a few steps short of where each soldier's guns
// first reach the way, a cover stands across its middle (behind it the player is beyond his
// reach, and his own rifle still reaches him); and a player fighting a soldier from as near as
// close range still stands beyond the reach of the next one of his group along the way (at 1,000
// apart the rifleman at the first bend and the machine-pistol man behind him reached the player
// together, and their fire killed him there again and again).
TEST(LevelSevenFights, EachSoldierIsMetAloneFromACoverJustBeyondHisGunsReach) {
    const float kShortOfTheReach = 250.0f, kClearOfTheStart = 300.0f;
    const Built b = Build(7);
    const Way way{b.layout.route};
    std::vector<LevelCover> covers = CoverRecordsOf(b.world);
    for (LevelCover& c : covers) c.along = way.Along(c.at);
    // Whether the way's middle runs through the cover's face.
    auto across = [&](const LevelCover& c) { return BeforeItsFace(c, way.At(c.along)); };
    // The half-track (and the gunner it carries) is no rifleman: its cover stands beyond its own
    // gun's reach (the case below).
    const int kHalftrack = 7;
    const ParsedScriptFile triggers = CompiledScriptFile(7, SCRIPT_TABLE_TRIGGER);
    int soldiers = 0;
    for (const Group& g : Groups(b, 7)) {
        std::set<int> vehicles;
        for (const auto& row : SpawnRows(b, triggers, g.slot))
            if (row.second->args[0].i == kHalftrack && !row.second->args[2].self) vehicles.insert(row.second->args[2].i);
        std::vector<Point> own;
        for (int w : g.own) {
            if (vehicles.count(w) != 0) continue;
            Point at{};
            ASSERT_TRUE(b.world.PositionOf(w, &at)) << "waypoint " << w;
            own.push_back(at);
        }
        std::sort(own.begin(), own.end(), [&](const Point& p, const Point& q) { return way.Along(p) < way.Along(q); });
        for (size_t k = 0; k < own.size(); ++k) {
            SCOPED_TRACE("slot " + std::to_string(g.slot) + "'s soldier at (" + std::to_string(static_cast<int>(own[k][0])) +
                         ", " + std::to_string(static_cast<int>(own[k][1])) + ")");
            float off = 0.0f;
            const float along = way.Along(own[k], &off);
            const float reached = along - std::sqrt(kRiflemensReach * kRiflemensReach - off * off);
            if (reached > kClearOfTheStart) {
                ++soldiers;
                EXPECT_TRUE(std::any_of(covers.begin(), covers.end(), [&](const LevelCover& c) {
                    return c.along >= reached - kShortOfTheReach && c.along <= reached && across(c);
                })) << "no cover across the way's middle a few steps short of where his guns first reach it, "
                   << static_cast<int>(reached) << " along";
            }
            if (k + 1 < own.size()) {
                const Point fighting = way.At(along - kCloseRange);
                EXPECT_GT(Apart(fighting, own[k + 1]), kRiflemensReach)
                    << "the next soldier reaches a player fighting this one from " << static_cast<int>(kCloseRange);
            }
        }
    }
    EXPECT_GT(soldiers, 0);
}

// Level 7's groups are each hidden by the block of houses their street's bend goes round, till
// the player comes round its corner: the group's first soldier stands beyond his reach of that
// corner, and the player meets him from beyond it (1,400 past the bend, some 1,450 from the
// corner, a machine-pistol man first showed within his reach there and killed the player before
// his rifle found him, a death at nearly every bend).
TEST(LevelSevenFights, EachGroupsFirstSoldierStandsBeyondHisReachOfTheCornerHeIsMetRound) {
    const Built b = Build(7);
    const Way way{b.layout.route};
    const int kHalftrack = 7;
    const ParsedScriptFile triggers = CompiledScriptFile(7, SCRIPT_TABLE_TRIGGER);
    int groups = 0;
    for (const Group& g : Groups(b, 7)) {
        std::set<int> vehicles;
        for (const auto& row : SpawnRows(b, triggers, g.slot))
            if (row.second->args[0].i == kHalftrack && !row.second->args[2].self) vehicles.insert(row.second->args[2].i);
        Point first{};
        float firstAlong = -1.0f;
        for (int w : g.own) {
            Point at{};
            if (vehicles.count(w) != 0 || !b.world.PositionOf(w, &at)) continue;
            const float along = way.Along(at);
            if (firstAlong < 0.0f || along < firstAlong) {
                firstAlong = along;
                first = at;
            }
        }
        if (firstAlong < 0.0f) continue;
        // The corner: the last point of the way at or before him (where the bend before him ends).
        const Point corner = RoutePointAtOrBefore(b.layout.route, firstAlong);
        ++groups;
        EXPECT_GT(Apart(corner, first), kRiflemensReach)
            << "slot " << g.slot << "'s first soldier at (" << static_cast<int>(first[0]) << ", " << static_cast<int>(first[1])
            << "), the corner at (" << static_cast<int>(corner[0]) << ", " << static_cast<int>(corner[1]) << ")";
    }
    EXPECT_GT(groups, 5);
}

// The town's half-tracks (levels 6 and 7) as their scripts send them out with a gunner seated
// on each (one without a gunner does not fire): the slot that sends each, its waypoint and where
// it stands.
struct TownHalftrack {
    int slot;
    int waypoint;
    Point at;
};
std::vector<TownHalftrack> HalftracksOf(const Built& b, int level) {
    const int kHalftrack = 7;
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    std::set<int> manned;
    for (const ParsedScript& script : triggers.scripts)
        for (const ParsedCommand& c : script.commands)
            if (c.id == SCRIPT_CMD_SpawnSoldierOnHalftruck && !c.args[0].self) manned.insert(c.args[0].i);
    std::vector<TownHalftrack> found;
    for (const Group& g : Groups(b, level)) {
        for (const auto& row : SpawnRows(b, triggers, g.slot)) {
            const ParsedCommand& c = *row.second;
            Point at{};
            if (c.args[0].i == kHalftrack && !c.args[2].self && manned.count(c.args[2].i) != 0 &&
                b.world.PositionOf(c.args[2].i, &at))
                found.push_back({g.slot, c.args[2].i, at});
        }
    }
    return found;
}

class TownHalftracks : public ::testing::TestWithParam<int> {};

// A town's half-track (its gunner's machine gun reaches some 3,500, a rifle's and a half) stands
// beyond that reach of the bend before it, so that its gun does not find the player as he rounds
// the block of houses, and a cover stands across the way's middle a few steps beyond its reach.
// (Level 6's skip sent its out to the far end of the street past the scene, 1,000 past the last
// rifleman there: its gunner killed the player fighting them from 3,400 off.)
TEST_P(TownHalftracks, TheGunDoesNotReachThePlayerRoundingTheBendBeforeIt) {
    const float kItsReach = 3500.0f, kCoverBeyond = 300.0f, kMiddle = 60.0f;
    const Built b = Build(GetParam());
    const Way way{b.layout.route};
    int halftracks = 0;
    for (const TownHalftrack& h : HalftracksOf(b, GetParam())) {
        const Point& at = h.at;
        ++halftracks;
        // The bend it stands past: the first point of the leg it stands by.
        const float along = way.Along(at);
        const Point bend = RoutePointAtOrBefore(b.layout.route, along);
        EXPECT_GT(Apart(bend, at), kItsReach) << "slot " << h.slot << "'s half-track at " << h.waypoint;
        bool covered = false;
        for (int index = 0; index < b.world.RecordCount(); ++index) {
            int32_t kind = -1;
            Point cover{};
            float off = 0.0f;
            if (b.world.TemplateOf(index) != TPL_GEOMETRY || !b.world.IntParamOf(index, 8, &kind) ||
                (kind != kKindHighCover && kind != kKindLowCover) || !b.world.PositionOf(index, &cover))
                continue;
            way.Along(cover, &off);
            const float from = Apart(cover, at);
            covered = covered || (off <= kMiddle && from > kItsReach && from <= kItsReach + kCoverBeyond);
        }
        EXPECT_TRUE(covered) << "no cover across the way a few steps beyond the reach of slot " << h.slot
                             << "'s half-track";
    }
    EXPECT_GT(halftracks, 0);
}

// Whether the segment from a to b on the ground crosses a solid of the level at least `tall`
// high (a cover, a house, a wall: its box turned by its yaw).
bool CrossesASolid(const LevelBuilder& world, const Point& a, const Point& b, float tall) {
    for (int index = 0; index < world.RecordCount(); ++index) {
        Point at{}, extent{};
        int32_t yawBits = 0;
        if (world.TemplateOf(index) != TPL_GEOMETRY || !world.PositionOf(index, &at) || !world.VectorOf(index, 1, &extent) ||
            !world.IntParamOf(index, 5, &yawBits) || extent[2] < tall)
            continue;
        float yaw = 0.0f;
        std::memcpy(&yaw, &yawBits, sizeof yaw);
        // The segment in the box's own frame, clipped to its rectangle.
        const float c = std::cos(yaw * 0.0174532925f), s = std::sin(yaw * 0.0174532925f);
        auto local = [&](const Point& p) {
            const float dx = p[0] - at[0], dy = p[1] - at[1];
            return std::array<float, 2>{{dx * c + dy * s, -dx * s + dy * c}};
        };
        const std::array<float, 2> p = local(a), q = local(b);
        float t0 = 0.0f, t1 = 1.0f;
        bool out = false;
        for (int k = 0; k < 2 && !out; ++k) {
            const float half = extent[k] / 2.0f, d = q[k] - p[k];
            if (std::fabs(d) < 1e-6f) {
                out = std::fabs(p[k]) > half;
                continue;
            }
            float u = (-half - p[k]) / d, v = (half - p[k]) / d;
            if (u > v) std::swap(u, v);
            t0 = std::max(t0, u);
            t1 = std::min(t1, v);
            out = t0 > t1;
        }
        if (!out) return true;
    }
    return false;
}

// A town's half-track is in sight of a player past its cover wherever he stands across the
// street, till he comes within its gun's reach (level 7's, 300 off the street's middle: the
// barriers across the street before the riflemen further on hid it from him but near the
// middle, and he first saw its gunner from within that reach, killed there before his rifle
// found him).
TEST_P(TownHalftracks, InSightAcrossTheStreetFromItsCoverToItsGunsReach) {
    const float kItsReach = 3500.0f, kEyes = 150.0f, kStreetHalf = 300.0f;
    const Built b = Build(GetParam());
    const Way way{b.layout.route};
    int halftracks = 0;
    for (const TownHalftrack& h : HalftracksOf(b, GetParam())) {
        const Point& at = h.at;
        ++halftracks;
        // Its cover: the last cover across the way's middle out of its reach before it.
        const float along = way.Along(at);
        float cover = -1.0f;
        for (const LevelCover& k : CoverRecordsOf(b.world)) {
            float off = 0.0f;
            const float a = way.Along(k.at, &off);
            if (a < along && off <= 60.0f && Apart(k.at, at) > kItsReach) cover = std::max(cover, a);
        }
        ASSERT_GT(cover, 0.0f) << "slot " << h.slot << "'s half-track has no cover before it";
        int hidden = 0, points = 0;
        for (float on = cover + 50.0f; Apart(way.At(on), at) > kItsReach - kStreetHalf; on += 50.0f) {
            const Point middle = way.At(on), ahead = way.At(on + 1.0f);
            const float dx = ahead[0] - middle[0], dy = ahead[1] - middle[1], len = std::hypot(dx, dy);
            for (float across = -kStreetHalf; across <= kStreetHalf; across += 50.0f) {
                const Point from{{middle[0] - dy / len * across, middle[1] + dx / len * across, 0.0f}};
                if (Apart(from, at) <= kItsReach) continue;
                ++points;
                if (CrossesASolid(b.world, from, at, kEyes)) ++hidden;
            }
        }
        EXPECT_GT(points, 0);
        EXPECT_EQ(0, hidden) << "slot " << h.slot << "'s half-track hidden from " << hidden << " of " << points
                             << " points of the street between its cover and its gun's reach";
    }
    EXPECT_GT(halftracks, 0);
}

// The town's enemies are drawn wherever the farthest-reaching gun among them reaches the player
// (the half-track's, some 3,500): the level draws soldiers and vehicles within a city-block
// distance of the camera, which stands behind him, and that distance covers the gun's reach on
// a bearing across the streets' grid too; its fog ends beyond that reach as well. (At 3,000 and
// a fog ending at 3,200 the half-track's gun killed the player from where he was shown nothing,
// and his rifle locks on to no one who is not drawn.)
TEST_P(TownHalftracks, EnemiesAreDrawnWhereverTheGunReachesThePlayer) {
    const float kItsReach = 3500.0f, kCameraBehind = 400.0f;
    const Built b = Build(GetParam());
    int settings = 0;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        if (b.world.TemplateOf(index) != TPL_LEVEL_SETTINGS) continue;
        ++settings;
        int32_t fogEnd = 0, farPlane = 0, boxes = 0, actors = 0;
        ASSERT_TRUE(b.world.IntParamOf(index, 23, &fogEnd) && b.world.IntParamOf(index, 26, &farPlane) &&
                    b.world.IntParamOf(index, 27, &boxes) && b.world.IntParamOf(index, 28, &actors));
        const float cityBlock = kItsReach * std::sqrt(2.0f) + kCameraBehind;
        EXPECT_GE(static_cast<float>(actors), cityBlock) << "soldiers and vehicles drawn";
        EXPECT_GE(static_cast<float>(boxes), cityBlock) << "the covers and solids between them drawn";
        EXPECT_GE(static_cast<float>(farPlane), kItsReach + kCameraBehind);
        EXPECT_GE(static_cast<float>(fogEnd), kItsReach + kCameraBehind) << "not lost in the fog";
    }
    EXPECT_EQ(1, settings);
}

// A town's scripted blasts that kill (100 or more at their middle) go off beyond their reach of
// the streets the player walks, once he has walked on from the trigger that set them off (after a
// delay): the light tank's group's, 900 and felt 1,000 about twenty seconds on, had its place by
// the way at the corner he fights that group round, where it found him (on either level some ten
// deaths a run). One that goes off as its trigger fires finds him there, beyond its reach.
TEST_P(TownHalftracks, DeadlyBlastsGoOffBeyondTheirReachOfThePlayer) {
    const float kLethal = 100.0f, kStreetHalf = 300.0f;
    const int level = GetParam();
    const Built b = Build(level);
    const Way way{b.layout.route};
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    int blasts = 0;
    for (const ParsedScript& script : triggers.scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        const auto trigger = b.map.triggerOfSlot.find(script.slot);
        Point from{};
        const bool onItsTrigger = trigger != b.map.triggerOfSlot.end() && b.world.PositionOf(trigger->second, &from);
        bool delayed = false;
        for (const ParsedCommand& c : script.commands) {
            delayed = delayed || c.id == SCRIPT_CMD_Delay;
            if (c.id != SCRIPT_CMD_Explosion || c.args.size() < 8 || c.args[1].self || c.args[1].i < 0 ||
                static_cast<float>(c.args[6].i) < kLethal)
                continue;
            Point at{};
            ASSERT_TRUE(b.world.PositionOf(c.args[1].i, &at)) << "the blast's place " << c.args[1].i;
            at[0] += static_cast<float>(c.args[2].i);
            at[1] += static_cast<float>(c.args[3].i);
            ++blasts;
            float off = 0.0f;
            way.Along(at, &off);
            const float reach = static_cast<float>(c.args[7].i);
            if (delayed || !onItsTrigger)
                EXPECT_GT(off, reach + kStreetHalf) << "slot " << script.slot << "'s blast at " << c.args[1].i;
            else
                EXPECT_GT(Apart(at, from), reach) << "slot " << script.slot << "'s blast at " << c.args[1].i;
        }
    }
    EXPECT_GT(blasts, 0);
}

// Level 6's heavy tanks of the timed battle past the tenth checkpoint (slot 135): no round of the
// player's on foot hurts one, and no complete script ends the first; each stands out of sight of
// every step of the way and of the street either side of its middle (by the way, the first
// killed the player from 900 off, twenty times a run).
TEST(LevelSixFights, TheBattlesTanksSeeNoStepOfTheWay) {
    const int kBattle = 135, kHeavyTank = 6;
    const float kEyes = 150.0f, kStreetHalf = 300.0f, kFarthest = 6000.0f;
    const Built b = Build(6);
    const Way way{b.layout.route};
    const ParsedScriptFile triggers = CompiledScriptFile(6, SCRIPT_TABLE_TRIGGER);
    int tanks = 0;
    for (const auto& row : SpawnRows(b, triggers, kBattle)) {
        const ParsedCommand& c = *row.second;
        Point at{};
        if (c.args[0].i != kHeavyTank || c.args[2].self || !b.world.PositionOf(c.args[2].i, &at)) continue;
        ++tanks;
        int seen = 0, points = 0;
        float first = -1.0f;
        const float along = way.Along(at);
        for (float on = std::max(0.0f, along - kFarthest); on <= along + kFarthest; on += 50.0f) {
            const Point middle = way.At(on), ahead = way.At(on + 1.0f);
            const float dx = ahead[0] - middle[0], dy = ahead[1] - middle[1], len = std::hypot(dx, dy);
            if (len <= 0.0f) continue;
            for (float across = -kStreetHalf; across <= kStreetHalf; across += 100.0f) {
                const Point from{{middle[0] - dy / len * across, middle[1] + dx / len * across, 0.0f}};
                if (Apart(from, at) > kFarthest) continue;
                ++points;
                if (!CrossesASolid(b.world, from, at, kEyes)) {
                    if (seen++ == 0) first = on;
                }
            }
        }
        EXPECT_GT(points, 0);
        EXPECT_EQ(0, seen) << "the tank at " << c.args[2].i << " sees " << seen << " of " << points
                           << " points of the street, the first " << static_cast<int>(first) << " along";
    }
    EXPECT_EQ(2, tanks);
}

INSTANTIATE_TEST_SUITE_P(Town, TownHalftracks, ::testing::Values(6, 7),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// Level 6's spots that several scripts send soldiers to and that have posts (the start three
// and a trigger a fourth; a scene one and its skip two more; a scene one and its skip another;
// the pair of triggers near the end one each):
// every soldier sent there walks on to a post of his own, and a player fighting one of them from where he first sees him stands beyond the reach of
// the next one's post (the one a script sent on his own had stayed on the spot beside the first
// post's, and at 400 apart two or three of them fired on the player together: some twenty
// deaths a run at each spot).
TEST(LevelSixFights, EverySoldierSentToASpotIsMetAtAPostOfHisOwnOneAtATime) {
    const Built b = Build(6);
    const Way way{b.layout.route};
    const ParsedScriptFile triggers = CompiledScriptFile(6, SCRIPT_TABLE_TRIGGER);
    // Spot -> the enemy foot soldiers the complete scripts send there, and how many scripts do.
    std::map<int, int> sent, senders;
    for (const ParsedScript& script : triggers.scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        std::set<int> spots;
        for (const ParsedCommand& c : script.commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || c.args[2].i < 0 || ReachOf(c.args[0].i) <= 0.0f ||
                c.args[0].i == 6 || c.args[0].i == 8)
                continue;
            sent[c.args[2].i] += c.args[1].i;
            spots.insert(c.args[2].i);
        }
        for (int w : spots) ++senders[w];
    }
    // Post waypoint -> where each of its slots stands.
    std::map<int, std::vector<Point>> postsOf;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        int32_t child = 0, parent = -1;
        Point at{};
        if (b.world.IntParamOf(index, 32, &child) && child != 0 && b.world.IntParamOf(index, 34, &parent) &&
            b.world.PositionOf(index, &at))
            postsOf[parent].push_back(at);
    }
    int spots = 0;
    std::string checked;
    for (const auto& w : sent) {
        const auto post = b.map.posts.find(w.first);
        if (w.second < 2 || senders[w.first] < 2 || post == b.map.posts.end()) continue;
        ++spots;
        checked += " " + std::to_string(w.first);
        SCOPED_TRACE("spot " + std::to_string(w.first) + ", " + std::to_string(w.second) + " soldiers");
        std::vector<Point> at = postsOf[post->second];
        ASSERT_GE(at.size(), static_cast<size_t>(w.second)) << "a soldier without a post of his own";
        std::sort(at.begin(), at.end(), [&](const Point& p, const Point& q) { return way.Along(p) < way.Along(q); });
        for (size_t k = 0; k + 1 < at.size(); ++k) {
            const Point fighting = way.At(way.Along(at[k]) - kFirstSeenFrom);
            EXPECT_GE(Apart(fighting, at[k + 1]), kRiflemensReach) << "post " << k + 1 << " reaches a player fighting post " << k;
        }
    }
    EXPECT_EQ(4, spots) << "spots with posts:" << checked;
}

// Level 6's low sandbags across the street leave a gap a player walks through at either end,
// whichever way it is measured: one just past a bend left some 90 units straight across to the
// corner of the block of houses the street went round, and a player going round it was held
// there for minutes; another left 160 straight across but 100 slantwise to the block's corner,
// and a player coming round the corner met the wall and the corner as one solid and went round
// the block instead, back down the street he came by.
TEST(LevelSixFights, APlayerWalksPastEitherEndOfEverySandbagWall) {
    const float kGap = 150.0f, kStepOut = 10.0f;
    const Built b = Build(6);
    const std::vector<Solid> solids = SightStoppers(b.world);
    auto inASolid = [&](const Point& own, float x, float y) {
        return std::any_of(solids.begin(), solids.end(), [&](const Solid& s) {
            if (s.at == own) return false;
            const float r = s.yaw * 0.0174532925f, dx = x - s.at[0], dy = y - s.at[1];
            return std::fabs(dx * std::cos(r) + dy * std::sin(r)) <= s.extent[0] / 2.0f &&
                   std::fabs(-dx * std::sin(r) + dy * std::cos(r)) <= s.extent[1] / 2.0f;
        });
    };
    int walls = 0;
    for (const LevelCover& c : CoverRecordsOf(b.world)) {
        const float r = c.yaw * 0.0174532925f;
        ++walls;
        for (float side : {-1.0f, 1.0f}) {
            const float endX = c.at[0] + std::cos(r) * side * c.halfFace, endY = c.at[1] + std::sin(r) * side * c.halfFace;
            bool narrow = false;
            for (float out = kStepOut; out <= kGap && !narrow; out += kStepOut)
                for (float turn = 0.0f; turn < 360.0f && !narrow; turn += 15.0f)
                    narrow = inASolid(c.at, endX + std::cos(turn * 0.0174532925f) * out, endY + std::sin(turn * 0.0174532925f) * out);
            EXPECT_FALSE(narrow) << "the wall at (" << static_cast<int>(c.at[0]) << ", " << static_cast<int>(c.at[1])
                                 << ") leaves less than " << kGap << " to a solid at one end";
        }
    }
    EXPECT_GT(walls, 10);
}

// The ground behind the houses of a street opens on round each bend's block of houses, along
// the ground's edge: the block's far corners stood 30 and 160 from it, and the ground behind the
// street before was a pocket closed on three sides, which a player going round the block the
// wrong way came into and left only the way he came (some 150 s a time).
TEST(LevelSixFights, EachBendsBlockLeavesALaneToTheGroundsEdge) {
    const float kLane = 200.0f, kStep = 10.0f;
    const Built b = Build(6);
    const Way way{b.layout.route};
    int blocks = 0;
    for (const CollisionSpec& c : b.layout.solids) {
        // The blocks: along a bend's slant, longer than any house.
        if (c.kind != kKindObstacle || c.box.extent[0] < 1000.0f || std::fmod(std::fabs(c.box.yaw), 90.0f) < 1.0f) continue;
        ++blocks;
        const float r = c.box.yaw * 0.0174532925f, ux = std::cos(r), uy = std::sin(r);
        float farthest = 0.0f;  // the corner farthest off the way
        Point corner{};
        for (float a : {-0.5f, 0.5f})
            for (float d : {-0.5f, 0.5f}) {
                const Point p{{c.box.pos[0] + ux * a * c.box.extent[0] - uy * d * c.box.extent[1],
                               c.box.pos[1] + uy * a * c.box.extent[0] + ux * d * c.box.extent[1], 0.0f}};
                float off = 0.0f;
                way.Along(p, &off);
                if (off > farthest) {
                    farthest = off;
                    corner = p;
                }
            }
        // Out from that corner, away from the way (the streets run on along x), to the edge.
        const Point on = way.At(way.Along(corner));
        const float outward = corner[1] >= on[1] ? 1.0f : -1.0f;
        float lane = 0.0f;
        while (b.world.GroundUnder(corner[0], corner[1] + outward * (lane + kStep))) lane += kStep;
        EXPECT_GE(lane, kLane) << "the block at (" << static_cast<int>(c.box.pos[0]) << ", " << static_cast<int>(c.box.pos[1])
                               << ") leaves " << static_cast<int>(lane) << " to the ground's edge";
    }
    EXPECT_GT(blocks, 10);
}

// No garden wall of the town reaches out of the block of houses a bend goes round: the one
// beside each upward bend's end stood with one end inside the block and 270 out of its corner,
// 340 off the street the bend takes, and with the block's end it closed a notch on three sides
// that a player coming round the corner walked into (some 90 s before he found the street).
TEST(LevelSixFights, NoWallReachesOutOfABendsBlock) {
    const Built b = Build(6);
    auto inside = [](const CollisionSpec& c, float x, float y) {
        const float r = c.box.yaw * 0.0174532925f, dx = x - c.box.pos[0], dy = y - c.box.pos[1];
        return std::fabs(dx * std::cos(r) + dy * std::sin(r)) <= c.box.extent[0] / 2.0f &&
               std::fabs(-dx * std::sin(r) + dy * std::cos(r)) <= c.box.extent[1] / 2.0f;
    };
    int blocks = 0;
    for (const CollisionSpec& block : b.layout.solids) {
        if (block.kind != kKindObstacle || block.box.extent[0] < 1000.0f || std::fmod(std::fabs(block.box.yaw), 90.0f) < 1.0f)
            continue;
        ++blocks;
        for (const CollisionSpec& wall : b.layout.solids) {
            if (&wall == &block || wall.box.extent[1] > 50.0f) continue;  // the thin ones: garden walls
            const float r = wall.box.yaw * 0.0174532925f, half = wall.box.extent[0] / 2.0f;
            int in = 0;
            for (float on : {-half, half}) in += inside(block, wall.box.pos[0] + std::cos(r) * on, wall.box.pos[1] + std::sin(r) * on);
            EXPECT_NE(1, in) << "the wall at (" << static_cast<int>(wall.box.pos[0]) << ", " << static_cast<int>(wall.box.pos[1])
                             << ") reaches out of the block at (" << static_cast<int>(block.box.pos[0]) << ", "
                             << static_cast<int>(block.box.pos[1]) << ")";
        }
    }
    EXPECT_GT(blocks, 10);
}

INSTANTIATE_TEST_SUITE_P(WayLevels, CheckpointsOnTheWay, ::testing::Values(8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(WayLevels, FightsOnTheWay, ::testing::Values(6, 7, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
