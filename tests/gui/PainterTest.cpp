// Menu painters on recording sprites: value texts and their sources, the entry's frame,
// text colour, arrow and disabled look, hidden entries, and the looping background.
#include <cstring>

#include <gtest/gtest.h>

#include "tests/gui/GuiFixture.h"

using datakit::GraphItem;
using datakit::TouchArea;

namespace {

// Each paint test follows one path: SetRow fills menu row 10, InitCurrentMenu makes it current,
// m_touchedArea picks the highlighted area, and a painter call then draws onto recording sprites.
// Entry frames and the arrow are read back from the sprite in slot 5, while letters, their colour
// and their opacity come from the font sprites. Recordings pile up across paint calls, so
// ClearDrawn separates the phases of a test. The value tests draw nothing and compare formatted
// text or selected numbers, and the background test works on the plain GuiTest fixture with its
// own layout.
const int B = Main::MENU_BOTTOM_BUTTON;
const int D = Main::MENU_DISABLED;
const int H = Main::MENU_HIDDEN;
const int LEFT = Main::MENU_LEFT_ALIGNED;
const int NO_ARROW = Main::MENU_NO_ARROW;

// Cuts each 16-bit unit to one char, so it suits only the ASCII texts used here; the input must
// end in a zero.
std::string Narrow(unsigned short const* s) {
    std::string out;
    for (; *s; ++s) out.push_back(static_cast<char>(*s));
    return out;
}

class Painters : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        MakeFonts();
        // The one animation, index 0, runs through frames 62, 63 and 64; the layout below gives it
        // to a single area.
        Slot(5, 70, {{62, 63, 64}});
        std::vector<datakit::GuiItem> items = {GraphItem(0, 0, 5, 0, -1, 0), GraphItem(0, 0, 5, 0, -1, 0)};
        // Areas 2 to 7 are the entries, 40 pixels apart from y 40. Frames alternate between 50 and
        // 60, and only area 3 (y 80, frame 60) has the pressed animation. Entry i of a menu row
        // therefore starts out at area 2 + i, which the area and index pairs passed to
        // PaintMenuItem rely on.
        for (int i = 0; i < 6; ++i) items.push_back(TouchArea(40, 40 + 40 * i, 400, 39, 50 + i % 2 * 10, i == 1 ? 0 : -1));
        SetLayout(30, items);
        game->m_guiScreen = 30;
        game->m_firstRowArea = 2;
    }
    std::string Format(int t, int screen = 30) {
        unsigned short text[256];
        game->FormatMenuEntryText(t, screen, text, 256);
        return Narrow(text);
    }
    // Returns a copy in drawing order, so an entry's own frame comes at index 0 and its arrow, if
    // drawn, at index 1.
    std::vector<Drawn> Frames() { return slotSprites[5].drawn; }
};

TEST_F(Painters, ValueTextsFollowTheSettings) {
    game->m_continueLevelId = -1;
    EXPECT_EQ("T2", Format(1));
    game->m_continueLevelId = 4;
    EXPECT_EQ("T1", Format(1));
    game->m_mpTimeLimit = 0;
    EXPECT_EQ("T85 T103", Format(96));
    game->m_mpTimeLimit = 15;
    game->m_mpScoreLimit = 25;
    EXPECT_EQ("T85 15", Format(96));
    EXPECT_EQ("T86 25", Format(97));
    game->m_mpPlayerLimit = 6;
    EXPECT_EQ("T90 6", Format(100));
    game->m_mpMap = 2;
    EXPECT_EQ("T91 T82", Format(101));
    game->m_autoAim = true;
    game->m_difficulty = 2;
    EXPECT_EQ("T229 T174", Format(229));
    game->m_difficulty = 1;
    EXPECT_EQ("T229 T173", Format(229));
    game->m_orientation = 2;
    EXPECT_EQ("T263 T261", Format(263));
    game->m_controlsLayout = 3;
    // Here the value replaces the label instead of following it: layout 3 gives text 253 + 3 =
    // 256.
    EXPECT_EQ("T256", Format(253));
    EXPECT_EQ("      T4", Format(4));
    EXPECT_EQ("T77          ", Format(77));
    game->m_gameTime = 2500;
    EXPECT_EQ("T116..", Format(116));
    EXPECT_EQ("T500", Format(500));
}

