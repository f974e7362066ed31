// Particle systems and particles: emission timing and limits, births along the emitter's path,
// the interpolations, the turn window and the quads handed to the 2D batch.
#include <cstdint>
#include <cstring>

#include <gtest/gtest.h>

#include "ParticleFixture.h"
#include "engine/GameLink.h"
#include "engine/OGL2D.h"
#include "game/scene/Particle.h"

namespace {

class ParticleSystemTest : public ParticleTest {
protected:
    // Steps of 40 ms; the number emitted after each.
    std::vector<int> Emitted(ParticleSystem& s, int steps) {
        std::vector<int> out;
        for (int i = 0; i < steps; ++i) {
            s.updateSystem(0.0f, 0.0f, 1.0f, 40, nullptr, false, false);
            out.push_back(s.m_emitted);
        }
        return out;
    }
    ParticleSystem system;
};

TEST_F(ParticleSystemTest, RateTenWithDelayTwoBirthsOnePerStepFromStepTwo) {
    ParticleParameters r = Still(100);
    r.m_maxParticles = 0;
    r.m_startDelay = 2;
    system.startSystem(&r, C3DVector());
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4}), Emitted(system, 5));
}

TEST_F(ParticleSystemTest, MaxParticlesEndsTheSystemOnceTheLastHasDied) {
    ParticleParameters r = Still(2);
    r.m_emitRate = 100;  // 10 a step: the limit, not the rate, decides
    r.m_maxParticles = 5;
    system.startSystem(&r, C3DVector());
    std::vector<int> emitted = Emitted(system, 3);
    EXPECT_EQ(5, emitted.back());
    EXPECT_TRUE(system.isSystemActive());  // the first born still lives (80 ms of 80)
    Emitted(system, 1);
    EXPECT_FALSE(system.isSystemActive());
    EXPECT_EQ(5, system.m_emitted);

    // With no limit the system stays active with no live particle.
    ParticleParameters endless = Still(0);
    endless.m_emitRate = 0;
    endless.m_maxParticles = 0;
    ParticleSystem continuous;
    continuous.startSystem(&endless, C3DVector());
    Emitted(continuous, 3);
    EXPECT_TRUE(continuous.isSystemActive());
}

TEST_F(ParticleSystemTest, BirthsOfOneStepLieAlongThePathAndAreAdvancedByTheirShare) {
    ParticleParameters r = Still(100);
    r.m_maxParticles = 0;
    system.startSystem(&r, C3DVector(0, 0, 0));
    C3DVector to(110.0f, 0.0f, 22.0f);
    system.updateSystem(0.0f, 0.0f, 1.0f, 400, &to, false, false);  // target 10: 11 births
    ASSERT_EQ(11, system.m_emitted);
    for (int k = 0; k <= 10; ++k) {
        Particle* p = system.m_particles[k];
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(110.0f * (11 - k) / 11.0f, p->m_pos.x);  // the first at the new position
        EXPECT_FLOAT_EQ(22.0f * (11 - k) / 11.0f, p->m_pos.z);
        EXPECT_EQ(static_cast<int>(400.0f * k / 11.0f), p->m_age);
    }
}

TEST_F(ParticleSystemTest, InterpolationsFollowTheirMiddleTimes) {
    ParticleParameters r = Still(10);
    r.m_alphaStart = 255;
    r.m_alphaEnd = 0;
    for (int c = 0; c < 3; ++c) {
        r.m_colorStart[c] = 200;
        r.m_colorMidMin[c] = r.m_colorMidMax[c] = 100;
        r.m_colorEnd[c] = 0;
    }
    r.m_colorMidTime = 5;
    r.m_halfWidthStartMin = r.m_halfWidthStartMax = 10;
    r.m_halfWidthEndMin = r.m_halfWidthEndMax = 30;
    C3DVector at;
    Particle p;
    p.initParticle(&r, &at, 0.0f, 0.0f, 1.0f);
    p.updateParticle(100, nullptr);
    EXPECT_EQ(150, p.m_color[0]);  // 200 towards 100 by 100 / 200
    p.updateParticle(100, nullptr);
    EXPECT_EQ(128, p.m_alpha);  // 255 - 127.5 truncated towards zero
    EXPECT_FLOAT_EQ(20.0f, p.m_halfWidth);
    p.updateParticle(100, nullptr);
    EXPECT_EQ(50, p.m_color[1]);  // past the middle: 100 towards 0 by 100 / 200
}

