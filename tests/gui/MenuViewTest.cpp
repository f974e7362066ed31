// What the player's view reads of a menu page: each row as the page labels it.
#include <gtest/gtest.h>

#include "game/PlayerView.h"
#include "game/gui/GuiScreens.h"
#include "game/menus/MenuIds.h"
#include "platform/EventLoop.h"
#include "tests/gui/GuiFixture.h"

namespace {

class MenuView : public GuiTest {
protected:
    // The view of the page now shown, as a loop driven through its hooks makes it.
    PlayerView const& Seen() {
        LoopHooks const kept = g_loopHooks;
        g_loopHooks.beforePoll = [](int) {};
        FillPlayerView(*game);
        g_loopHooks = kept;
        return SeenByPlayer();
    }
};

// The main menu's first entry reads "Continue" (text 1) while a game is saved and "New game"
// (text 2) on a fresh start; the view tells the two apart as the page does.
TEST_F(MenuView, TheMainMenusFirstRowReadsNewGameUntilAGameIsSaved) {
    game->m_state = GS_MENUS;
    game->m_menu->ResetMenu();
    game->m_menu->PushMenu(MENU_ID_MAIN, SCREEN_MAIN_MENU, -1);
    for (int saved : {-1, 5}) {
        SCOPED_TRACE(saved);
        game->m_continueLevelId = saved;
        PlayerView const& v = Seen();
        ASSERT_GT(v.rowCount, 0);
        EXPECT_EQ(saved == -1 ? 2 : 1, v.rows[0].textId);
    }
}

}  // namespace
