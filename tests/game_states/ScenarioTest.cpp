// The first road a player takes, on the sample data set through the real event loop:
// splashes, movie, title, menu loading, menus; and what the save file keeps for the next
// start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "engine/Font.h"
#include "platform/display/DisplayEGL.h"
#include "social/CNuvelo.h"
#include "social/NuveloGlue.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/TempDir.h"

namespace {

class ScenarioTest : public SampleDataRun {
protected:
    // What one run saw: the states in the order they were entered, the language and the
    // start counter of the profile, and the GUI screen when it ended.
    struct Journey {
        std::vector<int> states;
        int language = -2;
        int startCounter = -1;
        int guiScreen = -2;
        int firstFontLanguage = -2;
        int difficulty = -1;
    };

    // Runs the program until it reaches stopState (or the turn budget ends); a tap on the
    // title goes on to the menus; then the window is closed.
    static Journey Run(int stopState, int turns = 600) {
        static Journey journey;
        static int stop;
        static bool quitPushed;
        journey = Journey();
        stop = stopState;
        quitPushed = false;
        LoopRun run;
        run.turns = turns;
        run.beforePoll = [](int) {
            Main* game = GetGame();
            if (game == nullptr || quitPushed) return;
            if (journey.states.empty() || journey.states.back() != game->m_state) {
                journey.states.push_back(game->m_state);
            }
            if (game->m_state == stop) {
                journey.language = game->m_language;
                journey.startCounter = game->m_startCounter;
                journey.guiScreen = game->m_guiScreen;
                journey.difficulty = game->m_difficulty;
                journey.firstFontLanguage = game->m_fonts[0] ? game->m_fonts[0]->GetLanguage() : -1;
                PushQuit();
                quitPushed = true;
            } else if (game->m_state == GS_TITLE) {
                PushMouseButton(true, 240, 160);
                PushMouseButton(false, 240, 160);
            }
        };
        EXPECT_EQ(0, RunLoop(run));
        return journey;
    }

};

TEST_F(ScenarioTest, FromTheSplashesToTheMenusAndTheLanguageKeptForTheNextStart) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    Journey first = Run(30);
    EXPECT_EQ((std::vector<int>{GS_BOOT, GS_MOVIE, GS_TITLE, GS_MENUS_LOADING, GS_MENUS}), first.states);
    EXPECT_EQ(2, first.language);
    EXPECT_EQ(2, first.firstFontLanguage);

    // The platform now reports a language the game does not know; the saved choice holds,
    // so no language page is shown.
    setenv("LANG", "pt_BR.UTF-8", 1);
    Journey second = Run(30);
    EXPECT_EQ((std::vector<int>{GS_BOOT, GS_MOVIE, GS_TITLE, GS_MENUS_LOADING, GS_MENUS}), second.states);
    EXPECT_EQ(2, second.language);
    EXPECT_EQ(first.startCounter + 1, second.startCounter) << "the profile of the first run was read back";
}

