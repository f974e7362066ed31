// The fights of the farmland levels as the sample data lays them out, read from the level
// records alone (no one plays them): each group an enemy trigger sends stands ahead on the way,
// out of reach of the trigger that sends it, with a cover to crouch behind between the two, and
// the next group comes only once the player has walked past it; the objective arrow points on
// along the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/entities/EntityTemplates.h"
#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/levels/Levels.h"
#include "tools/datakit/layout/ScriptWorld.h"

namespace {

using namespace datakit::sample;
using Point = std::array<float, 3>;

// How far off a soldier is drawn (the levels' 3,000 units for their people, from the camera a
// few steps behind the player), and the objective arrow's reach.
const float kSeenFrom = 2800.0f;
const float kArrowReach = 10000.0f;
// The parameter of a collision record that holds its kind; the level settings' pool of the
// enemy riflemen.
const int kCollisionKindParam = 8;
const int kRiflemenPool = 1;

struct Built {
    ScriptWorldLayout layout;
    ScriptWorldMap map;
    LevelBuilder world{0};
};

const Built& Level(int level) {
    static std::map<int, Built> s_built;
    auto found = s_built.find(level);
    if (found == s_built.end()) {
        Built b;
        b.layout = SampleScriptLevelLayout(level);
        b.world = BuildRouteWorld(level, b.layout, &b.map);
        found = s_built.emplace(level, std::move(b)).first;
    }
    return found->second;
}

// How far along the route the point nearest (x, y) lies, and how far off it (x, y) stands.
float Along(const std::vector<Point>& route, float x, float y, float* off) {
    float best = 1e30f, at = 0, base = 0;
    for (size_t k = 1; k < route.size(); ++k) {
        const float ax = route[k - 1][0], ay = route[k - 1][1], dx = route[k][0] - ax, dy = route[k][1] - ay;
        const float length = std::hypot(dx, dy);
        const float t = std::min(1.0f, std::max(0.0f, ((x - ax) * dx + (y - ay) * dy) / (length * length)));
        const float d = std::hypot(x - ax - t * dx, y - ay - t * dy);
        if (d < best) {
            best = d;
            at = base + t * length;
        }
        base += length;
    }
    if (off != nullptr) *off = best;
    return at;
}

// The enemy infantry: the unit types the level's pools give riflemen.
bool EnemyRifleman(const ScriptWorldLayout& layout, int type) {
    const auto pool = layout.pools.find(type);
    return type >= 0 && type < 10 && pool != layout.pools.end() && pool->second.first == kRiflemenPool;
}

// A route trigger's enemy spawns: where it stands on the way and where its soldiers appear.
struct Fight {
    int slot = -1;
    float triggerAlong = 0;
    Point trigger{};
    std::vector<int> waypoints;
    std::set<int> fresh;    // the waypoints no trigger before it sends soldiers to
    bool newGroup = false;  // it sends a group of its own (it has fresh waypoints)
};

std::vector<Fight> FightsOf(int level) {
    const Built& b = Level(level);
    std::vector<Fight> fights;
    for (const ParsedScript& script : CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER).scripts) {
        const auto trigger = b.map.triggerOfSlot.find(script.slot);
        if (trigger == b.map.triggerOfSlot.end()) continue;
        Fight f;
        f.slot = script.slot;
        if (!b.world.PositionOf(trigger->second, &f.trigger)) continue;
        float off = 0;
        f.triggerAlong = Along(b.layout.route, f.trigger[0], f.trigger[1], &off);
        if (off > 1.0f) continue;  // a trap past the way's end, not a stretch of it
        for (const ParsedCommand& c : script.commands) {
            const bool spawns = c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild ||
                                c.id == SCRIPT_CMD_SpawnUnitsOnWaypointPath;
            if (!spawns || !EnemyRifleman(b.layout, c.args[0].i) || c.args[2].self || c.args[2].i < 0) continue;
            // Not those the layout hides the way from (gunsReachOf 0: a yard beside it): no one
            // fights them on it.
            const auto hidden = b.layout.gunsReachOf.find(c.args[2].i);
            if (hidden == b.layout.gunsReachOf.end() || hidden->second > 0.0f) f.waypoints.push_back(c.args[2].i);
        }
        if (!f.waypoints.empty()) fights.push_back(f);
    }
    std::sort(fights.begin(), fights.end(), [](const Fight& a, const Fight& b) { return a.triggerAlong < b.triggerAlong; });
    std::set<int> sent;
    for (Fight& f : fights) {
        for (int w : f.waypoints)
            if (sent.insert(w).second) f.fresh.insert(w);
        f.newGroup = !f.fresh.empty();
    }
    return fights;
}

