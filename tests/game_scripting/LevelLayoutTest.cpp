// The campaign levels' worlds as the sample data ships them, laid out from their scripts: every
// record a complete script spawns soldiers at, sends them to or switches on stands within the
// corridor along the level's route; no record and no scene object stands off the level's ground.
// Every level and map: each patch of ground and scene object lies inside a visibility box.
// Levels 9 to 13: the opening spares the player and their fights are met one at a time.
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
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTypes.h"
#include "tools/datakit/layout/Checkpoints.h"
#include "tools/datakit/layout/Fights.h"
#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/levels/Level02.h"
#include "tools/datakit/levels/Level03.h"
#include "tools/datakit/levels/Levels.h"
#include "tools/datakit/levels/LevelsOnScripts.h"
#include "tools/datakit/layout/RouteWorld.h"
#include "tools/datakit/SampleTank.h"
#include "tools/datakit/layout/ScriptWorld.h"
#include "tests/game_scripting/LevelCovers.h"
#include "tests/support/MadeSampleLevels.h"

namespace {

using namespace datakit::sample;
using Point = std::array<float, 3>;

// Half the corridor's width: a record stands at most this far from the route.
const float kCorridorHalfWidth = 500.0f;

const SampleLevelSet& Shipped() {
    const SampleLevelSet& s_set = MadeSampleLevels();
    return s_set;
}

const LevelBuilder& ShippedLevel(int level) {
    for (const LevelBuilder& l : Shipped().levels)
        if (l.LevelId() == level) return l;
    throw std::logic_error("no sample level " + std::to_string(level));
}

// Levels 1 and 2 as their own builders make them, before the world builder adds to them.
const SampleLevelSet& OwnWorlds() {
    const SampleLevelSet& s_own = MadeSampleLevelsBeforeScripts();
    return s_own;
}

ScriptWorldLayout LayoutOf(int level) {
    switch (level) {
    case 1:
    case 2:
        for (const LevelBuilder& own : OwnWorlds().levels)
            if (own.LevelId() == level) return SampleLevelOnScriptsLayout(own);
        break;
    case 3: return SampleLevel3Layout();
    case 11: return SampleLevel11Layout();
    case 12: return SampleLevel12Layout();
    case 13: return SampleLevel13Layout();
    default:
        if (level >= kFirstScriptLevel && level <= kLastScriptLevel) return SampleScriptLevelLayout(level);
        if (level >= kFirstLateLevel && level <= kLastLateLevel) return SampleLateLevelLayout(level);
    }
    throw std::logic_error("no layout for level " + std::to_string(level));
}

float DistanceToRoute(const std::vector<Point>& route, float x, float y) {
    float best = 1e30f;
    for (size_t k = 1; k < route.size(); ++k) {
        const float ax = route[k - 1][0], ay = route[k - 1][1], dx = route[k][0] - ax, dy = route[k][1] - ay;
        const float len2 = dx * dx + dy * dy;
        const float t = len2 > 0 ? std::min(1.0f, std::max(0.0f, ((x - ax) * dx + (y - ay) * dy) / len2)) : 0.0f;
        best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
    }
    return best;
}

// Every row of the level's complete scripts (both tables), with where it stands ("file:line").
template <typename Row>
void ForEachCompleteRow(int level, Row row) {
    for (ScriptTable table : {SCRIPT_TABLE_TRIGGER, SCRIPT_TABLE_WAYPOINT}) {
        const ParsedScriptFile file = CompiledScriptFile(level, table);
        for (const ParsedScript& script : file.scripts) {
            if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
            for (const ParsedCommand& c : script.commands) row(c, file.name + ":" + std::to_string(c.line));
        }
    }
}

// The records a complete script of the level spawns at, sends soldiers to or switches on, each
// with the first row naming it.
std::map<int, std::string> RecordsScriptsReach(int level) {
    std::map<int, std::string> reached;
    ForEachCompleteRow(level, [&](const ParsedCommand& c, const std::string& where) {
        std::vector<size_t> args;
        switch (c.id) {
        case SCRIPT_CMD_SpawnUnits:
        case SCRIPT_CMD_SpawnUnitsRandomChild:
        case SCRIPT_CMD_SpawnUnitsOnWaypointPath: args = {2}; break;
        case SCRIPT_CMD_SpawnParachutist: args = {1}; break;
        case SCRIPT_CMD_GotoWaypoint: args = {0, 2}; break;
        case SCRIPT_CMD_Enable: args = {0}; break;
        default: break;
        }
        for (size_t a : args) {
            if (a >= c.args.size() || c.args[a].self || c.args[a].i < 0) continue;
            reached.emplace(c.args[a].i, where);
        }
    });
    return reached;
}

// The sky's models (the dome, both cloud rings, level 3's own dome) and the sun stand in the sky,
// not on the ground.
bool InTheSky(int model) {
    return model == kObjSkyDome || model == kObjCloudsLow || model == kObjCloudsHigh || model == kObjSun ||
           model == kObjL3SkyDome;
}

// The level's walls and buildings (geometry records of the obstacle kind at least a soldier's
// height): seen from above, each a box turned by its yaw.
struct LevelWall {
    Point at, extent;
    float yaw;
};

std::vector<LevelWall> WallsOf(const LevelBuilder& level) {
    std::vector<LevelWall> walls;
    for (int index = 0; index < level.RecordCount(); ++index) {
        int32_t kind = -1, yawBits = 0;
        LevelWall w{};
        if (level.TemplateOf(index) != TPL_GEOMETRY || !level.IntParamOf(index, 8, &kind) || kind != kKindObstacle ||
            !level.PositionOf(index, &w.at) || !level.VectorOf(index, 1, &w.extent) || !level.IntParamOf(index, 5, &yawBits))
            continue;
        std::memcpy(&w.yaw, &yawBits, sizeof w.yaw);
        if (w.extent[2] >= 200.0f) walls.push_back(w);
    }
    return walls;
}

// Whether a wall stands across the line from a to b (seen from above).
bool AWallBetween(const std::vector<LevelWall>& walls, const Point& a, const Point& b) {
    for (const LevelWall& w : walls) {
        const float r = w.yaw * 0.0174532925f, c = std::cos(r), s = std::sin(r);
        auto local = [&](const Point& p) {
            const float dx = p[0] - w.at[0], dy = p[1] - w.at[1];
            return std::array<float, 2>{{dx * c + dy * s, -dx * s + dy * c}};
        };
        const std::array<float, 2> la = local(a), lb = local(b);
        // The segment clipped to the box's slab on each axis.
        float t0 = 0.0f, t1 = 1.0f;
        bool crosses = true;
        for (int axis = 0; axis < 2 && crosses; ++axis) {
            const float half = w.extent[static_cast<size_t>(axis)] / 2.0f, d = lb[static_cast<size_t>(axis)] - la[static_cast<size_t>(axis)];
            const float from = la[static_cast<size_t>(axis)];
            if (std::fabs(d) < 1e-6f) {
                crosses = std::fabs(from) <= half;
                continue;
            }
            float e0 = (-half - from) / d, e1 = (half - from) / d;
            if (e0 > e1) std::swap(e0, e1);
            t0 = std::max(t0, e0);
            t1 = std::min(t1, e1);
            crosses = t0 <= t1;
        }
        if (crosses) return true;
    }
    return false;
}

// The levels whose records all stand within the corridor; any other is expected to fail until
// its world is laid out in full.
bool CorridorExpectedToHold(int level) { return level >= 1 && level <= 13; }

class LevelLayout : public ::testing::TestWithParam<int> {};

TEST_P(LevelLayout, RecordsTheScriptsReachStandAlongTheRoute) {
    const int level = GetParam();
    const ScriptWorldLayout layout = LayoutOf(level);
    const LevelBuilder& world = ShippedLevel(level);
    // Levels 1 and 2 keep their own hand-made ground, small enough to be crossed whole: the
    // records of their own, and those their layout sets on it, stand on it; the records the
    // builder adds stand along the route.
    int ownRecords = 0;
    const LevelBuilder* ownWorld = nullptr;
    if (level == 1 || level == 2) {
        for (const LevelBuilder& own : OwnWorlds().levels)
            if (own.LevelId() == level) ownWorld = &own;
        ownRecords = ownWorld->RecordCount();
    }
    std::vector<std::string> outside;
    for (const auto& r : RecordsScriptsReach(level)) {
        Point at{};
        if (!world.PositionOf(r.first, &at)) continue;  // a record of no place (a filler is never named)
        const bool own = r.first < ownRecords || (ownWorld != nullptr && layout.places.count(r.first) != 0 &&
                                                   ownWorld->GroundUnder(at[0], at[1]));
        const float distance = own ? (world.GroundUnder(at[0], at[1]) ? 0.0f : 1e30f)
                                   : DistanceToRoute(layout.route, at[0], at[1]);
        if (distance > kCorridorHalfWidth) {
            char line[160];
            std::snprintf(line, sizeof line, "record %d at (%.0f, %.0f), %.0f from the route (%s)", r.first, at[0], at[1],
                          distance, r.second.c_str());
            outside.push_back(line);
        }
    }
    if (!CorridorExpectedToHold(level)) {
        EXPECT_FALSE(outside.empty()) << "the level now holds: list it among the levels expected to hold";
        return;
    }
    EXPECT_TRUE(outside.empty()) << outside.size() << " records off the route, first: " << outside.front();
}

TEST_P(LevelLayout, NothingStandsOffTheGround) {
    const LevelBuilder& world = ShippedLevel(GetParam());
    std::vector<std::string> off;
    for (int index = 0; index < world.RecordCount(); ++index) {
        Point at{};
        if (world.TemplateOf(index) == TPL_VISIBILITY_BOX || !world.PositionOf(index, &at)) continue;
        if (!world.GroundUnder(at[0], at[1]))
            off.push_back("record " + std::to_string(index) + " of template " + std::to_string(world.TemplateOf(index)));
    }
    for (size_t k = 0; k < world.Scene().objects.size(); ++k) {
        const datakit::SceneObjectRecord& o = world.Scene().objects[k];
        if (InTheSky(o.modelId - kSceneResIdBase)) continue;
        if (!world.GroundUnder(o.position[0], o.position[1])) off.push_back("scene object " + std::to_string(k));
    }
    EXPECT_TRUE(off.empty()) << off.size() << " off the ground, first: " << off.front();
}

// Every level and map as a loading game registers it: a patch of ground by the centre of its
// box and a scene object by its position, each with the first visibility box that holds it on
// all three axes (a box stands on its position and reaches up by its height). What no box
// holds is never drawn: a hole in the ground, a missing building.
class LevelVisibility : public ::testing::TestWithParam<int> {};

TEST_P(LevelVisibility, EveryPatchAndSceneObjectLiesInAVisibilityBox) {
    const LevelBuilder& world = ShippedLevel(GetParam());
    struct Box {
        Point min, max;
    };
    std::vector<Box> boxes;
    for (int index = 0; index < world.RecordCount(); ++index) {
        Point at{}, size{};
        if (world.TemplateOf(index) != TPL_VISIBILITY_BOX || !world.PositionOf(index, &at) ||
            !world.VectorOf(index, 1, &size))
            continue;
        boxes.push_back({{{at[0] - size[0] / 2, at[1] - size[1] / 2, at[2]}},
                         {{at[0] + size[0] / 2, at[1] + size[1] / 2, at[2] + size[2]}}});
    }
    const auto boxed = [&](const Point& p) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
            for (int a = 0; a < 3; ++a)
                if (p[a] < b.min[a] || p[a] > b.max[a]) return false;
            return true;
        });
    };
    std::vector<std::string> patchesOut, objectsOut;
    const auto& patches = world.Scene().patches;
    for (size_t k = 0; k < patches.size(); ++k) {
        if (patches[k].vertices.empty()) continue;
        std::array<int32_t, 3> lo = patches[k].vertices[0], hi = lo;
        for (const auto& v : patches[k].vertices) {
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], v[a]);
                hi[a] = std::max(hi[a], v[a]);
            }
        }
        Point centre{};
        for (int a = 0; a < 3; ++a) centre[a] = static_cast<float>(static_cast<int64_t>(lo[a]) + hi[a]) / 2.0f;
        if (!boxed(centre))
            patchesOut.push_back("patch " + std::to_string(k) + " at (" + std::to_string(static_cast<int>(centre[0])) + ", " +
                                 std::to_string(static_cast<int>(centre[1])) + ", " + std::to_string(static_cast<int>(centre[2])) +
                                 ")");
    }
    // The sun's object only marks where the lens flare finds the sun, high in the sky.
    const auto& objects = world.Scene().objects;
    for (size_t k = 0; k < objects.size(); ++k) {
        if (objects[k].modelId == kSceneResIdBase + kObjSun) continue;
        if (!boxed(objects[k].position))
            objectsOut.push_back("scene object " + std::to_string(k) + " at (" +
                                 std::to_string(static_cast<int>(objects[k].position[0])) + ", " +
                                 std::to_string(static_cast<int>(objects[k].position[1])) + ", " +
                                 std::to_string(static_cast<int>(objects[k].position[2])) + ")");
    }
    EXPECT_TRUE(patchesOut.empty()) << patchesOut.size() << " of " << patches.size() << " patches in no box, first "
                                    << patchesOut.front();
    EXPECT_TRUE(objectsOut.empty()) << objectsOut.size() << " of " << objects.size() << " scene objects in no box, first "
                                    << objectsOut.front();
}

