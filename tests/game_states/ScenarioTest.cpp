// The first road a player takes, on the sample data set through the real event loop:
// splashes, movie, title, menu loading, menus; and what the save file keeps for the next
// start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "game/Main.h"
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
                // apart from y 56) carry their labels; the band above the list does not.
                auto light = [](int x, int y) {
                    uint8_t p[4] = {0, 0, 0, 0};
                    DisplayEGL::ReadPresentedPixel(x, y, p);
                    return p[0] > 150 && p[1] > 140;  // the labels' light ink
                };
                for (int row = 0; row < 5; ++row) {
                    for (int y = 56 + 40 * row + 12; y < 56 + 40 * row + 26; y += 2) {
                        for (int x = 64; x < 416; x += 2) lightPixelsPerRow[row] += light(x, y);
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

}  // namespace
