// The world builder: levels made from their script files, and the scripts played in them
// through the real triggers and runtime.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/ParticleEmmiter.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/ScriptMisses.h"
#include "platform/BufferStream.h"
#include "platform/GameState.h"
#include "tools/datakit/formats/LevelPickupRecords.h"
#include "tools/datakit/levels/Level03.h"
#include "tools/datakit/levels/Levels.h"
#include "tools/datakit/layout/ScriptWorld.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "ScriptedEntitiesFixture.h"
#include "game/entities/EntityTemplates.h"

namespace {

using datakit::sample::BuildScriptWorld;
using datakit::sample::LevelBuilder;
using datakit::sample::ScriptWorldLayout;
using datakit::sample::ScriptWorldMap;

std::string LevelFile(int level, const char* table) {
    char name[64];
    std::snprintf(name, sizeof name, "/level%02d_%s.txt", level, table);
    std::ifstream in(std::string(CORVANE_LEVEL_SCRIPTS_DIR) + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LevelScriptsOf {
    explicit LevelScriptsOf(int level) {
        char name[32];
        std::snprintf(name, sizeof name, "level%02d_triggers.txt", level);
        ScriptError error;
        ok = ParseScriptFile(name, LevelFile(level, "triggers"), &triggers, &error);
        if (ok && kLevelWaypointScriptCount[level] > 0) {
            std::snprintf(name, sizeof name, "level%02d_waypoints.txt", level);
            ok = ParseScriptFile(name, LevelFile(level, "waypoints"), &waypoints, &error);
            hasWaypoints = true;
        }
        message = error.Format();
    }
    ParsedScriptFile triggers, waypoints;
    bool hasWaypoints = false;
    bool ok = false;
    std::string message;
};

ScriptWorldLayout Layout(int level) {
    if (level == datakit::sample::kSampleLevel3) return datakit::sample::SampleLevel3Layout();  // its pools
    ScriptWorldLayout layout;
    layout.level = level;
    layout.route = {{{0, 0, 0}}, {{3000, 0, 0}}, {{3000, 3000, 0}}};
    if (level >= 11 && level <= 13) {
        // The pools their spawns need (the sample worlds'), though this fixture makes none.
        const ScriptWorldLayout sample = level == 11   ? datakit::sample::SampleLevel11Layout()
                                         : level == 12 ? datakit::sample::SampleLevel12Layout()
                                                       : datakit::sample::SampleLevel13Layout();
        layout.pools = sample.pools;
        layout.waypointTemplates = sample.waypointTemplates;
    }
    return layout;
}

bool Build(const std::string& triggers, const std::string& waypoints, const ScriptWorldLayout& layout,
           LevelBuilder* out, ScriptWorldMap* map, std::string* error) {
    ParsedScriptFile t, w;
    ScriptError parse;
    if (!ParseScriptFile("level01_triggers.txt", triggers, &t, &parse)) {
        *error = parse.Format();
        return false;
    }
    if (!ParseScriptFile("level01_waypoints.txt", waypoints, &w, &parse)) {
        *error = parse.Format();
        return false;
    }
    return BuildScriptWorld(&t, &w, layout, out, map, error);
}

TEST(ScriptWorld, AKindConflictNamesBothRows) {
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    EXPECT_FALSE(Build("script 0 a\nEnable(5)\nTriggerStartParticles(5)\nscript 1 b\nFreeze(5)\n", "", Layout(1),
                       &level, &map, &error));
    EXPECT_NE(std::string::npos, error.find("level01_triggers.txt:5: Freeze needs a trigger")) << error;
    EXPECT_NE(std::string::npos, error.find("level01_triggers.txt:3: TriggerStartParticles needs a particle emitter"))
        << error;

    // Any entity goes with every kind; a waypoint and a trigger do not share an index.
    EXPECT_TRUE(Build("script 0 a\nEnable(5)\nTriggerStartParticles(5)\n", "", Layout(1), &level, &map, &error))
        << error;
    EXPECT_FALSE(Build("script 0 a\nUnfreezeWp(6, 0)\n", "script 0 b\nFreeze(6)\n", Layout(1), &level, &map, &error));
    EXPECT_NE(std::string::npos, error.find("level01_waypoints.txt:2: Freeze")) << error;
    EXPECT_NE(std::string::npos, error.find("level01_triggers.txt:2: UnfreezeWp")) << error;
    // A spawn needs a pool from the layout.
    EXPECT_FALSE(Build("script 0 a\nSpawnUnits(3, 1, 6, 0, -1, -1)\n", "", Layout(1), &level, &map, &error));
    EXPECT_NE(std::string::npos, error.find("spawns unit type 3")) << error;
    // So does a targetable object, from the pool of type 21.
    EXPECT_FALSE(Build("script 0 a\nEnableKeldaTargetableObject(5, 1, 100, 0)\nscript 1 b\n", "", Layout(1), &level,
                       &map, &error));
    EXPECT_NE(std::string::npos, error.find("level01_triggers.txt:2: EnableKeldaTargetableObject spawns unit type 21"))
        << error;
}

TEST(ScriptWorld, WaypointsGetTheSlotsTheirRowsNameAndFillersStandBelow) {
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ScriptWorldLayout layout = Layout(1);
    layout.pools[3] = {1, 4};
    ASSERT_TRUE(Build("script 0 a\nUnfreezeWp(7, 3)\nSpawnUnits(3, 2, 9, 1, -1, -1)\nSetVisibleObject(12)\n"
                      "script 1 b\nStartCinematic(2)\nStopCinematic()\nscript 2 c\n",
                      "script 0 w\nDelay(10)\nscript 1 v\nDelay(10)\nscript 2 u\nRunActorScript(7, 0, 1)\n", layout,
                      &level, &map, &error))
        << error;
    EXPECT_EQ(4, map.waypointSlots[7]);
    EXPECT_EQ(2, map.waypointSlots[9]);
    EXPECT_EQ(13, map.sceneObjectCount);
    // Slot 2 is the skip of slot 1's cinematic: no trigger of its own; waypoint script 1 is an
    // actor script; 0 and 2 run at waypoints beside the route.
    EXPECT_EQ(1u, map.triggerOfSlot.count(0));
    EXPECT_EQ(1u, map.triggerOfSlot.count(1));
    EXPECT_EQ(0u, map.triggerOfSlot.count(2));
    EXPECT_EQ(datakit::sample::kRunBySkip, map.runnerOfSlot.at(2));
    EXPECT_EQ((std::pair<int, int>(7, 0)), map.actorScriptAt.at(1));
    EXPECT_EQ(3, map.soldierType);
    EXPECT_EQ(map.triggerOfSlot[0], map.startTrigger);
    EXPECT_EQ((std::map<int, int>{{0, map.waypointOfSlot[0]}, {2, map.waypointOfSlot[2]}}), map.waypointOfSlot);

    KeldaFile file;
    datakit::Bytes bytes = level.EntityFile();
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    ASSERT_TRUE(file.Load(s));
    ASSERT_EQ(map.recordCount, file.GetEntityCount());
    EXPECT_EQ(TPL_FIRST_WAYPOINT, file.GetTemplateId(7));
    for (int filler : {0, 1, 8}) EXPECT_EQ(TPL_FILLER, file.GetTemplateId(filler)) << filler;
    EXPECT_EQ(TPL_CHECKPOINT, file.GetTemplateId(map.finalCheckpoint));
    EXPECT_EQ(0, KeldaParams::Int(&file, map.triggerOfSlot[1], 14) - 1);
    // The pool of the spawned type is in the level settings.
    EXPECT_EQ(TPL_LEVEL_SETTINGS, file.GetTemplateId(map.playerStart - 1));
    EXPECT_EQ(4, KeldaParams::Int(&file, map.playerStart - 1, 1));
}

// A level with a world of its own keeps it: its records first, serving the names that fall
// on them; its settings take the pools, its player start stays; the scripts' records follow.
TEST(ScriptWorld, AWorldOfItsOwnKeepsItsRecordsAndTheNamedOnesFollow) {
    using namespace datakit::sample;
    ScriptWorldLayout layout = Layout(1);
    layout.pools[3] = {1, 4};
    layout.ownWorld = [](LevelBuilder* level) {
        LevelSettingsSpec settings;
        settings.poolSizes[1] = 2;
        level->AddLevelSettings(settings);                                 // 0
        TriggerSpec runsSlotOne;
        runsSlotOne.script = 1;
        level->AddRecord(TPL_TRIGGER, TriggerParams(runsSlotOne));         // 1
        level->AddRecord(TPL_FIRST_WAYPOINT, WaypointParams(WaypointSpec()));  // 2
        level->AddPlayerStart({{-500, -500, 0}}, 0);                       // 3
        level->AddSceneObject(kObjHouse, {{0, 0, 0}}, 0, 0);
    };
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ASSERT_TRUE(Build("script 0 a\nFreeze(1)\nSpawnUnits(3, 1, 2, 0, -1, -1)\nEnable(3)\nUnfreezeWp(6, 0)\n"
                      "HideMaxObject(2, 0)\nscript 1 b\n",
                      "", layout, &level, &map, &error))
        << error;
    EXPECT_EQ(4, map.ownRecords);
    EXPECT_EQ(3, map.playerStart);
    EXPECT_EQ(3, map.sceneObjectCount);
    EXPECT_EQ(3u, level.Scene().objects.size()) << "the house, then fillers for scene objects 1 and 2";

    KeldaFile file;
    datakit::Bytes bytes = level.EntityFile();
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    ASSERT_TRUE(file.Load(s));
    ASSERT_EQ(map.recordCount, file.GetEntityCount());
    const int expected[] = {TPL_LEVEL_SETTINGS, TPL_TRIGGER, TPL_FIRST_WAYPOINT, TPL_PLAYER_SOLDIER,
                            TPL_FILLER,         TPL_FILLER,  TPL_FIRST_WAYPOINT};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(expected[k], file.GetTemplateId(k)) << k;
    int settings = 0, players = 0;
    for (int k = 0; k < map.recordCount; ++k) {
        settings += file.GetTemplateId(k) == TPL_LEVEL_SETTINGS ? 1 : 0;
        players += file.GetTemplateId(k) == TPL_PLAYER_SOLDIER ? 1 : 0;
    }
    EXPECT_EQ(1, settings);
    EXPECT_EQ(1, players);
    EXPECT_EQ(6, KeldaParams::Int(&file, 0, 1)) << "its two soldiers and the four the spawn needs";
    EXPECT_EQ(1, map.triggerOfSlot.at(1)) << "its own trigger runs slot 1; the route has none for it";
    EXPECT_EQ(map.triggerOfSlot.at(0), map.startTrigger);
    EXPECT_EQ(map.recordCount - 3, map.startTrigger) << "one route trigger, then the box and the checkpoint";

    // A name its record cannot serve fails, naming the row.
    EXPECT_FALSE(Build("script 0 a\nTriggerStartParticles(1)\n", "", layout, &level, &map, &error));
    EXPECT_NE(std::string::npos, error.find("level01_triggers.txt:2: TriggerStartParticles needs a particle emitter at "
                                            "level entity 1, but the level's own record"))
        << error;
}

// Where the layout says so, a trap (a script that fails the mission or deals a deadly blow
// outside a cut-scene) is no stretch of the way: its trigger stands past the route's end; the
// others share the way among them, and a cut-scene that hurts the player stays on it.
TEST(ScriptWorld, TrapsStandPastTheRoutesEnd) {
    ScriptWorldLayout layout = Layout(1);
    layout.trapsPastTheEnd = true;
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ASSERT_TRUE(Build("script 0 a\nDelay(10)\n"
                      "script 1 b\nHeroReceiveDamage(9999, 9999, 19, 1, 0.0)\n"
                      "script 2 c\nMissionFailed(1, true)\n"
                      "script 3 d\nStartCinematic(5)\nHeroReceiveDamage(700, 700, 19, 1, 0.0)\nStopCinematic()\n"
                      "script 4 e\nHeroReceiveDamage(25, 30, 0, 1, 0.0)\n",
                      "", layout, &level, &map, &error))
        << error;
    auto at = [&](int slot) {
        std::array<float, 3> p{};
        EXPECT_TRUE(level.PositionOf(map.triggerOfSlot.at(slot), &p)) << slot;
        return p;
    };
    std::array<float, 3> end{};
    ASSERT_TRUE(level.PositionOf(map.finalCheckpoint, &end));
    EXPECT_NEAR(3000.0f, end[1], 1.0f);
    for (int slot : {1, 2}) {
        EXPECT_NEAR(3400.0f, at(slot)[1], 1.0f) << "slot " << slot << " past the end, heading north";
        EXPECT_NEAR(3000.0f, at(slot)[0], 100.0f) << slot;
    }
    // The three others one after another along the way's 6000 units, 1500 apart.
    const float along[] = {0, 1500, 3000};
    int k = 0;
    for (int slot : {0, 3, 4}) {
        const std::array<float, 3> p = at(slot);
        EXPECT_NEAR(along[k], p[0] + p[1], 1.0f) << "slot " << slot;
        ++k;
    }
}

// A trigger of the level's own data that the layout places stands there, and one that waits
// for a script to switch it on stands switched off; the others stand on the route, switched on.
// The player's start faces as the layout says.
TEST(ScriptWorld, ALayoutsTriggerStandsWhereItIsPutAndWaitsSwitchedOff) {
    ScriptWorldLayout layout = Layout(1);
    layout.triggerSlots = {{5, 1}, {6, 2}};
    layout.waitingTriggers = {5};
    layout.places = {{5, {{0, 0, 0}}}};
    layout.startYaw = 180.0f;
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ASSERT_TRUE(Build("script 0 a\nEnable(5)\nEnable(6)\nscript 1 b\nDelay(10)\nscript 2 c\nDelay(10)\n", "", layout,
                      &level, &map, &error))
        << error;
    struct Case {
        int record;
        float x, y;
        int32_t enabled;
    } const cases[] = {{5, 0, 0, 0}, {6, 0, 0, 1}};
    for (const Case& c : cases) {
        std::array<float, 3> p{};
        int32_t enabled = -1;
        ASSERT_TRUE(level.PositionOf(c.record, &p));
        ASSERT_TRUE(level.IntParamOf(c.record, 1, &enabled));
        EXPECT_EQ(c.enabled, enabled) << "record " << c.record;
        if (c.record == 5) {
            EXPECT_NEAR(c.x, p[0], 0.5f);
            EXPECT_NEAR(c.y, p[1], 0.5f);
        } else {
            EXPECT_GT(p[0] + p[1], 100.0f) << "on the route, past its start";
        }
    }
    int32_t yawBits = 0;
    ASSERT_TRUE(level.IntParamOf(map.playerStart, 2, &yawBits));
    float yaw = 0;
    std::memcpy(&yaw, &yawBits, sizeof yaw);
    EXPECT_EQ(180.0f, yaw);
}

// Route triggers of a layout that gives them a width reach that far across the way and keep
// their length along it, on either leg; without one they stay square.
TEST(ScriptWorld, RouteTriggersReachAcrossTheWayAsWideAsTheLayoutSays) {
    const std::string scripts = "script 0 a\nDelay(10)\nscript 1 b\nDelay(10)\nscript 2 c\nDelay(10)\n"
                                "script 3 d\nDelay(10)\nscript 4 e\nDelay(10)\n";
    struct Case {
        float width;
        std::array<float, 2> east, north;  // a trigger's extent on the east leg and on the north one
    };
    // Five slots on 6000 units: a trigger every 1000, 300 long (the cap) either way.
    const Case cases[] = {{0, {{300, 300}}, {{300, 300}}}, {800, {{300, 800}}, {{800, 300}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("width " + std::to_string(static_cast<int>(c.width)));
        ScriptWorldLayout layout = Layout(1);
        layout.routeTriggerWidth = c.width;
        LevelBuilder level(1);
        ScriptWorldMap map;
        std::string error;
        ASSERT_TRUE(Build(scripts, "", layout, &level, &map, &error)) << error;
        for (int slot : {1, 4}) {  // 1000 units east; 1000 units up the north leg
            std::array<float, 3> size{};
            ASSERT_TRUE(level.VectorOf(map.triggerOfSlot.at(slot), 1, &size));
            const std::array<float, 2>& want = slot == 1 ? c.east : c.north;
            EXPECT_FLOAT_EQ(want[0], size[0]) << "slot " << slot;
            EXPECT_FLOAT_EQ(want[1], size[1]) << "slot " << slot;
        }
    }
}

// The layout's checkpoints stand at their points of the way, across it, and come before the
// final checkpoint in record order (the order a player crosses them).
TEST(ScriptWorld, CheckpointsStandAlongTheWayBeforeTheFinalOne) {
    ScriptWorldLayout layout = Layout(1);
    layout.routeTriggerWidth = 800;
    layout.checkpointsAt = {0.25f, 0.75f};
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ASSERT_TRUE(Build("script 0 a\nDelay(10)\n", "", layout, &level, &map, &error)) << error;
    ASSERT_EQ(2u, map.checkpoints.size());
    const std::array<float, 2> want[] = {{{1500, 0}}, {{3000, 1500}}};
    for (size_t k = 0; k < 2; ++k) {
        std::array<float, 3> at{}, size{};
        ASSERT_TRUE(level.PositionOf(map.checkpoints[k], &at));
        ASSERT_TRUE(level.VectorOf(map.checkpoints[k], 1, &size));
        EXPECT_EQ(TPL_CHECKPOINT, level.TemplateOf(map.checkpoints[k]));
        EXPECT_NEAR(want[k][0], at[0], 1.0f) << k;
        EXPECT_NEAR(want[k][1], at[1], 1.0f) << k;
        EXPECT_FLOAT_EQ(800.0f, k == 0 ? size[1] : size[0]) << "across the way";
        EXPECT_LT(map.checkpoints[k], map.finalCheckpoint);
    }
    EXPECT_LT(map.checkpoints[0], map.checkpoints[1]);
}

// A route slot the layout gives a box of its own runs there (where a level's own ground puts
// it); the others stay one after another along the route, as far apart as before.
TEST(ScriptWorld, ASlotsBoxFromTheLayoutPutsItsTriggerThere) {
    ScriptWorldLayout layout = Layout(1);
    datakit::sample::BoxSpec box;
    box.pos = {{-500, 700, 40}};
    box.extent = {{300, 200, 400}};
    layout.slotBoxes[1] = box;
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ASSERT_TRUE(Build("script 0 a\nDelay(10)\nscript 1 b\nDelay(10)\nscript 2 c\nDelay(10)\n", "", layout, &level, &map,
                      &error))
        << error;
    std::array<float, 3> p{}, extent{};
    ASSERT_TRUE(level.PositionOf(map.triggerOfSlot.at(1), &p));
    ASSERT_TRUE(level.VectorOf(map.triggerOfSlot.at(1), 1, &extent));
    EXPECT_EQ(box.pos, p);
    EXPECT_EQ(box.extent, extent);
    const float along[] = {0, 0, 3000};  // slot 1's place on the way is kept, unwalked
    for (int slot : {0, 2}) {
        ASSERT_TRUE(level.PositionOf(map.triggerOfSlot.at(slot), &p)) << slot;
        EXPECT_NEAR(along[slot], p[0] + p[1], 1.0f) << "slot " << slot;
    }
}

// A route that leaves from a world of the level's own is seen from it and sees it: its box and
// the level's own boxes list each other, so soldiers coming along the route are drawn from the
// level's ground. A soldier handed to the player faces as the layout says.
TEST(ScriptWorld, ARouteLeavingAWorldOfItsOwnAndItsBoxesSeeEachOther) {
    using namespace datakit::sample;
    ScriptWorldLayout layout = Layout(1);  // from (0, 0) east, then north
    layout.facing[4] = 135.0f;
    layout.ownWorld = [](LevelBuilder* level) {
        level->AddLevelSettings(LevelSettingsSpec());  // 0
        BoxSpec quarter;
        quarter.pos = {{-512, -512, -500}};
        quarter.extent = {{1024, 1024, 4000}};
        level->AddVisibilityBox(quarter, {0});  // 1
        level->AddPlayerStart({{-100, -100, 0}}, 0);  // 2
        TerrainStyle flat;
        flat.height = [](float, float) { return 0.0f; };
        flat.onPath = [](int, int) { return false; };
        level->AddPatch(TerrainPatch(-1024, -1024, flat));
    };
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ASSERT_TRUE(Build("script 0 a\nSwitchMC(4, 0)\n", "", layout, &level, &map, &error)) << error;
    KeldaFile file;
    datakit::Bytes bytes = level.EntityFile();
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    ASSERT_TRUE(file.Load(s));
    int routeBox = -1;
    for (int k = 2; k < map.recordCount; ++k)
        if (file.GetTemplateId(k) == TPL_VISIBILITY_BOX) routeBox = k;
    ASSERT_GT(routeBox, 2);
    auto sees = [&](int box, int other) {
        const int count = KeldaParams::Int(&file, box, 5);
        for (int k = 0; k < count; ++k)
            if (KeldaParams::Int(&file, box, 6 + k) == other) return true;
        return false;
    };
    EXPECT_TRUE(sees(1, routeBox)) << "the level's own box sees the route's";
    EXPECT_TRUE(sees(routeBox, 1)) << "the route's box sees the level's own";
    EXPECT_TRUE(sees(routeBox, routeBox));
    ASSERT_EQ(TPL_PLAYER_SOLDIER, file.GetTemplateId(4));
    EXPECT_FLOAT_EQ(135.0f, KeldaParams::Float(&file, 4, 2)) << "the handed-over soldier's yaw";
}

// Cut-scene cameras the layout does not place look at the level's own ground: their path
// points above it near the route's start, what they look at on it; other records stay aside.
TEST(ScriptWorld, CutSceneCamerasStandOverTheRouteStart) {
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ASSERT_TRUE(Build("script 0 a\nStartCinematic(-2)\nMoveCameraLinear(5, 6, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)\n"
                      "MoveCameraCubic(8, 9, 10, 6, 100, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)\nStopCinematic()\nEnable(7)\n",
                      "", Layout(1), &level, &map, &error))
        << error;
    EXPECT_EQ((std::set<int>{5, 6, 8, 9, 10}), [&] {
        std::set<int> named;
        for (auto const& p : map.cameraPoints) named.insert(p.first);
        return named;
    }());
    for (auto const& p : map.cameraPoints) {
        EXPECT_LT(std::hypot(p.second[0], p.second[1]), 600.0f) << p.first;
        EXPECT_GT(p.second[2], p.first == 6 ? 0.0f : 200.0f) << p.first;
    }
}

// The layout from the scripts: what a script releases stands ahead of its trigger beside the
// route, its spawn waypoints facing back toward the player; his own side spawns beside him;
// where a script puts him is on the route at its trigger, facing on; a skip's records stand by
// the slot that names the skip; nothing stands off the ground.
TEST(ScriptWorld, RecordsStandAlongTheRouteWhereTheirScriptsRun) {
    LevelBuilder level(1);
    ScriptWorldMap map;
    std::string error;
    ScriptWorldLayout layout = Layout(1);  // east 3000, then north 3000
    layout.pools[3] = {1, 4};
    layout.pools[10] = {0, 4};
    layout.pools[17] = {2, 1};
    ASSERT_TRUE(Build("script 0 a\nDelay(10)\n"
                      "script 1 b\nSpawnUnits(3, 1, 20, 0, -1, -1)\nSpawnUnits(10, 1, 21, 0, -1, -1)\nEnable(22)\n"
                      "script 2 c\nStartCinematic(3)\nStopCinematic()\n"
                      "script 3 d\nSpawnUnits(17, 1, 23, 0, -1, -1)\nSetMCOnTank(23, 24)\n"
                      "script 4 e\nSpawnUnits(3, 1, 25, 0, -1, -1)\n",
                      "", layout, &level, &map, &error))
        << error;
    auto at = [&](int record) {
        std::array<float, 3> p{};
        EXPECT_TRUE(level.PositionOf(record, &p)) << record;
        return p;
    };
    auto yawOf = [&](int record) {  // a waypoint's
        int32_t bits = 0;
        EXPECT_TRUE(level.IntParamOf(record, 30, &bits));
        float yaw = 0;
        std::memcpy(&yaw, &bits, 4);
        return yaw;
    };
    const std::array<float, 3> trigger1 = at(map.triggerOfSlot.at(1)), trigger2 = at(map.triggerOfSlot.at(2));
    const std::array<float, 3> enemy = at(20), ally = at(21), enabled = at(22), tank = at(23), late = at(25);
    // Slot 1's trigger stands on the east leg: its enemy 600 to 1,080 on, beside the way, facing
    // back west; its ally by the trigger, 180 to the side.
    EXPECT_NEAR(0.0f, trigger1[1], 1.0f);
    EXPECT_GE(enemy[0] - trigger1[0], 600.0f);
    EXPECT_LE(enemy[0] - trigger1[0], 1080.0f);
    EXPECT_GE(std::fabs(enemy[1]), 190.0f);
    EXPECT_LE(std::fabs(enemy[1]), 450.0f);
    EXPECT_NEAR(180.0f, std::fabs(yawOf(20)), 1.0f);
    EXPECT_NEAR(trigger1[0], ally[0], 260.0f);  // several of one script a little apart
    EXPECT_NEAR(180.0f, std::fabs(ally[1]), 1.0f);
    EXPECT_GT(enabled[0], trigger1[0]);
    // Slot 3 runs where slot 2 (whose skip it is) runs: the tank the player mans stands on the
    // route at slot 2's trigger, facing on along it.
    EXPECT_EQ(0u, map.triggerOfSlot.count(3));
    EXPECT_NEAR(trigger2[0], tank[0], 1.0f);
    EXPECT_NEAR(trigger2[1], tank[1], 1.0f);
    EXPECT_NEAR(0.0f, yawOf(23), 1.0f);
    // Slot 4 runs past the corner: its waypoint stands beside the north leg, facing back south.
    EXPECT_GE(std::fabs(late[0] - 3000.0f), 190.0f);
    EXPECT_LE(std::fabs(late[0] - 3000.0f), 450.0f);
    EXPECT_NEAR(-90.0f, std::remainder(yawOf(25), 360.0f), 1.0f);
    for (int record = 0; record < level.RecordCount(); ++record) {
        std::array<float, 3> p{};
        if (level.TemplateOf(record) == TPL_VISIBILITY_BOX || !level.PositionOf(record, &p)) continue;
        EXPECT_TRUE(level.GroundUnder(p[0], p[1])) << "record " << record << " at " << p[0] << ", " << p[1];
    }
}

// The maps as built from the repository's files: every named record of its kind, every
// trigger slot run, the same bytes from every build. (Level 12, whose world now has vehicle
// waypoints and the player's record among its named ones, is checked on its sample world by
// its tour, tests/game_levels.)
TEST(ScriptWorld, TheMapsAndLevelTwelveBuildFromTheirFiles) {
    for (int level : {14, 15, 16, 17, 18}) {
        SCOPED_TRACE(level);
        LevelScriptsOf scripts(level);
        ASSERT_TRUE(scripts.ok) << scripts.message;
        LevelBuilder world(level), again(level);
        ScriptWorldMap map, map2;
        std::string error;
        ASSERT_TRUE(BuildScriptWorld(&scripts.triggers, scripts.hasWaypoints ? &scripts.waypoints : nullptr,
                                     Layout(level), &world, &map, &error))
            << error;
        ASSERT_TRUE(BuildScriptWorld(&scripts.triggers, scripts.hasWaypoints ? &scripts.waypoints : nullptr,
                                     Layout(level), &again, &map2, &error));
        EXPECT_EQ(world.EntityFile(), again.EntityFile());
        EXPECT_EQ(world.SceneFile(), again.SceneFile());

        KeldaFile file;
        datakit::Bytes bytes = world.EntityFile();
        BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
        ASSERT_TRUE(file.Load(s));
        for (const auto& named : map.kinds) {
            const int want = named.second == 'w'   ? static_cast<int>(TPL_FIRST_WAYPOINT)
                             : named.second == 'p' ? static_cast<int>(TPL_PARTICLE_EMITTER)
                                                   : static_cast<int>(TPL_TRIGGER);
            EXPECT_EQ(want, file.GetTemplateId(named.first)) << named.first;
        }
        for (const ParsedScript& script : scripts.triggers.scripts) {
            ASSERT_EQ(1u, map.triggerOfSlot.count(script.slot)) << "slot " << script.slot;
            EXPECT_EQ(script.slot, KeldaParams::Int(&file, map.triggerOfSlot[script.slot], 14));
        }
    }
    // Map 15's scripts name scene objects up to 75; map 18's emitter 98 is an emitter.
    LevelScriptsOf map15(15), map18(18);
    LevelBuilder world(15);
    ScriptWorldMap map;
    std::string error;
    ASSERT_TRUE(BuildScriptWorld(&map15.triggers, nullptr, Layout(15), &world, &map, &error));
    EXPECT_EQ(76, map.sceneObjectCount);
    ASSERT_TRUE(BuildScriptWorld(&map18.triggers, nullptr, Layout(18), &world, &map, &error));
    EXPECT_EQ('p', map.kinds[98]);
}

// Scripts played through the real triggers of a builder-made world.
class ScriptWorldPlay : public ScriptedLevel {
protected:
    void TearDown() override {
        Trigger::InitLevelScripts(0);
        ScriptedLevel::TearDown();
    }
    // Builds the level's world (with the layout's triggers) and loads it.
    void BuildAndLoad(int level, std::map<int, int> triggerSlots = {}) {
        LevelScriptsOf scripts(level);
        ASSERT_TRUE(scripts.ok) << scripts.message;
        ScriptWorldLayout layout = Layout(level);
        if (level >= datakit::sample::kFirstScriptLevel && level <= datakit::sample::kLastScriptLevel) {
            // The pools the level's spawns need (the sample world's), though this fixture makes none.
            const ScriptWorldLayout sample = datakit::sample::SampleScriptLevelLayout(level);
            layout.pools = sample.pools;
            layout.waypointTemplates = sample.waypointTemplates;
        }
        if (level >= datakit::sample::kFirstLateLevel && level <= datakit::sample::kLastLateLevel) {
            const ScriptWorldLayout sample = datakit::sample::SampleLateLevelLayout(level);
            layout.pools = sample.pools;
            layout.waypointTemplates = sample.waypointTemplates;
        }
        layout.triggerSlots = triggerSlots;
        LevelBuilder world(level);
        std::string error;
        ASSERT_TRUE(BuildScriptWorld(&scripts.triggers, nullptr, layout, &world, &map, &error)) << error;
        Load(world);
        Trigger::InitLevelScripts(level);
        ResetScriptMisses();
    }
    ::Trigger* Runner(int slot) { return At<::Trigger>(map.triggerOfSlot.at(slot)); }
    void Fire(::Trigger* t) {
        t->m_active = true;
        t->m_fired = true;
    }
    bool Enabled(int entity) { return table[entity]->m_enabled; }
    bool Failed() { return game->m_nextState == GS_PLAYER_DEAD || game->m_state == GS_PLAYER_DEAD; }
    ScriptWorldMap map;
};

TEST_F(ScriptWorldPlay, LevelTwelveRelayPairLeavesItsEntities) {
    BuildAndLoad(12);
    Fire(Runner(7));
    Frame();
    Fire(Runner(8));
    Frame();
    EXPECT_TRUE(Enabled(1380));
    EXPECT_TRUE(Enabled(1369));
    EXPECT_FALSE(Enabled(1393));
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}

// A layout may fill the waypoints' slots, lead its objectives on along the way and set
// checkpoints along it. Without the first, a waypoint of several slots has none in the game:
// no soldier, objective or actor script finds a place on it. The objective a script sets
// stands on the way at the trigger of the next script that sets or clears one of its id (past
// another id's; the last at the way's end); the checkpoints stand along the way in its order,
// the final one last.
TEST_F(ScriptWorldPlay, ALayoutFillsSlotsLeadsItsObjectivesOnAndSetsCheckpointsAlongTheWay) {
    const std::string triggers =
        "script 0 a\nSpawnUnits(3, 1, 9, 2, -1, -1)\nAddObjective(11, 0, -1, 200, 5, 0)\n"
        "script 1 b\nAddObjective(-1, 0, 22, 200, 0, 1)\n"
        "script 2 c\nAddObjective(12, 0, -1, 200, 5, 0)\nscript 3 d\nDelay(10)\n";
    for (bool laidOut : {false, true}) {
        SCOPED_TRACE(laidOut ? "laid out" : "plain");
        ScriptWorldLayout layout = Layout(1);  // (0, 0) to (3000, 0) to (3000, 3000): 6,000 units
        layout.pools[3] = {1, 4};
        layout.firstSlots = {0};
        layout.waypointSlotsFilled = laidOut;
        layout.objectivesLeadOn = laidOut;
        layout.checkpointEvery = laidOut ? 2000.0f : 0.0f;
        LevelBuilder world(1);
        std::string error;
        ASSERT_TRUE(Build(triggers, "", layout, &world, &map, &error)) << error;
        for (Entity* e : table) delete e;
        Load(world);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(laidOut, Waypoint::GetWaypointPos(((9 << 8) & 0xFFFFFF) | slot) != nullptr) << "slot " << slot;
        std::vector<int> checkpoints;
        for (int i = 0; i < map.recordCount; ++i)
            if (file->GetTemplateId(i) == TPL_CHECKPOINT) checkpoints.push_back(i);
        if (!laidOut) {
            EXPECT_EQ(std::vector<int>{map.finalCheckpoint}, checkpoints);
            continue;
        }
        C3DVector const* next = table[map.triggerOfSlot.at(2)]->m_pos;
        EXPECT_FLOAT_EQ(next->x, table[11]->m_pos->x);
        EXPECT_FLOAT_EQ(next->y, table[11]->m_pos->y);
        EXPECT_FLOAT_EQ(3000.0f, table[12]->m_pos->x);
        EXPECT_FLOAT_EQ(3000.0f, table[12]->m_pos->y);
        ASSERT_EQ(3u, checkpoints.size());
        EXPECT_EQ(map.finalCheckpoint, checkpoints.back());
        const C3DVector first = KeldaParams::Vector(file.get(), checkpoints[0], 1);
        const C3DVector second = KeldaParams::Vector(file.get(), checkpoints[1], 1);
        EXPECT_FLOAT_EQ(2000.0f, first.x);
        EXPECT_FLOAT_EQ(0.0f, first.y);
        EXPECT_FLOAT_EQ(3000.0f, second.x);
        EXPECT_FLOAT_EQ(1000.0f, second.y);
        EXPECT_EQ(1, KeldaParams::Int(file.get(), checkpoints[0], 5));
    }
}

// Level 3's 40-second limit fails the mission at 40,000 ms; switched off at 39,000 ms it
// never does.
class LevelThreeLimit : public ScriptWorldPlay, public ::testing::WithParamInterface<bool> {};

TEST_P(LevelThreeLimit, FailsAtFortySecondsUnlessSwitchedOff) {
    const bool switchOff = GetParam();
    BuildAndLoad(3);
    ::Trigger* t = Runner(183);
    Fire(t);
    int frames = 0;
    for (; frames < 1100 && !Failed(); ++frames) {
        if (switchOff && frames * 40 == 39000) t->EnableEntity(false);
        Frame();
    }
    if (switchOff) {
        EXPECT_FALSE(Failed());
    } else {
        EXPECT_TRUE(Failed());
        EXPECT_EQ(1001, frames) << "the pass whose window (39,960, 40,000] reaches 40,000";
    }
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}
INSTANTIATE_TEST_SUITE_P(Both, LevelThreeLimit, ::testing::Bool());

// Level 6's repeating hit keeps its trigger busy for 1501 ms.
TEST_F(ScriptWorldPlay, LevelSixHitEndsAt1501) {
    BuildAndLoad(6);
    ::Trigger* t = Runner(47);
    Fire(t);
    int frames = 0;
    while (t->m_fired && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(39, frames) << "pass 39, whose window (1480, 1520] holds 1501";
}

// Level 10's slot 50 has no end step: run by trigger 401 it plays once a firing; run by
// another trigger it acts in every frame.
TEST_F(ScriptWorldPlay, LevelTenSlotFiftyByItsOwnTriggerPlaysOnceAFiring) {
    BuildAndLoad(10, {{401, 50}});
    ::Trigger* own = At<::Trigger>(401);
    Fire(own);
    Frame();
    EXPECT_TRUE(Enabled(400));
    EXPECT_FALSE(Enabled(401));
    table[400]->EnableEntity(false);
    for (int k = 0; k < 5; ++k) Frame();
    EXPECT_FALSE(Enabled(400)) << "nothing acts until 401 fires again";
}

TEST_F(ScriptWorldPlay, LevelTenSlotFiftyByAnotherTriggerActsEveryFrame) {
    BuildAndLoad(10);
    ::Trigger* other = Runner(50);
    ASSERT_NE(401, map.triggerOfSlot.at(50));
    Fire(other);
    for (int k = 0; k < 5; ++k) {
        table[400]->EnableEntity(false);
        table[401]->EnableEntity(true);
        Frame();
        EXPECT_TRUE(Enabled(400)) << k;
        EXPECT_FALSE(Enabled(401)) << k;
    }
    EXPECT_TRUE(other->m_fired) << "it never ends by itself";
}

// Level 11's slot 148 at 0, 1, 1001 and 1002 ms: the mission is lost on the pass that
// reaches 1002.
TEST_F(ScriptWorldPlay, LevelElevenFailsOnThePassReaching1002) {
    BuildAndLoad(11);
    ::Trigger* t = Runner(148);
    Fire(t);
    int frames = 0;
    while (t->m_fired && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(27, frames) << "pass 27, whose window (1000, 1040] holds 1001 and 1002";
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
}

}  // namespace

namespace {

// Every trigger slot of a level, each through the trigger the builder made for it, on a
// builder-made world with its scene loaded: each runs to its end (a script without an end
// step: ten passes) with no record missing; the slots that end the mission are the ones that
// hold a mission-ending command, and the level is set back after each.
// A player that notes the killing blow of a mission failure without slow motion.
class TourSoldier : public TestSoldier {
public:
    bool UpdateLife(int delta, int source, int kind, bool arrow, int) override {
        if (source == -9999) killed = true;
        return TestSoldier::UpdateLife(delta, source, kind, arrow);
    }
    bool killed = false;
};

class ScriptWorldTour : public ScriptWorldPlay, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        ScriptWorldPlay::SetUp();
        soldier.reset(new TourSoldier());
        soldier->m_pos->Set(5000.0f, 5000.0f, 0.0f);
        game->m_player = soldier.get();
    }
    void TearDown() override {
        game->m_sceneMgr = nullptr;
        scene.reset();
        game->m_player = nullptr;
        ScriptWorldPlay::TearDown();
        soldier.reset();
    }
    // The emitters of the file, beside the triggers and waypoints the fixture makes.
    void MakeEmitters() {
        for (int i = 0; i < static_cast<int>(table.size()); ++i) {
            if (table[i] == nullptr && file->GetTemplateId(i) == TPL_PARTICLE_EMITTER)
                table[i] = new ParticleEmmiter(file.get(), i);
        }
    }
    std::unique_ptr<SceneMgr> scene;
    std::unique_ptr<TourSoldier> soldier;
};

TEST_P(ScriptWorldTour, EverySlotRunsToItsEndWithNothingMissing) {
    const int level = GetParam();
    LevelScriptsOf scripts(level);
    ASSERT_TRUE(scripts.ok) << scripts.message;
    LevelBuilder world(level);
    std::string error;
    ASSERT_TRUE(BuildScriptWorld(&scripts.triggers, nullptr, Layout(level), &world, &map, &error)) << error;
    Load(world);
    MakeEmitters();
    scene.reset(new SceneMgr());
    datakit::Bytes sceneBytes = world.SceneFile();
    BufferStream in(1, static_cast<int>(sceneBytes.size()), sceneBytes.data());
    ASSERT_EQ(0, scene->LoadFromFile(in));
    ASSERT_GE(scene->m_numObjects, map.sceneObjectCount);
    game->m_sceneMgr = scene.get();
    Trigger::InitLevelScripts(level);

    std::set<int> ending, expected;
    for (const ParsedScript& script : scripts.triggers.scripts) {
        for (const ParsedCommand& c : script.commands) {
            if (c.id == SCRIPT_CMD_MissionFailed || c.id == SCRIPT_CMD_MissionCompleted) expected.insert(script.slot);
        }
        SCOPED_TRACE("slot " + std::to_string(script.slot));
        ResetScriptMisses();
        soldier->m_life = 1000000;
        soldier->killed = false;
        ::Trigger* t = Runner(script.slot);
        Fire(t);
        const bool noEnd = (script.flags & SCRIPT_BODY_NOEND) != 0;
        int frames = 0;
        while (t->m_fired && t->m_enabled && frames < (noEnd ? 10 : 3000)) {
            Frame();
            ++frames;
        }
        if (!noEnd) {
            EXPECT_FALSE(t->m_fired && t->m_enabled) << "still running after " << frames << " frames";
        }
        EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message << " (line " << FirstScriptMiss().line << ")";
        if (Failed() || game->m_missionCompleted || soldier->killed) {
            ending.insert(script.slot);
            game->m_nextState = game->m_state = 0;  // the level set back
            game->m_missionCompleted = false;
        }
        t->m_fired = false;
        t->m_scriptState->reset();
    }
    EXPECT_EQ(expected, ending);
}

// Levels 1 to 13 spawn soldiers, which this fixture has no pools for: they are toured on
// their sample worlds, with real pools (tests/game_levels).
INSTANTIATE_TEST_SUITE_P(Levels, ScriptWorldTour, ::testing::Values(14, 15, 16, 17, 18),
                         [](const ::testing::TestParamInfo<int>& info) { return "Level" + std::to_string(info.param); });

}  // namespace