INSTANTIATE_TEST_SUITE_P(LevelsAndMaps, LevelVisibility, ::testing::Range(1, 19),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return (info.param <= 13 ? "Level" : "Map") + std::to_string(info.param);
                         });

// Where the player stands in play: his start, the soldiers a script hands him, and every place a
// complete script sets him down (TeleportMC, SetMCOnTank, SetMCOnJeepMG). No soldier a script
// spawns stands inside him: the waypoints the spawning commands name keep a soldier's width and a
// step from each of those places, unless the script puts him at that very waypoint (the vehicle
// it spawns there, the soldier he takes over).
TEST_P(LevelLayout, NoSoldierSpawnsInsideThePlayer) {
    const int level = GetParam();
    const LevelBuilder& world = ShippedLevel(level);
    const float kApart = 80.0f;  // two soldiers' radii and a step
    struct Place {
        int index;
        Point at;
        std::string what;
    };
    std::vector<Place> places;
    for (int index = 0; index < world.RecordCount(); ++index) {
        Point at{};
        if (world.TemplateOf(index) == TPL_PLAYER_SOLDIER && world.PositionOf(index, &at))
            places.push_back({index, at, "his soldier (record " + std::to_string(index) + ")"});
    }
    std::map<int, std::string> spawns;
    ForEachCompleteRow(level, [&](const ParsedCommand& c, const std::string& where) {
        const bool putsHim =
            c.id == SCRIPT_CMD_TeleportMC || c.id == SCRIPT_CMD_SetMCOnTank || c.id == SCRIPT_CMD_SetMCOnJeepMG;
        Point at{};
        if (putsHim && !c.args[0].self && world.PositionOf(c.args[0].i, &at)) places.push_back({c.args[0].i, at, where});
        const bool spawnsThere = c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild ||
                                 c.id == SCRIPT_CMD_SpawnUnitsOnWaypointPath;
        if (spawnsThere && !c.args[2].self && c.args[2].i >= 0) spawns.emplace(c.args[2].i, where);
    });
    std::vector<std::string> inside;
    for (const auto& spawn : spawns) {
        Point at{};
        if (!world.PositionOf(spawn.first, &at)) continue;
        for (const Place& place : places) {
            const float apart = std::hypot(at[0] - place.at[0], at[1] - place.at[1]);
            if (place.index != spawn.first && apart < kApart)
                inside.push_back("waypoint " + std::to_string(spawn.first) + " (" + spawn.second + ") " +
                                 std::to_string(static_cast<int>(apart)) + " from " + place.what);
        }
    }
    EXPECT_TRUE(inside.empty()) << inside.size() << " spawn places on the player, first: " << inside.front();
}

// Level 2 is fought along its scripts' road: it leaves the village a short walk from the start,
// where the player stands, so that every soldier the scripts send out meets him on the way
// (level 1 keeps its own opening and exit on its own ground, its scripts' road apart). The
// soldier the road's opening hands him stands beside him there, not inside him.
TEST(LevelLayoutOwnWorld, LevelTwosRoadLeavesFromThePlayersStart) {
    const ScriptWorldLayout layout = LayoutOf(kSampleLevel2);
    const LevelBuilder* own = nullptr;
    for (const LevelBuilder& l : OwnWorlds().levels)
        if (l.LevelId() == kSampleLevel2) own = &l;
    ASSERT_NE(nullptr, own);
    Point start{};
    for (int index = 0; index < own->RecordCount() && start[0] == 0.0f; ++index) {
        if (own->TemplateOf(index) != TPL_PLAYER_SOLDIER) continue;
        ASSERT_TRUE(own->PositionOf(index, &start));
    }
    EXPECT_LT(std::hypot(layout.route[0][0] - start[0], layout.route[0][1] - start[1]), 400.0f)
        << "the road starts at (" << layout.route[0][0] << ", " << layout.route[0][1] << ")";
    Point soldier{};
    ASSERT_TRUE(ShippedLevel(kSampleLevel2).PositionOf(kL2OpeningSoldier, &soldier));
    const float apart = std::hypot(soldier[0] - layout.route[0][0], soldier[1] - layout.route[0][1]);
    EXPECT_GT(apart, 60.0f) << "not inside the player";
    EXPECT_LT(apart, 300.0f) << "beside him";
}

// The texture of the ground drawn at (x, y): the group of the triangle over that point, -1 where
// no patch covers it.
int GroundTextureAt(const LevelBuilder& world, float x, float y) {
    for (const auto& patch : world.Scene().patches) {
        for (const auto& group : patch.groups) {
            for (const auto& t : group.triangles) {
                const auto& a = patch.vertices[t.index[0]];
                const auto& b = patch.vertices[t.index[1]];
                const auto& c = patch.vertices[t.index[2]];
                auto side = [&](const std::array<int32_t, 3>& p, const std::array<int32_t, 3>& q) {
                    return (static_cast<float>(q[0] - p[0])) * (y - static_cast<float>(p[1])) -
                           (static_cast<float>(q[1] - p[1])) * (x - static_cast<float>(p[0]));
                };
                const float s0 = side(a, b), s1 = side(b, c), s2 = side(c, a);
                if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) return group.textureId;
            }
        }
    }
    return -1;
}

