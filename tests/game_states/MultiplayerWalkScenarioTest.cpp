// Through the real event loop on the sample data set: from the main menu into every
// multiplayer page one station reaches on its own (entry, local game, map, match settings,
// faction, skin, server list) and back out of each to the main menu. Every page must show
// its first entry and take its back button.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <string>
#include <vector>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/MPOnline.h"
#include "game/net/NetworkGame.h"
#include "platform/display/DisplayEGL.h"
#include "platform/pdl/PDL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/TwoProcessMatch.h"

namespace {

// Drives the real event loop through a fixed table of menu pages and records what goes wrong in a
// shared walk record. Before each poll, a callback looks at the game's current screen and menu,
// checks that something is drawn, taps an area and moves to the next row once the page has
// changed. The fixture swaps the network-info query for a stub while a test runs. Faults are
// gathered during the loop and reported after it ends.
class MultiplayerWalkScenario : public SampleDataRun {
protected:
    void SetUp() override {
        SampleDataRun::SetUp();
        // The stub reports success and leaves the NETinfo untouched, so the outcome does not
        // depend on the machine's network.
        g_netInfoQuery = [](char const*, NETinfo*) { return PDL_NOERROR; };
    }
    void TearDown() override {
        // The query pointer is global: without this the stub would stay in place for later tests
        // in the same process.
        g_netInfoQuery = PDLNet_Get_Info;
        SampleDataRun::TearDown();
    }
};

// Counts lit pixels on every second column and row of the item's area, so a 20 x 10 area gives 50
// samples. A pixel counts when its three colours add up to more than 120: (50, 40, 30) does not,
// (50, 40, 31) does.
int InkIn(GUILevel* l, int item) {
    int n = 0;
    int const x0 = l->GetParamValue(item, GUILevel::PARAM_X), y0 = l->GetParamValue(item, GUILevel::PARAM_Y);
    for (int y = y0; y < y0 + l->GetParamValue(item, GUILevel::PARAM_H); y += 2) {
        for (int x = x0; x < x0 + l->GetParamValue(item, GUILevel::PARAM_W); x += 2) {
            uint8_t p[4] = {0, 0, 0, 0};
            DisplayEGL::ReadPresentedPixel(x, y, p);
            n += p[0] + p[1] + p[2] > 120;
        }
    }
    return n;
}

// One step: on this screen and menu, check the ink in `inkItem` and tap `area`.
struct Step {
    int screen, menu, inkItem, area;
    char const* what;
};

// The order is a path: each row's tap must open the page of the row after it, and the last one the
// main menu. A page passed in both directions therefore has a row for each, with a different area
// to tap.
const Step kSteps[] = {
    {SCREEN_MP_ENTRY, MENU_ID_MP_ENTRY, 0, 0, "entry: local game"},
    {SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL, 0, 0, "local game: host"},
    {SCREEN_MAP_SELECT, MENU_ID_MAP_SELECT, 2, 5, "map: continue"},
    {SCREEN_MP_CREATE, MENU_ID_MP_CREATE, 8, 15, "settings: create"},
    {SCREEN_FACTION, MENU_ID_FACTION, 14, 18, "faction: continue"},
    {SCREEN_SKIN_SELECT, MENU_ID_SKIN_SELECT, 4, 2, "skin: back"},
    {SCREEN_FACTION, MENU_ID_FACTION, 14, 17, "faction: back"},
    {SCREEN_MP_CREATE, MENU_ID_MP_CREATE, 8, 16, "settings: back"},
    {SCREEN_MAP_SELECT, MENU_ID_MAP_SELECT, 2, 4, "map: back"},
    {SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL, 0, 1, "local game: join"},
    // (an empty list: its first column's header; the list's area holds only the backdrop)
    {SCREEN_SERVER_LIST, MENU_ID_SERVER_LIST, 3, 13, "server list: back"},
    {SCREEN_MP_LOCAL, MENU_ID_MP_LOCAL, 0, 2, "local game: back"},
    {SCREEN_MP_ENTRY, MENU_ID_MP_ENTRY, 0, 2, "entry: back"},
};
const int kStepCount = sizeof(kSteps) / sizeof(kSteps[0]);

// Kept outside the test because the loop's callback captures nothing; the test resets it before
// the run.
struct Walk {
    int step = -1;  // -1 the main menu's Multiplayer entry
    int turn = 0;
    int waited = 0;
    int titleTurn = 0;
    bool done = false;
    std::vector<std::string> faults;
};
Walk walk;

TEST_F(MultiplayerWalkScenario, EveryLocalMultiplayerPageIsReachedAndLeft) {
    setenv("LANG", "en_US.UTF-8", 1);
    walk = Walk();
    LoopRun run;
    run.turns = 3000;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || walk.done) return;
        if (game->m_state == GS_TITLE) {
            Tap(walk.titleTurn++ % 8);
            walk.turn = 0;
            return;
        }
        // Stands before the fade check, so a page change counts even while the new list is still
        // fading in. Before turn 17 the tap is not over, and a different page is not taken as its
        // result.
        if (walk.step >= 0 && walk.step < kStepCount && walk.turn >= 17 &&
            (game->m_guiScreen != kSteps[walk.step].screen || game->m_currentMenu != kSteps[walk.step].menu)) {
            ++walk.step;  // the tap left the page
            walk.turn = 0;
        }
        if (game->m_state != GS_MENUS || game->m_listFading) {
            // A fade before the tap is over restarts the count, so the drawing check and the tap
            // happen on a settled page. From 17 on the count is kept, or the departure would go
            // unnoticed.
            if (walk.turn < 17) walk.turn = 0;
            return;
        }
        bool const popup = game->m_menu->GetPopupState() != Menu::POPUP_CLOSED;
        if (popup) {
            walk.faults.push_back("a popup " + std::to_string(game->m_menu->GetPopupTextId()) + " at step " +
                                  std::to_string(walk.step));
            walk.done = true;
            PushQuit();
            return;
        }
        if (walk.step == -1) {
            if (game->m_guiScreen != SCREEN_MAIN_MENU) {
                walk.step = 0;  // the tap opened a page
                walk.turn = 0;
                return;
            }
            // Turn 0 comes ahead of the tap, which starts at turn 10, so the port is set before a
            // multiplayer page opens. A fade that resets the count makes this run again with a
            // newly picked port.
            if (walk.turn == 0) {
                // The stations of this process listen on a port of their own.
                unsigned short const port = twoproc::Harness::FreeUdpPort();
                game->m_networkGame->SetStationPort(port);
                game->m_networkGame->SetDiscoveryAddress(htonl(INADDR_LOOPBACK), port);
            }
            int entry = -1;
            for (int i = 0; i < game->m_menuItemCount; ++i) {
                // The row is found by its text id, not by a fixed position in the menu.
                if ((Main::MENU_ITEMS[game->m_currentMenu][i] & Main::MENU_TEXT_MASK) == 16) entry = i;
            }
            TapArea(*game, SCREEN_MAIN_MENU, game->m_firstRowArea + entry, walk.turn - 10);
            if (++walk.turn > 120) {
                walk.faults.push_back("the main menu's Multiplayer entry led nowhere");
                walk.done = true;
                PushQuit();
            }
            return;
        }
        if (walk.step >= kStepCount) {
            if (game->m_guiScreen != SCREEN_MAIN_MENU) walk.faults.push_back("the walk did not end on the main menu");
            walk.done = true;
            PushQuit();
            return;
        }
        Step const& s = kSteps[walk.step];
        if (walk.turn == 0) {
            // A page that does not match yet gets 59 more polls to appear; the 60th mismatch is
            // recorded as a fault and ends the walk.
            if ((game->m_guiScreen != s.screen || game->m_currentMenu != s.menu) && ++walk.waited < 60) return;
            walk.waited = 0;
            if (game->m_guiScreen != s.screen || game->m_currentMenu != s.menu) {
                walk.faults.push_back(std::string(s.what) + ": on screen " + std::to_string(game->m_guiScreen) + ", menu " +
                                      std::to_string(game->m_currentMenu));
                walk.done = true;
                PushQuit();
                return;
            }
        }
        ++walk.turn;
        // Read two turns before the tap starts, while the page still stands. An empty item is
        // recorded without stopping, so one run can report several pages.
        if (walk.turn == 12 && InkIn(game->GetGuiLevel(s.screen), s.inkItem) == 0) {
            walk.faults.push_back(std::string(s.what) + ": nothing drawn in item " + std::to_string(s.inkItem));
        }
        // The tap's own count reaches 0 at turn 14 and 3 at turn 17, where the departure check
        // above begins to apply.
        TapArea(*game, s.screen, s.area, walk.turn - 14);
        if (walk.turn > 120) {
            walk.faults.push_back(std::string(s.what) + ": the tap led nowhere");
            walk.done = true;
            PushQuit();
        }
    };
    EXPECT_EQ(0, RunLoop(run));
    // Each path that ends the walk sets this flag, so false means that the loop stopped before the
    // walk did.
    EXPECT_TRUE(walk.done) << "the walk did not end, at step " << walk.step;
    for (std::string const& fault : walk.faults) ADD_FAILURE() << fault;
}

}  // namespace