// The spots of a fight's fresh waypoints (each waypoint's slot records): how far along the way
// each stands, and the waypoint it belongs to.
std::vector<std::pair<float, int>> SpotsOf(const Built& b, const Fight& f) {
    const int kParentParam = 34;  // the waypoint a slot record belongs to
    std::vector<std::pair<float, int>> spots;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        int32_t parent = -1;
        Point at{};
        const int tpl = b.world.TemplateOf(index);
        if (tpl < TPL_FIRST_WAYPOINT || tpl > TPL_LAST_WAYPOINT || !b.world.IntParamOf(index, kParentParam, &parent) ||
            f.fresh.count(parent) == 0 || index == parent || !b.world.PositionOf(index, &at))
            continue;
        spots.push_back({Along(b.layout.route, at[0], at[1], nullptr), parent});
    }
    std::sort(spots.begin(), spots.end());
    return spots;
}

struct FightLevel {
    int level;
    // How near the trigger that sends it a group may first stand. Level 5 sends some of its
    // groups to waypoints a skipped scene's script names first: they stand by that scene's
    // trigger, and the later trigger that sends soldiers there meets them a little nearer.
    float nearest;
    // How near its trigger a wave that joins a group sent before may come. Two of level 5's later
    // waves (slots 150 and 152) join groups sent two triggers before them, which the player has
    // nearly reached by then.
    float joinNearest;
    // Whether each group's place lies behind the player before the next group comes: level 5
    // sends some sixty groups, too many to give each a field of its own within the 15 minutes a
    // level may take, so its groups come a short walk apart and overlap.
    bool groupsApart;
};

class LevelFights : public ::testing::TestWithParam<FightLevel> {};

TEST_P(LevelFights, EachGroupIsMetOutOfReachBehindCoverAndOverBeforeTheNext) {
    const FightLevel c = GetParam();
    const Built& b = Level(c.level);
    const std::vector<Fight> fights = FightsOf(c.level);
    ASSERT_GE(fights.size(), 5u) << "the level's enemy triggers";
    // The covers a player crouches behind.
    std::vector<Point> solids;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        Point at{};
        int32_t kind = -1;
        if (b.world.TemplateOf(index) == TPL_GEOMETRY && b.world.PositionOf(index, &at) &&
            b.world.IntParamOf(index, kCollisionKindParam, &kind) && (kind == kKindLowCover || kind == kKindHighCover))
            solids.push_back(at);
    }
    std::vector<std::string> near, far, open, overlapping;
    for (size_t k = 0; k < fights.size(); ++k) {
        const Fight& f = fights[k];
        float farthest = f.triggerAlong, nearest = 1e30f, nearestApart = 1e30f;
        std::string nearestWhat;
        for (int w : f.waypoints) {
            Point at{};
            ASSERT_TRUE(b.world.PositionOf(w, &at)) << "waypoint " << w;
            float off = 0;
            const float along = Along(b.layout.route, at[0], at[1], &off);
            const float apart = std::hypot(at[0] - f.trigger[0], at[1] - f.trigger[1]);
            farthest = std::max(farthest, along);
            EXPECT_LE(off, 500.0f) << "slot " << f.slot << "'s waypoint " << w << " beside the way";
            EXPECT_GT(along, f.triggerAlong) << "slot " << f.slot << "'s waypoint " << w << " ahead of its trigger";
            // A new group appears about the rifles' reach from the player at its trigger; more
            // soldiers for a group met already come where it stood, not at his side.
            const std::string what = "slot " + std::to_string(f.slot) + "'s waypoint " + std::to_string(w) + " at " +
                                     std::to_string(static_cast<int>(apart));
            const bool fresh = f.fresh.count(w) != 0;
            if (apart < (fresh ? c.nearest : c.joinNearest)) near.push_back(what);
            if (fresh) nearest = std::min(nearest, along);
            if (fresh && apart < nearestApart) {
                nearestApart = apart;
                nearestWhat = what;
            }
        }
        if (!f.newGroup) continue;
        // The group's nearest soldier in sight of its trigger (the others may stand on behind
        // him, one after another).
        if (nearestApart > kSeenFrom) far.push_back(nearestWhat);
        const bool covered = std::any_of(solids.begin(), solids.end(), [&](const Point& s) {
            float off = 0;
            const float along = Along(b.layout.route, s[0], s[1], &off);
            return off < 300.0f && along > f.triggerAlong && along < nearest;
        });
        if (!covered) open.push_back("slot " + std::to_string(f.slot));
        for (size_t n = k + 1; n < fights.size(); ++n) {
            if (!fights[n].newGroup) continue;
            if (fights[n].triggerAlong < farthest)
                overlapping.push_back("slot " + std::to_string(fights[n].slot) + " at " +
                                      std::to_string(static_cast<int>(fights[n].triggerAlong)) + " before slot " +
                                      std::to_string(f.slot) + "'s group at " + std::to_string(static_cast<int>(farthest)));
            break;
        }
    }
    EXPECT_TRUE(near.empty()) << near.size() << " spawn too near their trigger, first: " << near.front();
    EXPECT_TRUE(far.empty()) << far.size() << " groups out of sight of their trigger, first: " << far.front();
    EXPECT_TRUE(open.empty()) << open.size() << " groups with no cover before them, first: " << open.front();
    if (c.groupsApart) {
        EXPECT_TRUE(overlapping.empty()) << overlapping.size() << " groups come before the last is passed, first: "
                                         << overlapping.front();
    } else {
        EXPECT_FALSE(overlapping.empty()) << "every group now comes after the last: list the level as apart";
    }
}

