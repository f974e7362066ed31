// The first row of every list page can be chosen: each page is opened as the game opens it,
// on the sample data set through the real event loop, and a tap on the centre of its first
// enabled row's touch area makes that row act.
//
// The table below names every screen the menu-page dispatcher (Main::InitMenuPage) serves;
// the probe test fails for a screen that has a page but no row here. To add a page: give its
// screen, the menu row it opens with, how the game opens it and what its first row does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/TempDir.h"

namespace {

struct FirstRowCase {
    char const* name;
    char const* lang;   // the platform language of the run (fresh save: no language saved)
    int state;          // the state the page is shown in
    int screen;         // GUI screen of the page
    int menu;           // menu row the page shows
    int firstEntry;     // entry on the page's first area (a dialog's question is no row)
    // Opens the page from the main menu as the game does; null when the boot opens it.
    void (*open)(Main&);
    // The first row's action has happened.
    bool (*acted)(Main&);
};

// Failures name the case, not its bytes.
void PrintTo(FirstRowCase const& c, std::ostream* os) {
    *os << c.name;
}

bool PopupOpenedFor(Main& game) {
    return game.m_menu != nullptr && game.m_menu->GetPopupState() != Menu::POPUP_CLOSED;
}

void Push(Main& game, int menu, int screen) {
    game.m_menu->PushMenu(menu, screen, -1);
}

bool DifficultyOpenedFor(Main& game, int slot) {
    return game.m_state == 30 && game.m_guiScreen == 9 && game.m_currentMenu == 9 &&
           game.m_levelId == game.GetLevelId(slot);
}

// A campaign page as a player who has played on sees it: its levels unlocked (as the hidden
// sequence leaves them), so its first row is its first level.
void OpenCampaign(Main& game, int menu) {
    game.UnlockAllLevels();
    Push(game, menu, menu - 1);
}

const FirstRowCase kCases[] = {
    {"MainMenuFull", "en_US.UTF-8", 30, 1, 0, 0, nullptr,  // "play": the difficulty page
     [](Main& g) { return DifficultyOpenedFor(g, 0); }},
    {"MainMenuShort", "en_US.UTF-8", 30, 1, 1, 0,
     [](Main& g) {
         g.m_fullMainMenu = false;
         g.m_menu->ResetMenu();
         Push(g, 1, 1);
     },
     [](Main& g) { return DifficultyOpenedFor(g, 0); }},
    {"Campaigns", "en_US.UTF-8", 30, 3, 4, 0, [](Main& g) { Push(g, 4, 3); },
     [](Main& g) { return DifficultyOpenedFor(g, 0); }},
    {"Campaign1", "en_US.UTF-8", 30, 4, 5, 0, [](Main& g) { OpenCampaign(g, 5); },
     [](Main& g) { return DifficultyOpenedFor(g, 1); }},
    {"Campaign2", "en_US.UTF-8", 30, 5, 6, 0, [](Main& g) { OpenCampaign(g, 6); },
     [](Main& g) { return DifficultyOpenedFor(g, 3); }},
    {"Campaign3", "en_US.UTF-8", 30, 6, 7, 0, [](Main& g) { OpenCampaign(g, 7); },
     [](Main& g) { return DifficultyOpenedFor(g, 6); }},
    {"Campaign4", "en_US.UTF-8", 30, 7, 8, 0, [](Main& g) { OpenCampaign(g, 8); },
     [](Main& g) { return DifficultyOpenedFor(g, 11); }},
    {"Difficulty", "en_US.UTF-8", 30, 9, 9, 0,
     [](Main& g) {
         g.m_levelId = g.GetLevelId(0);
         Push(g, 9, 9);
     },
     // the easy difficulty starts the first level with its briefing
     [](Main& g) { return g.m_state == 41 && g.m_difficulty == 0 && g.m_continueLevelId == g.GetLevelId(0); }},
    {"LanguageFirstRun", "C.UTF-8", 1, 14, 13, 0, nullptr,  // English, and the boot goes on
     [](Main& g) { return g.m_language == 0 && g.m_languageChosen; }},
    {"LanguageOptions", "de_DE.UTF-8", 30, 14, 13, 0, [](Main& g) { Push(g, 13, 14); },
     [](Main& g) { return g.m_language == 0; }},
    // The yes/no page serves every dialog row; the new-game question is the one whose Yes acts
    // in the front end today (the others' answers come with the full dialog set).
    {"NewGameDialog", "en_US.UTF-8", 30, 18, 45, 1,  // Yes: on to the difficulty page
     [](Main& g) {
         g.m_pendingLevelId = g.GetLevelId(2);
         Push(g, 45, 18);
     },
     [](Main& g) { return DifficultyOpenedFor(g, 2); }},
    // The options' first row asks before resetting the saved game; layout 11 (the options
    // over the game) shows the front-end row when opened from the menus.
    {"Options", "en_US.UTF-8", 30, 10, 10, 0, [](Main& g) { Push(g, 10, 10); },
     [](Main& g) { return g.m_guiScreen == 18 && g.m_currentMenu == 22; }},
    {"OptionsOverTheGameLayout", "en_US.UTF-8", 30, 11, 10, 0, [](Main& g) { Push(g, 10, 11); },
     [](Main& g) { return g.m_guiScreen == 18 && g.m_currentMenu == 22; }},
    // Game settings: the orientation switch turns the screen the other way.
    {"GameSettings", "en_US.UTF-8", 30, 35, 11, 0, [](Main& g) { Push(g, 11, 35); },
     [](Main& g) { return g.m_orientation == 2; }},
    // Visuals: the first row is the opacity slider's label, on the knob: nothing happens.
    {"VisualsLabel", "en_US.UTF-8", 30, 36, 12, 0, [](Main& g) { Push(g, 12, 36); },
     [](Main& g) { return g.m_guiScreen == 36 && g.m_currentMenu == 12 && g.m_pressedArea == -1; }},
    // The status page's message is no row: its first area is the back button.
    {"StatusAfterSaveReset", "en_US.UTF-8", 30, 33, 23, 0, [](Main& g) { Push(g, 23, 33); },
     [](Main& g) { return g.m_guiScreen == 1; }},
    // The sound page's rows are the sliders' labels (on the knobs' areas): a tap leaves the
    // page as it is.
    {"SoundLabels", "en_US.UTF-8", 30, 34, 14, 0, [](Main& g) { Push(g, 14, 34); },
     [](Main& g) { return g.m_guiScreen == 34 && g.m_currentMenu == 14 && g.m_pressedArea == -1; }},
    // The tuning pages' rows are their sliders' labels too: a tap leaves the page as it is.
    {"FogLabels", "en_US.UTF-8", 30, 37, 15, 0, [](Main& g) { Push(g, 15, 37); },
     [](Main& g) { return g.m_guiScreen == 37 && g.m_currentMenu == 15 && g.m_pressedArea == -1; }},
    {"AutoAimLabels", "en_US.UTF-8", 30, 38, 16, 0, [](Main& g) { Push(g, 16, 38); },
     [](Main& g) { return g.m_guiScreen == 38 && g.m_currentMenu == 16 && g.m_pressedArea == -1; }},
    {"BloomLabels", "en_US.UTF-8", 30, 39, 17, 0, [](Main& g) { Push(g, 17, 39); },
     [](Main& g) { return g.m_guiScreen == 39 && g.m_currentMenu == 17 && g.m_pressedArea == -1; }},
    // The reading pages. Info: help; help: its first section on the paged screen;
    // achievements: the trophies.
    {"Info", "en_US.UTF-8", 30, 41, 37, 0, [](Main& g) { Push(g, 37, 41); },
     [](Main& g) { return g.m_guiScreen == 12 && g.m_currentMenu == 38; }},
    {"Help", "en_US.UTF-8", 30, 12, 38, 0, [](Main& g) { Push(g, 38, 12); },
     [](Main& g) { return g.m_guiScreen == 42 && g.m_currentMenu == 39; }},
    {"Achievements", "en_US.UTF-8", 30, 13, 46, 0, [](Main& g) { Push(g, 46, 13); },
     [](Main& g) { return g.m_guiScreen == 43 && g.m_currentMenu == 47; }},
    // Extras: the unlockables entry has no page of its own here; the tap leaves the page.
    {"Extras", "en_US.UTF-8", 30, 8, 2, 0, [](Main& g) { Push(g, 2, 8); },
     [](Main& g) { return g.m_guiScreen == 8 && g.m_currentMenu == 2 && g.m_pressedArea == -1; }},
    // About and trophies: the row's first entries are the credits' bounds and the trophy
    // texts, no areas; the first area is the back button.
    {"About", "en_US.UTF-8", 30, 44, 44, 0, [](Main& g) { Push(g, 44, 44); },
     [](Main& g) { return g.m_guiScreen == 1; }},
    {"Trophies", "en_US.UTF-8", 30, 43, 47, 0, [](Main& g) { Push(g, 47, 43); },
     [](Main& g) { return g.m_guiScreen == 1; }},
    // Multiplayer: "local game" opens the local-game page, or says the local network is down.
    {"MultiplayerEntry", "en_US.UTF-8", 30, 22, 51, 0, [](Main& g) { Push(g, 51, 22); },
     [](Main& g) { return g.m_currentMenu == 53 || PopupOpenedFor(g); }},
    {"MultiplayerLocal", "en_US.UTF-8", 30, 21, 53, 0, [](Main& g) { Push(g, 53, 21); },
     [](Main& g) { return g.m_guiScreen == 48 && g.m_currentMenu == 58; }},
    {"MatchSettings", "en_US.UTF-8", 30, 24, 61, 0, [](Main& g) { Push(g, 61, 24); },
     [](Main& g) { return g.m_mpTimeLimit == 20; }},
};

class SampleRunTest : public SampleDataRun {};

bool PopupOpen(Main& game) {
    return game.m_menu != nullptr && game.m_menu->GetPopupState() != Menu::POPUP_CLOSED;
}

// The menus settled on the main menu: faded in, no popup.
bool OnSettledMainMenu(Main& game) {
    return game.m_state == 30 && game.m_guiScreen == 1 && !game.m_listFading && !PopupOpen(game);
}

void TapTitle(Main& game) {
    if (game.m_state == 2) {
        PushMouseButton(true, 240, 160);
        PushMouseButton(false, 240, 160);
    }
}

// What one run saw of its page.
struct Outcome {
    bool opened = false;     // the page was on show, faded in
    int entry = -1;          // the first enabled row's entry
    int area = -1;           // its touch area
    int kind = -1;           // the layout kind of that area
    int x = -1, y = -1;      // the tap, landscape window pixels
    bool acted = false;
};

class FirstRowTest : public SampleRunTest, public ::testing::WithParamInterface<FirstRowCase> {};

TEST_P(FirstRowTest, ATapOnTheFirstEnabledRowMakesItAct) {
    static FirstRowCase c;
    static Outcome out;
    static int turn;
    static int liftIn;
    static bool requested;
    static bool done;
    c = GetParam();
    out = Outcome();
    turn = 0;
    liftIn = 0;
    requested = false;
    done = false;
    setenv("LANG", c.lang, 1);

    LoopRun run;

    run.nullGL = true;
    run.turns = 1200;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || done) return;
        TapTitle(*game);
        // The finger goes down on the row, and up three turns later.
        if (liftIn > 0 && --liftIn == 0) PushMouseButton(false, out.x, out.y);
        if (out.area >= 0) {
            // Tapped: the row acts once the painter has shown the press.
            if (c.acted(*game)) {
                out.acted = true;
            } else if (++turn < 90) {
                return;
            }
            done = true;
            PushQuit();
            return;
        }
        if (!requested && c.open != nullptr) {
            if (!OnSettledMainMenu(*game)) {
                turn = 0;
            } else if (++turn == 10) {
                c.open(*game);
                requested = true;
                turn = 0;
            }
            return;
        }
        bool onPage = game->m_state == c.state && game->m_guiScreen == c.screen && game->m_currentMenu == c.menu &&
                      !game->m_listFading && !PopupOpen(*game);
        if (!onPage) {
            turn = 0;
            return;
        }
        out.opened = true;
        if (++turn < 10) return;
        int const* row = Main::MENU_ITEMS[c.menu];
        int listed = game->m_menuItemCount - game->m_menuBottomButtonCount;
        for (int i = c.firstEntry; i < listed; ++i) {
            if (!(row[i] & (Main::MENU_DISABLED | Main::MENU_HIDDEN | Main::MENU_BOTTOM_BUTTON))) {
                out.entry = i;
                break;
            }
        }
        GUILevel* layout = game->GetGuiLevel(c.screen);
        int area = game->m_firstRowArea + out.entry - c.firstEntry;
        if (out.entry < 0 || layout == nullptr || area < 0 || area >= layout->GetItemCount()) {
            done = true;
            PushQuit();
            return;
        }
        out.area = area;
        out.kind = layout->GetParamValue(area, GUILevel::PARAM_KIND);
        out.x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
        out.y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
        PushMouseButton(true, out.x, out.y);
        liftIn = 3;
        turn = 0;
    };
    EXPECT_EQ(0, RunLoop(run));
    ASSERT_TRUE(out.opened) << c.name << ": the page was never shown";
    ASSERT_GE(out.entry, 0) << c.name << ": no enabled row";
    ASSERT_GE(out.area, 0) << c.name << ": the layout has no area for entry " << out.entry;
    EXPECT_EQ(GUILevel::KIND_TOUCH_AREA, out.kind) << c.name << ": area " << out.area << " is no touch area";
    EXPECT_TRUE(out.acted) << c.name << ": a tap at (" << out.x << ", " << out.y << ") on area " << out.area
                           << " (entry " << out.entry << ") did not act";
}

