// The player glider: the flight model and its stall, the warning, sliding along geometry,
// the states that end or restart the flight, regeneration and its checkpoint record.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MCGlider.h"
#include "game/scripting/PathManager.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"

namespace {

// A wall that notes where the glider stands each time it is tested against it.
class ProbeWall : public CollisionGeometry {
public:
    explicit ProbeWall(int index) : CollisionGeometry(nullptr, index) {}
    // The glider's position is noted before the normal refresh, so one entry stands for one
    // attempted position.
    void RefreshCollisionData() override {
        if (probe != nullptr) seen.push_back(*probe->m_pos);
        CollisionGeometry::RefreshCollisionData();
    }
    // Not owned. While it is null nothing is recorded, so a wall can be set up without filling the
    // list.
    Entity* probe = nullptr;
    std::vector<C3DVector> seen;
};

// Builds a flight by hand, without a level file: a game, one actor definition, a path manager and
// a glider already flying in state 8. Tests then call the glider's methods directly, one call to a
// frame.
class GliderTest : public MainTest {
protected:
    static const int kStates = 30;
    static const int kTable = 8;
    static const int kIndex = 2;

    // Entity::m_game is shared by all entities, so it is set before the glider is made. The glider
    // gets no level file, hence its definition, box, speed and state are filled in here.
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        Entity::m_game = game.get();
        // 40 ms a frame makes 25 frames a second; the frame counts and distances in the tests rest
        // on this.
        game->m_frameTime = 40;
        game->m_state = 20;
        data.reset(new ActorData());
        data->m_variantCount = 1;
        data->m_partCount = 1;
        data->m_maxLife = 100;
        data->m_lifeRegen = 0;
        data->m_stateCount = kStates;
        data->m_states = new ActorState*[kStates];
        for (int i = 0; i < kStates; ++i) {
            ActorState* s = data->m_states[i] = new ActorState();
            // No row names a follow-up state, so a state change seen in a test does not come from
            // these fields.
            s->m_nextState = s->m_reloadState = s->m_hurtState = s->m_deathState = -1;
        }
        paths.reset(new PathManager());
        game->m_pathManager = paths.get();
        game->m_entities = table;
        game->m_entityTableSize = kTable;
        glider.reset(new MCGlider(nullptr, kIndex));
        glider->m_actorData = data.get();
        glider->m_life = 100;
        glider->m_active = true;
        glider->m_isControlled = true;
        glider->m_pos->Set(0.0f, 0.0f, 1000.0f);
        C3DVector size(10.0f, 10.0f, 10.0f);
        glider->InitCollisionData(Entity::COLLISION_BOX, glider->m_pos, &size, 0.0f);
        glider->m_speed = 1200.0f;
        glider->m_state = 8;
        table[kIndex] = glider.get();
        game->m_player = glider.get();
        game->m_mcGlider = glider.get();
    }
    // The game's raw pointers are cleared before their targets are freed, and the entities go
    // while Entity::m_game is still set. The actor data outlives the glider that points to it, as
    // it is freed with the fixture.
    void TearDown() override {
        game->m_player = nullptr;
        game->m_mcGlider = nullptr;
        game->m_entities = nullptr;
        game->m_entityTableSize = 0;
        game->m_pathManager = nullptr;
        glider.reset();
        walls.clear();
        paths.reset();
        Entity::m_game = nullptr;
        game.reset();
        MainTest::TearDown();
    }

    ActorState& Row(int id) { return *data->m_states[id]; }

    std::unique_ptr<RecordingMain> game;
    std::unique_ptr<ActorData> data;
    std::unique_ptr<PathManager> paths;
    std::unique_ptr<MCGlider> glider;
    // Held by pointer so that a wall keeps its address when the vector grows; the entity table and
    // the path manager store that address.
    std::vector<std::unique_ptr<ProbeWall>> walls;
    Entity* table[kTable] = {};
};

