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
#include "platform/Font.h"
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

TEST_F(ScenarioTest, AnUnknownPlatformLanguageWithoutSaveAsksForTheLanguage) {
    setenv("LANG", "pt_BR.UTF-8", 1);
    Journey journey = Run(1);
    EXPECT_EQ((std::vector<int>{0, 1}), journey.states);
    EXPECT_EQ(-1, journey.language);
    EXPECT_EQ(0, journey.firstFontLanguage) << "English texts and fonts until a language is chosen";
    EXPECT_EQ(14, journey.guiScreen);
}

}  // namespace
