// The sample data's multiplayer maps 14, 15, 16 and 18, each loaded by a hosting station through
// every load step as a match, put into play: its ambience script runs on its own world and the
// map dresses both sides in its uniforms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/entities/LevelInitData.h"
#include "game/entities/MCActor.h"
#include "game/entities/ParticleEmmiter.h"
#include "game/gui/CinematicMgr.h"
#include "game/net/NetworkGame.h"
#include "game/net/NetworkPlayer.h"
#include "game/scene/ParticleSystem.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"
#include "platform/Clock.h"
#include "platform/GameState.h"
#include "tests/game_scene/SampleLevelFrame.h"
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

// Where the players start, respawn and capture, nothing solid stands.
TEST(MatchMapPlans, NoStartOrControlPointStandsInASolid) {
    for (int level : {kSampleMap14, kSampleMap15, kSampleMap16, kSampleMap18}) {
        const MatchMapPlan plan = SampleMatchMapPlan(level);
        std::vector<std::array<float, 2>> points;
        for (float side : {-1.0f, 1.0f}) {
            for (const auto& p : plan.points) points.push_back({{side * p[0], plan.pointMirror ? side * p[1] : p[1]}});
            points.push_back({{side * plan.playerStart[0], plan.pointMirror ? side * plan.playerStart[1] : plan.playerStart[1]}});
        }
        for (const MatchControlPoint& c : plan.controlPoints) points.push_back({{c.x, c.y}});
        for (const auto& p : points) {
            SCOPED_TRACE("map " + std::to_string(level) + " at " + std::to_string(p[0]) + ", " + std::to_string(p[1]));
            for (const MatchSolid& s : plan.solids) {
                // The point in the solid's own frame, with a soldier's reach around it.
                const float a = s.yaw * 3.14159265f / 180.0f;
                const float dx = p[0] - s.x, dy = p[1] - s.y;
                const float u = dx * std::cos(a) + dy * std::sin(a), v = -dx * std::sin(a) + dy * std::cos(a);
                EXPECT_FALSE(std::fabs(u) < s.sx / 2 + 40 && std::fabs(v) < s.sy / 2 + 40)
                    << "inside the solid at " << s.x << ", " << s.y;
            }
        }
    }
}

}  // namespace
