// The catalogue in the real loop on the sample data and the test servers, on the settable
// clock: from the main menu's entry into the catalogue, a configuration
// naming one more game, its package and the reload, the tabs, a drag, a row, its page and
// the buy link, then back twice and out to the main menu again; and the same way in with the
// server stalled, where the catalogue says so and lets the player out without a frame waiting.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "platform/Clock.h"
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
#include "tests/support/NoBlockingCalls.h"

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

// From the title to the main menu, then a tap on its catalogue entry (the window point of
// text 4). Turn returns true on the turn the entry is pressed.
struct EntryTap {
    int x = -1, y = -1, tapTurn = 0;
    bool enabled = false;
    bool Turn(Main& game, int turn);
};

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
    EntryTap entry;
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
bool EntryTap::Turn(Main& game, int turn) {
    if (game.m_state == GS_TITLE) Tap(turn % 30 - 5);
    bool pressed = false;
    if (game.m_state == GS_MENUS && game.m_guiScreen == SCREEN_MAIN_MENU && !game.m_listFading && turn > 60 &&
        tapTurn == 0) {
        enabled = CatalogueEntry(game, &x, &y);
        tapTurn = turn;
        PushMouseButton(true, x, y);
        pressed = true;
    }
    if (tapTurn > 0 && turn == tapTurn + 6) PushMouseButton(false, x, y);
    return pressed;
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
    auto next = [] {
        ++s_run.phase;
        s_run.turn = 0;
    };
    switch (r.phase) {
    case 0:  // title to the main menu
        if (r.entry.Turn(*game, r.turn)) {
            r.menuPixels[0] = TargetRgb(160, 100);
            r.menuPixels[1] = TargetRgb(100, 300);
            r.menuPixels[2] = TargetRgb(250, 420);
            // The main menu's catalogue entry: offered, since the program directory holds
            // the catalogue's folder.
            r.entryEnabled = r.entry.enabled;
        }
        if (game->m_state == GS_PROMO_CATALOGUE) next();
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
            // A quick tap: down and up before the game's next turn, as on a slow frame.
            PushDevice(true, 160, y + 35);
            PushDevice(false, 160, y + 35);
        }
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
        if (v != nullptr && v->currentState() == cVitra::kStateUnloading && ++r.unloadingTurns == 5) {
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

// The server stalls: the catalogue runs on what it has, a buy shows the connection-error
// popup, and Back leads to the menus; no frame of the catalogue waits on the server.
struct StallRun {
    bool configStalls = false;
    int phase = 0;
    int turn = 0;
    EntryTap entry;
    uint32_t grabbedAt = 0, loadingAt = 0;
    int games = 0;
    int downloader = 99;
    uint32_t beforePopup = 0, underPopup = 0;
    bool popupShown = false, popupClosed = false;
    bool unloading = false;
    int stepZeroTurns = -1;   // from Back until the worker had left, in loop turns
    bool menus = false;
};
StallRun s_stall;
CatalogueServer* s_stallServer = nullptr;

void StallStep(int) {
    Main* game = GetGame();
    if (game == nullptr) return;
    StallRun& r = s_stall;
    ++r.turn;
    cVitra* v = cVitra::s_vitraInstance;
    auto next = [] {
        ++s_stall.phase;
        s_stall.turn = 0;
    };
    switch (r.phase) {
    case 0:
        r.entry.Turn(*game, r.turn);
        if (game->m_state == GS_PROMO_CATALOGUE) {
            BlockingCalls::Take();   // from here on the stalled server
            next();
        }
        break;
    case 1:  // on what it has: the installed configuration, or the served one and a download under way
        if (v == nullptr) break;
        if (v->currentState() == cVitra::kStateGrabConfig && r.grabbedAt == 0) r.grabbedAt = Clock::Ticks();
        if (v->currentState() == cVitra::kStateLoading && r.loadingAt == 0) r.loadingAt = Clock::Ticks();
        if (v->currentState() == cVitra::kStateMain && r.turn > 30 &&
            (r.configStalls || (v->updater()->getState() == VitraUpdater::kBusy && s_stallServer->Count() >= 3))) {
            r.games = v->gameCount();
            r.downloader = v->updater()->getState();
            next();
        }
        break;
    case 2:  // buy on the Best sellers page: the popup slides in; a tap on its bar closes it
        if (r.turn == 1) {
            r.beforePopup = TargetRgb(160, 430);
            PushDevice(true, 262, 70);
        }
        if (r.turn == 4) PushDevice(false, 262, 70);
        if (r.turn == 20) {
            r.popupShown = v->m_popupShown;
            r.underPopup = TargetRgb(160, 430);
            PushDevice(true, 160, 450);
        }
        if (r.turn == 23) PushDevice(false, 160, 450);
        if (r.turn == 60) {
            r.popupClosed = !v->m_popupShown;
            next();
        }
        break;
    case 3:  // Back: the catalogue frees itself, the stalled download abandoned
        if (r.turn == 1) {
            PushKey(true, SDLK_ESCAPE);
            r.unloading = true;
        }
        if (r.turn == 2) PushKey(false, SDLK_ESCAPE);
        // Step 0 waits, turn after turn, for the worker to see the abort.
        if (r.unloading && v != nullptr && v->currentState() == cVitra::kStateUnloading && v->stepCounter() > 0) {
            r.stepZeroTurns = r.turn - 1;
            r.unloading = false;
        }
        if (game->m_state == GS_MENUS && r.turn > 10) next();
        break;
    case 4:
        if (r.turn == 30) {
            r.menus = game->m_guiScreen == SCREEN_MAIN_MENU;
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
    EXPECT_LE(s_run.unloadingTurns, 25) << "closed within a second's turns of the back key";
    EXPECT_TRUE(s_run.unloadingShown) << "a black screen while the catalogue closes";
    EXPECT_TRUE(s_run.menuAgain);
    EXPECT_TRUE(s_run.pixelsAgain);
    EXPECT_NE(s_run.menuPixels[0], s_run.menuPixels[1]);  // a drawn menu, not a blank frame
    EXPECT_EQ(0, isVitra_Active());
}

TEST_F(CatalogueLoopTest, AStalledServerEndsInThePopupAndTheMenusWithoutAFrameWaiting) {
    struct Case {
        char const* what;
        bool configStalls;
        int games;
        int downloader;
    } const cases[] = {
        // The configuration's answer never ends: after 16 s the installed one is read; the
        // download is still on its way, so a buy link is refused.
        {"configuration never finished", true, 6, VitraUpdater::kConfig},
        // The served configuration names a seventh game; its package stops halfway.
        {"package stops midway", false, 7, VitraUpdater::kBusy},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        server.Clear();
        Main::ResetMenuItems();
        if (c.configStalls) {
            // A byte a second of an answer that never completes: the download is still running,
            // never idle long enough for the worker's own time-out, which counts real time while
            // the 16 s count the game's clock (a slow or busy machine would otherwise reach the
            // worker's first).
            server.Script("/redir/palm141.php", 200, std::string(1800, ' '), "slow", "\"piece\":1,\"delay_ms\":1000");
        } else {
            server.ScriptFile("/redir/palm141.php", ServerContent("config"));
            server.Script("/VitraPackages/*", 200, std::string(4000, 'p'), "cut", "\"port\":\"package\"");
        }
        server.Script("/redir/", 200, "http://shop.corvane.test/buy/FRST");
        int const launches = PDL_BrowserLaunches();
        s_stall = StallRun();
        s_stall.configStalls = c.configStalls;
        s_stallServer = &server;
        LoopRun loop;
        loop.turns = 3000;
        loop.beforePoll = StallStep;
        RunLoop(loop);
        server.Clear();
        StallRun const& r = s_stall;
        EXPECT_EQ(5, r.phase);
        if (c.configStalls) {
            EXPECT_GE(r.loadingAt - r.grabbedAt, 16000u);
        } else {
            EXPECT_LT(r.loadingAt - r.grabbedAt, 16000u);
        }
        EXPECT_EQ(c.games, r.games);
        EXPECT_EQ(c.downloader, r.downloader);
        EXPECT_TRUE(r.popupShown);
        EXPECT_NE(r.beforePopup, r.underPopup);  // the popup drawn over the page
        EXPECT_TRUE(r.popupClosed);
        EXPECT_EQ(launches, PDL_BrowserLaunches());
        // The worker looks at the abort between reads of at most 50 ms, not after the stall's
        // 15 s idle time-out: step 0 ends within a few turns, far inside this bound.
        EXPECT_GE(r.stepZeroTurns, 0);
        EXPECT_LT(r.stepZeroTurns, 1000);
        EXPECT_TRUE(r.menus);
        EXPECT_EQ(0, isVitra_Active());
        EXPECT_TRUE(NoBlockingCalls()) << "while the server stalled";
    }
}