// From the menus: "play" on the main menu opens the difficulty page, whose second row picks
// the medium difficulty and starts the first level (its briefing). The difficulty is a
// profile setting: the window is closed there, and the next start finds it.
TEST_F(ScenarioTest, ADifficultyChosenInTheMenusIsKeptForTheNextStart) {
    setenv("LANG", "en_US.UTF-8", 1);
    static int turnsOnScreen;
    static int lastScreen;
    static int lastState;
    static int difficultyAtBriefing;
    static int screensSeen[4];
    static int screenCount;
    static bool quit;
    static int lightPixelsPerRow[5];
    static int lightPixelsAboveList;
    turnsOnScreen = 0;
    for (int& n : lightPixelsPerRow) n = 0;
    lightPixelsAboveList = 0;
    lastScreen = lastState = -2;
    difficultyAtBriefing = -1;
    screenCount = 0;
    quit = false;
    LoopRun run;
    run.turns = 900;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || quit) return;
        if (game->m_state != lastState || game->m_guiScreen != lastScreen) {
            lastState = game->m_state;
            lastScreen = game->m_guiScreen;
            turnsOnScreen = 0;
            if (game->m_state == GS_MENUS && screenCount < 4) screensSeen[screenCount++] = game->m_guiScreen;
        }
        ++turnsOnScreen;
        // A tap: the finger goes down, and up three turns later (window coordinates).
        auto tap = [](int x, int y) {
            if (turnsOnScreen == 30) PushMouseButton(true, x, y);
            if (turnsOnScreen == 33) PushMouseButton(false, x, y);
        };
        if (game->m_state == GS_TITLE) {
            tap(240, 160);
        } else if (game->m_state == GS_MENUS && game->m_guiScreen == 1) {
            if (turnsOnScreen == 29) {
                // The last presented frame of the main menu, faded in: its five rows (40 px
                // apart from y 56) carry their labels, full or in the dimmed look of a
                // disabled entry; the band above the list holds no label ink at all.
                auto ink = [](int x, int y) {
                    uint8_t p[4] = {0, 0, 0, 0};
                    DisplayEGL::ReadPresentedPixel(x, y, p);
                    return p[0] > 100 && p[1] > 90;
                };
                auto light = [](int x, int y) {
                    uint8_t p[4] = {0, 0, 0, 0};
                    DisplayEGL::ReadPresentedPixel(x, y, p);
                    return p[0] > 150 && p[1] > 140;  // the labels' light ink
                };
                for (int row = 0; row < 5; ++row) {
                    for (int y = 56 + 40 * row + 12; y < 56 + 40 * row + 26; y += 2) {
                        for (int x = 64; x < 416; x += 2) lightPixelsPerRow[row] += ink(x, y);
                    }
                }
                for (int x = 64; x < 416; x += 2) lightPixelsAboveList += light(x, 50);
            }
            tap(240, 79);   // first row: play
        } else if (game->m_state == GS_MENUS && game->m_guiScreen == 9) {
            tap(240, 155);  // second difficulty
        } else if (game->m_state == GS_BRIEFING) {
            difficultyAtBriefing = game->m_difficulty;
            PushQuit();
            quit = true;
        }
    };
    EXPECT_EQ(0, RunLoop(run));
    ASSERT_GE(screenCount, 2);
    EXPECT_EQ(1, screensSeen[0]) << "the main menu";
    for (int row = 0; row < 5; ++row) {
        EXPECT_GT(lightPixelsPerRow[row], 20) << "no label drawn in row " << row;
    }
    EXPECT_EQ(0, lightPixelsAboveList);
    EXPECT_EQ(9, screensSeen[1]) << "the difficulty page";
    ASSERT_EQ(1, difficultyAtBriefing) << "the tap chose the medium difficulty and started the briefing";

    setenv("LANG", "de_DE.UTF-8", 1);
    Journey next = Run(30);
    EXPECT_EQ((std::vector<int>{GS_BOOT, GS_MOVIE, GS_TITLE, GS_MENUS_LOADING, GS_MENUS}), next.states);
    EXPECT_EQ(0, next.language) << "the language of the first start";
    EXPECT_EQ(1, next.difficulty);
}

TEST_F(ScenarioTest, AnUnknownPlatformLanguageWithoutSaveAsksForTheLanguage) {
    setenv("LANG", "pt_BR.UTF-8", 1);
    Journey journey = Run(1);
    EXPECT_EQ((std::vector<int>{GS_BOOT, GS_LANGUAGE}), journey.states);
    EXPECT_EQ(-1, journey.language);
    EXPECT_EQ(0, journey.firstFontLanguage) << "English texts and fonts until a language is chosen";
    EXPECT_EQ(14, journey.guiScreen);
}


// Light ink (the labels) in a landscape rectangle of the last presented frame.
int LightPixels(int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; y += 2) {
        for (int x = x0; x < x0 + w; x += 2) {
            uint8_t p[4] = {0, 0, 0, 0};
            DisplayEGL::ReadPresentedPixel(x, y, p);
            n += p[0] > 150 && p[1] > 140;
        }
    }
    return n;
}

