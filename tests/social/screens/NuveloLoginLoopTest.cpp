// The overlay in the game's own loop on the sample data, against the test web server, the
// chat server and the lobby: the main menu's entry opens the overlay, the name and the
// password are typed on the overlay keyboard with taps that come in as window events, Log in
// runs the chain and the overlay's main menu comes up with the served avatar and the
// reputation stars; Back ends the overlay on the game's main menu. Opened again, the
// remembered login signs in by itself, and the menu's Leaderboard hands over to the game's
// online pages, which log in and show the leaderboard.
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "platform/GameState.h"
#include "social/NuveloGlue.h"
#include "social/screens/NuveloStateEdit.h"
#include "social/screens/NuveloStateMenu.h"
#include "social/shell/NuveloInputBox.h"
#include "social/shell/NuveloMenu.h"
#include "tests/social/screens/LoginScreenSupport.h"
#include "tests/support/LobbyServerFixture.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/ProsodyFixture.h"
#include "tools/datakit/formats/NuveloMenuReplies.h"
#include "tools/datakit/formats/PngWriter.h"
#include "tools/datakit/formats/NuveloMessageReplies.h"
#include "tools/datakit/formats/NuveloReplies.h"

namespace {
// One step of the scenario, called once a turn with its own turn count; true when done.
typedef std::function<bool(int turn)> Step;

std::vector<Step> s_steps;
size_t s_step;
int s_stepTurn;
bool s_loginPageOrange;

NuveloStateLogin* CurrentLogin() {
    CNuvelo* overlay = GetNuveloInstance();
    NuveloState* top = overlay != nullptr ? overlay->GetCurState() : nullptr;
    return top != nullptr && top->State() == NuveloState::kLogin ? static_cast<NuveloStateLogin*>(top) : nullptr;
}

// A tap held for some turns at a landscape point.
Step TapStep(std::function<nuvelo::_TouchRect()> const& where, int hold) {
    auto point = std::make_shared<nuvelo::_TouchPoint>();
    return [=](int t) {
        if (t == 0) {
            nuvelo::_TouchRect r = where();
            *point = {r.x + r.width / 2, r.y + r.height / 2};
            PushMouseButton(true, point->x, point->y);
        }
        if (t == hold) PushMouseButton(false, point->x, point->y);
        return t >= hold + 2;
    };
}

Step WaitStep(std::function<bool()> const& ready) {
    return [=](int) { return ready(); };
}

nuvelo::_TouchRect LoginItem(int id) {
    NuveloStateLogin* login = CurrentLogin();
    NuveloMenu* page = login != nullptr ? login->GetPageMenu(NuveloStateLogin::ONLINE_LOGIN) : nullptr;
    NuveloMenuItem* item = page != nullptr ? page->GetItemById(id) : nullptr;
    return item != nullptr ? item->GetRect() : nuvelo::_TouchRect{0, 0, 0, 0};
}

NuveloStateEdit* CurrentEdit() {
    CNuvelo* overlay = GetNuveloInstance();
    return overlay != nullptr ? dynamic_cast<NuveloStateEdit*>(overlay->GetCurState()) : nullptr;
}

// Taps the field open, types the text key by key and confirms.
void AddTyping(int item, std::string const& text) {
    s_steps.push_back(TapStep([=] { return LoginItem(item); }, 8));
    s_steps.push_back(WaitStep([] { return CurrentEdit() != nullptr; }));
    for (char c : text) {
        s_steps.push_back(TapStep(
            [=] {
                NuveloInputBox* box = CurrentEdit() != nullptr ? CurrentEdit()->GetInputBox() : nullptr;
                for (int k = 0; box != nullptr && k < box->GetKeyCount(); ++k) {
                    if (box->GetKeyChar(k) == c) return box->GetKeyRect(k);
                }
                return nuvelo::_TouchRect{0, 0, 0, 0};
            },
            2));
    }
    s_steps.push_back(TapStep(
        [] { return CurrentEdit() != nullptr ? CurrentEdit()->GetEditMenu()->GetItemById(1)->GetRect() : nuvelo::_TouchRect{0, 0, 0, 0}; },
        8));
    s_steps.push_back(WaitStep([] { return CurrentLogin() != nullptr; }));
}

NuveloStateMenu* CurrentMenu() {
    CNuvelo* overlay = GetNuveloInstance();
    NuveloState* top = overlay != nullptr ? overlay->GetCurState() : nullptr;
    return top != nullptr && top->State() == NuveloState::kMenu ? static_cast<NuveloStateMenu*>(top) : nullptr;
}

nuvelo::_TouchRect MenuItem(int id) {
    NuveloStateMenu* menu = CurrentMenu();
    NuveloMenuItem* item = nullptr;
    if (menu != nullptr) item = id == 0 ? menu->GetMenu()->GetItemById(0) : menu->GetMainMenu()->GetItemById(id);
    return item != nullptr && item->IsVisible() ? item->GetRect() : nuvelo::_TouchRect{0, 0, 0, 0};
}

// The game's main menu, drawn and taking touches.
bool GameMainMenu() {
    Main* game = GetGame();
    return game != nullptr && GetNuveloInstance() == nullptr && game->m_state == GS_MENUS &&
           game->m_guiScreen == SCREEN_MAIN_MENU && !game->m_listFading;
}

// The main menu's list area whose entry does the action (the entry's text id), as a rect.
nuvelo::_TouchRect MainMenuEntry(int action) {
    Main* game = GetGame();
    GUILevel* layout = game != nullptr ? game->GetGuiLevel(SCREEN_MAIN_MENU) : nullptr;
    for (int area = game != nullptr ? game->m_firstRowArea : 0; layout != nullptr && area < layout->GetItemCount();
         ++area) {
        int index = game->ListEntryIndex(area);
        if (index >= 0 && (Main::MENU_ITEMS[game->m_currentMenu][index] & Main::MENU_TEXT_MASK) == action) {
            return {static_cast<short>(layout->GetParamValue(area, GUILevel::PARAM_X)),
                    static_cast<short>(layout->GetParamValue(area, GUILevel::PARAM_Y)),
                    static_cast<short>(layout->GetParamValue(area, GUILevel::PARAM_W)),
                    static_cast<short>(layout->GetParamValue(area, GUILevel::PARAM_H))};
        }
    }
    return {0, 0, 0, 0};
}

const int kOverlayEntry = 10;   // the main menu's social entry

// Pixels of a box of the presented frame that satisfy the test.
int CountPixels(int x0, int y0, int w, int h, std::function<bool(Px const&)> const& test) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) n += test(Read(x, y)) ? 1 : 0;
    return n;
}