// The objectives as a player walking the way meets their scripts, each where its trigger stands
// (a script a skip runs where the script naming it runs; one a countdown runs where he has gone
// on to by its end, at a player's run on foot): from each trigger on, every objective then set
// on a waypoint lies ahead along the way and within the arrow's reach, so that the arrow shows
// him on, never back.
TEST_P(LevelFights, TheObjectivesArrowPointsOnAlongTheWayWithinReach) {
    const float kRun = 210.0f;  // units a second on foot
    const int level = GetParam().level;
    const Built& b = Level(level);
    const ParsedScriptFile triggers = CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER);
    std::map<int, float> countdownRun;  // slot a countdown runs at its end -> the way run meanwhile
    for (const ParsedScript& script : triggers.scripts)
        for (const ParsedCommand& c : script.commands)
            if (c.id == SCRIPT_CMD_SetCountDownTimer && c.args.size() > 1 && !c.args[1].self)
                countdownRun[c.args[1].i] = kRun * static_cast<float>(std::max(0, c.args[0].i)) / 1000.0f;
    std::map<float, std::vector<const ParsedScript*>> byAlong;
    for (const ParsedScript& script : triggers.scripts) {
        int slot = script.slot;
        float later = 0.0f;
        for (int hops = 0; b.map.triggerOfSlot.count(slot) == 0 && hops < 4; ++hops) {
            const auto namer = b.map.runnerNamedBy.find(slot);
            if (namer == b.map.runnerNamedBy.end()) break;
            const auto run = countdownRun.find(slot);
            if (run != countdownRun.end()) later += run->second;
            slot = namer->second;
        }
        const auto trigger = b.map.triggerOfSlot.find(slot);
        Point at{};
        if (trigger == b.map.triggerOfSlot.end() || !b.world.PositionOf(trigger->second, &at)) continue;
        float off = 0;
        const float along = Along(b.layout.route, at[0], at[1], &off) + later;
        if (off <= 1.0f) byAlong[along].push_back(&script);
    }
    std::map<int, std::pair<int, float>> live;  // objective id -> its waypoint, how far along the way
    std::vector<std::string> wrong;
    int objectives = 0;
    for (const auto& point : byAlong) {
        for (const ParsedScript* script : point.second) {
            for (const ParsedCommand& c : script->commands) {
                if (c.id == SCRIPT_CMD_RemoveObjective) live.erase(c.args[0].i);
                if (c.id != SCRIPT_CMD_AddObjective) continue;
                live.erase(c.args[5].i);
                if (c.args[0].self || c.args[0].i < 0) continue;
                Point at{};
                ASSERT_TRUE(b.world.PositionOf(c.args[0].i, &at)) << "objective waypoint " << c.args[0].i;
                live[c.args[5].i] = {c.args[0].i, Along(b.layout.route, at[0], at[1], nullptr)};
                ++objectives;
            }
        }
        for (const auto& o : live) {
            const float ahead = o.second.second - point.first;
            if (ahead < -300.0f || ahead > kArrowReach)
                wrong.push_back("waypoint " + std::to_string(o.second.first) + " " + std::to_string(static_cast<int>(ahead)) +
                                " ahead of the trigger at " + std::to_string(static_cast<int>(point.first)));
        }
    }
    EXPECT_GE(objectives, 2);
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " times the arrow points back or beyond its reach, first: "
                               << wrong.front();
}

