// The overlay's leaderboard request in the real loop on the sample data, against the test
// web services and lobby: from the main menu the game opens the multiplayer entry and login
// pages, logs in with the remembered login, and the login status page opens the online menu
// with the leaderboard above it.
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/CSkarnet.h"
#include "game/net/MPOnline.h"
#include "platform/ProgramEntry.h"
#include "social/CNuvelo.h"
#include "tests/support/LobbyServerFixture.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"

using namespace datakit::lobby;

namespace {

struct Road {
    bool asked = false;
    std::vector<int> screens;   // every GUI screen shown after the request, once each
    int requestAtEnd = -1;
    int menuBelow = -1;   // the menu under the leaderboard
    int turnsAtLeaderboard = 0;
};
Road s_road;

class OverlayLeaderboardLoopTest : public LobbyTest {
protected:
    void SetUp() override {
        LobbyTest::SetUp();
        if (HasFatalFailure()) return;
        char const* data = getenv("CORVANE_TEST_DATA");
        ASSERT_TRUE(data != nullptr && data[0] != '\0');
        namespace fs = std::filesystem;
        for (fs::directory_entry const& entry : fs::directory_iterator(data)) {
            std::string const name = entry.path().filename().string();
            std::string const ext = entry.path().extension().string();
            if (entry.is_regular_file() && (ext == ".bin" || ext == ".pak")) {
                ASSERT_EQ(0, symlink(entry.path().c_str(), (std::string(g_appPath) + name).c_str())) << name;
            }
        }
        setenv("LANG", "en_US.UTF-8", 1);
        Main::ResetMenuItems();
        // The remembered login the login page signs in with.
        ASSERT_GT(CNuvelo::SaveUserInfo(true, "bob", "secret1", 0), 0);
        MP_SetOnlineLookup([](const char*, int) { return true; });
    }
    void TearDown() override {
        // The game's end sent the lobby its finish request: wait for it here, so it does not
        // reach the server during the next test of this program.
        LobbyRequest request;
        while (lobby.Next(request, 3000) && request.id != 3) {
        }
        MP_SetOnlineLookup(nullptr);
        MP_ResetOnlineCheck();
        Main::ResetMenuItems();
        LobbyTest::TearDown();
    }
};

void Step(int turn) {
    Main* game = GetGame();
    if (game == nullptr) return;
    Road& r = s_road;
    if (!r.asked) {
        if (game->m_state == GS_TITLE) Tap(turn % 20 - 5);
        if (game->m_state == GS_MENUS && game->m_guiScreen == SCREEN_MAIN_MENU && !game->m_listFading) {
            // The front end exists and has its configuration, as when the overlay has run.
            ASSERT_EQ(1, MP_IsWLanEnabled2());
            if (CSkarnet::Instance()->GetAvailability() == 2) {
                enterLeaderBoard();  // as the overlay's menu asks just before it ends
                r.asked = true;
            }
        }
        struct timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
        return;
    }
    if (r.screens.empty() || r.screens.back() != game->m_guiScreen) r.screens.push_back(game->m_guiScreen);
    if (game->m_guiScreen == SCREEN_LEADERBOARD && ++r.turnsAtLeaderboard == 20) {
        r.requestAtEnd = game->m_nvlOnlineGameState;
        game->m_menu->PopMenu(1);
        r.menuBelow = game->m_menu->GetCurrentMenu();
        PushQuit();
    }
    // The servers answer in real time: a little of it each turn.
    struct timespec pause = {0, 2000000};
    nanosleep(&pause, nullptr);
}

}  // namespace

TEST_F(OverlayLeaderboardLoopTest, TheRequestLogsInAndOpensTheLeaderboard) {
    server.Reply("1", datakit::ServerConfigReply({{"SkarnURL", ServiceURL()}, {"type", "1"}, {"SKNPHPVerNo", "3"}}));
    server.Reply("15", "f|15|r|s|u|U42|t|5|un|42|n|bob");
    server.Reply("107", "f|107|r|s|127.0.0.1:" + std::to_string(lobby.Port()));
    lobby.Reply(5, 0, {Str("welcome"), Str("TAGLONGER")});
    s_road = Road();
    LoopRun loop;
    loop.turns = 4000;
    loop.beforePoll = Step;
    RunLoop(loop);

    Road const& r = s_road;
    ASSERT_TRUE(r.asked);
    std::vector<int> const road = {SCREEN_LOGIN_STATUS, SCREEN_LEADERBOARD};
    std::vector<int> seen;
    for (int screen : r.screens)
        if (std::find(road.begin(), road.end(), screen) != road.end()) seen.push_back(screen);
    EXPECT_EQ(road, seen) << "the login status page, then the leaderboard";
    EXPECT_EQ(Main::NVL_IDLE, r.requestAtEnd);
    EXPECT_EQ(MENU_ID_ONLINE_MENU, r.menuBelow);

    // The web login went out with the remembered login.
    ServedRequest request;
    bool login = false;
    while (!login && server.Next(request, 2000)) login = request.fields.size() > 1 && request.fields[1] == "15";
    ASSERT_TRUE(login);
    EXPECT_NE(request.text.find("|u|bob|p|secret1|"), std::string::npos) << request.text;
}
