// The on-screen message box on recording sprites: pushes and their refusals, the side
// flags and their mirroring, the fade and its timing, touch-held messages, scrolling
// texts, portraits and names, kill lines; and the full-screen text page.
#include <string>

#include <gtest/gtest.h>

#include "engine/SpriteFormat.h"
#include "game/gui/CMessage.h"
#include "game/gui/CMessageSystem.h"
#include "game/weapons/Weapon.h"
#include "tests/gui/GuiFixture.h"

using datakit::GraphItem;

namespace {

// Drives a message box through pushes, timed updates and renders, and reads the result from the
// sprites' record of what was drawn. The fixture puts a numbered sprite in slot 0 and three anchor
// points in layout 16, so a test can name the exact frame and place it expects. A typical test
// pushes, moves time on with RunTo, clears the record and renders; without the clearing, a draw
// from an earlier render could satisfy the check. The last two tests call the game's full-screen
// text page instead of the box.
std::u16string U(std::string const& s) { return std::u16string(s.begin(), s.end()); }
// The pointer is valid only while s lives. A temporary, as in P(U("x")), lasts to the end of the
// calling statement: long enough for the push, but the box needs its own copy by the time it
// renders.
unsigned short const* P(std::u16string const& s) { return reinterpret_cast<unsigned short const*>(s.c_str()); }

// Sprite slot 0 of the interface: frame f is module f, with 16-bit indices (frames past 255).
void LoadInterfaceSprite(Sprite& sprite, int frames) {
    datakit::SpriteDef d;
    d.flags = SPRITE_WIDE_INDICES;
    for (int f = 0; f < frames; ++f) {
        d.modules.push_back({f, 0, 1, 1});
        d.fmodules.push_back({f, 0, 0, 0});
        d.frames.push_back({1, f});
        d.moduleIndices.push_back({1});
    }
    d.palettes = {{0x00000000u, 0xFFFFFFFFu}};
    datakit::Bytes bytes = datakit::SpriteResource(d);
    BufferStream in(1, static_cast<int>(bytes.size()), bytes.data());
    sprite.Load(in);
}

class MessageBox : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        MakeFonts();
        LoadInterfaceSprite(slotSprites[0], 600);
        game->m_sprites[0] = &slotSprites[0];
        // 74 items make indices 71 to 73 valid. Flag 1 is expected at item 71, flag 4 at item 72
        // and flag 8 at item 73; flag 2 uses item 71 mirrored across a 480 px screen: 480 - 20 =
        // 460.
        std::vector<datakit::GuiItem> hud(74, GraphItem(0, 0, 0, -1, -1, 0));
        hud[71] = GraphItem(20, 30, 0, -1, -1, 0);
        hud[72] = GraphItem(40, 50, 0, -1, -1, 0);
        hud[73] = GraphItem(300, 60, 0, -1, -1, 0);
        SetLayout(16, hud);
        box.m_game = game.get();
    }
    CMessage& M() { return *box.m_message; }
    // The full-screen text page's layout: its text box (3), headline (5) and loading label (6).
    void SetTextPageLayout() {
        std::vector<datakit::GuiItem> page(7, GraphItem(0, 0, 0, -1, -1, 0));
        page[3] = datakit::TouchArea(40, 100, 400, 150);
        page[5] = datakit::TouchArea(40, 20, 400, 30);
        page[6] = datakit::TouchArea(300, 280, 150, 30);
        SetLayout(40, page);
    }
    // Updates until elapsed reaches ms (frame step 10).
    void RunTo(int ms) {
        // The loop ends only when m_elapsed reaches ms, so call it for a message that will still
        // be counting then. The step of 10 stays set afterwards and also times the plain Update
        // calls that follow.
        game->m_frameTime = 10;
        while (M().m_elapsed < ms) box.Update();
    }
    bool Drew(int frame, int x, int y) {
        for (Drawn const& d : slotSprites[0].drawn) {
            if (d.module == frame && d.x == x && d.y == y) return true;
        }
        return false;
    }
    // For marks whose place is not under test, such as the kill icons and the more-text marker.
    bool DrewFrame(int frame) {
        for (Drawn const& d : slotSprites[0].drawn) {
            if (d.module == frame) return true;
        }
        return false;
    }
    CMessageSystem box;
};

TEST_F(MessageBox, SameTextWhileShownIsRefusedAndANewOneReplacesIt) {
    EXPECT_EQ(1, box.PushMessage(500, -1, -1, 3, false));
    RunTo(100);
    EXPECT_EQ(0, box.PushMessage(500, -1, -1, 3, false));
    EXPECT_EQ(100, M().m_elapsed);  // the fade did not restart
    EXPECT_EQ(1, box.PushMessage(501, 2, -1, 3, false));
    EXPECT_EQ(0, M().m_elapsed);
    EXPECT_EQ(501, M().m_textId);
    box.Clean();
    EXPECT_EQ(1, box.PushMessage(501, -1, -1, 3, false));  // hidden: shown again
}