// The hidden marks a script counts stand on the way clear of the final checkpoint: a player who
// steps into one is not also in the checkpoint's box, which would end the level before the
// mark's script counts it.
TEST_P(LevelFights, TheHiddenMarksStandClearOfTheFinalCheckpoint) {
    const int level = GetParam().level;
    const Built& b = Level(level);
    // A soldier's reach about his middle: his collision cylinder's radius and a stride.
    const float kReach = 150.0f;
    Point end{}, size{};
    ASSERT_TRUE(b.world.PositionOf(b.map.finalCheckpoint, &end));
    ASSERT_TRUE(b.world.VectorOf(b.map.finalCheckpoint, 1, &size));
    int marks = 0;
    for (const ParsedScript& script : CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER).scripts) {
        const bool counts = std::any_of(script.commands.begin(), script.commands.end(),
                                        [](const ParsedCommand& c) { return c.id == SCRIPT_CMD_Action_Vendry; });
        const auto trigger = b.map.triggerOfSlot.find(script.slot);
        if (!counts || trigger == b.map.triggerOfSlot.end()) continue;
        Point at{};
        ASSERT_TRUE(b.world.PositionOf(trigger->second, &at));
        ++marks;
        // How far outside the checkpoint's box (it lies along the level's axes) the mark stands.
        const float outX = std::fabs(at[0] - end[0]) - size[0] / 2.0f, outY = std::fabs(at[1] - end[1]) - size[1] / 2.0f;
        EXPECT_GT(std::max(outX, outY), kReach) << "slot " << script.slot << "'s mark at " << at[0] << "," << at[1]
                                                << " by the final checkpoint at " << end[0] << "," << end[1];
    }
    EXPECT_EQ(3, marks) << "the level's hidden marks";
}

// Level 4's groups come into the player's reach one soldier at a time: the spots of the
// waypoints a group's trigger sends its soldiers to (a waypoint's own spots and those of its
// other waypoints) stand in one file along the way, each a good stretch past the one before
// (three rifles in a row across the way, or two files side by side, all in reach at once, kill
// a player before he has hit one of them).
TEST(LevelFightsOneAtATime, LevelFoursGroupsStandInOneFileAlongTheWay) {
    const Built& b = Level(4);
    int files = 0, multi = 0;
    for (const Fight& f : FightsOf(4)) {
        if (!f.newGroup) continue;
        const std::vector<std::pair<float, int>> spots = SpotsOf(b, f);
        if (spots.size() < 2) continue;
        ++files;
        multi += f.fresh.size() > 1 ? 1 : 0;
        for (size_t k = 1; k < spots.size(); ++k)
            EXPECT_GE(spots[k].first - spots[k - 1].first, 250.0f)
                << "slot " << f.slot << "'s spot " << k << " (waypoint " << spots[k].second << ") beside the one before (waypoint "
                << spots[k - 1].second << ")";
    }
    EXPECT_GE(files, 3) << "groups of several soldiers";
    EXPECT_GE(multi, 2) << "groups sent to several waypoints";
}