TEST_F(GliderTest, LevelFlightKeepsItsSpeedAndHeight) {
    // Only the camera yaw is set; the flight yaw has to follow it, which turns the course onto +y.
    glider->m_cameraYaw = 90.0f;
    for (int f = 0; f < 50; ++f) glider->UpdateMove();
    EXPECT_FLOAT_EQ(1200.0f, glider->m_speed);
    EXPECT_FLOAT_EQ(90.0f, glider->m_yaw);
    EXPECT_NEAR(0.0f, glider->m_pos->x, 1e-2);
    EXPECT_NEAR(50 * 48.0f, glider->m_pos->y, 0.5f);  // 1200 units a second
    EXPECT_FLOAT_EQ(1000.0f, glider->m_pos->z);
    EXPECT_FALSE(glider->m_stallWarned);
}

// Full climb: 240 units a second lost each second. The warning comes once below 800; the
// stall below 50 after 4.8 s; then the nose goes down to pitch 70 and the wings level in
// 2000 ms while the tilt input no longer steers.
TEST_F(GliderTest, AFullClimbWarnsOnceStallsAfterAboutFourPointEightSecondsAndDives) {
    glider->m_cameraPitch = -12.0f;
    glider->m_roll = 30.0f;
    int warnedAt = -1, stalledAt = -1, warnings = 0;
    bool warned = false;
    for (int f = 1; f <= 120 && stalledAt < 0; ++f) {
        glider->UpdateMove();
        // Counts only the change from off to on, so a warning that stays lit for many frames
        // counts once.
        if (glider->m_stallWarned && !warned) {
            ++warnings;
            if (warnedAt < 0) warnedAt = f;
        }
        warned = glider->m_stallWarned;
        if (glider->m_stalled) stalledAt = f;
    }
    EXPECT_EQ(42, warnedAt);  // 1200 - 42 * 9.6 = 796.8
    EXPECT_EQ(1, warnings);
    // Each frame costs 9.6 units of speed: 57.6 are left after frame 119 and 48 after frame 120,
    // the first value below 50.
    EXPECT_EQ(120, stalledAt);  // 4800 ms
    EXPECT_FALSE(glider->m_stallWarned);
    // The pitch and roll at the moment of the stall are kept as the starting point of the dive.
    EXPECT_FLOAT_EQ(-12.0f, glider->m_stallPitch);
    EXPECT_FLOAT_EQ(30.0f, glider->m_stallRoll);

    // The tilt would bank it hard; a stalled glider ignores it.
    game->m_tiltRate = 40.0f;
    game->m_controlSensitivity = 1.0f;
    for (int f = 0; f < 25; ++f) {
        game->UpdateMCGliderAccelerometer();
        glider->UpdateMove();
    }
    // The camera pitch runs from -12 to 35, a span of 47, and half of the 2000 ms has passed:
    // 11.5. The roll is likewise halfway from 30 to 0.
    EXPECT_NEAR(-12.0f + 47.0f * 0.5f, glider->m_cameraPitch, 1e-3);  // 1000 ms into the dive
    EXPECT_NEAR(15.0f, glider->m_roll, 1e-3);
    EXPECT_FLOAT_EQ(0.0f, glider->m_bankAngle);
    // 26 frames, not 25, bring the dive to 2040 ms, just past its end, so the final values are in
    // place.
    for (int f = 0; f < 26; ++f) glider->UpdateMove();
    EXPECT_FLOAT_EQ(35.0f, glider->m_cameraPitch);
    EXPECT_FLOAT_EQ(70.0f, glider->m_pitch);
    EXPECT_FLOAT_EQ(0.0f, glider->m_roll);
    EXPECT_TRUE(glider->m_stalled);
    EXPECT_FALSE(glider->m_stallWarned);  // no warning while stalled, even climbing slowly
}