// Level 3's road is drawn where its route runs, from the start east to the village at its end,
// and nowhere off it.
TEST(LevelLayoutGround, LevelThreesRoadIsDrawnAlongItsRoute) {
    const LevelBuilder& world = ShippedLevel(kSampleLevel3);
    const ScriptWorldLayout layout = LayoutOf(kSampleLevel3);
    const TerrainStyle style = layout.terrain();
    struct Case {
        float x, y;
        bool road;
    } const cases[] = {
        {300, 30, true},    {3000, -60, true},  {20000, 0, true},   {kL3RoadEndX - 100, 40, true},
        {3000, 600, false}, {1500, -900, false}, {20000, 400, false}, {kL3RoadEndX - 500, -700, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.road ? style.pathTexture : style.groundTexture, GroundTextureAt(world, c.x, c.y))
            << "at (" << c.x << ", " << c.y << ")";
    }
}

INSTANTIATE_TEST_SUITE_P(CampaignLevels, LevelLayout, ::testing::Range(1, 14),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param) +
                                    (CorridorExpectedToHold(info.param) ? "" : "_CorridorExpectedToFail");
                         });

}  // namespace

// Levels 9 to 13 as a player fights through them, read from their records alone (a soldier's
// guns reach 2,300 units, a launcher 4,000; inside 1,000 their rounds hit up to twice as hard):
// - the enemy soldiers an opening sends out while its cut-scene holds the player stand beyond a
//   launcher's reach of his start and of every place the opening sets him down, so he leaves
//   it at full life;
// - every script that sends out riflemen runs where none of those it is the first to send from
//   their waypoints stands within 1,000 units of its trigger, and the next such script's trigger
//   stands at least 1,000 units on, so that one fight is met before the next begins (a script
//   that sends riflemen only to waypoints one before it filled is that fight again, its soldiers
//   standing before him as the first ones did);
// - every place a script sets him down (on foot, on a jeep's gun, on a tank) is on the way.
class LateLevelFights : public ::testing::TestWithParam<int> {};

TEST_P(LateLevelFights, TheOpeningSparesHimAndEachFightIsMetOnItsOwn) {
    const int level = GetParam();
    const ScriptWorldLayout layout = LayoutOf(level);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(level, layout, &map);
    const float kReach = 4000.0f, kClose = 1000.0f, kOnTheWay = 300.0f;
    auto at = [&](int index) {
        Point p{};
        EXPECT_TRUE(world.PositionOf(index, &p)) << "record " << index;
        return p;
    };
    auto apart = [](const Point& a, const Point& b) { return std::hypot(a[0] - b[0], a[1] - b[1]); };
    const std::set<int> opening(layout.firstSlots.begin(), layout.firstSlots.end());
    std::vector<Point> hisPlaces = {at(map.playerStart)};
    std::map<int, std::vector<int>> riflemenOf;  // trigger slot -> the waypoints its riflemen spawn at
    std::vector<std::string> off;
    std::vector<int> inScene;  // the soldiers the opening sends out while its cut-scene holds him
    for (const ParsedScript& script : CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER).scripts) {
        bool scene = false;
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_StartCinematic || c.id == SCRIPT_CMD_StopCinematic)
                scene = c.id == SCRIPT_CMD_StartCinematic && opening.count(script.slot) != 0;
            const bool spawns = c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild;
            if (spawns && c.args[0].i >= 0 && c.args[0].i <= 3 && !c.args[2].self && c.args[2].i >= 0) {
                riflemenOf[script.slot].push_back(c.args[2].i);
                if (scene) inScene.push_back(c.args[2].i);
            }
            const bool setsHim =
                c.id == SCRIPT_CMD_TeleportMC || c.id == SCRIPT_CMD_SetMCOnJeepMG || c.id == SCRIPT_CMD_SetMCOnTank;
            if (!setsHim || c.args[0].self || c.args[0].i < 0) continue;
            const Point p = at(c.args[0].i);
            if (opening.count(script.slot) != 0) hisPlaces.push_back(p);
            if (DistanceToRoute(layout.route, p[0], p[1]) > kOnTheWay)
                off.push_back("slot " + std::to_string(script.slot) + " sets him down at record " +
                              std::to_string(c.args[0].i));
        }
    }
    EXPECT_TRUE(off.empty()) << off.size() << " places off the way, first: " << off.front();
    for (int waypoint : inScene) {
        for (const Point& his : hisPlaces) {
            EXPECT_GT(apart(at(waypoint), his), kReach) << "the opening's rifleman at waypoint " << waypoint;
        }
    }
    // The route's fights in the order the player meets them.
    std::vector<std::pair<float, int>> fights;  // distance from the start along the way, slot
    for (const auto& t : map.triggerOfSlot) {
        if (riflemenOf.count(t.first) == 0 || opening.count(t.first) != 0) continue;
        const Point p = at(t.second);
        if (DistanceToRoute(layout.route, p[0], p[1]) > kOnTheWay) continue;  // a trap past the end
        float along = 0;
        for (size_t k = 1; k < layout.route.size(); ++k) {
            const Point& a = layout.route[k - 1];
            const Point& b = layout.route[k];
            const float leg = apart(a, b);
            const float onLeg = DistanceToRoute({a, b}, p[0], p[1]) < 1.0f ? apart(a, p) : -1.0f;
            if (onLeg >= 0) {
                along += onLeg;
                break;
            }
            along += leg;
        }
        fights.push_back({along, t.first});
    }
    std::sort(fights.begin(), fights.end());
    ASSERT_FALSE(fights.empty());
    std::set<int> met;  // waypoints a fight before sent riflemen out of: they stand for that one
    for (int slot : layout.firstSlots) met.insert(riflemenOf[slot].begin(), riflemenOf[slot].end());
    std::vector<bool> own(fights.size(), false);  // sends riflemen to a waypoint none before it did
    {
        std::set<int> before = met;
        for (size_t k = 0; k < fights.size(); ++k)
            for (int waypoint : riflemenOf[fights[k].second]) own[k] = before.insert(waypoint).second || own[k];
    }
    for (size_t k = 0; k < fights.size(); ++k) {
        const int slot = fights[k].second;
        const Point trigger = at(map.triggerOfSlot[slot]);
        for (int waypoint : riflemenOf[slot]) {
            if (!met.insert(waypoint).second) continue;
            EXPECT_GE(apart(at(waypoint), trigger), kClose) << "slot " << slot << "'s rifleman at waypoint " << waypoint;
        }
        if (k + 1 < fights.size() && own[k + 1]) {
            EXPECT_GE(fights[k + 1].first - fights[k].first, kClose) << "slots " << slot << " and " << fights[k + 1].second;
        }
    }
}

// How far the gun of an enemy the scripts send out reaches, from the game's own tables: the
// infantry's weapon by its category on the enemy soldier's definition, a tank's on the tank's.
static float LateLevelEnemyReach(int unitType) {
    if (unitType < 0 || unitType >= NPC::kCategories || unitType >= 10) return 0.0f;
    const bool tank = unitType == 6 || unitType == 8;
    if (!tank && unitType > 3) return 0.0f;
    const int row = Weapon::GetWeaponIndex(WEAPON_FOR_CATEGORY[unitType], tank ? kTankDefinition : 3);
    return row < 0 ? 0.0f : static_cast<float>(WeaponTypeValue(row, WCOL_RANGE));
}

