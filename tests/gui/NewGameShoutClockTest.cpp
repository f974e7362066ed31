// The play clocks that space out the soldiers' shouts and the chatter start over with a
// new game and with a fresh profile.
#include <gtest/gtest.h>

#include "game/menus/MenuIds.h"
#include "gui/GuiFixture.h"

namespace {

using datakit::TouchArea;

class NewGameShoutClockTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetLayout(SCREEN_CONFIRM, {TouchArea(60, 56, 360, 110, 1), TouchArea(60, 176, 360, 38, 2),
                                   TouchArea(60, 220, 360, 38, 2), TouchArea(180, 272, 120, 38, 2)});
        game->m_state = GS_MENUS;
        game->m_totalPlayTime = 400000;
        game->m_lastVoiceTime = 390000;
        game->m_lastShoutTime = 395000;
    }
};

TEST_F(NewGameShoutClockTest, YesToANewGameRestartsTheShoutClockWithThePlayClock) {
    game->m_menu->ResetMenu();
    game->m_menu->PushMenu(MENU_ID_CONFIRM_NEW_GAME, SCREEN_CONFIRM, -1);
    game->m_listFading = 0;
    game->m_pressedArea = 1;  // yes
    game->m_pressedAnimDone = true;
    Begin();
    game->UpdateGUI(game->m_guiScreen);
    End();
    ASSERT_EQ(game->m_currentMenu, MENU_ID_DIFFICULTY);
    EXPECT_EQ(0, game->m_totalPlayTime);
    EXPECT_EQ(0, game->m_lastVoiceTime);
    // Left at 395000 against a play clock back at 0, no soldier would shout for 395 s.
    EXPECT_EQ(0, game->m_lastShoutTime);
}

TEST_F(NewGameShoutClockTest, AFreshProfileClearsBothVoiceClocks) {
    game->InitProfile(false);
    EXPECT_EQ(0, game->m_totalPlayTime);
    EXPECT_EQ(0, game->m_lastVoiceTime);
    EXPECT_EQ(0, game->m_lastShoutTime);
}

}  // namespace