TEST_F(ParticleSystemTest, ZeroTickLifeKeepsItsStartValuesAndDiesOnItsFirstStep) {
    ParticleParameters r = Still(0);
    r.m_alphaStart = 200;
    r.m_alphaEnd = 0;
    r.m_colorStart[0] = 90;
    r.m_colorEnd[0] = 10;
    r.m_halfWidthStartMin = r.m_halfWidthStartMax = 7;
    r.m_halfWidthEndMin = r.m_halfWidthEndMax = 70;
    system.startSystem(&r, C3DVector());
    system.updateSystem(0.0f, 0.0f, 1.0f, 40, nullptr, false, false);  // born, advanced by 0 ms
    Particle* p = system.m_particles[0];
    ASSERT_TRUE(p->isAlive());
    EXPECT_EQ(200, p->m_alpha);
    EXPECT_EQ(90, p->m_color[0]);
    EXPECT_FLOAT_EQ(7.0f, p->m_halfWidth);
    system.updateSystem(0.0f, 0.0f, 1.0f, 40, nullptr, false, false);
    EXPECT_FALSE(p->isAlive());
    EXPECT_FALSE(system.isSystemActive());
}

TEST_F(ParticleSystemTest, TurnBringsThePitchToTheTargetInsideItsWindow) {
    ParticleParameters r = Still(100);
    r.m_pitchOffset = 10.0f;
    r.m_targetPitch = 0;  // towards 90, straight up
    r.m_turnDelayMax = 1;
    r.m_turnDurationMax = 4;
    C3DVector at;
    Particle p;
    p.initParticle(&r, &at, 0.0f, 0.0f, 1.0f);
    ASSERT_FLOAT_EQ(10.0f, p.m_pitch);
    EXPECT_EQ(1.0f, p.m_turnDelay);
    EXPECT_GE(p.m_turnDuration, 2.0f);
    EXPECT_FLOAT_EQ(80.0f, p.m_turnRate * p.m_turnDuration);
    // Steps of 33 ms: the window (40, 40 + 40 x duration) holds as many steps as the
    // duration has ticks, whichever the draw gave.
    for (int i = 0; i < 12; ++i) p.updateParticle(33, nullptr);
    EXPECT_NEAR(90.0f, p.m_pitch, 0.01f);

    // The shorter way round: from 300 to 270 turns down by 30.
    r.m_pitchOffset = 300.0f;
    r.m_targetPitch = 180;
    Particle q;
    q.initParticle(&r, &at, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(-30.0f, q.m_turnRate * q.m_turnDuration);
}

TEST_F(ParticleSystemTest, QuadCarriesTheInsetRectangleTheColourAndThePosition) {
    ParticleParameters r = Still(10);
    r.m_texU0 = 256;
    r.m_texU1 = 512;
    r.m_texV0 = 0;
    r.m_texV1 = 256;
    r.m_colorStart[0] = 0x1F0;  // only the low byte reaches the quad
    r.m_colorStart[1] = 20;
    r.m_colorStart[2] = 30;
    r.m_colorEnd[0] = 0x1F0;
    r.m_colorEnd[1] = 20;
    r.m_colorEnd[2] = 30;
    r.m_alphaStart = r.m_alphaEnd = 40;
    r.m_halfWidthStartMin = r.m_halfWidthStartMax = r.m_halfWidthEndMin = r.m_halfWidthEndMax = 5;
    r.m_halfHeightStartMin = r.m_halfHeightStartMax = r.m_halfHeightEndMin = r.m_halfHeightEndMax = 8;
    r.m_drawOffset[2] = 3.0f;
    C3DVector at(100.0f, 200.0f, 300.0f);
    Particle p;
    p.initParticle(&r, &at, 0.0f, 0.0f, 1.0f);
    OGL2DAlloc();
    OGL2DReset();
    p.renderParticle();
    ASSERT_EQ(1, OGL2DGetQuadCount());
    unsigned char const* buf = OGL2DGetBatchBuffer();
    float const uv[4][2] = {{511 / 1024.0f, 1 / 1024.0f},
                            {511 / 1024.0f, 255 / 1024.0f},
                            {257 / 1024.0f, 255 / 1024.0f},
                            {257 / 1024.0f, 1 / 1024.0f}};
    float const xyz[4][3] = {{105, 200, 295}, {105, 200, 311}, {95, 200, 311}, {95, 200, 295}};
    for (int c = 0; c < 4; ++c) {
        float v[5];
        std::memcpy(v, buf + c * OGL2D_VERTEX_SIZE, sizeof v);
        SCOPED_TRACE(c);
        EXPECT_NEAR(xyz[c][0], v[0], 1e-3f);
        EXPECT_NEAR(xyz[c][1], v[1], 1e-3f);
        EXPECT_NEAR(xyz[c][2], v[2], 1e-3f);
        EXPECT_FLOAT_EQ(uv[c][0], v[3]);
        EXPECT_FLOAT_EQ(uv[c][1], v[4]);
        unsigned char const* rgba = buf + c * OGL2D_VERTEX_SIZE + 20;
        EXPECT_EQ(0xF0, rgba[0]);
        EXPECT_EQ(20, rgba[1]);
        EXPECT_EQ(30, rgba[2]);
        EXPECT_EQ(40, rgba[3]);
    }
    OGL2DReset();
}

// A particle's draws are the game's own: each range draws as Main::Rand would, in the
// particle's order, and the generator goes on from after them (a range of one value draws
// nothing).
TEST_F(ParticleSystemTest, AParticleDrawsFromTheGamesGeneratorAndLeavesItAdvanced) {
    ParticleParameters r = Still(0);
    r.m_lifeMin = 10;
    r.m_lifeMax = 1000;
    r.m_spinRange = 90;
    int64_t seeded[4];
    memcpy(seeded, game->m_randState, sizeof(seeded));
    int const life = game->Rand(10, 1000);
    int const spin = game->Rand(-90, 90);
    int const next = game->Rand();
    memcpy(game->m_randState, seeded, sizeof(seeded));

    C3DVector at;
    Particle p;
    p.initParticle(&r, &at, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(life, p.m_life);
    EXPECT_EQ(spin, p.m_spin);
    EXPECT_EQ(next, game->Rand());
}

// Without a game object (the tools, fuzzing) every range gives its lower bound, in either
// order, the extreme ones included.
TEST_F(ParticleSystemTest, WithoutAGameEveryDrawIsTheLowerBound) {
    ParticleParameters r = Still(0);
    r.m_lifeMin = 1000;
    r.m_lifeMax = 10;
    r.m_spinRange = INT32_MIN;
    r.m_speedMin = -5;
    r.m_speedMax = 7;
    r.m_colorMidMin[1] = 3;
    r.m_colorMidMax[1] = 9;
    Main* const held = g_gameLink.game;
    g_gameLink.game = nullptr;
    C3DVector at;
    Particle p;
    p.initParticle(&r, &at, 0.0f, 0.0f, 1.0f);
    g_gameLink.game = held;
    EXPECT_EQ(10, p.m_life);
    EXPECT_EQ(INT32_MIN, p.m_spin);  // INT32_MAX..INT32_MIN
    EXPECT_EQ(-5, p.m_speed);
    EXPECT_EQ(3, p.m_midColor[1]);
}

}  // namespace