TEST_F(Painters, MultiplayerValuesComeFromLobbyServerOrOwnSettings) {
    Main::MenuMPContext ctx;
    std::memset(&ctx, 0, sizeof(ctx));
    ctx.ownTimeLimit = 10;
    ctx.ownMap = 1;
    ctx.ownMaxPlayers = 4;
    ctx.hasLobby = true;
    // By the values expected below, the fields in order are time limit 5, score limit 20, type 1
    // and player limit 8, and the sixth is map 3. The current player count is not taken from this
    // text but from lobbyPlayers.
    std::strcpy(ctx.lobbyText, "5|20|1|8|0|3|0|0|0");
    std::strcpy(ctx.lobbyName, "lobby");
    ctx.lobbyPlayers = 3;
    ctx.hasServer = true;
    ctx.serverTimeLimit = 7;
    ctx.serverMap = 18;   // the picked host's level
    ctx.serverPlayers = 2;
    ctx.serverMaxPlayers = 12;
    ctx.serverName[0] = 'S';
    struct Case {
        char const* name;
        bool isLocal, isHost;
        int screen;
        int timeLimit, scoreLimit, type, map, players, maxPlayers;
        bool fromServer;
    } cases[] = {
        {"online: the picked lobby", false, false, 19, 5, 20, 1, 3, 3, 8, true},
        {"online on the create page: own settings", false, true, 24, 10, 0, 0, 1, 0, 4, false},
        {"local client: the picked server", true, false, 25, 7, 0, 0, 18, 2, 12, true},
        {"local client on the create page: own", true, false, 24, 10, 0, 0, 1, 0, 4, false},
        {"local host: own settings", true, true, 25, 10, 0, 0, 1, 0, 4, false},
    };
    // Lobby, server and own settings are all filled for every case, with time limits 5, 7 and 10,
    // so reading the wrong source shows up as a wrong number.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.isLocal = c.isLocal;
        ctx.isHost = c.isHost;
        Main::MenuMPValues v;
        Main::SelectMenuMPValues(ctx, c.screen, v);
        EXPECT_EQ(c.timeLimit, v.timeLimit);
        EXPECT_EQ(c.scoreLimit, v.scoreLimit);
        EXPECT_EQ(c.type, v.type);
        EXPECT_EQ(c.map, v.map);
        EXPECT_EQ(c.maxPlayers, v.maxPlayers);
        EXPECT_EQ(c.fromServer, v.hasPlayers);
        // Own settings carry no current player count, so the number is compared only where
        // hasPlayers is expected.
        if (c.fromServer) {
            EXPECT_EQ(c.players, v.players);
        }
        EXPECT_EQ(c.fromServer, v.mapFromServer);
        // The kind of name follows isLocal alone, whichever source supplies the numbers.
        EXPECT_EQ(c.isLocal, v.nameIsWide);
    }
    // A descriptor filling its whole buffer without a terminator is read within it.
    ctx.isLocal = false;
    // A run of nines has no separator, hence no second field, and the score limit must come out as
    // 0. The name has to be cut to leave room for its terminator in name8.
    std::memset(ctx.lobbyText, '9', sizeof(ctx.lobbyText));
    std::memset(ctx.lobbyName, 'n', sizeof(ctx.lobbyName));
    Main::MenuMPValues v;
    Main::SelectMenuMPValues(ctx, 19, v);
    EXPECT_EQ(0, v.scoreLimit);
    EXPECT_EQ(sizeof(v.name8) - 1, std::strlen(v.name8));
}

