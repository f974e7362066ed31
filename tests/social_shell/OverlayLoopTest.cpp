// The overlay in the real loop on the sample data: the main menu's entry opens it (state 101)
// over many turns with the menus' loading page showing, its Login form shows with Back at the
// foot, and a tap on Back ends it: the menus come back and draw. Opened again, the back
// gesture (Escape) made while it opens leaves it the same way once the form is up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/net/MPOnline.h"
#include "social/CNuvelo.h"
#include "social/NuveloGlue.h"
#include "social/shell/NuveloState.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/PresentedFrame.h"
#include "tests/social_shell/ShellSupport.h"
#include "tests/support/TempDir.h"

namespace {
struct Seen {
    bool opened = false, loginOnTop = false, backFramed = false, closed = false, menusDrawn = false;
    bool reopened = false, closedByKey = false;
    bool tapped = false, entryFound = false;
    int tapTurn = 0, entryX = -1, entryY = -1;
    int lit = 0;
    int turnsInOverlay = 0, menuTurnsAfter = 0;
    int openingTurns = 0, loadingLit = 0;
};
Seen seen;
int s_lastState, s_turn;

// The window point of the main menu's entry of text id text; false when it is not there.
bool EntryCentre(Main& game, int text, int* x, int* y) {
    GUILevel* layout = game.GetGuiLevel(SCREEN_MAIN_MENU);
    for (int i = 0; layout != nullptr && i < game.m_menuItemCount; ++i) {
        if ((Main::MENU_ITEMS[game.m_currentMenu][i] & Main::MENU_TEXT_MASK) != text) continue;
        int const area = game.m_firstRowArea + i;
        *x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
        *y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
        return true;
    }
    return false;
}
}  // namespace

TEST(OverlayLoop, TheMenuOpensTheLoginFormAndBackReturns) {
    char const* data = getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(data != nullptr && data[0] != '\0');
    TempProgramDir dir;
    std::string failed;
    ASSERT_TRUE(LinkSampleData(data, dir.path(), &failed)) << failed;
    setenv("LANG", "en_US.UTF-8", 1);
    Main::ResetMenuItems();
    seen = Seen();
    s_lastState = -1;
    s_turn = 0;
    MP_SetOnlineLookup([](const char*, int) { return true; });  // the service's host resolves
    LoopRun loop;
    loop.turns = 900;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr) return;
        if (game->m_state != s_lastState) {
            s_lastState = game->m_state;
            s_turn = 0;
        }
        ++s_turn;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(s_turn - 5);
            break;
        case GS_MENUS:
            if (!seen.tapped && s_turn >= 30 && !game->m_listFading) {
                // The main menu's social entry (text 10): the overlay starts after its delay.
                seen.entryFound = EntryCentre(*game, 10, &seen.entryX, &seen.entryY);
                PushMouseButton(true, seen.entryX, seen.entryY);
                seen.tapped = true;
                seen.tapTurn = s_turn;
            } else if (seen.tapped && !seen.opened && s_turn == seen.tapTurn + 6) {
                PushMouseButton(false, seen.entryX, seen.entryY);
            } else if (seen.closed && !seen.reopened && ++seen.menuTurnsAfter == 10) {
                Shot("overlay_after");
                int lit = 0;
                for (int y = 0; y < 320; y += 8)
                    for (int x = 0; x < 480; x += 8) lit += Read(x, y).Sum() > 60 ? 1 : 0;
                seen.menusDrawn = lit > 600;
                game->StartNuvelo();
                seen.reopened = true;
                seen.openingTurns = 0;
            } else if (seen.reopened && s_turn == 5) {
                seen.closedByKey = GetNuveloInstance() == nullptr;
                PushQuit();
            }
            break;
        case GS_SOCIAL_OVERLAY: {
            seen.opened = true;
            ++seen.turnsInOverlay;
            CNuvelo* overlay = GetNuveloInstance();
            if (overlay == nullptr) break;
            if (overlay->IsOpening()) {
                // It opens over many turns, the menus' loading page showing meanwhile; the
                // page's turns are counted from the turn it is up.
                ++seen.openingTurns;
                s_turn = 0;
                if (seen.openingTurns == 5 && !seen.reopened) {
                    Shot("overlay_opening");
                    for (int y = 0; y < 320; y += 8)
                        for (int x = 0; x < 480; x += 8) seen.loadingLit += Read(x, y).Sum() > 60 ? 1 : 0;
                }
                // Reopened, Escape is pressed while it opens: it is answered once the form is up.
                if (seen.openingTurns == 5 && seen.reopened) {
                    PushKey(true, SDLK_ESCAPE);
                    PushKey(false, SDLK_ESCAPE);
                }
                break;
            }
            if (s_turn == 10) {
                NuveloState* top = overlay->GetCurState();
                seen.loginOnTop = top != nullptr && top->State() == NuveloState::kLogin;
                Shot("overlay_login");
                // The Back button's picture at the foot, left; the page's panel in the middle.
                seen.backFramed = Read(40, 270).DiffFrom(Read(40, 200)) > 20;
                for (int y = 0; y < 320; y += 8)
                    for (int x = 0; x < 480; x += 8) seen.lit += Read(x, y).Sum() > 60 ? 1 : 0;
            }
            if (!seen.reopened) {
                // Back: pressed for eight frames (the menu counts more than five), then let go.
                if (s_turn == 20) PushMouseButton(true, 60, 268);
                if (s_turn == 28) PushMouseButton(false, 60, 268);
            }
            break;
        }
        default:
            break;
        }
        if (seen.opened && game->m_state == GS_MENUS && !seen.closed && seen.turnsInOverlay > 0) {
            seen.closed = GetNuveloInstance() == nullptr;
        }
    };
    RunLoop(loop);
    MP_SetOnlineLookup(nullptr);
    MP_ResetOnlineCheck();
    Main::ResetMenuItems();
    EXPECT_TRUE(seen.entryFound);
    EXPECT_TRUE(seen.opened) << "the social entry opens the overlay";
    EXPECT_GT(seen.loadingLit, 300) << "the loading page shows while it opens";
    EXPECT_TRUE(seen.loginOnTop);
    EXPECT_TRUE(seen.backFramed);
    EXPECT_GT(seen.lit, 100) << "the Login page draws more than a few pixels";
    EXPECT_TRUE(seen.closed) << "Back ends the overlay and the menus come back";
    EXPECT_TRUE(seen.menusDrawn);
    EXPECT_TRUE(seen.reopened);
    EXPECT_GT(seen.openingTurns, 10) << "opened again, it opens over many turns";
    EXPECT_TRUE(seen.closedByKey) << "Escape pressed while it opens leaves the Login form once it is up";
    EXPECT_EQ(NuveloState::m_instanceCount, 0);
}