// On a machine whose locale the game does not know and without a save file, the first start
// asks for the language: five languages on the page, nothing where the hidden ones and the
// back button would be; "Deutsch" goes on to the movie, the title and the menus in German,
// and the next start does not ask again.
TEST_F(ScenarioTest, TheFirstStartAsksForTheLanguageAndKeepsTheChoice) {
    setenv("LANG", "C.UTF-8", 1);
    static int turnsOnPage;
    static int rowInk[5];
    static int hiddenInk;
    static std::vector<int> states;
    static int languageInMenus;
    static std::string textInMenus;
    static bool quit;
    turnsOnPage = 0;
    hiddenInk = -1;
    for (int& n : rowInk) n = 0;
    states.clear();
    languageInMenus = -2;
    quit = false;
    LoopRun run;
    run.turns = 900;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || quit) return;
        if (states.empty() || states.back() != game->m_state) states.push_back(game->m_state);
        if (game->m_state == GS_LANGUAGE && game->m_guiScreen == 14 && !game->m_listFading) {
            ++turnsOnPage;
            if (turnsOnPage == 10) {
                for (int row = 0; row < 5; ++row) rowInk[row] = LightPixels(64, 56 + 40 * row + 10, 352, 18);
                hiddenInk = LightPixels(0, 258, 480, 60);
            }
            TapArea(*game, 14, 3 + 1, turnsOnPage - 12);  // the second row: German
        } else if (game->m_state == GS_TITLE) {
            PushMouseButton(true, 240, 160);
            PushMouseButton(false, 240, 160);
        } else if (game->m_state == GS_MENUS) {
            languageInMenus = game->m_language;
            unsigned short const* text = game->GetString(170);
            for (; text != nullptr && *text != 0 && textInMenus.size() < 64; ++text) textInMenus += static_cast<char>(*text);
            PushQuit();
            quit = true;
        }
    };
    EXPECT_EQ(0, RunLoop(run));
    EXPECT_EQ((std::vector<int>{GS_BOOT, GS_LANGUAGE, GS_MOVIE, GS_TITLE, GS_MENUS_LOADING, GS_MENUS}), states);
    for (int row = 0; row < 5; ++row) EXPECT_GT(rowInk[row], 20) << "no label in row " << row;
    EXPECT_EQ(0, hiddenInk) << "the hidden languages and the back button are not drawn";
    EXPECT_EQ(1, languageInMenus);
    EXPECT_FALSE(textInMenus.empty());
    EXPECT_NE("Touch the screen to continue", textInMenus) << "the German pack is loaded";

    Journey next = Run(30);
    EXPECT_EQ((std::vector<int>{GS_BOOT, GS_MOVIE, GS_TITLE, GS_MENUS_LOADING, GS_MENUS}), next.states);
    EXPECT_EQ(1, next.language);
}