TEST_F(Painters, HighlightedEntryGetsItsPressedLookColourAndArrow) {
    SetRow(10, {20 | LEFT, 21, 22 | NO_ARROW, 168 | B});
    game->InitCurrentMenu(10, -1);
    game->m_touchedArea = 2;
    game->PaintMenuItem(30, 2, 0, 1.0f, 6, 0);
    // Row 2: frame 50, no pressed animation: frame 51 and the press counts as shown.
    ASSERT_EQ(2u, Frames().size());
    EXPECT_EQ(51, Frames()[0].module);
    EXPECT_TRUE(game->m_pressedAnimDone);
    EXPECT_EQ(40, Frames()[1].module);  // the arrow after the left-aligned text
    // The text is 3 x 5 = 15 wide, which puts the arrow at x 95; the text itself starts at 50, 10
    // pixels inside the area.
    EXPECT_EQ(40 + 15 + 40, Frames()[1].x);  // "T20": 3 glyphs of 4 + 1 spacing
    EXPECT_EQ(40 + 39 / 2, Frames()[1].y);
    EXPECT_EQ("T20", Text(1));
    EXPECT_EQ(0xFDE6AC, glyphSprites[1].drawn[0].colour);
    EXPECT_EQ(40 + 10, glyphSprites[1].drawn[0].x);
    // The highlight colour must not stay set on the shared font sprite, or later texts would be
    // drawn in it.
    EXPECT_EQ(-1, glyphSprites[1].GetConstColor());

    ClearDrawn();
    game->m_touchedArea = 3;  // right-aligned, with a pressed animation of 3 frames
    // One paint advances the animation by one frame. The fourth call shows that it holds on 64
    // instead of starting over, and the arrow, frame 40, is drawn after the entry's frame each
    // time.
    for (int i = 0; i < 4; ++i) game->PaintMenuItem(30, 3, 1, 1.0f, 6, 0);
    std::vector<int> modules;
    for (Drawn const& d : Frames()) modules.push_back(d.module);
    EXPECT_EQ((std::vector<int>{62, 40, 63, 40, 64, 40, 64, 40}), modules);
    // For right-aligned text the arrow sits at the text's left edge: the area ends at 440, less
    // the 10 pixel margin and the 15 pixel width, which is 415.
    EXPECT_EQ(40 + 400 - 10 - 15, Frames()[1].x);

    ClearDrawn();
    game->m_touchedArea = 2;  // another row is highlighted: normal colour, no arrow
    game->PaintMenuItem(30, 4, 2, 1.0f, 6, 0);
    ASSERT_EQ(1u, Frames().size());
    EXPECT_EQ(50, Frames()[0].module);
    EXPECT_EQ(0xCEB692, glyphSprites[1].drawn[0].colour);
    ClearDrawn();
    game->m_touchedArea = 4;  // highlighted but without an arrow
    // The fifth argument is 4 here instead of 6, which leaves out the entry's frame but still
    // draws its text.
    game->PaintMenuItem(30, 4, 2, 1.0f, 4, 0);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ("T22", Text(1));
}

TEST_F(Painters, DisabledEntryAtHalfOpacityWithoutArrowOrPressedLook) {
    SetRow(10, {20 | D, 21, 168 | B});
    game->InitCurrentMenu(10, -1);
    game->m_touchedArea = 2;
    // A starting opacity other than 1 shows that the painter scales the current value and
    // afterwards puts back that same value, not full opacity.
    glyphSprites[1].SetAlpha(0.8f);
    game->PaintMenuItem(30, 2, 0, 0.8f, 6, 0);
    ASSERT_EQ(1u, Frames().size());
    EXPECT_EQ(50, Frames()[0].module);
    EXPECT_FLOAT_EQ(0.8f, Frames()[0].alpha);
    EXPECT_FALSE(game->m_pressedAnimDone);
    ASSERT_FALSE(glyphSprites[1].drawn.empty());
    // Only the text is halved, 0.8 x 0.5 = 0.4; the frame of a list row keeps the full 0.8. The
    // highlight colour still applies, since a disabled entry can be the touched one.
    EXPECT_FLOAT_EQ(0.4f, glyphSprites[1].drawn[0].alpha);
    EXPECT_EQ(0xFDE6AC, glyphSprites[1].drawn[0].colour);
    EXPECT_FLOAT_EQ(0.8f, glyphSprites[1].GetAlpha());
}

TEST_F(Painters, ADisabledBottomButtonShowsItsIconAtHalfStrength) {
    SetRow(10, {20, 168 | B | D});
    game->InitCurrentMenu(10, -1);
    game->m_touchedArea = -1;
    glyphSprites[1].SetAlpha(0.8f);
    game->PaintMenuItem(30, 5, 1, 0.8f, 6, 0);
    ASSERT_EQ(1u, Frames().size());
    // Unlike a list row, a disabled bottom button has its frame halved too, from 0.8 to 0.4.
    EXPECT_FLOAT_EQ(0.4f, Frames()[0].alpha);
    SetRow(10, {20, 168 | B});
    game->InitCurrentMenu(10, -1);
    ClearDrawn();
    game->PaintMenuItem(30, 5, 1, 0.8f, 6, 0);
    ASSERT_EQ(1u, Frames().size());
    EXPECT_FLOAT_EQ(0.8f, Frames()[0].alpha);
}