double CpuSeconds() {
    double total = 0;
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage use;
        getrusage(who, &use);
        total += static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                 static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
    }
    return total;
}

// What the pictures showed, read while the loop ran.
struct Seen {
    int avatar = 0;              // pixels of the served colour inside the avatar box
    int stars[5] = {};           // yellow pixels in each star's box
    int gameMenuLit = 0;         // lit pixels of the game's main menu after Back
    bool gameMenuState = false;  // the game was in its menus on the main menu page
    int boardFirstRow = 0, boardSecondRow = 0;
    std::vector<int> screensAfterBoard;   // the game's pages after the overlay's Leaderboard
};
Seen s_seen;

// The lobby too, for the game's online pages; started before the test leaves for its own
// folder (the server is found from the test's start folder).
class OverlayJourneyTest : public LoginScreenTest {
protected:
    void SetUp() override {
        ASSERT_GT(TestLobbyServer().Port(), 0);
        LoginScreenTest::SetUp();
        UseRealGL();  // the game's menu and the overlay's pages are read back
    }
};
}  // namespace


TEST_F(OverlayJourneyTest, FromTheGameMenuTypedInTheLoopToTheOverlayMenuAndTheLeaderboard) {
    std::string why;
    if (!UseChat(why)) {
        if (TestProsody().NotInstalled()) GTEST_SKIP() << "no chat server on this machine: " << why;
        FAIL() << why;
    }
    LobbyServer& lobby = TestLobbyServer();
    lobby.Clear();
    ProsodyServer& prosody = TestProsody();
    WriteOconf({{"SkarnetURL", ServiceURL()},
                {"SKNPHPVerNo", "12"},
                {"ChatServer", "127.0.0.1:" + std::to_string(prosody.Port())},
                {"ChatDomian", "localhost"},
                {"ChatRoomDomian", "conference.localhost"},
                {"ChatCACert", prosody.CACert()},
                {"SkarnMPURL", "socket://127.0.0.1:" + std::to_string(lobby.Port())},
                {"GAME_PARAM_COUNT", "1"},
                {"GAME_PARAM_TYPE", "1"}});
    ASSERT_TRUE(prosody.Register("looper", "looppass"));
    char const* data = getenv("CORVANE_TEST_DATA");
    namespace fs = std::filesystem;
    for (fs::directory_entry const& entry : fs::directory_iterator(data)) {
        std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && entry.path().extension() == ".bin") {
            ASSERT_EQ(0, symlink(entry.path().c_str(), SavePath(name.c_str()).c_str())) << name;
        }
    }
    Write("gcTime_looper", "2026-01");
    // The served avatar: one colour the page has nowhere else.
    uint32_t const kAvatarRgba = 0x30D0C0FFu;
    datakit::Bytes avatar = datakit::PngRgba(64, 64, std::vector<uint32_t>(64 * 64, kAvatarRgba));
    datakit::NvlUserInfo info;
    info.number = "9";
    info.name = "looper";
    info.avatarId = "face9";
    info.reputation = 3;
    // The overlay's two logins (the second has the avatar cached), each ended by the log-out
    // of Back or of the leaderboard; then the game's own online login and its leaderboard.
    for (int login = 0; login < 2; ++login) {
        Script(15, datakit::NvlLoginPayload("u7", 21, "2026-01", "9"));
        for (int fid : {99, 73, 74}) Script(fid, "");
        Script(86, datakit::NvlTrophyListFields({{1, "First", "a", 10, ""}}));
        Script(81, datakit::NvlUserInfoFields(info));
        if (login == 0) Script(101, datakit::NvlAvatarPayload(avatar));
        Script(88, "");
        Script(17, "");
    }
    server.Reply("1", datakit::ServerConfigReply({{"SkarnURL", ServiceURL()}, {"type", "1"}, {"SKNPHPVerNo", "3"}}));
    server.Reply("15", "f|15|r|s|u|U42|t|5|un|9|n|looper");
    server.Reply("107", "f|107|r|s|127.0.0.1:" + std::to_string(lobby.Port()));
    server.Reply("113", "g|113|r|s|");
    server.Reply("112", "g|112|r|s|n|1|ann|0|5|0|0|0|700|0|");
    lobby.Reply(5, 0, {datakit::lobby::Str("welcome"), datakit::lobby::Str("TAG")});
    char const* lang = getenv("LANG");
    std::string savedLang = lang != nullptr ? lang : "";
    setenv("LANG", "en_US.UTF-8", 1);
    Main::ResetMenuItems();

    s_steps.clear();
    s_step = 0;
    s_stepTurn = 0;
    s_loginPageOrange = false;
    s_seen = Seen();
    auto const openOverlay = [] {
        s_steps.push_back([](int t) { return t >= 30 && GameMainMenu(); });
        s_steps.push_back(TapStep([] { return MainMenuEntry(kOverlayEntry); }, 3));
        s_steps.push_back(WaitStep([] { return CurrentLogin() != nullptr; }));
    };
    auto const atOverlayMenu = [] {
        s_steps.push_back(WaitStep([] {
            NuveloStateLogin* login = CurrentLogin();
            return (CurrentMenu() != nullptr && CurrentMenu()->GetView() == NuveloStateMenu::MENU_MAIN) ||
                   (login != nullptr && login->GetSubState() == NuveloStateLogin::ONLINE_MESSAGE);
        }));
    };
    openOverlay();
    s_steps.push_back([](int t) {
        if (t < 5) return false;
        Px button = Read(300, 300);
        s_loginPageOrange = button.r > button.b + 60;
        Shot("loop_login");
        return true;
    });
    AddTyping(259, "looper");
    AddTyping(260, "looppass");
    // Remembered, so that the next opening and the game's online pages sign in with it.
    s_steps.push_back(TapStep([] { return LoginItem(261); }, 8));
    s_steps.push_back(TapStep([] { return LoginItem(256); }, 8));
    atOverlayMenu();
    s_steps.push_back([](int t) {
        if (CurrentMenu() == nullptr) return true;   // the checks below fail
        if (t < 5) return false;
        s_seen.avatar = CountPixels(20, 30, 97, 97, [](Px const& p) {
            return std::abs(p.r - 0x30) < 12 && std::abs(p.g - 0xD0) < 12 && std::abs(p.b - 0xC0) < 12;
        });
        for (int i = 0; i < 5; ++i) {
            s_seen.stars[i] = CountPixels(136 + 21 * i, 60, 20, 20, [](Px const& p) {
                return p.r > 180 && p.g > 140 && p.b < 90;
            });
        }
        Shot("loop_overlay_menu");
        return true;
    });
    s_steps.push_back(TapStep([] { return MenuItem(0); }, 3));
    s_steps.push_back([](int t) {
        if (!GameMainMenu()) return false;
        if (t < 20) return false;
        s_seen.gameMenuState = true;
        s_seen.gameMenuLit = CountPixels(0, 0, 480, 320, [](Px const& p) { return p.Sum() > 150; });
        Shot("loop_game_menu");
        return true;
    });
    openOverlay();
    atOverlayMenu();
    s_steps.push_back(TapStep([] { return MenuItem(NuveloStateMenu::kItemLeaderboard); }, 3));
    s_steps.push_back([](int t) {
        Main* game = GetGame();
        if (GetNuveloInstance() != nullptr || game == nullptr) return false;
        std::vector<int>& screens = s_seen.screensAfterBoard;
        if (screens.empty() || screens.back() != game->m_guiScreen) screens.push_back(game->m_guiScreen);
        static int atBoard = 0;
        if (t == 0) atBoard = 0;
        if (game->m_state != GS_MENUS || game->m_guiScreen != SCREEN_LEADERBOARD) return false;
        if (++atBoard < 60) return false;
        auto const written = [](int y) {
            return CountPixels(10, y, 460, 20, [](Px const& p) { return std::max(p.r, std::max(p.g, p.b)) > 150; });
        };
        s_seen.boardFirstRow = written(70);
        s_seen.boardSecondRow = written(92);
        Shot("loop_leaderboard");
        return true;
    });

    double const cpuAtStart = CpuSeconds();
    LoopRun loop;
    loop.turns = 6000;
    loop.beforePoll = [](int turn) {
        Main* game = GetGame();
        if (game == nullptr) return;
        if (game->m_state == GS_TITLE) {
            int t = turn % 20 - 5;   // a tap on the title page leads to the menus
            if (t == 0) PushMouseButton(true, 240, 160);
            if (t == 3) PushMouseButton(false, 240, 160);
            return;
        }
        if (s_step < s_steps.size() && s_steps[s_step](s_stepTurn++)) {
            ++s_step;
            s_stepTurn = 0;
        }
        usleep(1000);   // the servers answer in real time
        if (s_step == s_steps.size()) PushQuit();
    };
    RunLoop(loop);
    double const cpu = CpuSeconds() - cpuAtStart;
    printf("scenario CPU time: %.1f s\n", cpu);
    if (lang != nullptr) {
        setenv("LANG", savedLang.c_str(), 1);
    } else {
        unsetenv("LANG");
    }
    EXPECT_TRUE(s_loginPageOrange) << "the Login page's log-in button";
    EXPECT_EQ(s_step, s_steps.size()) << "stopped at step " << s_step;

    // The overlay's menu: the served avatar fills its box; three of five stars are lit.
    EXPECT_GT(s_seen.avatar, 80 * 80) << "the served avatar";
    for (int i = 0; i < 5; ++i) {
        if (i < 3) {
            EXPECT_GT(s_seen.stars[i], 40) << "star " << i << " lit";
        } else {
            EXPECT_LT(s_seen.stars[i], 10) << "star " << i << " dark";
        }
    }
    // Back: the game's main menu, drawn.
    EXPECT_TRUE(s_seen.gameMenuState);
    EXPECT_GT(s_seen.gameMenuLit, 480 * 320 / 20) << "the game's main menu is drawn";
    // The leaderboard: through the login status page, with the served row written.
    std::vector<int> road;
    for (int screen : s_seen.screensAfterBoard) {
        if (screen == SCREEN_LOGIN_STATUS || screen == SCREEN_LEADERBOARD) road.push_back(screen);
    }
    EXPECT_EQ(road, (std::vector<int>{SCREEN_LOGIN_STATUS, SCREEN_LEADERBOARD}));
    EXPECT_GT(s_seen.boardFirstRow, s_seen.boardSecondRow + 30) << "the leaderboard's row";

    // The requests: the typed login first; after the two overlay logins (the second without
    // the avatar), the game's login with the remembered one, the lobby, the player's place
    // and the rows.
    std::vector<int> ids;
    ServedRequest request;
    while (server.Next(request, 300)) {
        int fid = request.fields.size() > 1 ? atoi(request.fields[1].c_str()) : -1;
        if (fid == 15) {
            EXPECT_NE(request.text.find("|u|looper|p|looppass|"), std::string::npos) << request.text;
        }
        if (fid != 16 && fid != 1) ids.push_back(fid);
    }
    std::vector<int> const chain = {15, 99, 73, 74, 86, 81};
    std::vector<int> expected = chain;
    for (int fid : {101, 88, 17}) expected.push_back(fid);
    expected.insert(expected.end(), chain.begin(), chain.end());
    for (int fid : {88, 17, 15, 107, 113, 112}) expected.push_back(fid);
    EXPECT_EQ(ids, expected);
    Main::ResetMenuItems();
    // The loop ended on the game's menus, which leave the colour array on; the overlay's
    // frames draw without it (the game's overlay state turns it off), as the cases after this
    // one in the same context expect.
    glDisableClientState(GL_COLOR_ARRAY);
}