// From the main menu, every enabled entry and bottom button is tapped in turn. Each leads to
// a page (a label drawn in its first row) or a popup, or hands over to another state and
// comes back by itself; the page's back entry, and on a second visit the back key, return
// to the main menu. The walk reads the menu table, so every page added later is walked too.
TEST_F(ScenarioTest, EveryEnabledEntryOfTheMainMenuLeadsToAPageWithAWayBack) {
    setenv("LANG", "en_US.UTF-8", 1);
    struct Walk {
        int entry = 0;       // index in the main menu's row
        bool byKey = false;  // this visit returns with the back key
        int phase = 0;       // 0 choose and tap, 1 on the reached screen, 2 on the way back
        int turn = 0;
        int area = -1;
        int screen = -1;
        int backArea = -1;
        bool overlay = false;  // the entry opened the social overlay (its own screens, its Back)
        std::vector<std::string> faults;
        std::vector<int> pagesSeen;
        bool done = false;
    };
    static Walk walk;
    walk = Walk();
    LoopRun run;
    run.turns = 6000;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || walk.done) return;
        if (game->m_state == GS_TITLE) {
            PushMouseButton(true, 240, 160);
            PushMouseButton(false, 240, 160);
            return;
        }
        bool popup = game->m_menu != nullptr && game->m_menu->GetPopupState() != Menu::POPUP_CLOSED;
        ++walk.turn;
        if (walk.phase == 0) {
            if (game->m_state != GS_MENUS || game->m_guiScreen != 1 || game->m_listFading || popup) {
                walk.turn = 0;
                return;
            }
            int const* row = Main::MENU_ITEMS[game->m_currentMenu];
            while (walk.entry < game->m_menuItemCount && (row[walk.entry] & (Main::MENU_DISABLED | Main::MENU_HIDDEN))) {
                ++walk.entry;
            }
            if (walk.entry >= game->m_menuItemCount) {
                walk.done = true;
                PushQuit();
                return;
            }
            walk.area = game->m_firstRowArea + walk.entry;
            TapArea(*game, 1, walk.area, walk.turn - 10);
            if (walk.turn == 14) {
                walk.phase = 1;
                walk.turn = 0;
            }
        } else if (walk.phase == 1 && GetNuveloInstance() != nullptr && GetNuveloInstance()->IsOpening()) {
            walk.turn = 0;  // the overlay opens over many turns: its page is judged once it is up
        } else if (walk.phase == 1 && walk.turn == 60) {
            std::string what = "entry " + std::to_string(walk.entry) + (walk.byKey ? " (key)" : "");
            walk.backArea = -1;
            walk.overlay = false;
            if (game->m_state == GS_SOCIAL_OVERLAY) {
                // The overlay's first screen, its Back button at the foot on the left.
                walk.overlay = true;
                walk.backArea = 0;
                if (LightPixels(0, 0, 480, 320) < 50) walk.faults.push_back(what + ": the overlay draws next to nothing");
            } else if (popup) {
                walk.screen = 50;
                walk.backArea = 3;
                if (LightPixels(228, 191, 24, 18) == 0) walk.faults.push_back(what + ": the popup's OK shows no tick");
            } else if (game->m_state == GS_MENUS && game->m_guiScreen != 1) {
                walk.screen = game->m_guiScreen;
                walk.pagesSeen.push_back(walk.screen);
                GUILevel* layout = game->GetGuiLevel(walk.screen);
                int first = game->m_firstRowArea;
                if (layout == nullptr || first >= layout->GetItemCount() ||
                    LightPixels(layout->GetParamValue(first, GUILevel::PARAM_X), layout->GetParamValue(first, GUILevel::PARAM_Y),
                                layout->GetParamValue(first, GUILevel::PARAM_W), layout->GetParamValue(first, GUILevel::PARAM_H)) == 0) {
                    walk.faults.push_back(what + ": nothing drawn in the first row of screen " + std::to_string(walk.screen));
                }
                int const* row = Main::MENU_ITEMS[game->m_currentMenu];
                for (int i = 0; i < game->m_menuItemCount; ++i) {
                    int text = row[i] & Main::MENU_TEXT_MASK;
                    if ((text == 168 || text == 181) && !(row[i] & (Main::MENU_HIDDEN | Main::MENU_DISABLED))) {
                        walk.backArea = game->m_firstRowArea + i;
                    }
                }
                if (walk.backArea < 0) {
                    walk.faults.push_back(what + ": screen " + std::to_string(walk.screen) + " has no back entry");
                } else if (layout != nullptr && walk.backArea < layout->GetItemCount()) {
                    // The back button is drawn as its frame only: its icon is the only sign of it.
                    int cx = layout->GetParamValue(walk.backArea, GUILevel::PARAM_X) + layout->GetParamValue(walk.backArea, GUILevel::PARAM_W) / 2;
                    int cy = layout->GetParamValue(walk.backArea, GUILevel::PARAM_Y) + layout->GetParamValue(walk.backArea, GUILevel::PARAM_H) / 2;
                    if (LightPixels(cx - 12, cy - 12, 24, 24) == 0) {
                        walk.faults.push_back(what + ": the back button of screen " + std::to_string(walk.screen) + " shows no icon");
                    }
                }
            } else if (!(game->m_state == GS_MENUS && game->m_guiScreen == 1)) {
                walk.faults.push_back(what + ": state " + std::to_string(game->m_state) + ", screen " +
                                      std::to_string(game->m_guiScreen) + " without a page");
            }
            walk.phase = 2;
            walk.turn = 0;
        } else if (walk.phase == 2) {
            if (walk.backArea >= 0 && walk.turn == 1 && walk.byKey) {
                PushKey(true, SDLK_ESCAPE);
                PushKey(false, SDLK_ESCAPE);
            } else if (walk.overlay && !walk.byKey) {
                // Pressed for eight frames (its menu counts more than five), then let go.
                if (walk.turn == 1) PushMouseButton(true, 60, 268);
                if (walk.turn == 9) PushMouseButton(false, 60, 268);
            } else if (walk.backArea >= 0 && !walk.byKey) {
                TapArea(*game, walk.screen, walk.backArea, walk.turn - 1);
            }
            if (walk.turn == 80) {
                if (game->m_state != GS_MENUS || game->m_guiScreen != 1 || popup) {
                    walk.faults.push_back("entry " + std::to_string(walk.entry) + (walk.byKey ? " (key)" : "") +
                                          ": no way back, on screen " + std::to_string(game->m_guiScreen));
                    walk.done = true;
                    PushQuit();
                    return;
                }
                if (walk.byKey || walk.backArea < 0) ++walk.entry;
                walk.byKey = walk.backArea >= 0 && !walk.byKey;
                walk.phase = 0;
                walk.turn = 0;
            }
        }
    };
    EXPECT_EQ(0, RunLoop(run));
    EXPECT_TRUE(walk.done) << "the walk did not end";
    for (std::string const& fault : walk.faults) ADD_FAILURE() << fault;
    EXPECT_NE(walk.pagesSeen.end(), std::find(walk.pagesSeen.begin(), walk.pagesSeen.end(), 3)) << "the campaigns page";
    EXPECT_NE(walk.pagesSeen.end(), std::find(walk.pagesSeen.begin(), walk.pagesSeen.end(), 9)) << "the difficulty page";
    EXPECT_NE(walk.pagesSeen.end(), std::find(walk.pagesSeen.begin(), walk.pagesSeen.end(), 13)) << "the achievements page";
    EXPECT_NE(walk.pagesSeen.end(), std::find(walk.pagesSeen.begin(), walk.pagesSeen.end(), 41)) << "the info page";
}

