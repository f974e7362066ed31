/*
 * Checks that a game object fills the engine's global link with its shader manager, callbacks and
 * itself when set up, and that destroying it clears the link, so the engine keeps no pointer to a
 * dead game.
 */
#include <gtest/gtest.h>

#include "engine/C3DAniPlayer.h"
#include "engine/GameLink.h"
#include "game/entities/Actor.h"
#include "support/MainFixture.h"

namespace {
class RenderLinkTest : public MainTest {};

TEST_F(RenderLinkTest, TheGameObjectLinksTheEngineForItsLifetime) {
    {
        RecordingMain game;
        game.Init();
        ASSERT_EQ(g_gameLink.shaderMgr, &game.m_shaderMgr);
        ASSERT_NE(g_gameLink.setShader, nullptr);
        // ForceShader returns the value it replaces: -1 before 12 is set, then 12 when -1 puts it
        // back.
        EXPECT_EQ(game.ForceShader(12), -1);
        EXPECT_EQ(game.ForceShader(-1), 12);
        game.m_drawnIndices = 0;
        g_gameLink.addDrawnIndices(30);
        EXPECT_EQ(game.m_drawnIndices, 30);
        EXPECT_EQ(g_gameLink.game, &game);
        // The pose pass sees the actors' extra transforms, never more than their table holds.
        ASSERT_NE(g_gameLink.extraTransforms, nullptr);
        int count = -1;
        Actor::s_extraTransformsCount = 2;
        EXPECT_EQ(g_gameLink.extraTransforms(&count), Actor::s_extraTransforms);
        EXPECT_EQ(count, 2);
        // A count three past the table must be reported as the table's size, or a reader would run
        // off its end.
        Actor::s_extraTransformsCount = Actor::kMaxExtraTransforms + 3;
        g_gameLink.extraTransforms(&count);
        EXPECT_EQ(count, static_cast<int>(Actor::kMaxExtraTransforms));
        // The count is static and outlives this game, so it is reset for later tests.
        Actor::s_extraTransformsCount = 0;
        EXPECT_NE(g_gameLink.setOrthoProjection, nullptr);
    }
    EXPECT_EQ(g_gameLink.shaderMgr, nullptr);
    EXPECT_EQ(g_gameLink.setShader, nullptr);
    EXPECT_EQ(g_gameLink.extraTransforms, nullptr);
    EXPECT_EQ(g_gameLink.game, nullptr);
}
}
