// The overlay's requests in the real loop on the sample data, against the test web services
// and lobby: from the main menu the game opens the multiplayer entry and login pages, logs in
// with the remembered login, and the login status page opens the online menu with the
// leaderboard above it, or with the map choice while the friend's invitation goes out.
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

// One overlay request and what the game showed after it.
struct Road {
    int type = 0;         // the overlay's request: 1 invite and host, 4 leaderboard
    int lastScreen = 0;   // the page the request ends on
    bool asked = false;
    std::vector<int> screens;   // every GUI screen shown after the request, once each
    int requestAtEnd = -1;
    int menuBelow = -1;   // the menu under the last page
    int turnsAtLast = 0;
};
Road s_road;

class OverlayRequestLoopTest : public LobbyTest {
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
            ASSERT_NE(nullptr, CSkarnet::Instance());
            if (CSkarnet::Instance()->GetAvailability() == 2) {
                // As the overlay's menu and friends screens ask just before it ends.
                if (r.type == Main::AUTO_START_LEADERBOARD) enterLeaderBoard();
                else autoStartGame(r.type, "alice");
                r.asked = true;
            }
        }
        struct timespec pause = {0, 2000000};
        nanosleep(&pause, nullptr);
        return;
    }
    if (r.screens.empty() || r.screens.back() != game->m_guiScreen) r.screens.push_back(game->m_guiScreen);
    // The invitation runs in the background: wait for its end too.
    if (game->m_guiScreen == r.lastScreen && game->m_nvlOnlineGameState == Main::NVL_IDLE &&
        ++r.turnsAtLast == 20) {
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

TEST_F(OverlayRequestLoopTest, TheRequestLogsInAndOpensItsPage) {
    struct Case {
        char const* what;
        int type, lastScreen;
    } const cases[] = {
        {"leaderboard", Main::AUTO_START_LEADERBOARD, SCREEN_LEADERBOARD},
        {"invite and host", Main::AUTO_START_INVITE, SCREEN_MAP_SELECT},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        server.Clear();
        lobby.Clear();
        MP_ResetOnlineCheck();
        Main::ResetMenuItems();
        server.Reply("1", datakit::ServerConfigReply({{"SkarnURL", ServiceURL()}, {"type", "1"}, {"SKNPHPVerNo", "3"}}));
        server.Reply("15", "f|15|r|s|u|U42|t|5|un|42|n|bob");
        server.Reply("107", "f|107|r|s|127.0.0.1:" + std::to_string(lobby.Port()));
        // The friend is not in the game: an online message invites her.
        server.Reply("64", "f|64|r|s|n|alice|t|0|g|offline|a|1207");
        server.Reply("77", "f|77|r|s");
        lobby.Reply(5, 0, {Str("welcome"), Str("TAGLONGER")});
        s_road = Road();
        s_road.type = c.type;
        s_road.lastScreen = c.lastScreen;
        LoopRun loop;
        loop.nullGL = true;
        loop.turns = 4000;
        loop.beforePoll = Step;
        RunLoop(loop);

        Road const& r = s_road;
        ASSERT_TRUE(r.asked);
        std::vector<int> const road = {SCREEN_LOGIN_STATUS, c.lastScreen};
        std::vector<int> seen;
        for (int screen : r.screens)
            if (std::find(road.begin(), road.end(), screen) != road.end()) seen.push_back(screen);
        EXPECT_EQ(road, seen) << "the login status page, then the request's page";
        EXPECT_EQ(Main::NVL_IDLE, r.requestAtEnd);
        EXPECT_EQ(MENU_ID_ONLINE_MENU, r.menuBelow);

        // The web login went out with the remembered login; an invitation asked for the
        // friend's state and sent her the message.
        std::vector<std::string> sent;
        ServedRequest request;
        while (server.Next(request, 1000)) {
            // The configuration ("1") is asked once per program.
            if (request.fields.size() < 2 || request.fields[1] == "1") continue;
            sent.push_back(request.fields[1]);
            if (request.fields[1] == "15") {
                EXPECT_NE(request.text.find("|u|bob|p|secret1|"), std::string::npos) << request.text;
            }
            if (request.fields[1] == "64") {
                EXPECT_NE(request.text.find("|n|alice|"), std::string::npos) << request.text;
            }
            if (request.fields[1] == "77") {
                EXPECT_NE(request.text.find("|t|8|l|Orvek2|o|bob invites you to play Orvek2|n|alice|"),
                          std::string::npos) << request.text;
            }
        }
        // The leaderboard asks for the ranking around the player.
        std::vector<std::string> expected = {"15", "107", "113"};
        if (c.type == Main::AUTO_START_INVITE) expected = {"15", "107", "64", "77"};
        EXPECT_EQ(expected, sent);
        // The game's end sent the lobby its finish request.
        LobbyRequest finish;
        while (lobby.Next(finish, 3000) && finish.id != 3) {
        }
    }
}