// - a fallen player comes back where none of the enemies already sent out can shoot him: every
//   checkpoint lies beyond the gun's reach, or behind a wall, of each soldier, launcher man and tank that a script
//   run before it (the opening's, a trigger's short of it on the way and the scripts those run)
//   sent out; those a scene kills too, since a player may cut the scene short before it does.
//   Level 11's and 13's fights come close one after another along the way: there those standing
//   short of a checkpoint count as fought (he came past them), and only those still before him
//   count.
TEST_P(LateLevelFights, NoCheckpointLiesInReachOfTheEnemiesSentOutBeforeIt) {
    const int level = GetParam();
    const ScriptWorldLayout layout = LayoutOf(level);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(level, layout, &map);
    auto at = [&](int index) {
        Point p{};
        EXPECT_TRUE(world.PositionOf(index, &p)) << "record " << index;
        return p;
    };
    auto alongTheWay = [&](const Point& p) {
        float along = 0;
        for (size_t k = 1; k < layout.route.size(); ++k) {
            const Point& a = layout.route[k - 1];
            const Point& b = layout.route[k];
            if (DistanceToRoute({a, b}, p[0], p[1]) < 1.0f) return along + std::hypot(p[0] - a[0], p[1] - a[1]);
            along += std::hypot(b[0] - a[0], b[1] - a[1]);
        }
        return -1.0f;  // off the way
    };
    const std::set<int> opening(layout.firstSlots.begin(), layout.firstSlots.end());
    std::map<int, float> runsAt;  // slot -> how far along the way it runs (-1: at the start)
    for (const auto& t : map.triggerOfSlot) {
        const float along = alongTheWay(at(t.second));
        if (opening.count(t.first) != 0) runsAt[t.first] = -1.0f;
        else if (along >= 0 && map.runnerOfSlot.count(t.first) == 0) runsAt[t.first] = along;
    }
    for (const auto& r : map.runnerNamedBy)
        if (runsAt.count(r.second) != 0) runsAt[r.first] = runsAt.at(r.second);
    struct Sent {
        float runs;
        Point at;
        float reach;
        std::string who;
    };
    std::vector<Sent> sent;
    for (const ParsedScript& script : CompiledScriptFile(level, SCRIPT_TABLE_TRIGGER).scripts) {
        if (runsAt.count(script.slot) == 0 || (script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            const bool spawns = c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild ||
                                c.id == SCRIPT_CMD_SpawnUnitsOnWaypointPath;
            if (!spawns || c.args[2].self || c.args[2].i < 0) continue;
            const float reach = LateLevelEnemyReach(c.args[0].i);
            if (reach > 0)
                sent.push_back({runsAt.at(script.slot), at(c.args[2].i), reach,
                                "slot " + std::to_string(script.slot) + "'s type " + std::to_string(c.args[0].i) +
                                    " at waypoint " + std::to_string(c.args[2].i)});
        }
    }
    ASSERT_FALSE(sent.empty());
    ASSERT_FALSE(map.checkpoints.empty()) << "no checkpoint along the way";
    const std::vector<LevelWall> walls = WallsOf(world);  // a wall between them hides him
    // Level 13's places are wide and its ground too: its checkpoints stand well beyond the reach
    // of a place's middle (just beyond it, he came back within the reach of those at its sides).
    const float beyond = level == 13 ? 600.0f : 0.0f;
    for (int checkpoint : map.checkpoints) {
        const Point p = at(checkpoint);
        const float along = alongTheWay(p);
        for (const Sent& s : sent) {
            if (s.runs > along || AWallBetween(walls, s.at, p)) continue;
            if ((level == 11 || level == 13) && NearestAlong(layout.route, s.at[0], s.at[1]) < along) continue;
            EXPECT_GT(std::hypot(s.at[0] - p[0], s.at[1] - p[1]), s.reach + beyond) << "checkpoint " << checkpoint << " in reach of " << s.who;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LateLevels, LateLevelFights, ::testing::Range(9, 14),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

// Levels 11 and 12 on foot: their triggers and checkpoints reach across the whole of the
// street's or road's ground (560 wide, a player beside the road walked past every fight and won
// without one); and each enemy he has no way to fight there (the tanks, half-tracks and jeeps,
// which no round of his hurts, the guards the scripts make untargetable, and the launchers,
// whose one round kills him from beyond his rifle's reach) stands where a wall hides from his
// gun every point of the ground a player can walk to from the way within its reach.
struct OnFootLevel {
    int level;
    std::set<int> unfoughtTypes;
    bool untargetable;
    size_t least;  // how many such enemies the level sends out at least
};
const float kVehicleGunReach = 3650.0f;
class LevelsOnFoot : public ::testing::TestWithParam<OnFootLevel> {};

TEST_P(LevelsOnFoot, TriggersSpanTheGroundAndTheEnemiesHeCannotFightSeeNoneOfIt) {
    const OnFootLevel row = GetParam();
    const ScriptWorldLayout layout = LayoutOf(row.level);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(row.level, layout, &map);
    const float kGroundAcross = 2048.0f, kOnTheWay = 300.0f, kStep = 200.0f;
    std::vector<int> across = map.checkpoints;
    for (const auto& t : map.triggerOfSlot) across.push_back(t.second);
    int spanning = 0;
    for (int record : across) {
        Point at{}, extent{};
        ASSERT_TRUE(world.PositionOf(record, &at) && world.VectorOf(record, 1, &extent));
        if (DistanceToRoute(layout.route, at[0], at[1]) > kOnTheWay) continue;  // a trap past the end
        EXPECT_GE(extent[1], kGroundAcross) << "record " << record << " at " << at[0] << "," << at[1];
        ++spanning;
    }
    EXPECT_GT(spanning, 100);
    std::map<int, int> unfought;  // waypoint -> the unit type sent there
    std::set<int> untargetable;
    std::map<int, int> sentTo;
    for (const ParsedScript& script : CompiledScriptFile(row.level, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self) {
                sentTo[c.args[2].i] = c.args[0].i;
                if (row.unfoughtTypes.count(c.args[0].i) != 0) unfought[c.args[2].i] = c.args[0].i;
            }
            if (row.untargetable && c.id == SCRIPT_CMD_ActorSetUntargetableWp && !c.args[0].self) untargetable.insert(c.args[0].i);
        }
    }
    for (int w : untargetable)
        if (sentTo.count(w) != 0) unfought[w] = sentTo[w];
    ASSERT_GE(unfought.size(), row.least);
    const std::vector<LevelWall> walls = WallsOf(world);
    for (const auto& u : unfought) {
        Point spot{};
        ASSERT_TRUE(world.PositionOf(u.first, &spot)) << "waypoint " << u.first;
        // (A jeep's or a half-track's gun: 3,500 and 3,650.)
        const float reach = u.second == 4 || u.second == 7 ? kVehicleGunReach : LateLevelEnemyReach(u.second);
        ASSERT_GT(reach, 0.0f) << "type " << u.second;
        int seen = 0;
        std::string first;
        for (float x = spot[0] - reach; x <= spot[0] + reach; x += kStep) {
            for (float y = -kGroundAcross / 2.0f + 20.0f; y < kGroundAcross / 2.0f; y += kStep) {
                const Point p{{x, y, 0.0f}}, road{{x, 0.0f, 0.0f}};
                if (!world.GroundUnder(x, y) || std::hypot(x - spot[0], y - spot[1]) > reach) continue;
                if (AWallBetween(walls, road, p) || AWallBetween(walls, spot, p)) continue;  // walled off, or hidden
                if (seen++ == 0) first = std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y));
            }
        }
        EXPECT_EQ(seen, 0) << "waypoint " << u.first << " (type " << u.second << ") at " << spot[0] << "," << spot[1]
                           << " sees the ground at " << first;
    }
}

// And every enemy on foot he is to fight there (the soldiers the scripts send out, but those
// above) stands with no wall between him and the way abreast of him: the objective that marks
// the nearest rifleman led a player back to one walled in a yard behind its row of houses, where
// neither could reach the other (level 12: up and down the row and round the yard's end for the
// last eight minutes of a run).
TEST_P(LevelsOnFoot, EverySoldierHeFightsStandsInTheOpenBesideTheWay) {
    const OnFootLevel row = GetParam();
    const ScriptWorldLayout layout = LayoutOf(row.level);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(row.level, layout, &map);
    const int kLastFootType = 3;  // riflemen to machine gunners
    std::set<int> unfought;
    for (const ParsedScript& script : CompiledScriptFile(row.level, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_SpawnUnits && !c.args[2].self && row.unfoughtTypes.count(c.args[0].i) != 0)
                unfought.insert(c.args[2].i);
            if (row.untargetable && c.id == SCRIPT_CMD_ActorSetUntargetableWp && !c.args[0].self) unfought.insert(c.args[0].i);
        }
    }
    const std::vector<LevelWall> walls = WallsOf(world);
    int checked = 0;
    for (const ParsedScript& script : CompiledScriptFile(row.level, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        for (const ParsedCommand& c : script.commands) {
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || c.args[0].i < 0 || c.args[0].i > kLastFootType ||
                unfought.count(c.args[2].i) != 0)
                continue;
            Point spot{};
            ASSERT_TRUE(world.PositionOf(c.args[2].i, &spot)) << "waypoint " << c.args[2].i;
            const Point abreast = WayPoint(layout.route, NearestAlong(layout.route, spot[0], spot[1]), 0.0f);
            EXPECT_FALSE(AWallBetween(walls, abreast, spot))
                << "slot " << script.slot << "'s soldier at waypoint " << c.args[2].i << " (" << spot[0] << "," << spot[1]
                << ") stands walled off from the way";
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
}

// Level 13 on foot: its triggers and checkpoints on the way reach across the whole of its ground;
// and each soldier a trigger on the way is the first to send out stands beyond his gun's reach of
// that trigger (met within it as they came, two of them side by side killed him from 1,700 in
// about a second, at every try), with low cover across the way where that reach first meets it.
TEST(Level13OnFoot, EachGroupIsSeenFromBeyondItsReachWithCoverWhereItsGunsFirstReachTheWay) {
    const ScriptWorldLayout layout = SampleLevel13Layout();
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(13, layout, &map);
    // (The cover stands where their reach meets the way, or a few steps on where a gap too narrow to
    // walk through would be left beside it.)
    const float kGroundAcross = 1024.0f, kOnTheWay = 300.0f, kCoverSlack = 150.0f, kStepsOn = 400.0f;
    auto at = [&](int index) {
        Point p{};
        EXPECT_TRUE(world.PositionOf(index, &p)) << "record " << index;
        return p;
    };
    std::vector<int> across = map.checkpoints;
    across.push_back(map.finalCheckpoint);
    for (const auto& t : map.triggerOfSlot) across.push_back(t.second);
    for (int record : across) {
        Point extent{};
        const Point p = at(record);
        ASSERT_TRUE(world.VectorOf(record, 1, &extent));
        if (DistanceToRoute(layout.route, p[0], p[1]) > kOnTheWay) continue;  // a trap past the end
        EXPECT_GE(extent[0], kGroundAcross) << "record " << record << " at " << p[0] << "," << p[1];
    }
    std::vector<float> lowCovers;  // how far along the way each low cover on it stands
    for (int index = 0; index < world.RecordCount(); ++index) {
        int32_t kind = -1;
        Point c{};
        float off = 0.0f;
        if (world.TemplateOf(index) != TPL_GEOMETRY || !world.IntParamOf(index, 8, &kind) || kind != kKindLowCover ||
            !world.PositionOf(index, &c))
            continue;
        const float along = NearestAlong(layout.route, c[0], c[1], &off);
        if (off < kOnTheWay) lowCovers.push_back(along);
    }
    const std::set<int> opening(layout.firstSlots.begin(), layout.firstSlots.end());
    std::set<int> met;
    int soldiers = 0;
    for (const ParsedScript& script : CompiledScriptFile(13, SCRIPT_TABLE_TRIGGER).scripts) {
        const auto trigger = map.triggerOfSlot.find(script.slot);
        if (trigger == map.triggerOfSlot.end() || opening.count(script.slot) != 0 || map.runnerOfSlot.count(script.slot) != 0 ||
            (script.flags & SCRIPT_BODY_UNSPECIFIED) != 0)
            continue;
        const Point from = at(trigger->second);
        if (DistanceToRoute(layout.route, from[0], from[1]) > kOnTheWay) continue;
        for (const ParsedCommand& c : script.commands) {
            const bool spawns = c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild;
            if (!spawns || c.args[2].self || c.args[2].i < 0) continue;
            const float reach = LateLevelEnemyReach(c.args[0].i);
            if (reach <= 0.0f || !met.insert(c.args[2].i).second) continue;
            ++soldiers;
            const Point spot = at(c.args[2].i);
            EXPECT_GT(std::hypot(spot[0] - from[0], spot[1] - from[1]), reach)
                << "slot " << script.slot << "'s soldier at waypoint " << c.args[2].i;
            float off = 0.0f;
            const float reached = NearestAlong(layout.route, spot[0], spot[1], &off) - std::sqrt(reach * reach - off * off);
            EXPECT_TRUE(std::any_of(lowCovers.begin(), lowCovers.end(), [&](float a) { return a > reached - kCoverSlack && a < reached + kStepsOn + kCoverSlack; }))
                << "no low cover where slot " << script.slot << "'s soldier at waypoint " << c.args[2].i
                << " first reaches the way, " << reached << " along it";
        }
    }
    EXPECT_GT(soldiers, 40);
}

// Level 13: no script on the way sends a soldier out within his gun's reach of its trigger, the
// ones that send more to a place an earlier one filled as much as the first (a place filled again
// 1,500 and 500 past the second's and third's triggers: the third's soldier came 500 from him, and
// he fell there at every try; fifteen in five waves came as he walked into their reach).
TEST(Level13OnFoot, NoScriptSendsASoldierOutWithinHisReach) {
    const ScriptWorldLayout layout = SampleLevel13Layout();
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(13, layout, &map);
    const std::set<int> opening(layout.firstSlots.begin(), layout.firstSlots.end());
    int again = 0;  // soldiers sent to a place an earlier script filled
    std::set<int> filled;
    std::vector<std::pair<float, const ParsedScript*>> along;
    const ParsedScriptFile triggers = CompiledScriptFile(13, SCRIPT_TABLE_TRIGGER);
    for (const ParsedScript& script : triggers.scripts) {
        const auto trigger = map.triggerOfSlot.find(script.slot);
        Point from{};
        if (trigger == map.triggerOfSlot.end() || opening.count(script.slot) != 0 || map.runnerOfSlot.count(script.slot) != 0 ||
            (script.flags & SCRIPT_BODY_UNSPECIFIED) != 0 || !world.PositionOf(trigger->second, &from) ||
            DistanceToRoute(layout.route, from[0], from[1]) > 300.0f)
            continue;
        along.push_back({NearestAlong(layout.route, from[0], from[1]), &script});
    }
    std::sort(along.begin(), along.end());
    for (const auto& a : along) {
        const ParsedScript& script = *a.second;
        Point from{};
        ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(script.slot), &from));
        for (const ParsedCommand& c : script.commands) {
            const bool spawns = c.id == SCRIPT_CMD_SpawnUnits || c.id == SCRIPT_CMD_SpawnUnitsRandomChild;
            if (!spawns || c.args[2].self || c.args[2].i < 0) continue;
            const float reach = LateLevelEnemyReach(c.args[0].i);
            if (reach <= 0.0f) continue;
            if (!filled.insert(c.args[2].i).second) ++again;
            Point spot{};
            ASSERT_TRUE(world.PositionOf(c.args[2].i, &spot));
            EXPECT_GT(std::hypot(spot[0] - from[0], spot[1] - from[1]), reach)
                << "slot " << script.slot << "'s soldier at waypoint " << c.args[2].i;
        }
    }
    EXPECT_GT(again, 10);
}

