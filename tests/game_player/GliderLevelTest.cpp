// The player glider in a small level written with the data kit: its record, a ridge wall and
// the ground as collision geometry. The device tilt is injected; the glider banks and turns,
// pulls up until it stalls, dives, and comes down on the ground without passing through it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/MCGlider.h"
#include "game/scripting/PathManager.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"
#include "tools/datakit/SampleLevel.h"
#include "game/entities/EntityTemplates.h"

namespace {

using namespace datakit::sample;

const int kTplGlider = 30;
const int kGliderDefinition = 5;
const float kGroundTop = 100.0f;

class GliderLevelTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        game->SRand(2024);
        game->m_frameTime = 40;
        game->m_state = 20;
        game->m_controlSensitivity = 1.0f;
        // Definition 5: a small glider whose every state flies (type 0).
        data.reset(new ActorData());
        data->m_maxLife = 100;
        data->m_size = C3DVector(30.0f, 30.0f, 20.0f);
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) {
            ActorState* s = data->m_states[i] = new ActorState();
            s->m_nextState = s->m_reloadState = s->m_hurtState = s->m_deathState = -1;
        }
        for (ActorData*& d : definitions) d = data.get();
        game->m_actorDefinitions = definitions;
        game->m_actorDefinitionCount = kGliderDefinition + 1;

        LevelBuilder level(90);
        gliderIndex = level.AddRecord(kTplGlider, {IntParam(0), VecParam(0.0f, 0.0f, 2000.0f), FloatParam(0.0f),
                                                   IntParam(0), IntParam(0), IntParam(8), BoolParam(true)});
        CollisionSpec ground;
        // Deep enough that no frame of the fastest dive steps over it.
        ground.box.pos = {{0.0f, 0.0f, kGroundTop - 20000.0f}};
        ground.box.extent = {{40000.0f, 40000.0f, 20000.0f}};
        level.AddCollision(ground);
        CollisionSpec ridge;  // a wall across the course 1500 ahead, rising to 5000
        ridge.box.pos = {{1500.0f, 0.0f, 0.0f}};
        ridge.box.extent = {{100.0f, 4000.0f, 5000.0f}};
        ridge.enabled = false;  // raised by the test that flies into it
        level.AddCollision(ridge);

        datakit::Bytes bytes = level.EntityFile();
        file.reset(new KeldaFile());
        BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
        ASSERT_TRUE(file->Load(s));
        const int n = file->GetEntityCount();
        table.assign(n, nullptr);
        game->m_entities = table.data();
        game->m_entityTableSize = n;
        for (int i = 0; i < n; ++i) {
            if (file->GetTemplateId(i) == TPL_GEOMETRY) {
                walls.emplace_back(new CollisionGeometry(file.get(), i));
                table[i] = walls.back().get();
                if (walls.size() == 2) ridgeWall = walls.back().get();
            }
        }
        glider.reset(new MCGlider(file.get(), gliderIndex));
        table[gliderIndex] = glider.get();
        paths.reset(new PathManager());
        game->m_pathManager = paths.get();
        paths->Init(file.get(), table.data());
        glider->m_active = true;
        glider->m_life = 100;
        glider->Init();
        game->m_player = glider.get();
        game->m_mcGlider = glider.get();
        game->InitMCViewAccelerometer();
    }
    void TearDown() override {
        game->m_player = nullptr;
        game->m_mcGlider = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_pathManager = nullptr;
        game->m_actorDefinitions = nullptr;
        game->m_actorDefinitionCount = 0;
        glider.reset();
        paths.reset();
        walls.clear();
        file.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }

    // The device held with a roll (its sign is the sign of the bank and of the turn) and a
    // forward lean in degrees (negative pulls up), as the sensor reports them.
    void Tilt(float roll, float lean) {
        game->m_tiltPitch = -roll;
        game->m_tiltYaw = 45.0f + lean * 1.5f;
    }
    void Frame() {
        game->UpdateMCGliderAccelerometer();
        glider->UpdateState();
    }

    static const int kStates = 30;
    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    ActorData* definitions[kGliderDefinition + 1] = {};
    std::unique_ptr<KeldaFile> file;
    std::vector<Entity*> table;
    std::vector<std::unique_ptr<CollisionGeometry>> walls;
    CollisionGeometry* ridgeWall = nullptr;
    std::unique_ptr<PathManager> paths;
    std::unique_ptr<MCGlider> glider;
    int gliderIndex = -1;
};