TEST_F(GliderTest, TheWarningClearsAndComesBackWithEachNewCondition) {
    struct Step {
        float speed, pitch, z;
        bool warned;
    };
    // The steps share one glider and run in order. Speed, pitch and height are set anew each time,
    // so the warning from the step before is what carries over.
    const Step steps[] = {
        {700.0f, -1.0f, 1000.0f, true},   // slow climb
        {700.0f, -1.0f, 1000.0f, true},
        {700.0f, 0.0f, 1000.0f, false},   // cleared
        {1000.0f, 0.0f, -350.0f, true},   // too low
        {1000.0f, 0.0f, 1000.0f, false},
        {1000.0f, -1.0f, 1000.0f, false}, // climbing while fast
    };
    for (const Step& s : steps) {
        glider->m_speed = s.speed;
        glider->m_cameraPitch = s.pitch;
        glider->m_pos->z = s.z;
        glider->UpdateMove();
        EXPECT_EQ(s.warned, glider->m_stallWarned) << s.speed << " " << s.pitch << " " << s.z;
    }
}

// Inside a wall every reduced move is tried, in order, and the glider stays.
TEST_F(GliderTest, ABlockedMoveTriesTheThirteenBackOffsInOrder) {
    walls.emplace_back(new ProbeWall(5));
    ProbeWall& wall = *walls.back();
    // The wall reaches far beyond the glider on both sides, so no move of 20 units or less can get
    // it out and each attempt fails.
    wall.m_pos->Set(0.0f, 0.0f, 900.0f);
    C3DVector size(400.0f, 400.0f, 400.0f);
    wall.InitCollisionData(Entity::COLLISION_BOX, wall.m_pos, &size, 0.0f);
    wall.m_enabled = true;
    // The wall is entered both in the path manager's list and in the entity table, where its slot
    // matches the index 5 it was built with.
    paths->m_collidables[paths->m_collidableCount++] = &wall;
    table[5] = &wall;
    wall.probe = glider.get();

    float dx = 20.0f, dy = -8.0f, dz = 4.0f;
    // The return value is the index of the entity still in the way.
    EXPECT_EQ(5, glider->TryAvoidingObstacles(dx, dy, dz, 5, 17));
    // The back-off is 0.3 against the direction of the move on each axis: dx is positive and gives
    // -0.3, dy is negative and gives 0.3.
    const float h[3] = {10.0f, -4.0f, 2.0f}, d[3] = {20.0f, -8.0f, 4.0f}, b[3] = {-0.3f, 0.3f, -0.3f};
    // 'h' half, 'd' whole, 'b' back-off, per axis.
    const char* order[13] = {"hdd", "dhd", "ddh", "hhd", "hdh", "dhh", "hhh",
                             "bdd", "dbd", "ddb", "bbd", "bdb", "dbb"};
    // Fatal on a mismatch, since the loop below indexes the list up to 12.
    ASSERT_EQ(13u, wall.seen.size());
    for (int k = 0; k < 13; ++k) {
        float v[3];
        for (int a = 0; a < 3; ++a) v[a] = order[k][a] == 'h' ? h[a] : (order[k][a] == 'd' ? d[a] : b[a]);
        EXPECT_NEAR(v[0], wall.seen[k].x, 1e-4) << order[k];
        EXPECT_NEAR(v[1], wall.seen[k].y, 1e-4) << order[k];
        EXPECT_NEAR(1000.0f - v[2], wall.seen[k].z, 1e-4) << order[k];  // z falls by dz
    }
    // After the last failed attempt the glider is back where it started.
    EXPECT_FLOAT_EQ(0.0f, glider->m_pos->x);
    EXPECT_FLOAT_EQ(1000.0f, glider->m_pos->z);

    // No move: nothing is tried.
    wall.seen.clear();
    float zero = 0.0f, zy = 0.0f, zz = 0.0f;
    EXPECT_EQ(5, glider->TryAvoidingObstacles(zero, zy, zz, 5, 17));
    EXPECT_TRUE(wall.seen.empty());
}