// Level 13's fights come one close after another, and a fall costs a few of them at most: no
// stretch of the way from its start past the last checkpoint to the final one runs further than
// a few fights (its checkpoints, each out of reach of every soldier sent out before it, stood
// 27,000 to 53,000 apart, and each fall cost minutes of the quarter hour); the way no longer
// than about a quarter hour's walk with its fights (138,900 units, its walk alone took that).
TEST(Level13OnFoot, AFallTakesHimBackAFewFightsAtMost) {
    const ScriptWorldLayout layout = SampleLevel13Layout();
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(13, layout, &map);
    const float kLongestStretch = 12500.0f, kLongestWay = 75000.0f;
    std::vector<float> along = {0.0f};
    for (int record : map.checkpoints) {
        Point p{};
        ASSERT_TRUE(world.PositionOf(record, &p));
        along.push_back(NearestAlong(layout.route, p[0], p[1]));
    }
    Point end{};
    ASSERT_TRUE(world.PositionOf(map.finalCheckpoint, &end));
    along.push_back(NearestAlong(layout.route, end[0], end[1]));
    std::sort(along.begin(), along.end());
    for (size_t k = 1; k < along.size(); ++k)
        EXPECT_LE(along[k] - along[k - 1], kLongestStretch) << "from " << along[k - 1] << " to " << along[k];
    EXPECT_LE(along.back(), kLongestWay);
}

INSTANTIATE_TEST_SUITE_P(StreetAndRoad, LevelsOnFoot,
                         ::testing::Values(OnFootLevel{11, {1, 4, 7}, false, 6}, OnFootLevel{12, {1, 2, 6, 8}, true, 10}),
                         [](const ::testing::TestParamInfo<OnFootLevel>& info) { return "Level" + std::to_string(info.param.level); });