TEST_F(GliderLevelTest, TheRecordStartsAControlledLevelFlight) {
    EXPECT_EQ(kTplGlider, glider->m_templateId);
    EXPECT_TRUE(glider->m_isControlled);
    EXPECT_EQ(8, glider->m_state);
    EXPECT_FLOAT_EQ(1200.0f, glider->m_speed);
    EXPECT_EQ(C3DVector(0.0f, 0.0f, 2000.0f), *glider->m_pos);
    Tilt(0.0f, 0.0f);
    for (int f = 0; f < 25; ++f) Frame();  // one second
    EXPECT_NEAR(1200.0f, glider->m_pos->x, 0.5f);
    EXPECT_NEAR(0.0f, glider->m_pos->y, 1e-3);
    EXPECT_FLOAT_EQ(2000.0f, glider->m_pos->z);
}

TEST_F(GliderLevelTest, ATiltBanksAndTurnsTheGliderBothWays) {
    struct Case {
        float roll;
        int side;  // sign of the turn (anticlockwise positive)
    } const cases[] = {{-30.0f, -1}, {30.0f, 1}};
    for (Case const& c : cases) {
        glider->m_cameraYaw = glider->m_yaw = 0.0f;
        glider->m_pos->Set(0.0f, 0.0f, 2000.0f);
        game->InitMCViewAccelerometer();
        Tilt(c.roll, 0.0f);
        for (int f = 0; f < 50; ++f) Frame();
        EXPECT_EQ(c.side, glider->m_roll > 0.0f ? 1 : -1) << c.roll;
        EXPECT_FLOAT_EQ(glider->m_roll, glider->m_bankAngle);
        EXPECT_EQ(c.side, glider->m_yaw > 0.0f ? 1 : -1) << c.roll;
        EXPECT_EQ(c.side, glider->m_pos->y > 0.0f ? 1 : -1) << "the course bends with the bank";
        EXPECT_FLOAT_EQ(2000.0f, glider->m_pos->z);
    }
}

TEST_F(GliderLevelTest, PullingUpStallsThenTheDiveEndsOnTheGround) {
    Tilt(0.0f, -30.0f);  // full pull-up: the pitch settles at -12
    float top = glider->m_pos->z;
    int frames = 0;
    for (; frames < 400 && !glider->m_stalled; ++frames) {
        Frame();
        top = std::max(top, glider->m_pos->z);
    }
    ASSERT_TRUE(glider->m_stalled);
    EXPECT_GT(frames, 120);  // 4.8 s at a steady -12, longer while the nose eases up to it
    EXPECT_LT(frames, 160);
    EXPECT_GT(top, 2800.0f) << "the climb trades speed for height";

    // Stalled: the tilt no longer steers; the nose drops to 70 and the glider falls.
    Tilt(40.0f, -30.0f);
    const float yaw = glider->m_cameraYaw;
    int landedAt = -1;
    float lowest = glider->m_pos->z;
    // Down to the ground, then a second more sliding along it (the dive keeps its speed).
    for (int f = 0; f < 500 && (landedAt < 0 || f < landedAt + 25); ++f) {
        const C3DVector before = *glider->m_pos;
        Frame();
        lowest = std::min(lowest, glider->m_pos->z);
        if (landedAt < 0 && glider->m_pos->z - before.z > -1.0f && glider->m_pos->z < kGroundTop + 50.0f) landedAt = f;
    }
    const bool landed = landedAt >= 0;
    EXPECT_FLOAT_EQ(yaw, glider->m_cameraYaw);
    EXPECT_FLOAT_EQ(70.0f, glider->m_pitch);
    EXPECT_TRUE(landed) << "the ground stops the fall";
    EXPECT_GE(lowest, kGroundTop - 1.0f) << "never below the ground's top";
    EXPECT_TRUE(glider->m_stalled) << "a stalled glider stays stalled";
}

TEST_F(GliderLevelTest, TheRidgeStopsTheGliderAtItsFace) {
    ridgeWall->m_enabled = true;
    Tilt(0.0f, 0.0f);
    for (int f = 0; f < 75; ++f) Frame();  // three seconds: 3600 units if nothing stood in the way
    const float faceX = 1500.0f - 50.0f;
    EXPECT_LT(glider->m_pos->x, faceX) << "not through the ridge";
    EXPECT_GT(glider->m_pos->x, faceX - 60.0f) << "held against its face";
    EXPECT_EQ(-1, glider->IsCollidingGeometry(17, -1));
}

}  // namespace