TEST_F(Painters, HiddenEntriesTakeNoRowButBottomButtonsKeepTheirArea) {
    SetRow(10, {20, 21 | H, 22, 168 | B});
    game->InitCurrentMenu(10, -1);
    game->m_touchedArea = -1;
    game->PaintMenuItem(30, 3, 1, 1.0f, 6, 0);
    EXPECT_TRUE(Frames().empty());
    EXPECT_EQ("", Text(1));
    // The caller still passes area 4 for index 2, and the painter moves the entry up by the one
    // hidden entry before it, to area 3 at y 80.
    game->PaintMenuItem(30, 4, 2, 1.0f, 6, 0);
    ASSERT_EQ(1u, Frames().size());
    EXPECT_EQ(80, Frames()[0].y);  // the second row
    ClearDrawn();
    game->PaintMenuItem(30, 5, 3, 1.0f, 6, 0);
    // Hidden entries do not shift a bottom button, so area 5 stays at y 160.
    EXPECT_EQ(40 + 40 * 3, Frames().at(0).y);  // its own area
}

TEST_F(Painters, ListIsDrawnAtTheFadeInOpacity) {
    SetRow(10, {20, 21, 168 | B});
    game->InitCurrentMenu(10, 11);
    game->m_listFading = 1;
    game->m_listFadeTarget = 10.0f;
    game->m_listFadeValue = 8.0f;  // d = 2: opacity 0.1
    game->PaintMenu(30, 2, true, false);
    ASSERT_FALSE(glyphSprites[1].drawn.empty());
    EXPECT_NEAR(0.1f, glyphSprites[1].drawn[0].alpha, 1e-6);
    EXPECT_EQ("T20T21T168", Text(1));  // no title while fading
    // The fade is applied through the opacity of the shared font sprites, so both must be back at
    // 1 once the list is drawn.
    EXPECT_FLOAT_EQ(1.0f, glyphSprites[1].GetAlpha());
    EXPECT_FLOAT_EQ(1.0f, glyphSprites[0].GetAlpha());
}

TEST_F(GuiTest, BackgroundLayersLoopEvery480And960Frames) {
    Slot(6, 4);
    SetLayout(0, {GraphItem(0, 0, 6, 0), GraphItem(0, 0, 6, 1), GraphItem(0, 0, 6, 2), GraphItem(0, 0, 6, 3),
                  GraphItem(0, 0, 6, 3), GraphItem(0, 0, 6, 3)});
    game->m_menuBgScroll[0] = game->m_menuBgScroll[1] = 0;
    std::vector<int> layer1At, layer2At;
    for (int frame = 1; frame <= 960; ++frame) {
        game->m_frameCounter = frame;
        // Keeps only the latest frame's drawing, so that the count after the loop covers frame 960
        // alone.
        slotSprites[6].drawn.clear();
        game->RenderMenuBG();
        if (frame == 479 || frame == 480 || frame == 959 || frame == 960) {
            layer1At.push_back(game->m_menuBgScroll[0]);
            layer2At.push_back(game->m_menuBgScroll[1]);
        }
    }
    // The first layer moves one pixel left on each frame and returns to 0 on reaching -480, so it
    // passes two full loops here.
    EXPECT_EQ((std::vector<int>{-479, 0, -479, 0}), layer1At);
    // The second layer moves on odd frames only: 240 steps by frame 479, none on frame 480, and
    // the wrap to 0 on frame 959.
    EXPECT_EQ((std::vector<int>{-240, -240, 0, 0}), layer2At);  // its 480th step is on frame 959
    ASSERT_EQ(6u, slotSprites[6].drawn.size());  // backdrop, two layers, three overlays
    // An odd frame right after both loops have closed: each layer takes its first step again and
    // is drawn at -1.
    game->m_frameCounter = 961;
    slotSprites[6].drawn.clear();
    game->RenderMenuBG();
    EXPECT_EQ(-1, slotSprites[6].drawn[1].x);
    EXPECT_EQ(-1, slotSprites[6].drawn[2].x);
}

}  // namespace