// Level 11's street fights: every rifleman the scripts send out on the street (but those walled
// off in the yards beside it) comes ahead of the player and beyond his reach (the ambush's, whom
// he cannot take aim at a while, some a step beyond it: closing in on them he is shot at; met
// beyond reach as every other group, no enemy round hit him on some runs through the street):
// - of the trigger of every script that sends him (crossing one, none was sent out within reach
//   of his back: slot 36 sent riflemen again to slot 34's place, 2,100 behind him);
// - of where the player has walked on to while the script waits before sending him (slot 14's
//   two, 5,000 ms after its trigger, came out 1,700 before him, and he fell there again and again);
// and within the reach of his rifle in the aim view (2,300 and a quarter again) of one of those
// places, drawn from there (the level's soldier drawing distance counts across and along); in the
// open, with no wall between him and the street abreast of him (behind a yard's row of houses none
// of the player's rounds reached them, and the objective that marks the nearest rifleman led him
// back along the street to them); and no solid as high as a man's eyes hides him from the street
// where it is fought from (a concrete barrier 200 off the street's middle hid the riflemen beyond
// it from a player coming up that line until their rounds reached him).
TEST(LevelElevenFights, EachRiflemanIsMetAheadInTheOpenFromBeyondHisReachWithinTheAimViews) {
    const ScriptWorldLayout layout = LayoutOf(11);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(11, layout, &map);
    const float kRifleReach = 2300.0f, kAimViewReach = 2875.0f, kWalk = 200.0f, kEyes = 150.0f, kStreetHalf = 250.0f,
                kAStep = 200.0f;
    const std::vector<LevelWall> walls = WallsOf(world);
    std::vector<LevelWall> eyeHigh;  // walls, and cover as high as his eyes
    for (int index = 0; index < world.RecordCount(); ++index) {
        int32_t kind = -1, yawBits = 0;
        LevelWall w{};
        if (world.TemplateOf(index) != TPL_GEOMETRY || !world.IntParamOf(index, 8, &kind) || kind == kKindWalkable ||
            !world.PositionOf(index, &w.at) || !world.VectorOf(index, 1, &w.extent) || !world.IntParamOf(index, 5, &yawBits))
            continue;
        std::memcpy(&w.yaw, &yawBits, sizeof w.yaw);
        if (w.extent[2] >= kEyes) eyeHigh.push_back(w);
    }
    const std::set<int> opening(layout.firstSlots.begin(), layout.firstSlots.end());
    struct Sender {
        int slot;
        float along;  // the trigger's place along the street
        float waits;  // ms the script waits before the row that sends him
    };
    std::map<int, std::vector<Sender>> sendersOf;
    std::set<int> ambush;  // the places of riflemen a script makes untargetable a while
    for (const ParsedScript& script : CompiledScriptFile(11, SCRIPT_TABLE_TRIGGER).scripts) {
        const auto trigger = map.triggerOfSlot.find(script.slot);
        if (opening.count(script.slot) != 0 || trigger == map.triggerOfSlot.end()) continue;
        Point from{};
        ASSERT_TRUE(world.PositionOf(trigger->second, &from)) << "slot " << script.slot;
        if (DistanceToRoute(layout.route, from[0], from[1]) > 300.0f) continue;  // a trap past the end
        int ms = 0;
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_Delay) ms += c.args[0].i;
            if (c.id == SCRIPT_CMD_ActorSetTargetableWp && !c.args[0].self) ambush.insert(c.args[0].i);
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || c.args[0].i < 0 || c.args[0].i > 3) continue;
            const auto walledOff = layout.gunsReachOf.find(c.args[2].i);  // (a launcher man in a yard)
            if (walledOff != layout.gunsReachOf.end() && walledOff->second <= 0.0f) continue;
            sendersOf[c.args[2].i].push_back({script.slot, NearestAlong(layout.route, from[0], from[1]), static_cast<float>(ms)});
        }
    }
    int checked = 0, ambushAStepOff = 0;
    for (const auto& w : sendersOf) {
        Point spot{};
        ASSERT_TRUE(world.PositionOf(w.first, &spot)) << "waypoint " << w.first;
        const float along = NearestAlong(layout.route, spot[0], spot[1]);
        float nearest = 1e30f, nearestAcrossAndAlong = 1e30f;
        for (const Sender& s : w.second) {
            const std::string who = "slot " + std::to_string(s.slot) + "'s rifleman at waypoint " + std::to_string(w.first);
            // (The trigger reaches across the whole ground: he may cross it abreast of the group.)
            const float standsAt = s.along + kWalk * s.waits / 1000.0f;
            EXPECT_GT(along - s.along, kRifleReach) << who;
            EXPECT_GT(along - standsAt, kRifleReach) << who << ", sent out " << s.waits << " ms after its trigger";
            ambushAStepOff += ambush.count(w.first) != 0 && along - s.along <= kRifleReach + kAStep ? 1 : 0;
            const Point stands = WayPoint(layout.route, standsAt, 0.0f);
            const float apart = std::hypot(spot[0] - stands[0], spot[1] - stands[1]);
            if (apart < nearest) {
                nearest = apart;
                nearestAcrossAndAlong = std::fabs(spot[0] - stands[0]) + std::fabs(spot[1] - stands[1]);
            }
        }
        const std::string who = "the riflemen at waypoint " + std::to_string(w.first);
        EXPECT_LE(nearest, kAimViewReach) << who;
        EXPECT_LE(nearestAcrossAndAlong, layout.settings.viewDistance[2]) << who;
        EXPECT_FALSE(AWallBetween(walls, WayPoint(layout.route, along, 0.0f), spot)) << who << " stand behind a wall";
        // Fought from the street short of them, beyond their reach and within the aim view's:
        // from its middle, and from as near their side of it as its ground reaches.
        const Point& a = layout.route.front();
        const Point& b = layout.route.back();
        const float left = ((b[0] - a[0]) * (spot[1] - a[1]) - (b[1] - a[1]) * (spot[0] - a[0])) / std::hypot(b[0] - a[0], b[1] - a[1]);
        for (float back = kRifleReach; back <= kAimViewReach; back += 100.0f)
            for (float aside : {0.0f, std::max(-kStreetHalf, std::min(kStreetHalf, left))})
                EXPECT_FALSE(AWallBetween(eyeHigh, WayPoint(layout.route, along - back, aside), spot))
                    << who << ": hidden from the street " << back << " short of them, " << aside << " off its middle";
        ++checked;
    }
    EXPECT_GT(checked, 30);
    EXPECT_GT(ambushAStepOff, 0) << "the ambush springs from far beyond reach";
}

// Level 9's ride: the opening's jeep drives him to the trigger of the script that takes him off
// its gun and stops inside its box, short of its middle (driven on past it, the jeep still
// rolled when he stepped down and ran him over); that script sets him down beside the way and
// short of the jeep, off its track; the planes that strafe the ride spawn high in the air, not
// on the ground below their places (where they stood in the road, in the gunner's sights).
TEST(Level9Ride, TheJeepStopsInTheSetDownTriggerAndThePlanesSpawnInTheAir) {
    const ScriptWorldLayout layout = LayoutOf(9);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(9, layout, &map);
    auto along = [&](const Point& p, float* off) {
        float a = 0.0f, best = 1e30f, at = 0.0f;
        for (size_t k = 1; k < layout.route.size(); ++k) {
            const Point& s = layout.route[k - 1];
            const Point& e = layout.route[k];
            const float len = std::hypot(e[0] - s[0], e[1] - s[1]);
            const float t = std::max(0.0f, std::min(1.0f, ((p[0] - s[0]) * (e[0] - s[0]) + (p[1] - s[1]) * (e[1] - s[1])) / (len * len)));
            const float d = std::hypot(p[0] - s[0] - t * (e[0] - s[0]), p[1] - s[1] - t * (e[1] - s[1]));
            if (d < best) {
                best = d;
                at = a + t * len;
            }
            a += len;
        }
        *off = best;
        return at;
    };
    ASSERT_EQ(1u, map.triggerOfSlot.count(7));
    const int trigger = map.triggerOfSlot.at(7);
    Point t{}, extent{};
    ASSERT_TRUE(world.PositionOf(trigger, &t));
    ASSERT_TRUE(world.VectorOf(trigger, 1, &extent));
    float off = 0.0f;
    const float triggerAlong = along(t, &off);
    const float halfBox = std::min(extent[0], extent[1]) / 2.0f;  // along the way
    // The drive's points: records of the jeep's waypoint kind on the way between the start and
    // that trigger; the last of them ends the drive.
    const int jeepWaypoints = layout.waypointTemplates.at(19);
    float driveEnd = -1.0f;
    for (int r = 0; r < world.RecordCount(); ++r) {
        Point p{};
        if (world.TemplateOf(r) != jeepWaypoints || !world.PositionOf(r, &p)) continue;
        const float a = along(p, &off);
        if (off < 1.0f && a > 300.0f && a < triggerAlong + 1000.0f) driveEnd = std::max(driveEnd, a);
    }
    ASSERT_GT(driveEnd, 0.0f) << "the opening's jeep drives";
    EXPECT_LE(driveEnd, triggerAlong);
    EXPECT_GT(driveEnd, triggerAlong - halfBox + 10.0f);
    // A checkpoint a few steps short of that trigger, crossed riding: a fall in the fight the
    // set-down meets brings him back onto the jeep there, not to the start of the ride.
    bool keptShortOfIt = false;
    for (int checkpoint : map.checkpoints) {
        Point p{};
        ASSERT_TRUE(world.PositionOf(checkpoint, &p));
        const float a = along(p, &off);
        keptShortOfIt = keptShortOfIt || (a < triggerAlong - halfBox && a > triggerAlong - 1000.0f);
    }
    EXPECT_TRUE(keptShortOfIt);
    Point down{};
    ASSERT_TRUE(world.PositionOf(326, &down));
    const float downAlong = along(down, &off);
    EXPECT_LT(downAlong, driveEnd - 300.0f);
    EXPECT_GT(off, 200.0f);
    // Each plane's place and every record standing on it (its slots) high in the air.
    for (int plane : {1226, 1270, 1228}) {
        Point p{};
        ASSERT_TRUE(world.PositionOf(plane, &p));
        EXPECT_GT(p[2], 2000.0f) << plane;
        for (int r = 0; r < world.RecordCount(); ++r) {
            Point q{};
            if (r == plane || world.TemplateOf(r) != world.TemplateOf(plane) || !world.PositionOf(r, &q)) continue;
            if (std::hypot(q[0] - p[0], q[1] - p[1]) < 1.0f) EXPECT_FLOAT_EQ(p[2], q[2]) << "a slot of " << plane;
        }
    }
}

