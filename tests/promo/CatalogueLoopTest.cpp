// The catalogue in the real loop on the sample data and the test servers, on the settable
// clock: from the main menu's entry into the catalogue, a configuration
// naming one more game, its package and the reload, the tabs, a drag, a row, its page and
// the buy link, then back twice and out to the main menu again.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "platform/display/DisplayEGL.h"
#include "platform/pdl/PDL.h"
#include "promo/Vitra.h"
#include "promo/VitraUpdater.h"
#include "promo/cVitra.h"
#include "promo/data/VitraGame.h"
#include "promo/ui/CatalogViewController.h"
#include "promo/ui/cGameInformation.h"
#include "tests/support/CatalogueServerFixture.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"

namespace {

class CatalogueLoopTest : public CatalogueTest {
protected:
    void SetUp() override {
        CatalogueTest::SetUp();
        char const* data = getenv("CORVANE_TEST_DATA");
        namespace fs = std::filesystem;
        for (fs::directory_entry const& entry : fs::directory_iterator(data)) {
            if (entry.is_regular_file() && entry.path().extension() == ".bin") {
                std::string const name = entry.path().filename().string();
                ASSERT_EQ(0, symlink(entry.path().c_str(), (m_dir.path() + name).c_str())) << name;
            }
        }
        setenv("LANG", "en_US.UTF-8", 1);
        Main::ResetMenuItems();
    }
    void TearDown() override {
        Main::ResetMenuItems();
        CatalogueTest::TearDown();
    }
};

// A device point as the window shows it: upright in the catalogue's letterbox, else turned.
void DeviceToWindow(int dx, int dy, int* wx, int* wy) {
    if (DisplayEGL::IsUpright()) {
        *wx = 133 + (dx * 320 + 479) / 480;
        *wy = (dy * 320 + 479) / 480;
    } else {
        *wx = dy;
        *wy = 320 - dx;
    }
}
void PushDevice(bool down, int dx, int dy) {
    int wx, wy;
    DeviceToWindow(dx, dy, &wx, &wy);
    PushMouseButton(down, wx, wy);
}
void MoveDevice(int dx, int dy, int fromX, int fromY) {
    int wx, wy, fx, fy;
    DeviceToWindow(dx, dy, &wx, &wy);
    DeviceToWindow(fromX, fromY, &fx, &fy);
    PushMouseMotion(wx, wy, wx - fx, wy - fy);
}
// A device point of the presented frame.
uint32_t TargetRgb(int x, int y) {
    uint8_t p[4] = {0, 0, 0, 0};
    int wx, wy;
    DeviceToWindow(x, y, &wx, &wy);
    DisplayEGL::ReadPresentedPixel(wx, wy, p);
    return static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
}

bool Near(uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16}) {
        int const d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > 24 || d < -24) return false;
    }
    return true;
}

struct Scenario {
    int phase = 0;
    int turn = 0;
    std::string folder;
    uint32_t menuPixels[3] = {0, 0, 0};
    bool frstNew = false, frstCover = false, pageOpened = false, bought = false, menuAgain = false;
    uint32_t markPixel = 0;
    int unloadingTurns = 0;
    bool unloadingShown = false;   // the menus' loading page while the catalogue frees itself
    int launches = 0;
    bool pixelsAgain = false;
    bool upright = false, turnedAgain = false;
    uint32_t bar = 1;
    bool entryEnabled = false;
    int entryX = -1, entryY = -1, tapTurn = 0;
};

// The window point of the main menu's catalogue entry (text 4); whether it is enabled.
bool CatalogueEntry(Main& game, int* x, int* y) {
    GUILevel* layout = game.GetGuiLevel(SCREEN_MAIN_MENU);
    for (int i = 0; layout != nullptr && i < game.m_menuItemCount; ++i) {
        int const entry = Main::MENU_ITEMS[game.m_currentMenu][i];
        if ((entry & Main::MENU_TEXT_MASK) != 4) continue;
        int const area = game.m_firstRowArea + i;
        *x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
        *y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
        return (entry & (Main::MENU_DISABLED | Main::MENU_HIDDEN)) == 0;
    }
    return false;
}
Scenario s_run;