// Level 4's glider pair (the opening's skip and the trigger past it each send a machine gunner
// to the waypoint's first spot and a rifleman to its second) is met one group at a time: the
// gunners a little beyond their guns' reach (2,300) of a player behind the sandbags before them
// (he stands some 100 short of their middle), the riflemen beyond their grenades' reach (2,900)
// of those sandbags, with sandbags of their own as far short of them. And the trigger that moves
// the objective on past the crossroads scene stands a walk past the scene's trigger: crossed
// during the scene, it let the scene's own objective, given last, stay under his feet.
TEST(LevelFourFights, TheGlidersPairIsMetOneGroupAtATimeAndTheCrossroadsSceneEndsBeforeTheNextTrigger) {
    const Built& b = Level(4);
    const int kPairWaypoint = 12, kParentParam = 34;
    const float kGunsReach = 2300.0f, kGrenadesReach = 2900.0f, kBehindTheSandbags = 100.0f;
    std::vector<float> spots, covers;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        const int tpl = b.world.TemplateOf(index);
        int32_t parent = -1, kind = -1;
        Point at{};
        if (!b.world.PositionOf(index, &at)) continue;
        float off = 0;
        const float along = Along(b.layout.route, at[0], at[1], &off);
        if (tpl >= TPL_FIRST_WAYPOINT && tpl <= TPL_LAST_WAYPOINT && index != kPairWaypoint &&
            b.world.IntParamOf(index, kParentParam, &parent) && parent == kPairWaypoint)
            spots.push_back(along);
        if (tpl == TPL_GEOMETRY && off < 300.0f && b.world.IntParamOf(index, kCollisionKindParam, &kind) &&
            kind == kKindLowCover)
            covers.push_back(along);
    }
    ASSERT_EQ(2u, spots.size()) << "the pair's two spots";
    std::sort(spots.begin(), spots.end());
    float gunnersCover = 0.0f;
    for (float spot : spots) {
        // Sandbags at the edge of the spot's reach, a little beyond it.
        float edge = -1.0f;
        for (float c : covers) {
            const float apart = spot - c + kBehindTheSandbags;
            if (apart > kGunsReach && apart < kGunsReach + 200.0f) edge = c;
        }
        EXPECT_GE(edge, 0.0f) << "no sandbags at the edge of the reach of the spot at " << spot;
        if (gunnersCover == 0.0f) gunnersCover = edge;
    }
    EXPECT_GT(spots[1] - gunnersCover + kBehindTheSandbags, kGrenadesReach)
        << "the riflemen's grenades reach the player behind the gunners' sandbags";
    Point scene{}, next{};
    ASSERT_TRUE(b.world.PositionOf(b.map.triggerOfSlot.at(98), &scene));
    ASSERT_TRUE(b.world.PositionOf(b.map.triggerOfSlot.at(99), &next));
    EXPECT_GE(next[0] - scene[0], 500.0f) << "the trigger after the crossroads scene";
}

// Level 4's groups in one file are fought from cover soldier by soldier: past the sandbags
// before the first, a low cover on the way at the edge of each next spot's reach (the player
// some 100 short of its middle, a little beyond the 2,300 of the rifles). Its triggers on the
// way reach across as far as its checkpoints: with no arrow between the landing and the next
// task, a player beside the track still crosses them.
TEST(LevelFourFights, EachSoldierOfAFileIsFoughtFromCoverAndTheTriggersSpanTheGround) {
    const float kGunsReach = 2300.0f, kBehindTheSandbags = 100.0f;
    const Built& b = Level(4);
    std::vector<float> covers;
    for (int index = 0; index < b.world.RecordCount(); ++index) {
        int32_t kind = -1;
        Point at{};
        float off = 0;
        if (b.world.TemplateOf(index) == TPL_GEOMETRY && b.world.PositionOf(index, &at) &&
            b.world.IntParamOf(index, kCollisionKindParam, &kind) && kind == kKindLowCover) {
            const float along = Along(b.layout.route, at[0], at[1], &off);
            if (off < 300.0f) covers.push_back(along);
        }
    }
    int fileSpots = 0;
    for (const Fight& f : FightsOf(4)) {
        if (f.fresh.size() < 2) continue;  // a group sent to several waypoints: one file
        for (const std::pair<float, int>& at : SpotsOf(b, f)) {
            const float spot = at.first;
            ++fileSpots;
            bool edge = false;
            for (float c : covers) {
                const float apart = spot - c + kBehindTheSandbags;
                edge = edge || (apart > kGunsReach && apart < kGunsReach + 200.0f);
            }
            EXPECT_TRUE(edge) << "slot " << f.slot << ": no sandbags at the edge of the reach of the spot at " << spot;
        }
    }
    EXPECT_GE(fileSpots, 7) << "the files' spots";
    ASSERT_FALSE(b.map.checkpoints.empty());
    Point keep{};
    ASSERT_TRUE(b.world.VectorOf(b.map.checkpoints.front(), 1, &keep));
    int triggers = 0;
    for (const Fight& f : FightsOf(4)) {
        Point extent{};
        ASSERT_TRUE(b.world.VectorOf(b.map.triggerOfSlot.at(f.slot), 1, &extent));
        EXPECT_GE(extent[1], keep[1]) << "slot " << f.slot << "'s trigger across the way";
        ++triggers;
    }
    EXPECT_GE(triggers, 3);
}

INSTANTIATE_TEST_SUITE_P(Farmland, LevelFights, ::testing::Values(FightLevel{4, 1500.0f, 1000.0f, true}, FightLevel{5, 1300.0f, 400.0f, false}),
                         [](const ::testing::TestParamInfo<FightLevel>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

}  // namespace
