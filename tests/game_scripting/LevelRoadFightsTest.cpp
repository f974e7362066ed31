// The fights of levels 2 and 3 as their worlds lay them out, measured without playing them: for
// every group of enemies a complete trigger script spawns, where it stands when it spawns (how
// far from the trigger that releases it, how far from the way), whether cover stands on the way
// between the trigger and the group, and whether the group stands before the next group's
// trigger, so that one fight is over before the next group spawns. The enemy riflemen fire from
// 2,300 units and their rounds hurt twice as much within 1,000, so a group first seen 1,500 to
// 2,300 units off is met at range, one group at a time. And soldiers a script spawns at
// different slots of one waypoint stand apart, each slot a spot of its own. A checkpoint keeps
// the player's progress after each fight, before the next group comes. On level 3 a fight's
// soldiers stand one behind another, those spawned on one spot together walking on to posts of
// their own. And a scene that ends by clearing its stage clears everything it spawned there.
// A group a countdown sends out is measured from where the player stands when it comes out.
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

#include "game/scripting/ScriptCommandTable.h"
#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/levels/Level03.h"
#include "tools/datakit/levels/LevelsOnScripts.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/layout/ScriptWorld.h"
#include "tests/game_scripting/LevelCovers.h"
#include "tests/support/MadeSampleLevels.h"