// From the main menu through the campaigns page and campaign 1 to its first level; the
// screens passed are returned and the run stops at the briefing (state 41).
struct LevelRoad {
    std::vector<int> screens;
    bool briefing = false;
};
LevelRoad StartTheFirstLevelFromTheCampaigns() {
    static int turnsOnScreen, lastScreen;
    static LevelRoad road;
    turnsOnScreen = 0;
    lastScreen = -2;
    road = LevelRoad();
    LoopRun run;
    run.turns = 900;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || road.briefing) return;
        if (game->m_state == GS_TITLE) {
            PushMouseButton(true, 240, 160);
            PushMouseButton(false, 240, 160);
        } else if (game->m_state == GS_BRIEFING) {
            road.briefing = true;
            PushQuit();
        } else if (game->m_state == GS_MENUS) {
            if (game->m_guiScreen != lastScreen) {
                lastScreen = game->m_guiScreen;
                road.screens.push_back(lastScreen);
                turnsOnScreen = 0;
            }
            ++turnsOnScreen;
            if (game->m_listFading) return;
            int area = game->m_guiScreen == 1 ? game->m_firstRowArea + 1 : game->m_firstRowArea;  // campaigns, else the first row
            TapArea(*game, game->m_guiScreen, area, turnsOnScreen - 20);
        }
    };
    EXPECT_EQ(0, RunLoop(run));
    return road;
}

