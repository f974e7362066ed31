// What each state draws: the splashes, the title with its blinking prompt, the 3D states'
// overlays. Pixels are read back from the portrait target at landscape points.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "platform/Movie.h"
#include "tests/support/GLRecorder.h"
#include "tests/game_states/StatesFixture.h"

namespace {

class FrameTest : public StatesTest {
protected:
    static Rgba At(int x, int y) { return TargetPixel(320 - y, x); }  // landscape (x, y)
    // Pixels of a landscape rectangle that are near white (the white texts).
    static int WhitePixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgba p = At(x, y);
                if (p.r > 200 && p.g > 200 && p.b > 200) ++n;
            }
        return n;
    }
    // Pixels of the font colour 0xFDE6AC or near it.
    static int PromptPixels(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgba p = At(x, y);
                if (p.r > 200 && p.g > 170 && p.b < 200) ++n;
            }
        return n;
    }
    static void Draw(Main& game) {
        glClearColor(0.5f, 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        game.Render();
        glFinish();
    }
};

TEST_F(FrameTest, BootShowsTheFirstSplashAloneThenTheSecondWithItsText) {
    auto game = MakeGame();
    Frame(*game);
    Frame(*game);
    ASSERT_EQ(0, game->m_loadStep);
    Draw(*game);
    Rgba p = At(330, 128);  // beside the emblem, where the splash keeps its own colour
    EXPECT_GT(p.r, 150);
    EXPECT_LT(p.g, 60);
    EXPECT_LT(p.b, 60);
    EXPECT_EQ(0, WhitePixels(100, 185, 380, 215)) << "no text over the first splash";

    Frame(*game, 3000);
    ASSERT_EQ(1, game->m_loadStep);
    Draw(*game);
    p = At(330, 128);
    EXPECT_LT(p.r, 60);
    EXPECT_GT(p.b, 150);
    EXPECT_GT(WhitePixels(100, 185, 380, 215), 20) << "text 1451 in white at (240, 199)";
}

TEST_F(FrameTest, TitlePromptBlinksFifteenFramesOfThirtyTwo) {
    auto game = MakeGame();
    ASSERT_TRUE(RunUntilState(*game, GS_MOVIE));
    Frame(*game);
    StopMovie();
    ASSERT_TRUE(RunUntilState(*game, GS_TITLE));
    struct Case {
        int frame;
        bool shown;
    };
    Case const cases[] = {{0, true}, {14, true}, {15, false}, {31, false}, {32, true}, {46, true}, {47, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.frame);
        game->m_frameCounter = c.frame;
        Draw(*game);
        int prompt = PromptPixels(150, 270, 330, 291);
        if (c.shown) {
            EXPECT_GT(prompt, 20);
        } else {
            EXPECT_EQ(0, prompt);
        }
        EXPECT_GT(WhitePixels(150, 298, 330, 320), 20) << "text 1676 stays";
        Rgba picture = At(40, 215);  // the green ridge in the foreground
        EXPECT_GT(picture.g, 100) << "the title picture";
        Rgba band = At(20, 280);
        EXPECT_LT(band.g, picture.g * 2 / 3) << "the half-black band";
    }
}

TEST_F(FrameTest, LevelEndFadesAndTheDeathScreenCoverTheFrame) {
    struct Case {
        int state;
        float fade;
        int r, g, b;
    };
    Case const cases[] = {
        {GS_LEVEL_WON, 1.0f, 0, 0, 0},    // the fade to black of a won level
        {GS_PLAYER_DEAD, 1.0f, 255, 0, 0},  // the red layer of the death screen
        {GS_PAUSE, 0.0f, 0, 0, 0},    // the cleared 3D frame (no level loaded)
    };
    auto game = MakeGame();
    Frame(*game);  // boot step -1: shaders and the 2D projection
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state);
        game->m_state = c.state;
        game->m_redOverlay = c.fade;
        Draw(*game);
        Rgba p = At(240, 160);
        EXPECT_NEAR(c.r, p.r, 2);
        EXPECT_NEAR(c.g, p.g, 2);
        EXPECT_NEAR(c.b, p.b, 2);
    }
}

TEST_F(FrameTest, ThreeDFrameSetsItsHintThenHandsTheLevelFogToGl) {
    auto game = MakeGame();
    Frame(*game);  // boot step -1
    game->m_state = GS_PLAY;
    game->SetFogParams(0x8040FF, 0, 50, 10.0f, 200.0f, GL_LINEAR, true);
    game->SetFog(true);
    GLRecorder rec;
    game->Render();
    std::vector<std::string> const& calls = rec.Calls();
    auto at = [&](std::string const& line) {
        for (size_t i = 0; i < calls.size(); ++i) {
            if (calls[i] == line) return static_cast<int>(i);
        }
        return -1;
    };
    int hint = at("Hint 0xc50 0x1102");
    int density = at("Fogf 0xb62 0.001");  // 0.0005 printed to three places
    int fogOn = at("Enable 0xb60");
    ASSERT_GE(hint, 0) << rec.Dump();
    ASSERT_GE(density, 0) << rec.Dump();
    ASSERT_GE(fogOn, 0) << rec.Dump();
    EXPECT_LT(hint, density);
    GLfloat glDensity = 0;
    glGetFloatv(GL_FOG_DENSITY, &glDensity);
    EXPECT_NEAR(0.0005f, glDensity, 1e-7f);

    // A frame of the social overlay switches the colour array off and draws nothing else.
    rec.Clear();
    game->m_state = GS_SOCIAL_OVERLAY;
    game->Render();
    EXPECT_TRUE(rec.Has("DisableClientState 0x8076")) << rec.Dump();
    EXPECT_EQ(0, rec.Count("DrawElements"));
}

}  // namespace