namespace {

using namespace datakit::sample;
using Point = std::array<float, 3>;

// A group may spawn a few steps beyond its rifles' 2,300: the player walks into its reach.
const float kFirstSeenNearest = 1500.0f, kFirstSeenFarthest = 2450.0f;
// Machine gunners come out well beyond their 2,300 (level 3): the player sees them first.
const float kGunnersFirstSeenFarthest = 2900.0f;
const int kMachineGunner = 3;
const float kCoverFromTheWay = 400.0f;  // a cover the player on the way can reach
const float kGunsReachTheWay = 2300.0f;  // the reach of the riflemen's and machine gunners' guns

struct World {
    LevelBuilder level{0};
    ScriptWorldLayout layout;
    ScriptWorldMap map;
};

const World& Built(int levelId) {
    static std::map<int, World> s_worlds;
    auto found = s_worlds.find(levelId);
    if (found != s_worlds.end()) return found->second;
    World& w = s_worlds[levelId];
    if (levelId == kSampleLevel3) {
        w.layout = SampleLevel3Layout();
        w.level = SampleLevel3(&w.map);
    } else {
        const SampleLevelSet& s_own = MadeSampleLevelsBeforeScripts();
        for (const LevelBuilder& own : s_own.levels) {
            if (own.LevelId() != levelId) continue;
            w.layout = SampleLevelOnScriptsLayout(own);
            std::string error;
            if (!BuildSampleLevelOnScripts(own, &w.level, &w.map, &error)) throw std::logic_error(error);
        }
    }
    return w;
}

// How far along the way the point nearest (x, y) lies, and how far (x, y) stands from it.
struct OnWay {
    float along, off;
};
OnWay Project(const std::vector<Point>& route, float x, float y) {
    OnWay at{0, 0};
    at.along = NearestAlong(route, x, y, &at.off);
    return at;
}

// Whether a spawned unit type fights against the player on the ground (the riflemen and
// vehicles of the other side; not his own side, nor the aircraft).
bool Enemy(int type) {
    const bool ownSide = type >= 10 && type <= 20;
    return type >= 0 && !ownSide && type != 9;
}

struct Group {
    int slot = -1;     // the trigger script spawning it
    Point trigger{};   // where that script's trigger stands
    std::vector<Point> spots;  // where its soldiers spawn
    std::vector<Point> posts;  // where soldiers spawned on one spot together walk on to
    std::set<int> waypoints;   // the waypoints they spawn at
    int soldiers = 0;
    int delayMs = 0;           // the countdown its trigger starts before it comes out (0: at once)
    bool gunners = false;      // machine gunners among them
};

// The slots of a waypoint record `w`: its child records (their parent is w), in order.
std::vector<Point> SlotsOf(const LevelBuilder& level, int w) {
    std::vector<Point> slots;
    for (int index = w + 1; index < level.RecordCount(); ++index) {
        int32_t parent = -1;
        Point at{};
        if (level.TemplateOf(index) == level.TemplateOf(w) && level.IntParamOf(index, 34, &parent) && parent == w &&
            level.PositionOf(index, &at))
            slots.push_back(at);
    }
    return slots;
}

// The post soldiers spawned at waypoint `w` walk on to: the waypoint its link group leads to, or -1.
int PostOf(const LevelBuilder& level, int w) {
    int32_t group = -1;
    if (!level.IntParamOf(w, 35, &group) || group < 0) return -1;
    const std::vector<uint16_t> members = level.GroupMembers(group);
    return members.size() == 1 ? members.front() : -1;
}

// The spot a soldier spawned at slot `slot` of waypoint `w` takes: the slot's own record where
// the waypoint's slots are records of their own (`own` tells), else the waypoint's.
Point SpotOf(const LevelBuilder& level, int w, int slot, bool* own = nullptr) {
    int seen = 0;
    if (own != nullptr) *own = false;
    for (int index = w + 1; index < level.RecordCount(); ++index) {
        int32_t parent = -1;
        if (level.TemplateOf(index) != level.TemplateOf(w) || !level.IntParamOf(index, 34, &parent) || parent != w) continue;
        Point at{};
        if (seen++ == slot && level.PositionOf(index, &at)) {
            if (own != nullptr) *own = true;
            return at;
        }
    }
    Point at{};
    level.PositionOf(w, &at);
    return at;
}

// The groups of enemies the level's complete trigger scripts spawn, in the order their triggers
// stand along the way.
std::vector<Group> GroupsOf(int levelId) {
    const World& w = Built(levelId);
    const ParsedScriptFile file = CompiledScriptFile(levelId, SCRIPT_TABLE_TRIGGER);
    std::vector<Group> groups;
    for (const ParsedScript& script : file.scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        Group g;
        g.slot = script.slot;
        for (const ParsedCommand& c : script.commands) {
            int typeArg = -1, wpArg = 2, slotArg = 3;
            if (c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsOnWaypointPath) typeArg = 0;
            if (c.id == SCRIPT_CMD_SpawnUnitsRandomChild) typeArg = 0, slotArg = -1;
            if (typeArg < 0 || !Enemy(c.args[0].i) || c.args[2].self || c.args[2].i < 0) continue;
            const int count = std::max(1, c.args[1].i);
            const Point spot = SpotOf(w.level, c.args[wpArg].i, slotArg >= 0 ? std::max(0, c.args[slotArg].i) : 0);
            for (int k = 0; k < count; ++k) g.spots.push_back(spot);
            const int post = PostOf(w.level, c.args[wpArg].i);
            if (post >= 0)
                for (const Point& p : SlotsOf(w.level, post)) g.posts.push_back(p);
            g.waypoints.insert(c.args[wpArg].i);
            g.soldiers += count;
            g.gunners = g.gunners || c.args[0].i == kMachineGunner;
        }
        if (g.spots.empty()) continue;
        // The trigger that runs it: its own, or that of the script whose row hands it on (after
        // the countdown that row starts, where it starts one).
        int slot = script.slot;
        for (int hops = 0; hops < 8 && w.map.triggerOfSlot.count(slot) == 0 && w.map.runnerNamedBy.count(slot) != 0; ++hops) {
            const int namer = w.map.runnerNamedBy.at(slot);
            for (const ParsedScript& n : file.scripts) {
                if (n.slot != namer) continue;
                for (const ParsedCommand& c : n.commands)
                    if (c.id == SCRIPT_CMD_SetCountDownTimer && !c.args[1].self && c.args[1].i == slot) g.delayMs += c.args[0].i;
            }
            slot = namer;
        }
        if (w.map.triggerOfSlot.count(slot) == 0 || !w.level.PositionOf(w.map.triggerOfSlot.at(slot), &g.trigger)) continue;
        groups.push_back(g);
    }
    const auto& route = w.layout.route;
    std::stable_sort(groups.begin(), groups.end(), [&](const Group& a, const Group& b) {
        return Project(route, a.trigger[0], a.trigger[1]).along < Project(route, b.trigger[0], b.trigger[1]).along;
    });
    return groups;
}

// The covers of the level: its low and high cover volumes.
std::vector<Point> CoversOf(const LevelBuilder& level) {
    std::vector<Point> covers;
    for (int index = 0; index < level.RecordCount(); ++index) {
        int32_t kind = -1;
        Point at{};
        if (level.TemplateOf(index) == TPL_GEOMETRY && level.IntParamOf(index, 8, &kind) &&
            (kind == kKindLowCover || kind == kKindHighCover) && level.PositionOf(index, &at))
            covers.push_back(at);
    }
    return covers;
}

// The fights: runs of groups, a group sent to a place an earlier group was sent to joining
// that group's fight and every fight since.
std::vector<std::vector<const Group*>> FightsOf(const std::vector<Group>& groups) {
    std::vector<std::vector<const Group*>> fights;
    std::map<int, size_t> fightOf;  // waypoint -> the fight that sent soldiers there
    for (const Group& g : groups) {
        size_t joins = fights.size();
        for (int p : g.waypoints)
            if (fightOf.count(p) != 0) joins = std::min(joins, fightOf[p]);
        if (joins == fights.size()) fights.emplace_back();
        while (fights.size() > joins + 1) {
            fights[joins].insert(fights[joins].end(), fights.back().begin(), fights.back().end());
            fights.pop_back();
        }
        fights[joins].push_back(&g);
        for (const Group* member : fights[joins])
            for (int p : member->waypoints) fightOf[p] = joins;
    }
    return fights;
}

class RoadFights : public ::testing::TestWithParam<int> {};

// A group a later script sends to the places an earlier one did (more of them where the first
// stood) is part of the same fight: the fight is over once the player has reached its places.
TEST_P(RoadFights, EachGroupIsMetAtRangeBehindCoverAndAloneOnTheWay) {
    const int levelId = GetParam();
    const World& w = Built(levelId);
    const auto& route = w.layout.route;
    const std::vector<Group> groups = GroupsOf(levelId);
    const std::vector<Point> covers = CoversOf(w.level);
    ASSERT_FALSE(groups.empty());
    const std::vector<std::vector<const Group*>> fights = FightsOf(groups);
    std::vector<std::string> faults;
    for (size_t f = 0; f < fights.size(); ++f) {
        const Group& opening = *fights[f].front();
        const OnWay start = Project(route, opening.trigger[0], opening.trigger[1]);
        float farthest = -1e30f;
        for (const Group* g : fights[f]) {
            const OnWay trigger = Project(route, g->trigger[0], g->trigger[1]);
            // (Where he stands when it comes out: on from its trigger by the walk its countdown takes.)
            const Point met = WayPoint(route, trigger.along + w.layout.countdownWalk * g->delayMs / 1000.0f, 0.0f);
            float nearest = 1e30f, off = 0;
            for (const Point& s : g->spots) {
                nearest = std::min(nearest, std::hypot(s[0] - met[0], s[1] - met[1]));
                const OnWay at = Project(route, s[0], s[1]);
                farthest = std::max(farthest, at.along);
                off = std::max(off, at.off);
            }
            for (const Point& p : g->posts) farthest = std::max(farthest, Project(route, p[0], p[1]).along);
            std::printf("level %d fight %2zu slot %3d: %d soldiers, trigger at %6.0f along, first seen %5.0f off, "
                        "%3.0f from the way\n",
                        levelId, f + 1, g->slot, g->soldiers, trigger.along, nearest, off);
            // (A later group of the fight may stand further on, behind the first.)
            const float farthestFirstSeen = g->gunners ? kGunnersFirstSeenFarthest : kFirstSeenFarthest;
            if (nearest < kFirstSeenNearest || (g == fights[f].front() && nearest > farthestFirstSeen))
                faults.push_back("slot " + std::to_string(g->slot) + ": first seen " +
                                 std::to_string(static_cast<int>(nearest)) + " off");
        }
        const OnWay first = Project(route, opening.spots.front()[0], opening.spots.front()[1]);
        // (From the trigger on, or from where the group's guns first reach the way where that is
        // a few steps short of it: the cover he meets there is on his way to it.)
        const float from = std::min(start.along, first.along - kGunsReachTheWay - 100.0f);
        const bool covered = std::any_of(covers.begin(), covers.end(), [&](const Point& c) {
            const OnWay at = Project(route, c[0], c[1]);
            return at.off <= kCoverFromTheWay && at.along > from && at.along < first.along;
        });
        const float next = f + 1 < fights.size()
                               ? Project(route, fights[f + 1].front()->trigger[0], fights[f + 1].front()->trigger[1]).along
                               : 1e30f;
        // Where a fallen player comes back once this fight is over: a checkpoint past its places,
        // short of the next trigger (the way's end after the last fight).
        const float wayEnd = Project(route, route.back()[0], route.back()[1]).along;
        // (He comes back where he entered it: its near edge is short of the next trigger.)
        float kept = -1.0f;
        for (int c : w.map.checkpoints) {
            Point at{}, extent{};
            if (!w.level.PositionOf(c, &at) || !w.level.VectorOf(c, 1, &extent)) continue;
            const float along = Project(route, at[0], at[1]).along, half = std::min(extent[0], extent[1]) / 2.0f;
            if (along + half > farthest && along - half < std::min(next, wayEnd)) kept = along;
        }
        std::printf("level %d fight %2zu: cover %s, its places reached at %6.0f along, kept at %6.0f, the next fight's "
                    "trigger at %6.0f\n",
                    levelId, f + 1, covered ? "on the way" : "none", farthest, kept, next < 1e29f ? next : -1.0f);
        if (!covered) faults.push_back("slot " + std::to_string(opening.slot) + ": no cover on the way to its group");
        if (farthest >= next)
            faults.push_back("slot " + std::to_string(opening.slot) + ": the next fight starts before its places are reached");
        if (kept < 0.0f && farthest < wayEnd - 300.0f)
            faults.push_back("slot " + std::to_string(opening.slot) + ": no checkpoint keeps the fight won");
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, first: " << faults.front();
}

// The covers laid out for the fights leave room about every soldier the player starts as or is
// handed: he is never set down inside or against one.
TEST_P(RoadFights, NoCoverStandsWhereThePlayerIsSetDown) {
    const World& w = Built(GetParam());
    for (int index = 0; index < w.level.RecordCount(); ++index) {
        Point at{};
        if (w.level.TemplateOf(index) != TPL_PLAYER_SOLDIER || !w.level.PositionOf(index, &at)) continue;
        for (const Point& c : CoversOf(w.level))
            EXPECT_GE(std::hypot(c[0] - at[0], c[1] - at[1]), 200.0f)
                << "a cover at (" << c[0] << ", " << c[1] << ") by the soldier of record " << index;
    }
}

// Level 2's road shakes with blasts that hurt the player between its fights. A player sent
// back to a fight's checkpoint meets the next fight at once: none of those blasts stands
// between a checkpoint and the trigger of the fight after it, where every try at that fight
// would begin with them.
TEST(LevelTwoRoad, NoBlastThatHurtsThePlayerStandsBetweenACheckpointAndTheNextFight) {
    const World& w = Built(kSampleLevel2);
    const auto& route = w.layout.route;
    std::vector<float> fights;
    for (const Group& g : GroupsOf(kSampleLevel2)) fights.push_back(Project(route, g.trigger[0], g.trigger[1]).along);
    std::vector<std::pair<int, float>> blasts;  // slot, where its trigger stands along the way
    for (const ParsedScript& script : CompiledScriptFile(kSampleLevel2, SCRIPT_TABLE_TRIGGER).scripts) {
        bool hurts = false;
        for (const ParsedCommand& c : script.commands) hurts = hurts || c.id == SCRIPT_CMD_HeroReceiveDamage;
        const auto trigger = w.map.triggerOfSlot.find(script.slot);
        Point at{};
        if (!hurts || trigger == w.map.triggerOfSlot.end() || !w.level.PositionOf(trigger->second, &at)) continue;
        const OnWay on = Project(route, at[0], at[1]);
        if (on.off < 1.0f) blasts.push_back({script.slot, on.along});
    }
    ASSERT_FALSE(blasts.empty()) << "the road's blasts are no longer on the way";
    for (int c : w.map.checkpoints) {
        Point at{}, extent{};
        if (!w.level.PositionOf(c, &at) || !w.level.VectorOf(c, 1, &extent)) continue;
        // A fallen player comes back where he entered it: its near edge along the way.
        const float kept = Project(route, at[0], at[1]).along - std::min(extent[0], extent[1]) / 2.0f;
        float next = 1e30f;
        for (float f : fights)
            if (f > kept) next = std::min(next, f);
        for (const auto& b : blasts)
            EXPECT_FALSE(b.second > kept && b.second < next)
                << "the blast of slot " << b.first << " at " << b.second << " along stands between the checkpoint at " << kept
                << " and the next fight's trigger at " << next;
    }
}

// A group a countdown sends out comes out a while after its trigger is crossed, and a player
// goes on meanwhile (some 200 units a second, running on the keys): level 2's group after the
// road's blasts (five seconds) came out 1,400 units before him, well inside its machine gunner's reach,
// whose bursts kill in the open within two seconds. Every group a countdown sends out is first
// seen from where he then stands as far off as the others are from their triggers: at the edge
// of its reach.
TEST(LevelTwoRoad, AGroupACountdownSendsOutIsFirstSeenAtTheEdgeOfItsReachFromWhereThePlayerThenStands) {
    const float kRun = 200.0f, kEdgeOfReach = 2100.0f;
    const World& w = Built(kSampleLevel2);
    int delayed = 0;
    for (const Group& g : GroupsOf(kSampleLevel2)) {
        if (g.delayMs <= 0) continue;
        ++delayed;
        const Point met = WayPoint(w.layout.route, Project(w.layout.route, g.trigger[0], g.trigger[1]).along + kRun * g.delayMs / 1000.0f, 0.0f);
        for (const Point& s : g.spots)
            EXPECT_GE(std::hypot(s[0] - met[0], s[1] - met[1]), kEdgeOfReach)
                << "slot " << g.slot << "'s group, out " << g.delayMs << " ms after its trigger, at (" << s[0] << ", " << s[1] << ")";
    }
    EXPECT_GT(delayed, 0) << "no group of the level comes out on a countdown";
}

// An objective one of level 2's road scripts sets only after a delay leads the player on past
// every trigger he passes meanwhile (he goes on at some 200 units a second): one standing at a
// trigger he had crossed before the objective came up was never cleared, and its arrow held him
// circling it short of the road's end.
TEST(LevelTwoRoad, AnObjectiveSetAfterADelayStandsPastTheTriggersPassedMeanwhile) {
    const float kWalk = 200.0f;  // units a second (the layout's countdownWalk)
    const World& w = Built(kSampleLevel2);
    const auto& route = w.layout.route;
    int delayed = 0;
    for (const ParsedScript& script : CompiledScriptFile(kSampleLevel2, SCRIPT_TABLE_TRIGGER).scripts) {
        int waited = 0;
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_Delay) waited += std::max(0, c.args[0].i);
            if (c.id != SCRIPT_CMD_AddObjective || waited == 0 || c.args[0].self || c.args[0].i < 0) continue;
            const auto trigger = w.map.triggerOfSlot.find(script.slot);
            Point from{}, mark{};
            if (trigger == w.map.triggerOfSlot.end() || !w.level.PositionOf(trigger->second, &from) ||
                !w.level.PositionOf(c.args[0].i, &mark))
                continue;
            const OnWay on = Project(route, mark[0], mark[1]);
            if (on.off > 1.0f) continue;  // not one that leads along the way
            ++delayed;
            EXPECT_GE(on.along - Project(route, from[0], from[1]).along, kWalk * static_cast<float>(waited) / 1000.0f)
                << "slot " << script.slot << "'s objective on record " << c.args[0].i << ", set " << waited
                << " ms after its trigger";
        }
    }
    EXPECT_GT(delayed, 0);
}

