#include <gtest/gtest.h>

#include "engine/GameLink.h"
#include "support/MainFixture.h"

namespace {
class RenderLinkTest : public MainTest {};

TEST_F(RenderLinkTest, TheGameObjectLinksTheEngineForItsLifetime) {
    {
        RecordingMain game;
        game.Init();
        ASSERT_EQ(g_gameLink.shaderMgr, &game.m_shaderMgr);
        ASSERT_NE(g_gameLink.setShader, nullptr);
        EXPECT_EQ(game.ForceShader(12), -1);
        EXPECT_EQ(game.ForceShader(-1), 12);
        game.m_drawnIndices = 0;
        g_gameLink.addDrawnIndices(30);
        EXPECT_EQ(game.m_drawnIndices, 30);
    }
    EXPECT_EQ(g_gameLink.shaderMgr, nullptr);
    EXPECT_EQ(g_gameLink.setShader, nullptr);
}
}
