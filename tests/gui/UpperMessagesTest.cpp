// The upper message line of the HUD on recording sprites: which line shows, its frame by
// line count, its blink and opacity, the two-line pages of a long text, and when the HUD
// painter leaves it out.
#include <gtest/gtest.h>

#include <string>

#include "gui/HudFixture.h"

namespace {

const int kAnchorX = 8, kAnchorY = 56;  // item 70 of the sample HUD layout
const int kLineHeight = 12;             // test font: 10 px glyphs, 2 px line spacing

class UpperMessages : public HudTest {
public:
    void SetUp() override {
        HudTest::SetUp();
        MakeFonts();
        ASSERT_EQ(kAnchorX, Param(70, GUILevel::PARAM_X));
        ASSERT_EQ(kAnchorY, Param(70, GUILevel::PARAM_Y));
        game->m_gameTime = 0;
    }
    void Literal(int line, std::string const& text) {
        game->m_upperMessageId[line] = -100;
        for (size_t i = 0; i <= text.size(); ++i) {
            game->m_upperMessageText[line][i] = i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
        }
    }
    void Paint() {
        ClearDrawn();
        game->PaintUpperMessages();
    }
    // The frames of 169..175 the interface sprite painted, with their places.
    std::vector<Drawn> Frames() {
        std::vector<Drawn> out;
        for (Drawn const& d : slotSprites[0].drawn) {
            if (d.module >= 169 && d.module <= 175) out.push_back(d);
        }
        return out;
    }
    // The characters drawn inside the rows [top, top + height).
    std::string TextIn(int top, int height) {
        std::string out;
        for (Drawn const& d : glyphSprites[0].drawn) {
            if (d.y >= top && d.y < top + height) out.push_back(static_cast<char>(d.module + 32));
        }
        return out;
    }
};

}  // namespace

TEST_F(UpperMessages, TheHighestFilledLineIsTheOnlyOneDrawn) {
    struct Case {
        int ids[3];
        std::string literal2;
        std::string shown;
    } const cases[] = {
        {{-1, -1, -1}, "", ""},
        {{5, -1, -1}, "", "T5"},
        {{5, 7, -1}, "", "T7"},
        {{5, 7, -100}, "NOTICE", "NOTICE"},
        {{5, -1, -2}, "", "T5"},  // neither a text id nor a literal
    };
    for (Case const& c : cases) {
        for (int line = 0; line < 3; ++line) game->m_upperMessageId[line] = c.ids[line];
        if (c.ids[2] == -100) Literal(2, c.literal2);
        Paint();
        EXPECT_EQ(c.shown, Text(0)) << c.shown;
        EXPECT_EQ(c.shown.empty() ? 0u : 1u, Frames().size()) << c.shown;
    }
}

TEST_F(UpperMessages, FrameFollowsTheLineCountAndMultiplayerMovesItRight) {
    struct Case {
        std::string text;
        bool utf16;
        int multiplayer, frame, x;
    } const cases[] = {
        {"ONE", false, 0, 169, kAnchorX},
        {"ONE\nTWO", false, 0, 171, kAnchorX},
        {"ONE\nTWO\nSIX", false, 0, 173, kAnchorX},
        {"ONE", false, 1, 169, kAnchorX + 40},
        // A UTF-16 font has no three-line frame: two lines in the two-line frame.
        {"ONE\nTWO\nSIX", true, 0, 171, kAnchorX},
    };
    for (Case const& c : cases) {
        Literal(0, c.text);
        fonts[0].m_utf16Mode = c.utf16;
        game->m_multiplayerMode = c.multiplayer;
        Paint();
        std::vector<Drawn> frames = Frames();  // the box first, then any more-text marker
        ASSERT_FALSE(frames.empty()) << c.text;
        EXPECT_EQ(c.frame, frames[0].module) << c.text;
        EXPECT_EQ(c.x, frames[0].x) << c.text;
        EXPECT_EQ(kAnchorY, frames[0].y) << c.text;
    }
    fonts[0].m_utf16Mode = false;
    game->m_multiplayerMode = 0;
    // A wrapped text counts its wrapped lines (145 px: 29 characters of 5 px).
    Literal(0, std::string(40, 'W'));
    Paint();
    ASSERT_EQ(1u, Frames().size());
    EXPECT_EQ(171, Frames()[0].module);
}