// Level 2's road is drawn as a way on every patch it crosses: its dust takes fewer of the
// patch's triangles than the scrub round it. A patch draws its way unlike its field (the texture
// most of it takes), so a road of dust over most of a patch showed the strips of scrub beside it
// as the way, and the player walked them, off the line of the barriers on the road's middle.
TEST(LevelTwoRoad, TheDustIsTheLesserPartOfEveryPatchTheRoadCrosses) {
    const World& w = Built(kSampleLevel2);
    int crossed = 0;
    for (const auto& patch : w.level.Scene().patches) {
        size_t dust = 0, most = 0;
        for (const auto& g : patch.groups) {
            if (g.textureId == kL2DustTexture) dust += g.triangles.size();
            else most = std::max(most, g.triangles.size());
        }
        if (dust == 0) continue;
        ++crossed;
        EXPECT_LT(dust, most) << "a patch from (" << patch.vertices.front()[0] << ", " << patch.vertices.front()[1]
                              << "): " << dust << " dust triangles, " << most << " of its field";
    }
    EXPECT_GT(crossed, 10);
}

// Where each soldier of a fight first reaches the way (his guns' 2,300 units), a cover stands
// across the way's middle (level 2's barriers, level 3's sandbags). The game offers a cover only
// to a soldier in front of its face, so one beside the way is never offered to the player walking
// it; this one he meets as that soldier's first rounds come (a machine gunner's bursts kill him
// in the open there within two seconds), a few steps inside the reach at most. Each soldier, at
// every place he fights from (his spot, and the post he walks on to), has his own.
TEST_P(RoadFights, ACoverAcrossTheWaysMiddleStandsWhereEachSoldiersGunsFirstReachIt) {
    const float kGunsReach = 2300.0f, kShortOfTheReach = 50.0f, kInsideTheReach = 300.0f;
    const int levelId = GetParam();
    const World& w = Built(levelId);
    const auto& route = w.layout.route;
    std::vector<LevelCover> barriers = CoverRecordsOf(w.level);
    for (LevelCover& b : barriers) b.along = Project(route, b.at[0], b.at[1]).along;
    // Whether the way's middle runs through the barrier's face.
    auto across = [&](const LevelCover& b) { return BeforeItsFace(b, WayPoint(route, b.along, 0.0f)); };
    int soldiers = 0;
    for (const Group& g : GroupsOf(levelId)) {
        std::vector<Point> places = g.spots;
        places.insert(places.end(), g.posts.begin(), g.posts.end());
        for (const Point& s : places) {
            const OnWay at = Project(route, s[0], s[1]);
            const float reached = at.along - std::sqrt(kGunsReach * kGunsReach - at.off * at.off);
            if (reached <= 300.0f) continue;  // within reach of the road's start (the opening)
            ++soldiers;
            const bool met = std::any_of(barriers.begin(), barriers.end(), [&](const LevelCover& b) {
                return b.along >= reached - kShortOfTheReach && b.along <= reached + kInsideTheReach && across(b);
            });
            EXPECT_TRUE(met) << "slot " << g.slot << "'s soldier at (" << s[0] << ", " << s[1]
                             << "): no cover across the way's middle where his guns first reach it, " << reached << " along";
        }
    }
    EXPECT_GT(soldiers, 0);
}