TEST_F(MessageBox, LeftHandedLayoutMirrorsTheSides) {
    // A plain swap of the two bits would leave 3 as 3 and 12 as 12. The expected 2 and 8 show that
    // a mirrored message ends on one side even when both bits were given.
    struct Case {
        int flags, mirrored;
    } const cases[] = {{1, 2}, {2, 1}, {4, 8}, {8, 4}, {3, 2}, {12, 8}};
    for (Case const& c : cases) {
        game->m_leftHanded = false;
        // Without Clean the second push of text 500 would be refused as already shown, and the old
        // flags would be read.
        box.Clean();
        box.PushMessage(500, -1, -1, c.flags, false);
        EXPECT_EQ(c.flags, M().m_flags);
        game->m_leftHanded = true;
        box.Clean();
        box.PushMessage(500, -1, -1, c.flags, false);
        EXPECT_EQ(c.mirrored, M().m_flags) << c.flags;
        box.Clean();
        box.PushMessage(P(U("x")), -1, -1, c.flags, false, -1, nullptr);
        EXPECT_EQ(c.flags, M().m_flags) << "a text push is not mirrored";
    }
}

TEST_F(MessageBox, BoxVariantFollowsTheFlags) {
    struct Case {
        int flags, frame, x, y;
    } const cases[] = {{1, 177, 20, 30}, {2, 384, 460, 30}, {3, 384, 460, 30}, {4, 177, 40, 50}, {8, 384, 300, 60}};
    for (Case const& c : cases) {
        box.Clean();
        box.PushMessage(500, -1, -1, c.flags, false);
        RunTo(1000);
        ClearDrawn();
        box.Render();
        EXPECT_TRUE(Drew(c.frame, c.x, c.y)) << c.flags;
    }
}

TEST_F(MessageBox, TwoSecondMessageFadesInStaysAndFadesOut) {
    box.PushMessage(500, -1, -1, 3, false);
    // Both fades take 200 ms of the 2000: at 100 ms the opacity is 100 / 200 = 0.5, and at 1900 ms
    // it is (2000 - 1900) / 200 = 0.5.
    struct Case {
        int ms;
        float opacity;
    } const cases[] = {{100, 0.5f}, {200, 1.0f}, {1000, 1.0f}, {1800, 1.0f}, {1900, 0.5f}, {2000, 0.0f}};
    for (Case const& c : cases) {
        RunTo(c.ms);
        EXPECT_NEAR(c.opacity, M().GetOpacity(), 1e-4f) << c.ms;
    }
    EXPECT_TRUE(box.IsVisible());
    // Reaching the full time leaves the message visible at opacity 0; it takes one more update to
    // hide it.
    box.Update();
    EXPECT_FALSE(box.IsVisible());
}

TEST_F(MessageBox, ZeroTimeEndsBeforeItsVoiceAndAVoicePlaysOnce) {
    // The time is set before the push it applies to. With 0 the first update already ends the
    // message, before voice 145 gets to start.
    box.SetCurrentTime(0);
    box.PushMessage(500, -1, 145, 3, false);
    box.Update();
    EXPECT_FALSE(box.IsVisible());
    EXPECT_EQ(0, SoundStarts());

    box.SetCurrentTime(2000);
    box.PushMessage(500, -1, 145, 3, false);
    box.Update();
    box.Update();
    EXPECT_EQ(1, SoundStarts());
}

TEST_F(MessageBox, NegativeTimeWaitsForATouchThenFadesIn200ms) {
    box.SetCurrentTime(-1);
    box.PushMessage(500, -1, -1, 3, false);
    RunTo(5000);
    EXPECT_TRUE(box.IsVisible());
    EXPECT_FLOAT_EQ(1.0f, M().GetOpacity());
    ClearDrawn();
    box.Render();
    EXPECT_NE(std::string::npos, Text(0).find("T170")) << "the continue prompt";

    Press(0, 100, 100);
    Begin();
    box.Update();
    End();
    EXPECT_EQ(200, M().GetTime());
    Release(0, 100, 100);
    Begin();
    End();
    // The touch turned the endless time into 200 ms. Twenty updates of 10 ms use it up with the
    // message still visible, and the twenty-first hides it.
    for (int ms = 10; ms <= 200; ms += 10) box.Update();
    EXPECT_TRUE(box.IsVisible());
    box.Update();
    EXPECT_FALSE(box.IsVisible());
}