// On a fresh save: the campaigns page, its first level, the first difficulty: the level starts
// with its briefing.
TEST_F(ScenarioTest, OnAFreshSaveTheFirstLevelOfTheCampaignsCanBeStarted) {
    setenv("LANG", "en_US.UTF-8", 1);
    LevelRoad road = StartTheFirstLevelFromTheCampaigns();
    EXPECT_EQ((std::vector<int>{1, 3, 9}), road.screens);
    EXPECT_TRUE(road.briefing);
}

// With a saved game, choosing a level (the first, on the campaigns page) asks first (screen
// 18: the question and Yes drawn). No and the back key return to the level's page; Yes goes on to the difficulty page and drops the
// saved game from the menus.
TEST_F(ScenarioTest, WithASavedGameChoosingALevelAsksFirstAndEveryAnswerLeadsOn) {
    setenv("LANG", "en_US.UTF-8", 1);
    ASSERT_TRUE(StartTheFirstLevelFromTheCampaigns().briefing) << "the first run saves a game";

    struct Visit {
        std::vector<int> screens;
        int turnsOnScreen = 0;
        int dialogVisits = 0;
        int questionInk[3] = {-1, -1, -1};
        int yesInk[3] = {-1, -1, -1};
        int continueOnMenus = -2;
        int continueAtDifficulty = -2;
        bool done = false;
    };
    static Visit visit;
    visit = Visit();
    LoopRun run;
    run.turns = 2400;
    run.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || visit.done) return;
        if (game->m_state == GS_TITLE) {
            PushMouseButton(true, 240, 160);
            PushMouseButton(false, 240, 160);
            return;
        }
        if (game->m_state != GS_MENUS) return;
        int screen = game->m_guiScreen;
        if (visit.screens.empty() || visit.screens.back() != screen) {
            visit.screens.push_back(screen);
            visit.turnsOnScreen = 0;
            if (screen == 18) ++visit.dialogVisits;
        }
        ++visit.turnsOnScreen;
        if (game->m_listFading) return;
        int turn = visit.turnsOnScreen;
        switch (screen) {
        case 1:
            visit.continueOnMenus = game->m_continueLevelId;
            TapArea(*game, 1, game->m_firstRowArea + 1, turn - 20);
            break;
        case 3:  // its first row is the first level
            TapArea(*game, screen, game->m_firstRowArea, turn - 20);
            break;
        case 18: {
            int k = visit.dialogVisits - 1;
            if (k < 0 || k > 2) break;
            GUILevel* layout = game->GetGuiLevel(18);
            if (turn == 15 && layout != nullptr) {
                auto ink = [layout](int item) {
                    return LightPixels(layout->GetParamValue(item, GUILevel::PARAM_X), layout->GetParamValue(item, GUILevel::PARAM_Y),
                                       layout->GetParamValue(item, GUILevel::PARAM_W), layout->GetParamValue(item, GUILevel::PARAM_H));
                };
                visit.questionInk[k] = ink(0);
                visit.yesInk[k] = ink(1);
            }
            if (k == 0) TapArea(*game, 18, 2, turn - 20);  // No
            if (k == 1 && turn == 20) {
                PushKey(true, SDLK_ESCAPE);
                PushKey(false, SDLK_ESCAPE);
            }
            if (k == 2) TapArea(*game, 18, 1, turn - 20);  // Yes
            break;
        }
        case 9:
            visit.continueAtDifficulty = game->m_continueLevelId;
            visit.done = true;
            PushQuit();
            break;
        default:
            visit.done = true;
            PushQuit();
            break;
        }
    };
    EXPECT_EQ(0, RunLoop(run));
    EXPECT_EQ((std::vector<int>{1, 3, 18, 3, 18, 3, 18, 9}), visit.screens);
    EXPECT_NE(-1, visit.continueOnMenus) << "the first run left a saved game";
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(visit.questionInk[k], 0) << "question, visit " << k;
        EXPECT_GT(visit.yesInk[k], 0) << "Yes, visit " << k;
    }
    EXPECT_EQ(-1, visit.continueAtDifficulty);
}
}  // namespace
