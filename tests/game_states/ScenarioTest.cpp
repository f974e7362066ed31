// The first road a player takes, on the sample data set through the real event loop:
// splashes, movie, title, menu loading, menus; and what the save file keeps for the next
// start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "platform/Font.h"
#include "platform/display/DisplayEGL.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/TempDir.h"

namespace {

// The sample data set seen from a program directory of its own, so the save files the
// runs write stay out of the build folder.
class ScenarioTest : public ::testing::Test {
protected:
    void SetUp() override {
        char const* data = getenv("CORVANE_TEST_DATA");
        ASSERT_TRUE(data != nullptr && data[0] != '\0');
        namespace fs = std::filesystem;
        for (fs::directory_entry const& entry : fs::directory_iterator(data)) {
            std::string name = entry.path().filename().string();
            bool sample = entry.is_regular_file() &&
                          (entry.path().extension() == ".bin" || name == "oconf.bar");
            if (sample) {
                ASSERT_EQ(0, symlink(entry.path().c_str(), (m_dir.path() + name).c_str())) << name;
            }
        }
        if (char const* lang = getenv("LANG")) {
            m_hadLang = true;
            m_savedLang = lang;
        }
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    void TearDown() override {
        if (m_hadLang) {
            setenv("LANG", m_savedLang.c_str(), 1);
        } else {
            unsetenv("LANG");
        }
    }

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
            } else if (game->m_state == 2) {
                PushMouseButton(true, 240, 160);
                PushMouseButton(false, 240, 160);
            }
        };
        EXPECT_EQ(0, RunLoop(run));
        return journey;
    }

    TempProgramDir m_dir;
    std::string m_savedLang;
    bool m_hadLang = false;
};

TEST_F(ScenarioTest, FromTheSplashesToTheMenusAndTheLanguageKeptForTheNextStart) {
    setenv("LANG", "fr_FR.UTF-8", 1);
    Journey first = Run(30);
    EXPECT_EQ((std::vector<int>{0, 3, 2, 10, 30}), first.states);
    EXPECT_EQ(2, first.language);
    EXPECT_EQ(2, first.firstFontLanguage);

    // The platform now reports a language the game does not know; the saved choice holds,
    // so no language page is shown.
    setenv("LANG", "pt_BR.UTF-8", 1);
    Journey second = Run(30);
    EXPECT_EQ((std::vector<int>{0, 3, 2, 10, 30}), second.states);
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
            if (game->m_state == 30 && screenCount < 4) screensSeen[screenCount++] = game->m_guiScreen;
        }
        ++turnsOnScreen;
        // A tap: the finger goes down, and up three turns later (window coordinates).
        auto tap = [](int x, int y) {
            if (turnsOnScreen == 30) PushMouseButton(true, x, y);
            if (turnsOnScreen == 33) PushMouseButton(false, x, y);
        };
        if (game->m_state == 2) {
            tap(240, 160);
        } else if (game->m_state == 30 && game->m_guiScreen == 1) {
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
        } else if (game->m_state == 30 && game->m_guiScreen == 9) {
            tap(240, 155);  // second difficulty
        } else if (game->m_state == 41) {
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
    EXPECT_EQ((std::vector<int>{0, 3, 2, 10, 30}), next.states);
    EXPECT_EQ(0, next.language) << "the language of the first start";
    EXPECT_EQ(1, next.difficulty);
}

TEST_F(ScenarioTest, AnUnknownPlatformLanguageWithoutSaveAsksForTheLanguage) {
    setenv("LANG", "pt_BR.UTF-8", 1);
    Journey journey = Run(1);
    EXPECT_EQ((std::vector<int>{0, 1}), journey.states);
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

// A tap on the centre of a touch area of the screen on show, spread over turns: the finger
// goes down at turn 0 and up at turn 3 of `turn`.
void TapArea(Main& game, int screen, int area, int turn) {
    GUILevel* layout = game.GetGuiLevel(screen);
    if (layout == nullptr || area < 0 || area >= layout->GetItemCount()) return;
    int x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
    int y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
    if (turn == 0) PushMouseButton(true, x, y);
    if (turn == 3) PushMouseButton(false, x, y);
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
        if (game->m_state == 1 && game->m_guiScreen == 14 && !game->m_listFading) {
            ++turnsOnPage;
            if (turnsOnPage == 10) {
                for (int row = 0; row < 5; ++row) rowInk[row] = LightPixels(64, 56 + 40 * row + 10, 352, 18);
                hiddenInk = LightPixels(0, 258, 480, 60);
            }
            TapArea(*game, 14, 3 + 1, turnsOnPage - 12);  // the second row: German
        } else if (game->m_state == 2) {
            PushMouseButton(true, 240, 160);
            PushMouseButton(false, 240, 160);
        } else if (game->m_state == 30) {
            languageInMenus = game->m_language;
            unsigned short const* text = game->GetString(170);
            for (; text != nullptr && *text != 0 && textInMenus.size() < 64; ++text) textInMenus += static_cast<char>(*text);
            PushQuit();
            quit = true;
        }
    };
    EXPECT_EQ(0, RunLoop(run));
    EXPECT_EQ((std::vector<int>{0, 1, 3, 2, 10, 30}), states);
    for (int row = 0; row < 5; ++row) EXPECT_GT(rowInk[row], 20) << "no label in row " << row;
    EXPECT_EQ(0, hiddenInk) << "the hidden languages and the back button are not drawn";
    EXPECT_EQ(1, languageInMenus);
    EXPECT_FALSE(textInMenus.empty());
    EXPECT_NE("Touch the screen to continue", textInMenus) << "the German pack is loaded";

    Journey next = Run(30);
    EXPECT_EQ((std::vector<int>{0, 3, 2, 10, 30}), next.states);
    EXPECT_EQ(1, next.language);
}
}  // namespace