TEST_F(GliderTest, DestructionEndsThePlayAndStateEighteenIsRefused) {
    glider->SetState(18, 0.0f);
    EXPECT_EQ(8, glider->m_state);
    // A slowed clock is set first, to show that entering state 9 puts it back to normal speed.
    game->m_timeScale = 0.25f;
    glider->SetState(9, 0.0f);
    EXPECT_FLOAT_EQ(1.0f, game->m_timeScale);

    // Marked as dying before the blow, so that the state the glider falls into refuses the later
    // change to state 8.
    Row(19).m_kind = ActorState::KIND_DYING;
    // Exactly the whole life of 100 is taken. State 19 follows although the table's death state is
    // -1.
    EXPECT_TRUE(glider->UpdateLife(-100, -1, -1, false));
    EXPECT_EQ(19, glider->m_state);
    EXPECT_FLOAT_EQ(0.5f, game->m_timeScale);
    EXPECT_EQ(58, game->m_nextState);
    glider->SetState(8, 0.0f);  // dying: only a restart is taken
    EXPECT_EQ(19, glider->m_state);
}

TEST_F(GliderTest, DamageRulesAndRegenerationAfterFiveQuietSeconds) {
    glider->m_invulnerable = true;
    EXPECT_FALSE(glider->UpdateLife(-10, -1, -1, false));
    // With -9999 as the second argument the damage lands in spite of invulnerability; with -1,
    // above, it was refused.
    EXPECT_TRUE(glider->UpdateLife(-10, -9999, -1, false));
    EXPECT_EQ(90, glider->m_life);
    EXPECT_EQ(8, glider->m_state);  // no hurt reaction

    data->m_lifeRegen = 50;  // 2 a frame at 40 ms
    glider->m_regenTime = 0;
    // The quiet time must exceed 5000 ms: 125 frames reach exactly that and heal nothing, and the
    // 126th adds the first 2 points.
    for (int f = 0; f < 125; ++f) glider->UpdateLifeRegeneration();  // 5000 ms: not above yet
    EXPECT_EQ(90, glider->m_life);
    glider->UpdateLifeRegeneration();
    EXPECT_EQ(92, glider->m_life);
}

TEST_F(GliderTest, CheckpointRecordBytesAndALoadRestartsAFreshFlight) {
    glider->m_bodyYawTarget = 10.0f;
    glider->m_bodyYaw = 20.0f;
    glider->m_speed = 900.5f;
    glider->m_acceleration = -240.0f;
    glider->m_bankAngle = -30.0f;
    glider->m_state = 19;  // taken while dying: the load still restarts the flight
    Row(19).m_kind = ActorState::KIND_DYING;
    unsigned char base[512] = {}, whole[512] = {};
    BufferStream a(1, sizeof base, base);
    // The qualified call writes the base class's part alone, which gives both the expected prefix
    // and its length.
    glider->MCActor::SaveState(&a);
    BufferStream w(1, sizeof whole, whole);
    glider->SaveState(&w);
    // The glider adds 28 bytes of its own after the base record.
    ASSERT_EQ(a.Tell() + 28, w.Tell());
    EXPECT_EQ(0, std::memcmp(base, whole, a.Tell()));
    const unsigned char expected[28] = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x20, 0x41, 0x00, 0x00,
                                        0xA0, 0x41, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x61, 0x44,
                                        0x00, 0x00, 0x70, 0xC3, 0x00, 0x00, 0xF0, 0xC1};
    EXPECT_EQ(0, std::memcmp(expected, whole + a.Tell(), 28));

    // A second glider sharing the same definition. It starts with low life and both stall flags
    // set, so the checks below can only pass if the load replaces them.
    MCGlider back(nullptr, kIndex);
    back.m_actorData = data.get();
    back.m_life = 3;
    back.m_stalled = back.m_stallWarned = true;
    BufferStream r(0, w.Tell(), whole);
    back.LoadState(&r);
    // Loading must consume exactly what saving wrote, or whatever follows in a checkpoint would be
    // read from the wrong place.
    EXPECT_EQ(w.Tell(), r.Tell());
    EXPECT_FLOAT_EQ(900.5f, back.m_speed);
    EXPECT_FLOAT_EQ(-30.0f, back.m_bankAngle);
    EXPECT_EQ(100, back.m_life);
    // Speed and bank come from the record, but the saved state 19 does not: the flight begins
    // again in state 8.
    EXPECT_EQ(8, back.m_state);
    EXPECT_FALSE(back.m_stalled);
    EXPECT_FALSE(back.m_stallWarned);
}

}  // namespace