INSTANTIATE_TEST_SUITE_P(ListPages, FirstRowTest, ::testing::ValuesIn(kCases),
                         [](::testing::TestParamInfo<FirstRowCase> const& info) { return std::string(info.param.name); });

// Every screen the menu-page dispatcher serves has a row in the table above: a screen has a
// page when its init starts a list (the list fades in, or the page sets its first area).
TEST_F(SampleRunTest, EveryScreenWithAPageIsInTheFirstRowTable) {
    setenv("LANG", "en_US.UTF-8", 1);
    static std::set<int> pages;
    static int turn;
    static bool done;
    pages.clear();
    turn = 0;
    done = false;
    LoopRun run;
    run.nullGL = true;
    run.turns = 900;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || done) return;
        TapTitle(*game);
        if (!OnSettledMainMenu(*game) || ++turn < 10) return;
        for (int screen = 0; screen < Main::kGuiScreens; ++screen) {
            game->m_listFading = 0;
            game->m_firstRowArea = -1;
            game->m_guiScreen = screen;
            game->m_currentMenu = 0;
            game->InitMenuPage(screen);
            // A page whose rows are all hidden (the music player's empty track list) has no
            // first row to tap.
            bool shownRow = false;
            int listed = game->m_menuItemCount - game->m_menuBottomButtonCount;
            for (int i = 0; i < listed && i < Main::kMenuRowLength; ++i) {
                if (!(Main::MENU_ITEMS[game->m_currentMenu][i] & Main::MENU_HIDDEN)) shownRow = true;
            }
            if ((game->m_listFading != 0 || game->m_firstRowArea != -1) && shownRow) pages.insert(screen);
        }
        done = true;
        PushQuit();
    };
    EXPECT_EQ(0, RunLoop(run));
    ASSERT_TRUE(done) << "the menus were never reached";
    std::set<int> listed;
    for (FirstRowCase const& c : kCases) listed.insert(c.screen);
    // Multiplayer pages whose first area is no row of their menu, or that need a match: the
    // server list (its hosts), its information, the paged map choice, the faction and end
    // pages, and screen 23, which no page opens. The multiplayer walk and the two-game
    // scenario tap them.
    for (int screen : {19, 23, 25, 26, 27, 32, 48}) listed.insert(screen);
    // The online pages (friends, login, status, online menu, leaderboard) act only for a
    // player signed in to the online service; their scenarios against the test services tap
    // them.
    for (int screen : {20, 28, 29, 30, 31}) listed.insert(screen);
    for (int screen : pages) {
        EXPECT_TRUE(listed.count(screen)) << "screen " << screen << " has a page but no row in the first-row table";
    }
    EXPECT_TRUE(pages.count(1) && pages.count(9)) << "the probe finds the pages";
}

}  // namespace