class LevelSpawnSpots : public ::testing::TestWithParam<int> {};

TEST_P(LevelSpawnSpots, EachSlotOfAWaypointSoldiersSpawnAtIsASpotOfItsOwn) {
    const int levelId = GetParam();
    const World& w = Built(levelId);
    std::map<int, std::set<int>> slots;  // waypoint -> the slots soldiers spawn at
    for (ScriptTable table : {SCRIPT_TABLE_TRIGGER, SCRIPT_TABLE_WAYPOINT}) {
        for (const ParsedScript& script : CompiledScriptFile(levelId, table).scripts) {
            for (const ParsedCommand& c : script.commands) {
                if ((c.id != SCRIPT_CMD_SpawnUnits && c.id != SCRIPT_CMD_SpawnUnitsOnWaypointPath) || c.args[2].self ||
                    c.args[2].i < w.map.ownRecords)
                    continue;
                slots[c.args[2].i].insert(std::max(0, c.args[3].i));
            }
        }
    }
    int shared = 0;
    for (const auto& waypoint : slots) {
        if (waypoint.second.size() < 2) continue;
        ++shared;
        std::vector<Point> spots;
        for (int slot : waypoint.second) {
            bool own = false;
            spots.push_back(SpotOf(w.level, waypoint.first, slot, &own));
            EXPECT_TRUE(own) << "waypoint " << waypoint.first << " slot " << slot << " has no record of its own";
        }
        for (size_t a = 0; a < spots.size(); ++a)
            for (size_t b = a + 1; b < spots.size(); ++b)
                EXPECT_GE(std::hypot(spots[a][0] - spots[b][0], spots[a][1] - spots[b][1]), 60.0f)
                    << "waypoint " << waypoint.first << ": two of its slots on one spot";
    }
    EXPECT_GT(shared, 0) << "no waypoint of the level has soldiers spawned at two of its slots";
}