bool WorkerRunning() {
    cVitra* v = cVitra::s_vitraInstance;
    return v != nullptr && v->updater() != nullptr && (v->updater()->WorkerBusy() || v->updater()->LinkRunning());
}

void Step(int) {
    Main* game = GetGame();
    if (game == nullptr) return;
    Scenario& r = s_run;
    ++r.turn;
    // Between turns, wait (bounded) while the worker or the link thread runs.
    for (int i = 0; i < 2000 && WorkerRunning(); ++i) {
        struct timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
    }
    cVitra* v = cVitra::s_vitraInstance;
    auto next = [&r] {
        ++r.phase;
        r.turn = 0;
    };
    switch (r.phase) {
    case 0:  // title to the main menu
        if (game->m_state == GS_TITLE) Tap(r.turn % 30 - 5);
        if (game->m_state == GS_MENUS && game->m_guiScreen == SCREEN_MAIN_MENU && !game->m_listFading &&
            r.turn > 60 && r.tapTurn == 0) {
            r.menuPixels[0] = TargetRgb(160, 100);
            r.menuPixels[1] = TargetRgb(100, 300);
            r.menuPixels[2] = TargetRgb(250, 420);
            // The main menu's catalogue entry: offered, since the program directory holds
            // the catalogue's folder.
            r.entryEnabled = CatalogueEntry(*game, &r.entryX, &r.entryY);
            r.tapTurn = r.turn;
            PushMouseButton(true, r.entryX, r.entryY);
        }
        if (r.tapTurn > 0 && r.turn == r.tapTurn + 6) PushMouseButton(false, r.entryX, r.entryY);
        if (r.tapTurn > 0 && game->m_state == GS_PROMO_CATALOGUE) next();
        break;
    case 1:  // the configuration, both packages and the reloads
        if (v != nullptr && v->currentState() == cVitra::kStateMain && v->gameCount() == 7 &&
            v->game(6)->IsAvailable() && v->updater()->getState() == VitraUpdater::kReady && r.turn > 30) {
            r.frstNew = v->game(6)->m_new;
            next();
        }
        break;
    case 2:  // What's new: the added game is on its cover flow
        if (r.turn == 1) {
            r.upright = DisplayEGL::IsUpright();
            uint8_t p[4] = {9, 9, 9, 9};
            DisplayEGL::ReadPresentedPixel(20, 160, p);  // beside the upright page: black
            r.bar = static_cast<uint32_t>(p[0] + p[1] + p[2]);
            PushDevice(true, 200, 455);
        }
        if (r.turn == 4) PushDevice(false, 200, 455);
        if (r.turn == 30) {
            VitraGame** list = v->GetGameList();
            for (int i = 0; i < v->GetGameCount(); ++i) r.frstCover |= list[i] == v->game(6);
            next();
        }
        break;
    case 3:  // the catalogue tab, a drag up to the last row
        if (r.turn == 1) PushDevice(true, 280, 455);
        if (r.turn == 4) PushDevice(false, 280, 455);
        if (r.turn >= 10 && r.turn < 40) {
            int const k = r.turn - 10;
            if (k == 0) PushDevice(true, 160, 400);
            if (k > 0 && k < 25) MoveDevice(160, 400 - 12 * k, 160, 400 - 12 * (k - 1));
            if (k == 25) PushDevice(false, 160, 100);
        }
        if (r.turn == 60) {
            UITableView* last = v->cataloguePage()->row(6);
            int const y = static_cast<int>(last->icon->frame().y);
            r.markPixel = TargetRgb(44, y + 8);
            PushDevice(true, 160, y + 35);
        }
        if (r.turn == 63) PushDevice(false, 160, static_cast<int>(v->cataloguePage()->row(6)->icon->frame().y) + 35);
        if (r.turn == 70) {
            r.pageOpened = v->currentView() == v->gamePage() && v->gamePage()->active() && !v->game(6)->m_new;
            r.launches = PDL_BrowserLaunches();
            PushDevice(true, 250, 130);  // buy
        }
        if (r.turn == 73) PushDevice(false, 250, 130);
        if (r.turn == 90) {
            r.bought = PDL_BrowserLaunches() == r.launches + 1;
            next();
        }
        break;
    case 4:  // back to the list, back out of the catalogue
        if (r.turn == 1 || r.turn == 40) PushKey(true, SDLK_ESCAPE);
        if (r.turn == 2 || r.turn == 41) PushKey(false, SDLK_ESCAPE);
        if (v != nullptr && v->currentState() == cVitra::kStateUnloading && ++r.unloadingTurns == 60) {
            uint32_t const centre = TargetRgb(160, 240);
            r.unloadingShown = !DisplayEGL::IsUpright() && ((centre >> 16) & 0xFF) + ((centre >> 8) & 0xFF) > 60;
        }
        if (game->m_state == GS_MENUS && r.turn > 60) next();
        break;
    case 5:
        if (r.turn == 60) {
            r.menuAgain = game->m_guiScreen == SCREEN_MAIN_MENU;
            r.turnedAgain = !DisplayEGL::IsUpright();
            // The menu's background moves slowly: the same picture within a small difference.
            r.pixelsAgain = Near(TargetRgb(160, 100), r.menuPixels[0]) && Near(TargetRgb(100, 300), r.menuPixels[1]) &&
                            Near(TargetRgb(250, 420), r.menuPixels[2]);
            next();
            PushQuit();
        }
        break;
    default:
        break;
    }
}

}  // namespace