// Level 9's triggers on its way reach across the whole ground: a player who strays to its edge
// (he had walked it past a fight and his jeep) still crosses them. No soldier a script sends out
// stands in a solid (one stood walled in a barrier beside the way, and the task's arrow led the
// player round and round it).
TEST(Level9Ride, TriggersSpanTheGroundAndNoSoldierStandsInASolid) {
    const float kGroundAcross = 2048.0f, kSoldierHalf = 30.0f;
    const ScriptWorldLayout layout = LayoutOf(9);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(9, layout, &map);
    ASSERT_EQ(2u, layout.route.size());
    ASSERT_FLOAT_EQ(0.0f, layout.route[1][0]);  // one straight way along +y
    int spanning = 0;
    for (const auto& t : map.triggerOfSlot) {
        Point at{}, extent{};
        ASSERT_TRUE(world.PositionOf(t.second, &at) && world.VectorOf(t.second, 1, &extent));
        if (std::fabs(at[0]) > 1.0f) continue;  // off the way
        EXPECT_GE(extent[0], kGroundAcross) << "slot " << t.first << "'s trigger at " << at[1];
        ++spanning;
    }
    EXPECT_GT(spanning, 20);
    int soldiers = 0;
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        for (const ParsedCommand& c : script.commands) {
            Point at{};
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f || !world.PositionOf(c.args[2].i, &at))
                continue;
            ++soldiers;
            for (const CollisionSpec& w : layout.solids) {
                const float r = w.box.yaw * 0.0174532925f, dx = at[0] - w.box.pos[0], dy = at[1] - w.box.pos[1];
                EXPECT_FALSE(std::fabs(dx * std::cos(r) + dy * std::sin(r)) <= w.box.extent[0] / 2.0f + kSoldierHalf &&
                             std::fabs(-dx * std::sin(r) + dy * std::cos(r)) <= w.box.extent[1] / 2.0f + kSoldierHalf)
                    << "slot " << script.slot << "'s soldier at waypoint " << c.args[2].i << " (" << at[0] << "," << at[1]
                    << ") stands in a solid at " << w.box.pos[0] << "," << w.box.pos[1];
            }
        }
    }
    EXPECT_GT(soldiers, 50);
}

// Level 9 on foot, between the rides: where each soldier a script sends out first reaches the way
// with his gun (never short of where the soldier's gun first reaches it, where he would walk on
// from it into that soldier's fire), a cover stands across it, its face to a player coming
// along the way; for one
// sent out within reach of his own trigger, a few steps past that trigger, in front of the
// player as the soldier comes (the riflemen of a fight stand 450 apart, and two together shot
// him down in the open). Together its walls reach across the whole track: a player beside the
// way's middle is offered one too (the second wall a few steps on: 320, so that the game's hold of
// either cover does not reach the other's face; one met a little short of a pair shares it).
TEST(Level9Ride, OnFootEachSoldierIsMetAtACoverAcrossTheWholeTrack) {
    const float kTrackHalf = 240.0f, kPastTrigger = 100.0f, kMetWithin = 450.0f;
    const ScriptWorldLayout layout = LayoutOf(9);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(9, layout, &map);
    const std::vector<LevelCover> covers = CoverRecordsOf(world);
    ASSERT_EQ(2u, layout.route.size());  // one straight way
    const Point from = layout.route[0], to = layout.route[1];
    const float length = std::hypot(to[0] - from[0], to[1] - from[1]);
    const float ux = (to[0] - from[0]) / length, uy = (to[1] - from[1]) / length;
    auto along = [&](const Point& p) { return (p[0] - from[0]) * ux + (p[1] - from[1]) * uy; };
    Point t{}, ride{};
    ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(7), &t));
    ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(39), &ride));
    const float setDown = along(t), rideFrom = along(ride);  // on foot between the two
    int checked = 0;
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0) continue;
        Point trigger{};
        const bool ownTrigger = map.triggerOfSlot.count(script.slot) != 0 && world.PositionOf(map.triggerOfSlot.at(script.slot), &trigger);
        for (const ParsedCommand& c : script.commands) {
            const float reach = EnemyReach(c.args.empty() ? -1 : c.args[0].i);
            Point at{};
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || reach <= 0.0f || !world.PositionOf(c.args[2].i, &at)) continue;
            const float across = std::fabs((at[0] - from[0]) * uy - (at[1] - from[1]) * ux);
            const float byReach = along(at) - std::sqrt(reach * reach - across * across);
            const float first = ownTrigger ? std::max(byReach, along(trigger) + kPastTrigger) : byReach;
            if (first < setDown + 300.0f || first > length - 2000.0f || (ownTrigger && along(trigger) >= rideFrom)) continue;
            ++checked;
            for (float side : {-kTrackHalf, -kTrackHalf / 2.0f, 0.0f, kTrackHalf / 2.0f, kTrackHalf}) {
                bool met = false;
                for (const LevelCover& cover : covers) {
                    const float coverAlong = along(cover.at);
                    const Point before{{from[0] + ux * (coverAlong - 50.0f) + uy * side, from[1] + uy * (coverAlong - 50.0f) - ux * side, 0.0f}};
                    met = met || (std::fabs(coverAlong - first) < kMetWithin && coverAlong > byReach - 1.0f && BeforeItsFace(cover, before));
                }
                EXPECT_TRUE(met) << "slot " << script.slot << "'s soldier at waypoint " << c.args[2].i << " is met at " << first
                                 << ", " << side << " beside the way's middle";
            }
        }
    }
    EXPECT_GT(checked, 10);
}

// Level 9 on foot: from where the player stands behind the walls of the cover he fights a
// soldier from, the line through that soldier runs clear of every solid taller than a man's
// waist for as far as the crosshair's aim reaches. The crosshair turns red on a soldier only
// where its line runs clear that far, past him too: with a barrier a few hundred steps behind a
// launcher man, it never turned red on him, the player fired not a round, and the rocket killed
// him behind his cover every nine seconds.
TEST(Level9Ride, OnFootNoSolidStandsBehindASoldierInTheLineFromHisCover) {
    const float kAimReach = 2600.0f, kClear = 50.0f, kWaist = 150.0f, kTrackHalf = 200.0f;
    const ScriptWorldLayout layout = LayoutOf(9);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(9, layout, &map);
    ASSERT_EQ(2u, layout.route.size());
    ASSERT_FLOAT_EQ(0.0f, layout.route[1][0]);  // one straight way along +y from the start
    std::vector<LevelWall> tall;  // every solid taller than the waist, widened by the clearance
    for (int index = 0; index < world.RecordCount(); ++index) {
        int32_t yawBits = 0;
        LevelWall w{};
        if (world.TemplateOf(index) != TPL_GEOMETRY || !world.PositionOf(index, &w.at) || !world.VectorOf(index, 1, &w.extent) ||
            !world.IntParamOf(index, 5, &yawBits) || w.extent[2] < kWaist)
            continue;
        std::memcpy(&w.yaw, &yawBits, sizeof w.yaw);
        w.extent[0] += 2.0f * kClear;
        w.extent[1] += 2.0f * kClear;
        tall.push_back(w);
    }
    std::vector<float> fightCovers;  // the walls across the way's track on foot
    for (const LevelCover& c : CoverRecordsOf(world))
        if (std::fabs(c.at[0]) < kTrackHalf && std::fabs(std::cos(c.yaw * 0.0174532925f)) > 0.9f) fightCovers.push_back(c.at[1]);
    Point setDown{}, ride{};
    ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(7), &setDown));
    ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(39), &ride));
    int checked = 0;
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        Point trigger{};
        if ((script.flags & SCRIPT_BODY_UNSPECIFIED) != 0 || map.triggerOfSlot.count(script.slot) == 0 ||
            !world.PositionOf(map.triggerOfSlot.at(script.slot), &trigger) || trigger[1] < setDown[1] - 1.0f || trigger[1] >= ride[1])
            continue;
        for (const ParsedCommand& c : script.commands) {
            Point at{};
            const auto yarded = layout.gunsReachOf.find(c.id == SCRIPT_CMD_SpawnUnits ? c.args[2].i : -1);
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || EnemyReach(c.args[0].i) <= 0.0f || !world.PositionOf(c.args[2].i, &at) ||
                (yarded != layout.gunsReachOf.end() && yarded->second <= 0.0f))  // walled off in a yard, not fought
                continue;
            float cover = -1.0f;
            for (float y : fightCovers)
                if (y <= at[1] && y > cover) cover = y;
            if (cover < 0.0f) continue;
            ++checked;
            for (float x : {-180.0f, 0.0f, 180.0f}) {
                const Point from{{x, cover - 80.0f, 0.0f}};
                const float dx = at[0] - from[0], dy = at[1] - from[1], d = std::hypot(dx, dy);
                if (d >= kAimReach) continue;
                const Point end{{from[0] + dx * kAimReach / d, from[1] + dy * kAimReach / d, 0.0f}};
                EXPECT_FALSE(AWallBetween(tall, at, end)) << "slot " << script.slot << "'s soldier at waypoint " << c.args[2].i << " ("
                                                          << at[0] << "," << at[1] << ") seen from " << x << "," << from[1];
            }
        }
    }
    EXPECT_GT(checked, 10);
}