// Level 3's fights are met one soldier at a time: the places a fight's soldiers fight from (their
// spawn spots, and the posts those spawned on one spot together walk on to) stand one behind
// another along the way, each next one beyond the rifles' reach of a player fighting the one
// before from 1,700 units off.
const float kOneBehindAnother = 550.0f;

TEST(LevelThreeFights, AFightsPlacesStandOneBehindAnother) {
    const World& w = Built(kSampleLevel3);
    const std::vector<Group> groups = GroupsOf(kSampleLevel3);
    int fought = 0;
    for (const std::vector<const Group*>& fight : FightsOf(groups)) {
        std::vector<float> along;  // the fight's places, each once
        for (const Group* g : fight) {
            std::vector<Point> places = g->spots;
            places.insert(places.end(), g->posts.begin(), g->posts.end());
            for (const Point& p : places) {
                const float a = Project(w.layout.route, p[0], p[1]).along;
                if (std::none_of(along.begin(), along.end(), [&](float b) { return std::fabs(a - b) < 1.0f; })) along.push_back(a);
            }
        }
        std::sort(along.begin(), along.end());
        for (size_t k = 1; k < along.size(); ++k)
            EXPECT_GE(along[k] - along[k - 1], kOneBehindAnother)
                << "slot " << fight.front()->slot << "'s fight: places at " << along[k - 1] << " and " << along[k] << " along";
        fought += along.size() > 1 ? 1 : 0;
    }
    EXPECT_GT(fought, 0);
}

