// The level fog: immediate values, timed transitions and what reaches GL.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "engine/OGLWrapper.h"
#include "tests/game_states/StatesFixture.h"

namespace {

// Checks the level fog from the call that sets it, through the timed blend, to the state GL holds.
// With a zero duration SetFogParams fills the current values at once; with a positive one it
// leaves them, and UpdateFog moves them by m_frameTime. SetFog gates both UpdateFog and the values
// RenderFog sends, so it has to be on before either shows an effect.
class FogTest : public StatesTest {};

TEST_F(FogTest, ImmediateFogReachesGlAsAThousandthOfTheDensity) {
    auto game = MakeGame();
    // Density is given in hundredths, so 50 is kept as 0.5, and RenderFog divides by a further
    // 1000, giving GL 0.0005. Colour bytes are scaled by 255: 0x80 becomes 128 / 255, about 0.502.
    game->SetFogParams(0x8040FF, 0, 50, 10.0f, 200.0f, GL_LINEAR, true);
    EXPECT_NEAR(0.502f, game->m_fogColor[0], 1e-3f);
    EXPECT_NEAR(0.251f, game->m_fogColor[1], 1e-3f);
    EXPECT_FLOAT_EQ(1.0f, game->m_fogColor[2]);
    EXPECT_FLOAT_EQ(1.0f, game->m_fogColor[3]);
    EXPECT_FLOAT_EQ(0.5f, game->m_fogDensity);
    EXPECT_FLOAT_EQ(10.0f, game->m_fogStart);
    EXPECT_FLOAT_EQ(200.0f, game->m_fogEnd);
    EXPECT_EQ(0, game->m_fogDuration);

    game->SetFog(true);
    game->RenderFog();
    GLfloat density = 0, start = 0, end = 0, colour[4] = {};
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetFloatv(GL_FOG_START, &start);
    glGetFloatv(GL_FOG_END, &end);
    glGetFloatv(GL_FOG_COLOR, colour);
    EXPECT_NEAR(0.0005f, density, 1e-7f);
    EXPECT_FLOAT_EQ(10.0f, start);
    EXPECT_FLOAT_EQ(200.0f, end);
    EXPECT_NEAR(0.502f, colour[0], 1e-3f);
    EXPECT_TRUE(glIsEnabled(GL_FOG));

    // Off: only the switch reaches GL.
    game->SetFog(false);
    // The new density would reach GL as 0.0009, so reading 0.0005 below shows the old value was
    // left alone.
    game->SetFogParams(0x000000, 0, 90, 1.0f, 2.0f, GL_LINEAR, true);
    game->RenderFog();
    glGetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_NEAR(0.0005f, density, 1e-7f);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(FogTest, TransitionReachesHalfAtItsMidpointAndEndsOnTime) {
    auto game = MakeGame();
    game->SetFogParams(0x000000, 0, 20, 10.0f, 100.0f, GL_LINEAR, true);
    game->SetFog(true);
    game->SetFogParams(0xFF00FF, 1000, 60, 30.0f, 300.0f, GL_LINEAR, true);
    EXPECT_FLOAT_EQ(0.2f, game->m_fogDensity) << "a timed transition starts from the current values";

    // Half of 1000 ms: density goes from 0.2 towards 0.6 and stands at 0.4, the start distance
    // from 10 towards 30 at 20.
    game->m_frameTime = 500;
    game->UpdateFog();
    EXPECT_FLOAT_EQ(0.4f, game->m_fogDensity);
    EXPECT_FLOAT_EQ(20.0f, game->m_fogStart);
    EXPECT_FLOAT_EQ(200.0f, game->m_fogEnd);
    EXPECT_FLOAT_EQ(0.5f, game->m_fogColor[0]);
    EXPECT_FLOAT_EQ(0.0f, game->m_fogColor[1]);
    EXPECT_FLOAT_EQ(1.0f, game->m_fogColor[3]);

    // 1000 ms at 33 ms a frame ends on the 31st update.
    game->SetFogParams(0x000000, 1000, 0, 0.0f, 0.0f, GL_LINEAR, true);
    game->m_frameTime = 33;
    int updates = 0;
    // Thirty updates make 990 ms; the 31st would make 1023, and the elapsed time is held at 1000.
    // The cap of 100 keeps a transition that never ends from hanging the test.
    while (game->m_fogDuration != 0 && updates < 100) {
        game->UpdateFog();
        ++updates;
    }
    EXPECT_EQ(31, updates);
    EXPECT_EQ(1000, game->m_fogElapsed);
    EXPECT_NEAR(0.0f, game->m_fogDensity, 1e-6f);
    EXPECT_FLOAT_EQ(0.0f, game->m_fogColor[2]);
}

TEST_F(FogTest, FogOffDoesNotAdvanceAndKeepsTheColourOfTheLastColouredTransition) {
    auto game = MakeGame();
    game->SetFogParams(0xFF0000, 1000, 100, 0.0f, 100.0f, GL_LINEAR, true);
    game->m_frameTime = 400;
    game->UpdateFog();
    EXPECT_EQ(0, game->m_fogElapsed);
    EXPECT_FLOAT_EQ(0.0f, game->m_fogDensity);

    // Without a new colour, a running transition still moves the colour from the last
    // coloured transition's start to its target.
    game->SetFog(true);
    // The last argument false leaves the green unused, so the full second ends on red.
    game->SetFogParams(0x00FF00, 1000, 100, 0.0f, 100.0f, GL_LINEAR, false);
    game->m_frameTime = 1000;
    game->UpdateFog();
    EXPECT_FLOAT_EQ(1.0f, game->m_fogColor[0]);
    EXPECT_FLOAT_EQ(0.0f, game->m_fogColor[1]);
}

}  // namespace
