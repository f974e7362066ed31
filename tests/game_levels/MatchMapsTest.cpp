// The sample data's multiplayer maps 14, 15, 16 and 18, each loaded by a hosting station through
// every load step as a match, put into play: its ambience script runs on its own world and the
// map dresses both sides in its uniforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "engine/Math.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MCActor.h"
#include "game/entities/ParticleEmmiter.h"
#include "game/gui/CinematicMgr.h"
#include "game/net/NetworkGame.h"
#include "game/net/NetworkPlayer.h"
#include "game/scene/ParticleSystem.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"
#include "platform/Clock.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
#include "tools/datakit/SampleLevel17.h"
#include "tools/datakit/SampleMatchMaps.h"

namespace {

using namespace datakit::sample;

struct MapCase {
    int level;
    int axisTemplate;          // the host's soldier on the Axis' side
    int musicFirst, musicLast;  // the ambience's range
    int farPlane;              // after the ambience (the settings' own where the script leaves it)
    std::vector<int> uniforms;  // the textures the match's soldiers wear
};

void PrintTo(const MapCase& c, std::ostream* os) { *os << "map " << c.level; }

class MatchMaps : public SampleLevelFrame, public ::testing::WithParamInterface<MapCase> {
protected:
    void SetUp() override {
        SampleLevelFrame::SetUp();
        ParticleSystem::AllocArray();
        ResetScriptMisses();
        // The hosting station on the Axis' side, as the creation page leaves it.
        LoadSampleLevel(true, true, GetParam().level, nullptr, [](RecordingMain* g) {
            NetworkGame* net = g->m_networkGame;
            net->m_isHost = true;
            net->Init();
            net->AddPlayer(nullptr, nullptr);
            net->SetPlayerFaction(0, true);
            g->m_multiplayerMode = 1;
        });
        if (HasFatalFailure()) return;
        game->m_cinematicMgr = new CinematicMgr();
        game->m_cinematicMgr->m_game = game;
    }
    void TearDown() override {
        if (game != nullptr) {
            // The level's entities go before the session: its slots let go of their soldiers first.
            NetworkGame* net = game->m_networkGame;
            for (int k = 0; net != nullptr && k < net->m_playerCount; ++k) net->GetSlot(k)->character = nullptr;
            game->m_multiplayerMode = 0;
        }
        Trigger::InitLevelScripts(0);
        Waypoint::InitLevelScripts(0);
        SampleLevelFrame::TearDown();
    }
    void Play(int frames) {
        for (int k = 0; k < frames; ++k) {
            Clock::Advance(100);
            game->run();
        }
    }
    bool AlwaysVisible(int object) const {
        SceneMgr* scene = game->m_sceneMgr;
        return object < scene->m_numObjects && (scene->m_objects[object]->m_objFlags & SceneObject::kFlagAlwaysVisible) != 0;
    }
};

TEST_P(MatchMaps, AHostedMatchPlaysTheMapsAmbienceOnItsOwnWorld) {
    const MapCase& c = GetParam();
    ASSERT_NE(nullptr, game->m_player);
    EXPECT_EQ(c.axisTemplate, game->m_player->m_templateId) << "the Axis' soldier is the host's";
    EXPECT_EQ(kMatchAxisStart, game->m_playerIndex);
    // He comes in at a point of his side, looking the way his soldier faces there.
    EXPECT_NEAR(0.0f, Math::SubAngle(game->m_player->m_cameraYaw, game->m_player->m_yaw), 0.5f)
        << "the view at " << game->m_player->m_cameraYaw << ", the soldier at " << game->m_player->m_yaw;
    for (int id : c.uniforms) EXPECT_NE(nullptr, game->m_textureMgr->GetTexture(id)) << "uniform texture " << id;

    game->m_state = GS_LEVEL_READY;
    game->m_stateStep = Main::STEP_UPDATE;
    game->UpdateSkipLoading(true);
    ASSERT_EQ(GS_PLAY, game->m_state);
    Play(5);
    EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message;
    EXPECT_EQ(1, game->m_musicMode) << "ambient mode";
    EXPECT_EQ(c.musicFirst, game->m_musicFirst);
    EXPECT_EQ(c.musicLast, game->m_musicLast);
    auto* settings = static_cast<LevelInitData*>(game->m_levelSettings);
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(static_cast<uint32_t>(c.farPlane), settings->m_viewDistance[0]);
    EXPECT_FALSE(game->m_missionCompleted);
    EXPECT_EQ(0, game->m_pathManager->m_unboxedCount) << "patches or scene objects in no visibility box are never drawn";

    if (c.level == kSampleMap18) {
        auto* smoke = dynamic_cast<ParticleEmmiter*>(game->m_entities[kMap18Emitter]);
        ASSERT_NE(nullptr, smoke);
        EXPECT_TRUE(smoke->m_running) << "the fuel dump burns once the ambience has run";
    }
    if (c.level == kSampleMap15) {
        // The landmarks the map's scripts keep in view from anywhere.
        for (int object : {7, 11, 30, 49, 56, 60, 74, 75}) EXPECT_TRUE(AlwaysVisible(object)) << "scene object " << object;
        EXPECT_FALSE(AlwaysVisible(8));
        EXPECT_EQ(-(kSceneResIdBase + kObjTower), game->m_sceneMgr->m_objects[7]->m_rawModelId) << "the church tower";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Maps, MatchMaps,
    ::testing::Values(MapCase{14, TPL_PLAYER_JAPANESE, 82, 87, 500000, {kMatchAlliedClothTexture, kMatchJapaneseClothTexture}},
                      MapCase{15, TPL_PLAYER_ALLIED, 51, 57, 30000, {kMatchAlliedClothTexture, kMatchAxisClothTexture}},
                      MapCase{16, TPL_PLAYER_ALLIED, 64, 70, 7000, {kMatchAlliedClothTexture, kMatchAxisClothTexture}},
                      MapCase{18, TPL_PLAYER_ALLIED, 58, 63, 500000,
                              {kMatchDesertAlliedClothTexture, kMatchDesertAxisClothTexture}}),
    [](const ::testing::TestParamInfo<MapCase>& info) { return "Map" + std::to_string(info.param.level); });

const int kAllMaps[] = {kSampleMap14, kSampleMap15, kSampleMap16, kSampleLevel17, kSampleMap18};

// A point in a solid's own frame, with `reach` round the solid's box.
bool InSolid(const MatchSolid& s, float x, float y, float reach) {
    const float a = s.yaw * 3.14159265f / 180.0f;
    const float dx = x - s.x, dy = y - s.y;
    const float u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
    return std::fabs(u) < s.sx / 2 + reach && std::fabs(v) < s.sy / 2 + reach;
}

// Where the players start, respawn and capture, nothing solid stands.
TEST(MatchMapPlans, NoStartOrControlPointStandsInASolid) {
    for (int level : kAllMaps) {
        const MatchMapPlan plan = SampleMatchMapPlan(level);
        std::vector<std::array<float, 2>> points;
        for (float side : {-1.0f, 1.0f}) {
            for (const auto& p : plan.points) points.push_back({{side * p[0], plan.pointMirror ? side * p[1] : p[1]}});
            points.push_back({{side * plan.playerStart[0], plan.pointMirror ? side * plan.playerStart[1] : plan.playerStart[1]}});
        }
        for (const MatchControlPoint& c : plan.controlPoints) points.push_back({{c.x, c.y}});
        for (const auto& p : points) {
            SCOPED_TRACE("map " + std::to_string(level) + " at " + std::to_string(p[0]) + ", " + std::to_string(p[1]));
            for (const MatchSolid& s : plan.solids)
                EXPECT_FALSE(InSolid(s, p[0], p[1], 40)) << "inside the solid at " << s.x << ", " << s.y;
        }
    }
}

// A soldier comes into the map (and back after each death) facing its middle, east for the
// Allies and west for the Axis: the first stretch of that way is open, so that he sees the
// map before him and walks on into it, not into a wall.
TEST(MatchMapPlans, EachStartLooksAndWalksOutIntoTheMap) {
    const float kOpen = 240.0f, kStep = 20.0f, kSoldierWidth = 40.0f;
    for (int level : kAllMaps) {
        const MatchMapPlan plan = SampleMatchMapPlan(level);
        for (float side : {-1.0f, 1.0f}) {
            std::vector<std::array<float, 2>> points;
            for (const auto& p : plan.points) points.push_back({{side * p[0], plan.pointMirror ? side * p[1] : p[1]}});
            points.push_back({{side * plan.playerStart[0], plan.pointMirror ? side * plan.playerStart[1] : plan.playerStart[1]}});
            for (const auto& p : points) {
                SCOPED_TRACE("map " + std::to_string(level) + ", the point at " + std::to_string(static_cast<int>(p[0])) + ", " +
                             std::to_string(static_cast<int>(p[1])));
                for (float d = kStep; d <= kOpen; d += kStep) {
                    const float x = p[0] - side * d;
                    bool blocked = false;
                    for (const MatchSolid& s : plan.solids) {
                        if (!InSolid(s, x, p[1], kSoldierWidth)) continue;
                        ADD_FAILURE() << d << " units on, the solid at " << s.x << ", " << s.y << " stands in the way";
                        blocked = true;
                        break;
                    }
                    if (blocked) break;
                }
            }
        }
    }
}

// The match puts a soldier back at a point of his side at least 1,800 units from every other
// soldier, else 900, else 450 (a classic deathmatch at any point of either side's respawn
// and deathmatch points). With his killer anywhere in the middle of the map, where the sides'
// ways meet, he comes back within reach of that fight: never by the first rule's distance,
// and never on top of it.
TEST(MatchMapPlans, OneKilledInTheMiddleComesBackWithinReachOfTheFight) {
    for (int level : kAllMaps) {
        const LevelBuilder map = BuildMatchMap(SampleMatchMapPlan(level), nullptr);
        struct Point {
            float x, y;
            int side;  // 10 the Allies, 0 the Axis
            bool deathmatchOnly;
        };
        std::vector<Point> points;
        for (int index = 0; index < map.RecordCount(); ++index) {
            const int t = map.TemplateOf(index);
            std::array<float, 3> at{};
            int32_t kind = -1;
            if ((t != TPL_WAYPOINT_ALLIED && t != TPL_WAYPOINT_AXIS) || !map.PositionOf(index, &at) ||
                !map.IntParamOf(index, 14, &kind) || (kind != 0 && kind != 5))
                continue;
            points.push_back({at[0], at[1], t == TPL_WAYPOINT_ALLIED ? 10 : 0, kind == 5});
        }
        for (int side : {10, 0, -1}) {
            std::vector<Point> own;
            for (const Point& p : points)
                if (side == -1 || (p.side == side && !p.deathmatchOnly)) own.push_back(p);
            ASSERT_GE(own.size(), 6u) << "map " << level << ", side " << side;
            for (float r : {0.0f, 300.0f, 600.0f}) {
                for (int a = 0; a < 360; a += 15) {
                    const float fx = r * std::cos(a * 3.14159265f / 180.0f), fy = r * std::sin(a * 3.14159265f / 180.0f);
                    float least = 1800.0f, nearest = 1e9f, farthest = 0.0f;
                    for (int pass = 0; pass < 3 && farthest == 0.0f; ++pass, least *= 0.5f) {
                        for (const Point& p : own) {
                            const float d = std::hypot(p.x - fx, p.y - fy);
                            if (d < least) continue;
                            nearest = std::min(nearest, d);
                            farthest = std::max(farthest, d);
                        }
                    }
                    SCOPED_TRACE("map " + std::to_string(level) + ", side " + std::to_string(side) + ", the killer at (" +
                                 std::to_string(static_cast<int>(fx)) + ", " + std::to_string(static_cast<int>(fy)) + ")");
                    EXPECT_LT(farthest, 1800.0f) << "a respawn that far is out of the fight";
                    EXPECT_GE(nearest, 900.0f) << "a respawn by the second rule at the least";
                }
            }
        }
    }
}

// The texture a map's ground shows at (x, y): the group of the terrain cell under it, -1
// where no patch lies.
int GroundTextureAt(const LevelBuilder& map, float x, float y) {
    for (const datakit::PatchImage& patch : map.Scene().patches) {
        for (const datakit::PatchGroup& group : patch.groups) {
            for (const datakit::PatchTriangle& t : group.triangles) {
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (int16_t i : t.index) {
                    const auto& v = patch.vertices.at(static_cast<size_t>(i));
                    x0 = std::min(x0, static_cast<float>(v[0]));
                    x1 = std::max(x1, static_cast<float>(v[0]));
                    y0 = std::min(y0, static_cast<float>(v[1]));
                    y1 = std::max(y1, static_cast<float>(v[1]));
                }
                if (x >= x0 && x < x1 && y >= y0 && y < y1) return group.textureId;
            }
        }
    }
    return -1;
}

// Each map's ground shows its ways (rails, tracks, streets, haul roads, the scrub round the water)
// where they run, and the plain ground off them.
TEST(MatchMapPlans, TheGroundShowsEachMapsWaysWhereTheyRun) {
    struct Case {
        int level;
        float onX, onY;    // on a way
        float offX, offY;  // off every way
        const char* where;
    };
    const Case cases[] = {
        {kSampleMap14, 800, 200, -1000, -500, "the island's track through the crossroads; the landing camp's grass"},
        {kSampleMap14, -300, -2100, 1000, 1000, "the beach; the jungle hill's grass"},
        {kSampleMap15, 700, 300, 1000, 1000, "a street of the town; a yard between the houses"},
        {kSampleMap16, 1000, -400, 300, 800, "the quarry's haul road; a terrace"},
        {kSampleLevel17, 300, 192, 300, 384, "a track of the rail yard; the ground between two tracks"},
        {kSampleMap18, 300, 300, -1500, 1000, "the scrub round the water hole; the dunes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("map " + std::to_string(c.level) + ": " + c.where);
        const MatchMapPlan plan = SampleMatchMapPlan(c.level);
        const LevelBuilder map = BuildMatchMap(plan, nullptr);
        EXPECT_EQ(plan.pathTexture, GroundTextureAt(map, c.onX, c.onY));
        EXPECT_EQ(plan.groundTexture, GroundTextureAt(map, c.offX, c.offY));
    }
}

// Every control point is reached on foot from each side's start and respawn points: the
// ground is walked in steps of 40 units, round every solid with a soldier's width to spare.
TEST(MatchMapPlans, EveryControlPointIsReachedOnFootFromEachSidesPoints) {
    const float kStep = 40.0f, kFrom = -3000.0f;
    const int n = 151;  // 6,000 units square
    for (int level : kAllMaps) {
        const MatchMapPlan plan = SampleMatchMapPlan(level);
        std::vector<uint8_t> open(static_cast<size_t>(n * n), 1);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                const float x = kFrom + i * kStep, y = kFrom + j * kStep;
                for (const MatchSolid& s : plan.solids)
                    if (InSolid(s, x, y, 30)) open[static_cast<size_t>(i * n + j)] = 0;
            }
        }
        const auto cell = [&](float x, float y) {
            return static_cast<int>(std::lround((x - kFrom) / kStep)) * n + static_cast<int>(std::lround((y - kFrom) / kStep));
        };
        for (float side : {-1.0f, 1.0f}) {
            std::vector<uint8_t> reached(open.size(), 0);
            std::deque<int> todo;
            const auto start = [&](float x, float y) {
                const int c = cell(side * x, plan.pointMirror ? side * y : y);
                if (open[static_cast<size_t>(c)] && !reached[static_cast<size_t>(c)]) {
                    reached[static_cast<size_t>(c)] = 1;
                    todo.push_back(c);
                }
            };
            start(plan.playerStart[0], plan.playerStart[1]);
            for (int k = 0; k < kMatchRespawnPoints; ++k) start(plan.points[k][0], plan.points[k][1]);
            while (!todo.empty()) {
                const int c = todo.front();
                todo.pop_front();
                const int i = c / n, j = c % n;
                const int next[4][2] = {{i + 1, j}, {i - 1, j}, {i, j + 1}, {i, j - 1}};
                for (const auto& ij : next) {
                    if (ij[0] < 0 || ij[0] >= n || ij[1] < 0 || ij[1] >= n) continue;
                    const size_t m = static_cast<size_t>(ij[0] * n + ij[1]);
                    if (!open[m] || reached[m]) continue;
                    reached[m] = 1;
                    todo.push_back(static_cast<int>(m));
                }
            }
            for (const MatchControlPoint& p : plan.controlPoints)
                EXPECT_TRUE(reached[static_cast<size_t>(cell(p.x, p.y))])
                    << "map " << level << ": the point at (" << p.x << ", " << p.y << ") from the side at x " << side;
        }
    }
}

}  // namespace