TEST_F(CatalogueLoopTest, FromTheMenuThroughADownloadAndABuyBackToTheMenu) {
    server.ScriptFile("/redir/palm141.php", ServerContent("config"));
    server.ScriptFile("/VitraPackages/PALM/FRST_EN.VTR", ServerContent("FRST_EN.VTR"), "\"port\":\"package\"");
    server.ScriptFile("/VitraPackages/PALM/SKRL_EN.VTR", ServerContent("SKRL_EN.VTR"), "\"port\":\"package\"");
    server.Script("/redir/", 200, "http://shop.corvane.test/buy/FRST");
    s_run = Scenario();
    s_run.folder = Folder();
    LoopRun loop;
    loop.turns = 4000;
    loop.beforePoll = Step;
    RunLoop(loop);
    EXPECT_EQ(6, s_run.phase);
    EXPECT_TRUE(s_run.entryEnabled);
    EXPECT_TRUE(s_run.frstNew);
    EXPECT_TRUE(s_run.frstCover);
    EXPECT_TRUE(s_run.upright);
    EXPECT_EQ(0u, s_run.bar);
    EXPECT_TRUE(s_run.turnedAgain);
    EXPECT_GT(s_run.markPixel >> 16, 150u);  // the red mark on the added game's row
    EXPECT_TRUE(s_run.pageOpened);
    EXPECT_TRUE(s_run.bought);
    EXPECT_STREQ("http://shop.corvane.test/buy/FRST", PDL_LastBrowserUrl());
    EXPECT_EQ(123, s_run.unloadingTurns);
    EXPECT_TRUE(s_run.unloadingShown) << "a black screen while the catalogue closes";
    EXPECT_TRUE(s_run.menuAgain);
    EXPECT_TRUE(s_run.pixelsAgain);
    EXPECT_NE(s_run.menuPixels[0], s_run.menuPixels[1]);  // a drawn menu, not a blank frame
    EXPECT_EQ(0, isVitra_Active());
}