TEST_F(MessageBox, LongTextScrollsTwoLinesAtATime) {
    box.SetCurrentTime(4000);
    // Five lines shown two at a time make three pages. 1100 and 1300 ms fall in the first, with
    // the marker on and then off, 1650 ms in the second, and 3300 ms in the last, which has no
    // more text to announce.
    box.PushMessage(P(U("AAAA\nBBBB\nCCCC\nDDDD\nEEEE")), -1, -1, 1, false, -1, nullptr);
    struct Case {
        int ms;
        std::string shown;
        bool more;
    } const cases[] = {{1100, "AAAABBBB", true},
                       {1300, "AAAABBBB", false},
                       {1650, "CCCCDDDD", true},
                       {3300, "EEEE", false}};
    for (Case const& c : cases) {
        RunTo(c.ms);
        ClearDrawn();
        box.Render();
        EXPECT_EQ(c.shown, Text(0)) << c.ms;
        EXPECT_EQ(c.more, DrewFrame(176)) << c.ms;  // the more-text marker, blinking
    }
}

TEST_F(MessageBox, PortraitAndSpeakerName) {
    struct Case {
        int face;
        bool portrait;
        std::string name;
    } const cases[] = {{0, true, "T333"}, {3, true, "T328"}, {8, true, ""}, {-1, false, ""}};
    for (Case const& c : cases) {
        box.Clean();
        box.PushMessage(P(U("hi")), c.face, -1, 1, false, -1, nullptr);
        RunTo(1000);
        ClearDrawn();
        box.Render();
        // Portrait frames start at 177 + 2, so face 3 is frame 182. Face -1 must not reach Drew,
        // since 177 + 2 - 1 = 178 is no portrait.
        EXPECT_EQ(c.portrait, c.face >= 0 && Drew(177 + 2 + c.face, 20, 30)) << c.face;
        EXPECT_EQ(c.name + "hi", Text(0)) << c.face;
    }
}

TEST_F(MessageBox, KillLineIcons) {
    box.PushMessage(P(U("AB")), -1, -1, 1, false, 5, nullptr);
    RunTo(1000);
    ClearDrawn();
    box.Render();
    EXPECT_TRUE(DrewFrame(486));
    EXPECT_EQ("AB", Text(0));

    // The first text is the same and the earlier line is still up, yet this push must replace it:
    // both the icon and the second text change.
    box.PushMessage(P(U("AB")), -1, -1, 1, false, 51, P(U("CD")));
    RunTo(1000);
    ClearDrawn();
    box.Render();
    EXPECT_TRUE(DrewFrame(516));
    EXPECT_EQ("ABCD", Text(0));

    // Values outside the weapon range, here -1 and 52, fall back to icon 486. Within it the icon
    // comes from column 59 of the weapon table, where a negative entry means the same fallback.
    EXPECT_EQ(486, CMessage::KillIcon(-1));
    EXPECT_EQ(486, CMessage::KillIcon(52));
    int const column = WEAPON_TYPE[3][59];
    EXPECT_EQ(column < 0 ? 486 : column, CMessage::KillIcon(3));
}

TEST_F(MessageBox, LongTextsAreCutToTheBuffer) {
    std::u16string big(3000, u'A');
    box.PushMessage(P(big), -1, -1, 1, false, 0, P(big));
    // One unit of each buffer is kept for the terminating zero.
    EXPECT_EQ(CMessage::kTextUnits - 1, unicode_strlen(M().m_text));
    EXPECT_EQ(CMessage::kTextUnits - 1, unicode_strlen(M().m_text2));
}

TEST_F(MessageBox, TextPageWithoutTitleDrawsHeadlineAndLoadingTextOnly) {
    SetTextPageLayout();
    game->m_loadStep = 6;
    game->RenderMessage(-1, 269, 323, 295, -1, false, true);
    EXPECT_EQ("", Text(0));
    EXPECT_EQ("T295T1671", Text(1));

    ClearDrawn();
    game->RenderMessage(282, 269, 323, 295, -1, false, false);
    EXPECT_NE(std::string::npos, Text(0).find("T282"));
    EXPECT_NE(std::string::npos, Text(0).find("T269"));
    EXPECT_NE(std::string::npos, Text(0).find("T323"));
    EXPECT_EQ("T295", Text(1));
}

// A level's picture carries its headline's plate as frame 1: the loading page lays it over the
// picture under a headline; without a headline, or on a picture of one frame, the picture alone.
// (The difficulty page shows frame 0 alone, so its buttons stand on the picture, not on a plate.)
TEST_F(MessageBox, TheHeadlinesPlateIsDrawnOnlyUnderAHeadline) {
    SetTextPageLayout();
    struct Case {
        char const* name;
        int frames, headline;
        std::vector<int> drawn;
    } const cases[] = {{"a level's picture under a headline", 2, 295, {0, 1}},
                       {"the same picture, no headline", 2, -1, {0}},
                       {"a picture without a plate", 1, 295, {0}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RecSprite& picture = Slot(15, c.frames);
        ClearDrawn();
        game->RenderMessage(282, 269, -1, c.headline, 15, false, false);
        std::vector<int> drawn;
        // The modules are kept in draw order, so {0, 1} also proves that the plate goes on after
        // the picture and not under it.
        for (Drawn const& d : picture.drawn) drawn.push_back(d.module);
        EXPECT_EQ(c.drawn, drawn);
    }
}
}  // namespace