// A machine gunner's bursts kill a soldier in the open within about two seconds of his first in
// reach (2,300 units): a player crossing the trigger of a group with machine gunners among them
// stood 2,200 units from the nearest and fell there again and again. Every such group comes out
// beyond their reach of the trigger that sends it out, where the player sees it first and fights
// it from out of its reach.
TEST(LevelThreeFights, MachineGunnersComeOutBeyondTheirReachOfTheirTrigger) {
    const float kGunnersReach = 2300.0f, kMargin = 300.0f;
    int groups = 0;
    for (const Group& g : GroupsOf(kSampleLevel3)) {
        if (!g.gunners) continue;
        ++groups;
        for (const Point& s : g.spots)
            EXPECT_GE(std::hypot(s[0] - g.trigger[0], s[1] - g.trigger[1]), kGunnersReach + kMargin)
                << "slot " << g.slot << "'s group at (" << s[0] << ", " << s[1] << ")";
    }
    EXPECT_GT(groups, 0) << "no group of machine gunners on the level";
}

// Soldiers a script spawns on one spot together (one command's count, or several commands at
// one slot) walk on from it to posts of their own: the spot's link group leads to a waypoint
// with a slot for each of them, the first on the spot, each next one further from the trigger.
TEST(LevelThreeFights, SoldiersSpawnedOnOneSpotTogetherWalkOnToPostsOfTheirOwn) {
    const World& w = Built(kSampleLevel3);
    int together = 0;
    for (const ParsedScript& script : CompiledScriptFile(kSampleLevel3, SCRIPT_TABLE_TRIGGER).scripts) {
        std::map<std::pair<int, int>, int> sent;  // {waypoint, slot} -> soldiers
        for (const ParsedCommand& c : script.commands) {
            const bool random = c.id == SCRIPT_CMD_SpawnUnitsRandomChild;
            if ((c.id != SCRIPT_CMD_SpawnUnits && !random) || c.args[0].i < 0 || c.args[0].i > 3 || c.args[2].self) continue;
            if (random && SlotsOf(w.level, c.args[2].i).size() > 1) continue;
            sent[{c.args[2].i, random ? 0 : std::max(0, c.args[3].i)}] += std::max(1, c.args[1].i);
        }
        for (const auto& s : sent) {
            if (s.second < 2) continue;
            ++together;
            const int waypoint = s.first.first, post = PostOf(w.level, waypoint);
            ASSERT_GE(post, 0) << "script " << script.slot << " spawns " << s.second << " on waypoint " << waypoint
                               << ", which leads on to no post";
            const std::vector<Point> slots = SlotsOf(w.level, post);
            ASSERT_GE(slots.size(), static_cast<size_t>(s.second)) << "the post of waypoint " << waypoint;
            const Point spot = SpotOf(w.level, waypoint, s.first.second);
            EXPECT_LT(std::hypot(slots[0][0] - spot[0], slots[0][1] - spot[1]), 1.0f) << "waypoint " << waypoint;
            for (size_t k = 1; k < slots.size(); ++k) {
                EXPECT_GE(std::hypot(slots[k][0] - slots[k - 1][0], slots[k][1] - slots[k - 1][1]), kOneBehindAnother)
                    << "the post of waypoint " << waypoint << ", slot " << k;
                EXPECT_GT(Project(w.layout.route, slots[k][0], slots[k][1]).along,
                          Project(w.layout.route, slots[k - 1][0], slots[k - 1][1]).along)
                    << "the post of waypoint " << waypoint << ", slot " << k;
            }
        }
    }
    EXPECT_GT(together, 0) << "no script of the level spawns soldiers on one spot together";
}

