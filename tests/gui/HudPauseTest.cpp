// The pause page over the HUD (screen 15) and the melee prompts: entries disabled in a
// match, the quit dialog by the number of players, resume back into play.
#include <gtest/gtest.h>

#include "gui/HudFixture.h"

namespace {

class HudPauseTest : public HudTest {
public:
    void SetUp() override {
        HudTest::SetUp();
        std::vector<datakit::GuiItem> page = {datakit::GraphItem(0, 0, 5, 0, -1, 0)};
        for (int i = 0; i < 5; ++i) page.push_back(datakit::TouchArea(60, 56 + 40 * i, 360, 38, 50, 0));
        page.push_back(datakit::TouchArea(180, 272, 120, 38, 66, -1));
        SetLayout(SCREEN_PAUSE, page);
    }
    void Open() {
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_PAUSE, SCREEN_PAUSE, SCREEN_HUD);
        game->setState(GS_PAUSE);
        game->m_state = GS_PAUSE;
    }
    // A tap on a list area of the page, through the press animation.
    void Choose(int area) {
        int x = 60 + 180, y = area == 6 ? 290 : 56 + 40 * (area - 1) + 19;
        Begin();
        game->UpdateIGMenu();
        End();
        Press(0, x, y);
        Begin();
        game->UpdateIGMenu();
        End();
        Release(0, x, y);
        Begin();
        game->UpdateIGMenu();
        End();
        game->m_pressedAnimDone = true;
        Begin();
        game->UpdateIGMenu();
        End();
    }
    bool Disabled(int textId) {
        int index = game->GetMenuItem(MENU_ID_PAUSE, textId);
        return index >= 0 && (Main::MENU_ITEMS[MENU_ID_PAUSE][index] & Main::MENU_DISABLED) != 0;
    }
};

}  // namespace

TEST_F(HudPauseTest, CheckpointAndRestartAreOffInAMatch) {
    Open();
    EXPECT_FALSE(Disabled(180));
    EXPECT_FALSE(Disabled(179));
    Multiplayer(false);
    Open();
    EXPECT_TRUE(Disabled(180));
    EXPECT_TRUE(Disabled(179));
    Choose(2);  // the two entries are left out of the list: the second row is help
    EXPECT_EQ(SCREEN_HELP, game->m_guiScreen);
}

TEST_F(HudPauseTest, QuitAsksByTheNumberOfPlayers) {
    // Quit is the fifth row alone, the third in a match (checkpoint and restart left out).
    struct Case { bool match; int players; int dialog; } const cases[] = {
        {false, 1, MENU_ID_CONFIRM_QUIT}, {true, 1, MENU_ID_CONFIRM_QUIT_MATCH}, {true, 3, MENU_ID_CONFIRM_LEAVE_MATCH},
    };
    for (Case const& c : cases) {
        Fresh();
        if (c.match) Multiplayer(false);
        net.m_playerCount = c.players;
        Open();
        Choose(c.match ? 3 : 5);
        EXPECT_EQ(c.dialog, game->m_currentMenu) << c.players;
        EXPECT_EQ(SCREEN_CONFIRM, game->m_guiScreen);
    }
}

TEST_F(HudPauseTest, ResumeReturnsToPlayWithAFreshHud) {
    Open();
    L(SCREEN_HUD)->SetParamValue(45, GUILevel::PARAM_VISIBLE, 1);
    game->m_weaponScrollOffset = 30;
    Choose(6);
    EXPECT_EQ(GS_PLAY, game->m_nextState == -1 ? game->m_state : game->m_nextState);
    EXPECT_EQ(SCREEN_HUD, game->m_guiScreen);
    EXPECT_EQ(-1, game->m_parentGuiScreen);
    EXPECT_EQ(0, game->m_weaponScrollOffset);
    EXPECT_EQ(0, L(SCREEN_HUD)->GetParamValue(45, GUILevel::PARAM_VISIBLE));
}

TEST_F(HudPauseTest, MeleePromptsByPhase) {
    MakeFonts();
    soldier->m_meleeTarget = 3;
    struct Case { int phase; char const* text; bool ring; } const cases[] = {
        {0, "T29", false}, {2, "T28", true}, {5, "", false},
    };
    for (Case const& c : cases) {
        soldier->m_meleePhase = c.phase;
        ClearDrawn();
        game->PaintMeleeInterface();
        EXPECT_EQ(c.text, Text(1)) << c.phase;
        bool ring = false;
        for (Drawn const& d : slotSprites[0].drawn) ring = ring || d.module == 134;
        EXPECT_EQ(c.ring, ring) << c.phase;
    }
    cinematics.m_running = true;
    soldier->m_meleePhase = 0;
    ClearDrawn();
    game->PaintMeleeInterface();
    EXPECT_TRUE(Text(1).empty());
}
