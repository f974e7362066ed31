// The yes/no dialogs answered through the GUI screens, by menu id, and the status page that
// follows a saved-game reset.
#include <gtest/gtest.h>

#include <unistd.h>

#include "game/menus/MenuIds.h"
#include "gui/GuiFixture.h"

namespace {

using datakit::TouchArea;

class DialogPagesTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetLayout(SCREEN_CONFIRM, {TouchArea(60, 56, 360, 110, 1), TouchArea(60, 176, 360, 38, 2),
                                   TouchArea(60, 220, 360, 38, 2), TouchArea(180, 272, 120, 38, 2)});
        SetLayout(SCREEN_STATUS, {TouchArea(0, 0, 1, 1), TouchArea(60, 56, 360, 200, 1),
                                  TouchArea(180, 272, 120, 38, 2)});
        game->m_state = GS_MENUS;
    }
    // The dialog `menu` opened over the options; its entry on `area` acts.
    void Answer(int menu, int area) {
        game->m_menu->ResetMenu();
        game->m_menu->PushMenu(MENU_ID_OPTIONS, SCREEN_OPTIONS, -1);
        game->m_menu->PushMenu(menu, SCREEN_CONFIRM, -1);
        game->m_listFading = 0;
        game->m_pressedArea = area;
        game->m_pressedAnimDone = true;
        Begin();
        game->UpdateGUI(game->m_guiScreen);
        End();
    }
    bool Exists(char const* name) { return access((m_dir.path() + name).c_str(), F_OK) == 0; }
};

TEST_F(DialogPagesTest, YesActsByMenuIdAndNoPops) {
    // Defaults: the settings come back and the dialog closes.
    game->m_controlSensitivity = 0.8f;
    Answer(MENU_ID_CONFIRM_DEFAULTS, 1);
    EXPECT_EQ(game->m_controlSensitivity, 1.3f);
    EXPECT_EQ(game->m_currentMenu, MENU_ID_OPTIONS);

    // Control layout: the page shown becomes the layout.
    game->m_menuPage = 2;
    game->m_controlsLayout = 0;
    Answer(MENU_ID_CONFIRM_CONTROLS, 1);
    EXPECT_EQ(game->m_controlsLayout, 2);
    EXPECT_EQ(game->m_currentMenu, MENU_ID_OPTIONS);

    // Saved-game reset: the continue level goes, both save files are written, and the status
    // page replaces the dialog; its back button returns to the options.
    game->m_continueLevelId = 3;
    Answer(MENU_ID_CONFIRM_RESET_SAVE, 1);
    EXPECT_EQ(game->m_continueLevelId, -1);
    EXPECT_EQ(game->m_currentMenu, MENU_ID_STATUS_SAVE_RESET);
    EXPECT_EQ(game->m_guiScreen, SCREEN_STATUS);
    EXPECT_TRUE(Exists("Orvek2.data"));
    EXPECT_TRUE(Exists("Orvek2_bak.data"));
    Press(0, 240, 290);
    Begin();
    game->UpdateGUI(game->m_guiScreen);
    End();
    Release(0, 240, 290);
    Begin();
    game->UpdateGUI(game->m_guiScreen);
    End();
    EXPECT_EQ(game->m_currentMenu, MENU_ID_OPTIONS);

    // No closes any dialog without acting.
    game->m_controlsLayout = 1;
    Answer(MENU_ID_CONFIRM_CONTROLS, 2);
    EXPECT_EQ(game->m_controlsLayout, 1);
    EXPECT_EQ(game->m_currentMenu, MENU_ID_OPTIONS);
}

TEST_F(DialogPagesTest, QuitSavesBothFilesMarksTheFailureAndLeavesForTheMenus) {
    game->m_state = GS_PAUSE;
    Answer(MENU_ID_CONFIRM_QUIT, 1);
    EXPECT_TRUE(Exists("Orvek2.data"));
    EXPECT_TRUE(Exists("Orvek2_bak.data"));
    EXPECT_TRUE(game->IsAchievementFailed(11));
    EXPECT_EQ(game->m_nextState, GS_MENUS_LOADING);
}

TEST_F(DialogPagesTest, NoFromTheDeathScreenReturnsToItsChoices) {
    game->m_state = GS_PLAYER_DEAD;
    Answer(MENU_ID_CONFIRM_CHECKPOINT, 2);
    EXPECT_EQ(game->m_guiScreen, SCREEN_HUD);
    EXPECT_EQ(game->m_firstRowArea, 14);
}

}  // namespace