TEST_F(UpperMessages, BlinksRedAtHudOpacityAndRestoresBoth) {
    game->m_controlOpacity = 0.6f;
    Literal(1, "GO");
    struct Case {
        int blink, colour;
    } const cases[] = {{1500, 0xFDE6AC}, {1300, static_cast<int>(0xFFFF0000u)}, {260, static_cast<int>(0xFFFF0000u)},
                       {0, 0xFDE6AC}, {-250, 0xFDE6AC}};
    for (Case const& c : cases) {
        game->m_upperMessageBlink[1] = c.blink;
        Paint();
        ASSERT_FALSE(glyphSprites[0].drawn.empty());
        EXPECT_EQ(c.colour, glyphSprites[0].drawn[0].colour) << c.blink;
        EXPECT_FLOAT_EQ(0.6f, glyphSprites[0].drawn[0].alpha);
        EXPECT_FLOAT_EQ(0.6f, Frames()[0].alpha);
    }
    EXPECT_EQ(0xFDE6AC, glyphSprites[0].m_constColor);
    EXPECT_FLOAT_EQ(1.0f, glyphSprites[0].GetAlpha());
    EXPECT_FLOAT_EQ(1.0f, slotSprites[0].GetAlpha());
}

TEST_F(UpperMessages, FourLinesPageEveryThreeSecondsOnASixSecondCycle) {
    Literal(0, "AA\nBB\nCC\nDD");
    struct Case {
        int clock;
        std::string visible;
        bool more;
    } const cases[] = {{100, "AABB", true},   {300, "AABB", false}, {2900, "AABB", false},
                       {3100, "CCDD", false}, {5999, "CCDD", false}, {6100, "AABB", true}};
    for (Case const& c : cases) {
        game->m_gameTime = c.clock;
        Paint();
        // The clip window: one pixel above the anchor, two lines high.
        EXPECT_EQ(c.visible, TextIn(kAnchorY - 1, 2 * kLineHeight + 1)) << c.clock;
        bool more = false, box = false;
        for (Drawn const& d : Frames()) {
            more = more || (d.module == 175 && d.x == kAnchorX && d.y == kAnchorY);
            box = box || (d.module == 171 && d.x == kAnchorX && d.y == kAnchorY);
        }
        EXPECT_EQ(c.more, more) << c.clock;
        EXPECT_TRUE(box) << c.clock;
        int x, y, w, h;
        OGL2DGetClip(x, y, w, h);
        EXPECT_EQ(0, x);
        EXPECT_EQ(0, y);
        EXPECT_EQ(480, w);
        EXPECT_EQ(320, h);
    }
    // Five lines: a 7.5 s cycle whose third page shows the last line alone.
    Literal(0, "AA\nBB\nCC\nDD\nEE");
    game->m_gameTime = 6100;
    Paint();
    EXPECT_EQ("EE", TextIn(kAnchorY - 1, 2 * kLineHeight + 1));
    game->m_gameTime = 100;
    Paint();
    bool more = false;
    for (Drawn const& d : Frames()) more = more || d.module == 175;
    EXPECT_TRUE(more) << "lines follow the two shown";
}

TEST_F(UpperMessages, TheHudPainterLeavesThemOutInZoomCutSceneAndLevelEnd) {
    game->m_upperMessageId[0] = 12;
    auto drawn = [&] {
        Frame();
        ClearDrawn();
        game->PaintIGNormal();
        for (Drawn const& d : slotSprites[0].drawn) {
            if (d.module == 169 && d.x == kAnchorX && d.y == kAnchorY) return true;
        }
        return false;
    };
    EXPECT_TRUE(drawn());
    soldier->sniper = true;
    EXPECT_FALSE(drawn());
    soldier->sniper = false;
    game->m_levelEnded = 1;
    EXPECT_FALSE(drawn());
    game->m_levelEnded = 0;
    cinematics.m_running = true;
    EXPECT_FALSE(drawn());
    cinematics.m_running = false;
    EXPECT_TRUE(drawn());
}
