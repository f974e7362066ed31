/*
 * Drives the GL state wrapper through its setters and counts the GL calls that come out, so that a
 * setter given the value it already holds is shown to stay silent. The fixture empties the
 * wrapper's cache, blanks the game link and clears the recorder before each test, in that order,
 * so counts start from zero. Where silence alone proves little, the tests also read GL itself or
 * the wrapper's cached globals, in which -1 stands for no known value or no active unit.
 */
#include <gtest/gtest.h>

#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "engine/OGLWrapper.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"

namespace {
// LevelFog hands this flag to the wrapper through the game link. SetUp does not reset it, so a
// test that installs LevelFog has to set it first.
bool s_levelFog = true;
bool LevelFog() { return s_levelFog; }

class StateCache : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        OGLInvalidateCache();
        g_gameLink = GameLink{};
        // Must come last, so that GL calls made during set-up are not counted.
        rec.Clear();
    }
    void TearDown() override { g_gameLink = GameLink{}; }
    GLRecorder rec;
};
}

TEST_F(StateCache, RepeatedCallReachesGLOnceAndForcedAgain) {
    SetBlending(1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetBlending(1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(1, rec.Count("BlendFunc")) << rec.Dump();
    // The fourth argument forces the send although nothing changed, which takes the count from 1
    // to 2.
    SetBlending(1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, true);
    EXPECT_EQ(2, rec.Count("BlendFunc"));
    GLint src = 0;
    // Asks GL itself, because the recorder only shows that a call was made, not that the state
    // took hold.
    glGetIntegerv(GL_BLEND_SRC, &src);
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));

    // Turning blending off and on again re-sends the factors although they did not change.
    SetBlending(0, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SetBlending(1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The count runs from the start of the test: one first send, one forced, one after switching
    // back on.
    EXPECT_EQ(3, rec.Count("BlendFunc"));

    rec.Clear();
    OGLSetColor(0.5f, 0.5f, 0.5f, 1.0f);
    OGLSetColor(0.5f, 0.5f, 0.5f, 1.0f);
    // Mode 2 culls back faces, as the query at the end of the test confirms.
    SetCulling(2);
    SetCulling(2);
    SetAlphaTest(GL_GREATER, 128);
    SetAlphaTest(GL_GREATER, 128);
    EXPECT_EQ(1, rec.Count("Color4f"));
    EXPECT_EQ(1, rec.Count("CullFace"));
    EXPECT_EQ(1, rec.Count("AlphaFunc"));
    GLint cull = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_EQ(GL_BACK, cull);
}

TEST_F(StateCache, DepthTestChecksEachValueApart) {
    SetDepthTest(1, GL_LEQUAL, 1);  // the start values: nothing to do
    EXPECT_TRUE(rec.Calls().empty()) << rec.Dump();
    SetDepthTest(1, GL_LESS, 1);
    // Only the comparison differs from the cached values, so neither the enable nor the depth mask
    // is sent again.
    EXPECT_EQ(1u, rec.Calls().size());
    EXPECT_TRUE(rec.Has("DepthFunc 0x201"));
    SetDepthTest(0, GL_LESS, 0);
    // 0xb71 is GL_DEPTH_TEST. The switch and the mask change together here and each produces its
    // own call.
    EXPECT_TRUE(rec.Has("Disable 0xb71"));
    EXPECT_TRUE(rec.Has("DepthMask 0"));
    SetDepthTest(1, GL_LEQUAL, 1, false);
}

TEST_F(StateCache, FogIsGatedByTheLevelSwitch) {
    g_gameLink.isLevelFogOn = LevelFog;
    s_levelFog = false;
    SetFogEnabled(1);
    EXPECT_TRUE(rec.Calls().empty());
    // The refused request is not cached as 1. If it were, the later SetFogEnabled(1) would look
    // like a repeat and fog would stay off.
    EXPECT_EQ(-1, m_globalFogEnabled);
    // Only switching on is gated: switching off reaches GL even while the level switch is off.
    SetFogEnabled(0);
    EXPECT_TRUE(rec.Has("Disable 0xb60"));
    s_levelFog = true;
    SetFogEnabled(1);
    SetFogEnabled(1);
    EXPECT_EQ(1, rec.Count("Enable 0xb60"));
    EXPECT_TRUE(IsFogEnabled());
    SetFogEnabled(0);
}

TEST_F(StateCache, FirstFogParametersSetOnlyModeAndHint) {
    float black[4] = {0, 0, 0, 0};
    // Zero colour, density, start and end match the cached start values, so just the mode and the
    // hint go out.
    SetOGLFogParameters(black, 0.0f, 0.0f, 0.0f, GL_LINEAR);
    ASSERT_EQ(2u, rec.Calls().size()) << rec.Dump();
    // Fogf takes a float, so GL_LINEAR (0x2601) is recorded as 9729.000.
    EXPECT_EQ("Fogf 0xb65 9729.000", rec.Calls()[0]);
    EXPECT_EQ("Hint 0xc54 0x1100", rec.Calls()[1]);
    rec.Clear();
    float grey[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    SetOGLFogParameters(grey, 0.0f, 10.0f, 100.0f, GL_EXP);  // the mode is not sent again
    EXPECT_EQ(0, rec.Count("Fogf 0xb65"));
    EXPECT_EQ(1, rec.Count("Fogfv"));
    EXPECT_TRUE(rec.Has("Fogf 0xb63 10.000"));
    EXPECT_TRUE(rec.Has("Fogf 0xb64 100.000"));
    // 0xb62 is the density, passed as 0 both times and so not sent.
    EXPECT_EQ(0, rec.Count("Fogf 0xb62"));
}

TEST_F(StateCache, ResetWrapperDataSequences) {
    OGLResetWrapperData(false);
    EXPECT_TRUE(rec.Calls().empty());

    OGLSetVertexClientState(true);
    OGLSetTexCoordClientState(1, true);
    EnableTexMap(0, 5);
    EnableTexture2D();
    rec.Clear();
    OGLResetWrapperData(true);
    // Client active was 1, so unit 0's coordinate array switches the client unit first;
    // unit 1's array is switched off; then DisableTexMap(1) runs and DisableTexMap(0) finds
    // no active unit.
    EXPECT_EQ("DisableClientState 0x8074", rec.Calls().at(0));
    EXPECT_EQ("ClientActiveTexture 0", rec.Calls().at(1));
    EXPECT_EQ("ClientActiveTexture 1", rec.Calls().at(2));
    // 0x8078 is the texture coordinate array, switched off here for unit 1.
    EXPECT_EQ("DisableClientState 0x8078", rec.Calls().at(3));
    EXPECT_EQ("ActiveTexture 1", rec.Calls().at(4));
    EXPECT_EQ("Disable 0xde1", rec.Calls().at(5));
    // The checks above look at six positions only; this one makes sure that no seventh call
    // follows.
    EXPECT_EQ(6u, rec.Calls().size()) << rec.Dump();
    EXPECT_EQ(-1, g_activeSlot);
    rec.Clear();
    OGLResetWrapperData(true);
    EXPECT_EQ(2, rec.Count("ClientActiveTexture"));  // the client unit moves, nothing else
    EXPECT_EQ(0, rec.Count("ActiveTexture"));
}

TEST_F(StateCache, TexMapBindsOnlyOnChangeAndLibEffectsResetForcesRebind) {
    EnableTexMap(0, 7);
    EnableTexMap(0, 7);
    EXPECT_EQ(1, rec.Count("BindTexture"));
    EXPECT_EQ(0, rec.Count("Enable 0xde1"));  // same unit: texturing not switched on
    EnableTexMap(1, 7);
    EXPECT_EQ(1, rec.Count("Enable 0xde1"));
    rec.Clear();
    // Forgets the bound names, so binding texture 7 on unit 1 again must reach GL although the
    // same name was bound there before.
    OGLResetAfterLibEffects();
    EXPECT_EQ(2, rec.Count("TexEnvi 0x2200 0x2100"));  // forced modulate on both units
    EXPECT_EQ(-1, g_pTexMapGLID[0]);
    rec.Clear();
    EnableTexMap(1, 7);
    EXPECT_EQ(1, rec.Count("BindTexture"));
    SetTexStage(0);
    EXPECT_EQ(-1, g_activeSlot);
}