// Level 9 on foot: no other solid stands within a few steps of the walls of a fight's cover (a
// cover beside the way touched the end of one, and the pocket between them and the other wall
// held the player walking on the spot for the rest of the run).
TEST(Level9Ride, OnFootNothingElseStandsAgainstTheWallsOfAFightsCover) {
    const float kClear = 150.0f, kTrackHalf = 200.0f;
    const ScriptWorldLayout layout = LayoutOf(9);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(9, layout, &map);
    struct Box {
        Point at, extent;
        float yaw;
    };
    std::vector<Box> solids;
    for (int index = 0; index < world.RecordCount(); ++index) {
        int32_t yawBits = 0;
        Box b{};
        if (world.TemplateOf(index) != TPL_GEOMETRY || !world.PositionOf(index, &b.at) || !world.VectorOf(index, 1, &b.extent) ||
            !world.IntParamOf(index, 5, &yawBits))
            continue;
        std::memcpy(&b.yaw, &yawBits, sizeof b.yaw);
        solids.push_back(b);
    }
    auto inside = [](const Box& b, float x, float y, float margin) {
        const float r = b.yaw * 0.0174532925f, dx = x - b.at[0], dy = y - b.at[1];
        return std::fabs(dx * std::cos(r) + dy * std::sin(r)) <= b.extent[0] / 2.0f + margin &&
               std::fabs(-dx * std::sin(r) + dy * std::cos(r)) <= b.extent[1] / 2.0f + margin;
    };
    auto fightWall = [&](const Box& b) {
        return std::fabs(b.at[0]) < kTrackHalf && b.extent[2] < 100.0f && std::fabs(std::cos(b.yaw * 0.0174532925f)) > 0.9f;
    };
    int walls = 0;
    for (const Box& wall : solids) {
        if (!fightWall(wall)) continue;
        ++walls;
        for (const Box& other : solids) {
            if (fightWall(other) || std::hypot(other.at[0] - wall.at[0], other.at[1] - wall.at[1]) > 2000.0f) continue;
            // Its outline, every few steps.
            const float r = other.yaw * 0.0174532925f, c = std::cos(r), sn = std::sin(r);
            bool near = false;
            for (float u = -0.5f; u <= 0.5f && !near; u += 0.02f) {
                for (float v : {-0.5f, 0.5f}) {
                    for (int swap = 0; swap < 2; ++swap) {
                        const float a = (swap ? v : u) * other.extent[0], b = (swap ? u : v) * other.extent[1];
                        near = near || inside(wall, other.at[0] + a * c - b * sn, other.at[1] + a * sn + b * c, kClear);
                    }
                }
            }
            EXPECT_FALSE(near) << "a solid at " << other.at[0] << "," << other.at[1] << " against the wall at " << wall.at[0] << ","
                               << wall.at[1];
        }
    }
    EXPECT_GT(walls, 8);
}

// Level 9's enemy jeep (slot 37's, at waypoint 1101; its gun reaches 3,500 and no rifle round
// hurts it) stands beyond that reach of the way up to slot 39's trigger, where the scripts set the
// player on the gun of a jeep of his own (it had shot him down on the way there).
TEST(Level9Ride, TheEnemyJeepCannotReachTheWayToThePlayersOwnJeep) {
    const float kJeepGunReach = 3500.0f;
    const ScriptWorldLayout layout = LayoutOf(9);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(9, layout, &map);
    Point jeep{}, own{};
    ASSERT_TRUE(world.PositionOf(1101, &jeep));
    ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(39), &own));
    ASSERT_EQ(2u, layout.route.size());  // one straight way
    const Point from = layout.route[0], to = layout.route[1];
    const float length = std::hypot(to[0] - from[0], to[1] - from[1]);
    const float ux = (to[0] - from[0]) / length, uy = (to[1] - from[1]) / length;
    const float ownAlong = (own[0] - from[0]) * ux + (own[1] - from[1]) * uy;
    for (float along = 0.0f; along <= ownAlong; along += 100.0f) {
        const Point p{{from[0] + ux * along, from[1] + uy * along, 0.0f}};
        ASSERT_GT(std::hypot(jeep[0] - p[0], jeep[1] - p[1]), kJeepGunReach) << "the way at " << along;
    }
}

// Level 9 from slot 39 on: the scripts set him on a jeep's gun only while he is on foot and never
// take him off again, so the jeep he mounts there drives him to the ending's trigger (79),
// through waypoints of its kind every 1,000 along the way, and stops inside that trigger; nothing
// solid stands on its track (a wall of sandbags across the way stops a jeep), and the jeeps the
// set-ups along the ride bring stand beside it. Each soldier on that ride he has no way to fight
// from it (the launcher men, whose one rocket kills him on the gun, and everyone past the talk of
// slot 52, which leaves him standing on the jeep with his rifle) stands where a wall hides every
// point of the way within his gun's reach; and no checkpoint lies within reach of the enemy's
// jeep (slot 37's, whose gun reaches 3,500), where a fall brought him back to be shot off his gun.
TEST(Level9Ride, FromSlot39HisJeepDrivesAClearTrackToTheEndingPastWhatHeCannotFight) {
    const float kTrackHalf = 100.0f, kBeside = 250.0f, kJeepGunReach = 3500.0f;
    const ScriptWorldLayout layout = LayoutOf(9);
    ScriptWorldMap map;
    const LevelBuilder world = BuildRouteWorld(9, layout, &map);
    ASSERT_EQ(2u, layout.route.size());
    ASSERT_FLOAT_EQ(0.0f, layout.route[1][0]);  // one straight way along +y from the start
    Point from{}, to{}, toBox{}, talk{};
    ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(39), &from));
    ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(79), &to) && world.VectorOf(map.triggerOfSlot.at(79), 1, &toBox));
    ASSERT_TRUE(world.PositionOf(map.triggerOfSlot.at(52), &talk));
    // The drive: waypoints of the jeep's kind on the track, none further apart than 1,000.
    const int jeepWaypoints = layout.waypointTemplates.at(19);
    std::vector<float> drive;
    for (int r = 0; r < world.RecordCount(); ++r) {
        Point p{};
        if (world.TemplateOf(r) == jeepWaypoints && world.PositionOf(r, &p) && std::fabs(p[0]) < 1.0f && p[1] > from[1] &&
            p[1] < to[1] + 1000.0f)
            drive.push_back(p[1]);
    }
    ASSERT_FALSE(drive.empty()) << "the jeep of slot 39 drives";
    std::sort(drive.begin(), drive.end());
    EXPECT_LT(drive.front(), from[1] + 1500.0f);
    for (size_t k = 1; k < drive.size(); ++k) EXPECT_LE(drive[k] - drive[k - 1], 1001.0f) << "past " << drive[k - 1];
    EXPECT_LE(drive.back(), to[1]);
    EXPECT_GT(drive.back(), to[1] - toBox[1] / 2.0f + 10.0f);
    // Nothing solid on the track from slot 39's trigger to the ending's.
    for (int r = 0; r < world.RecordCount(); ++r) {
        Point at{}, extent{};
        int32_t yawBits = 0;
        if (world.TemplateOf(r) != TPL_GEOMETRY || !world.PositionOf(r, &at) || !world.VectorOf(r, 1, &extent) ||
            !world.IntParamOf(r, 5, &yawBits))
            continue;
        float yaw = 0.0f;
        std::memcpy(&yaw, &yawBits, sizeof yaw);
        const float c = std::cos(yaw * 0.0174532925f), sn = std::sin(yaw * 0.0174532925f);
        for (float y = from[1]; y <= to[1]; y += 25.0f) {
            for (float x : {-kTrackHalf, 0.0f, kTrackHalf}) {
                const float dx = x - at[0], dy = y - at[1];
                if (std::fabs(dx * c + dy * sn) <= extent[0] / 2.0f && std::fabs(-dx * sn + dy * c) <= extent[1] / 2.0f) {
                    ADD_FAILURE() << "solid record " << r << " on the track at " << x << "," << y;
                    y = to[1] + 1.0f;
                    break;
                }
            }
        }
    }
    // The set-ups' jeeps beside the track; the soldiers he cannot fight there walled off.
    const std::vector<LevelWall> walls = WallsOf(world);
    int walledOff = 0;
    for (const ParsedScript& script : CompiledScriptFile(9, SCRIPT_TABLE_TRIGGER).scripts) {
        Point trigger{};
        if (map.triggerOfSlot.count(script.slot) == 0 || !world.PositionOf(map.triggerOfSlot.at(script.slot), &trigger) ||
            std::fabs(trigger[0]) > 1.0f || trigger[1] <= from[1] || trigger[1] >= to[1])
            continue;
        for (const ParsedCommand& c : script.commands) {
            Point at{};
            if (c.id != SCRIPT_CMD_SpawnUnits || c.args[2].self || !world.PositionOf(c.args[2].i, &at)) continue;
            if (c.args[0].i == 19) EXPECT_GE(std::fabs(at[0]), kBeside) << "slot " << script.slot << "'s jeep";
            const float reach = EnemyReach(c.args[0].i);
            if (reach <= 0.0f || (reach < 4000.0f && trigger[1] < talk[1])) continue;
            ++walledOff;
            for (float y = at[1] - reach; y <= at[1] + reach; y += 100.0f) {
                const Point p{{0.0f, y, 100.0f}};
                if (std::hypot(at[0], y - at[1]) > reach) continue;
                EXPECT_TRUE(AWallBetween(walls, at, p)) << "slot " << script.slot << "'s soldier at waypoint " << c.args[2].i
                                                         << " sees the way at " << y;
            }
        }
    }
    EXPECT_GT(walledOff, 10);
    Point enemy{};
    ASSERT_TRUE(world.PositionOf(1101, &enemy));
    for (int checkpoint : map.checkpoints) {
        Point at{};
        ASSERT_TRUE(world.PositionOf(checkpoint, &at));
        EXPECT_GT(std::hypot(at[0] - enemy[0], at[1] - enemy[1]), kJeepGunReach) << "checkpoint " << checkpoint << " at " << at[1];
    }
}