// Level 3's opening ends by clearing its stage (RemoveAllInArea on two areas) of the convoy and
// the soldiers its scene showed: every soldier and vehicle it spawned before then stands in one
// of those areas, so that none of them is left firing along the road the player walks.
TEST(LevelThreeOpening, ItsEndClearsEverySoldierAndVehicleItsSceneSpawned) {
    const World& w = Built(kSampleLevel3);
    int cleared = 0;
    for (const ParsedScript& script : CompiledScriptFile(kSampleLevel3, SCRIPT_TABLE_TRIGGER).scripts) {
        std::vector<std::array<Point, 2>> areas;  // centre, size
        std::vector<std::pair<int, int>> spawned;  // waypoint, slot
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_RemoveAllInArea && areas.empty()) {
                for (const ParsedCommand& r : script.commands) {
                    if (r.id != SCRIPT_CMD_RemoveAllInArea || r.args[0].self) continue;
                    std::array<Point, 2> box{};
                    ASSERT_TRUE(w.level.PositionOf(r.args[0].i, &box[0]) && w.level.VectorOf(r.args[0].i, 1, &box[1]))
                        << "area " << r.args[0].i;
                    areas.push_back(box);
                }
                break;
            }
            // (The crews it sets on a vehicle ride the vehicle spawned at a waypoint; the aircraft
            // fly over and away.)
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || c.args[0].i == 9 || c.args[0].i == 16) continue;
            spawned.push_back({c.args[2].i, c.args[3].i});
        }
        if (areas.empty() || spawned.empty()) continue;
        ++cleared;
        for (const auto& s : spawned) {
            const Point at = SpotOf(w.level, s.first, std::max(0, s.second));
            const bool inside = std::any_of(areas.begin(), areas.end(), [&](const std::array<Point, 2>& a) {
                return std::fabs(at[0] - a[0][0]) <= a[1][0] / 2 && std::fabs(at[1] - a[0][1]) <= a[1][1] / 2 &&
                       at[2] >= a[0][2] && at[2] <= a[0][2] + a[1][2];
            });
            EXPECT_TRUE(inside) << "script " << script.slot << " spawns at waypoint " << s.first << " (" << at[0] << ", "
                                << at[1] << "), outside the areas its end clears";
        }
    }
    EXPECT_GT(cleared, 0) << "no script of the level clears a stage it spawned soldiers on";
}

INSTANTIATE_TEST_SUITE_P(LevelsTwoAndThree, LevelSpawnSpots, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

INSTANTIATE_TEST_SUITE_P(LevelsTwoAndThree, RoadFights, ::testing::Values(2, 3),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
