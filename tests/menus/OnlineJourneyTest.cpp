// The online front end in the real loop on the sample data set, against the test web
// services and lobby servers: a player goes from the main menu through Multiplayer and
// Online, types the login on the on-screen keyboard, is logged in, opens the leaderboard,
// creates a match whose lobby is readied and launched, and joins the game server the lobby
// hands over (a second game in a process of its own, hosting the match), plays until the
// lobby server ends the lobby and sends the player's score to the web services; and the ways
// the services fail on the way.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "Online/SkarnSereverConfig.h"
#include "engine/GLTrect.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/net/CLeaderboard.h"
#include "game/net/CSkarnet.h"
#include "game/net/MPOnline.h"
#include "game/net/NetworkGame.h"
#include "platform/GameState.h"
#include "platform/System.h"
#include "platform/pdl/PDL.h"
#include "tests/support/GameProcess.h"
#include "tests/support/LobbyServerFixture.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/NoBlockingCalls.h"
#include "tests/support/PresentedFrame.h"
#include "tests/support/SampleDataRun.h"
#include "tests/support/TextContrast.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/OnlineConfig.h"

namespace {

using datakit::lobby::Int;
using datakit::lobby::LobbyListFields;
using datakit::lobby::MemberListFields;
using datakit::lobby::Short;
using datakit::lobby::Str;

// A scripted visit: each step waits (at most `turns` loop turns) until its condition holds,
// then taps (x, y) when it has a tap and runs its check once the tap is released.
struct Step {
    std::string name;
    std::function<bool(Main&)> ready;
    std::function<void(Main&, int& x, int& y)> tap;   // null: no tap
    std::function<void(Main&)> check;
    int turns = 600;
    std::function<void(Main&)> whileHeld;   // runs while the tap's finger is still down
};

struct Script {
    std::vector<Step> steps;
    size_t at = 0;
    int turn = 0;
    int waited = 0;
    int x = -1, y = -1;
    bool timedOut = false;
    std::string where;   // what the game showed when a step ran out of turns
    std::function<void()> eachTurn;   // runs before every turn (the second game's frame)
    bool done() const { return at >= steps.size(); }
};

Script* s_script = nullptr;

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

int CurrentEntryArea(Main& g, int text) {
    for (int i = 0; i < g.m_menuItemCount; ++i) {
        if ((Main::MENU_ITEMS[g.m_currentMenu][i] & Main::MENU_TEXT_MASK) == text) return g.m_firstRowArea + i;
    }
    return -1;
}

void AreaCentre(Main& g, int area, int& x, int& y) {
    GUILevel* layout = g.GetGuiLevel(g.m_guiScreen);
    ASSERT_NE(layout, nullptr);
    ASSERT_GE(area, 0);
    x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
    y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
}

bool Settled(Main& g, int menu) {
    return g.m_state == GS_MENUS && g.m_currentMenu == menu && !g.m_listFading && g.m_pressedArea < 0 &&
           g.m_menu->GetPopupState() == Menu::POPUP_CLOSED;
}

// The lobby list settled with one lobby shown, its answer no longer awaited.
bool OneLobbyListed(Main& g) {
    return Settled(g, MENU_ID_SERVER_LIST) && g.ServerListRowCount(true) == 1 &&
           !CSkarnet::Instance()->IsInState(CSkarnet::ONLINE_WAITING);
}

// A tap on the entry with this text once the page `menu` is up and settled.
Step Entry(std::string name, int menu, int text, std::function<void(Main&)> check = nullptr) {
    return {name, [menu](Main& g) { return Settled(g, menu); },
            [text](Main& g, int& x, int& y) { AreaCentre(g, CurrentEntryArea(g, text), x, y); }, check, 600, nullptr};
}

Step Area(std::string name, int menu, int area, std::function<void(Main&)> check = nullptr) {
    return {name, [menu](Main& g) { return Settled(g, menu); },
            [area](Main& g, int& x, int& y) { AreaCentre(g, area, x, y); }, check, 600, nullptr};
}

Step Until(std::string name, std::function<bool(Main&)> ready, std::function<void(Main&)> check = nullptr,
           int turns = 600) {
    return {name, ready, nullptr, check, turns, nullptr};
}

// The centre of key k of the sample keyboard (frame rectangles moved down by the plate).
void KeyCentre(Main& game, int key, int& x, int& y) {
    Sprite* keyboard = game.m_sprites[9];
    ASSERT_NE(keyboard, nullptr);
    GLTrect plate, r;
    keyboard->GetFrameRect(plate, 0, 0, 0, 0, 0, 0);
    keyboard->GetFrameRect(r, key, 0, 0, 0, 0, 0);
    x = (r.x0 + r.x1) / 2;
    y = (r.y0 + r.y1) / 2 + plate.Height() - 1;
}

Step Key(std::string name, int key) {
    return {name, [](Main& g) { return g.m_keyboardField != 0; },
            [key](Main& g, int& x, int& y) { KeyCentre(g, key, x, y); }, nullptr, 600, nullptr};
}

// "BOB" on the keyboard: it opens with shift on.
const int kKeyB = 24, kKeyO = 9, kKeyDone = 32;
void TypeBob(std::vector<Step>& steps) {
    steps.push_back(Key("b", kKeyB));
    steps.push_back(Key("o", kKeyO));
    steps.push_back(Key("b", kKeyB));
    steps.push_back(Key("done", kKeyDone));
}

// The summed colour of a rectangle of the presented frame.
long RegionSum(int x0, int y0, int w, int h) {
    long sum = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) sum += Read(x, y).Sum();
    }
    return sum;
}

// How many pixels of a rectangle are bright (text, a frame's light edge).
int BrightIn(int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h; ++y) {
        for (int x = x0; x < x0 + w; ++x) n += Read(x, y).Sum() > 450 ? 1 : 0;
    }
    return n;
}

// The multiplayer pages' wait panel: its message in the popup's box, the cancel button.
void ExpectWaitPanel() {
    EXPECT_GT(BrightIn(110, 90, 260, 120), 30) << "the wait message";
    EXPECT_EQ(BrightIn(120, 95, 240, 40), 0) << "the page's entries hidden under the panel";
    EXPECT_GT(BrightIn(20, 272, 120, 38), 30) << "the cancel button";
}

long s_keyLook = 0;        // the B key as drawn before it is pressed
long s_passwordLook = 0;   // the password box while its last character shows

int StatusMessage() {
    return Main::MENU_ITEMS[MENU_ID_LOGIN_STATUS][0] & Main::MENU_TEXT_MASK;
}

class OnlineJourneyTest : public SampleDataRun {
protected:
    void SetUp() override {
        SampleDataRun::SetUp();
        ASSERT_GT(web.Port(), 0);
        ASSERT_GT(lobby.Port(), 0);
        web.Clear();
        lobby.Clear();
        // The configuration names the test servers.
        std::string const oconf = m_dir.path() + "oconf.bar";
        unlink(oconf.c_str());
        ASSERT_TRUE(datakit::WriteFile(
            oconf, datakit::OconfFile({{"Kwi", "1207"},
                                       {"GameVer", "1.0.3"},
                                       {"ConfigHost", "127.0.0.1:" + std::to_string(web.Port())},
                                       {"SkarnMPURL", "socket://127.0.0.1:" + std::to_string(lobby.Port())},
                                       {"GAME_PARAM_COUNT", "1"},
                                       {"GAME_PARAM_TYPE", "1"}})));
        setenv("LANG", "en_US.UTF-8", 1);
        MP_SetOnlineLookup([](const char*, int) { return true; });
        SkarnSereverConfig::ResetConfiguration();
    }
    void TearDown() override {
        MP_SetOnlineLookup(nullptr);
        MP_ResetOnlineCheck();
        // The configuration loaded from the test server names it: not for the next test.
        SkarnSereverConfig::ResetConfiguration();
        SampleDataRun::TearDown();
    }

    std::string ServiceURL() const { return "http://127.0.0.1:" + std::to_string(web.Port()) + "/ope/skarn.php"; }
    void ScriptConfig() {
        web.Reply("1", datakit::ServerConfigReply({{"SkarnURL", ServiceURL()}, {"type", "1"}, {"SKNPHPVerNo", "3"}}));
    }
    void ScriptLogin() {
        web.Reply("15", "f|15|r|s|u|U42|t|5|un|42|n|BOB");
        web.Reply("107", "f|107|r|s|127.0.0.1:" + std::to_string(lobby.Port()));
        lobby.Reply(5, 0, {Str("welcome"), Str("TAG")});
    }

    // From the title through the main menu's Multiplayer and the entry page's Online to the
    // login page, the login typed on the keyboard, to the status page's "logged in".
    void ToLoggedIn(std::vector<Step>& steps) {
        Step multiplayer = Entry("Multiplayer", MENU_ID_MAIN, 16);
        multiplayer.ready = [](Main& g) { return g.m_guiScreen == SCREEN_MAIN_MENU && Settled(g, g.m_currentMenu); };
        steps.push_back(multiplayer);
        steps.push_back(Entry("Online", MENU_ID_MP_ENTRY, 78));
        steps.push_back(Area("the name field", MENU_ID_ONLINE_LOGIN, 4));
        steps.push_back(Until("the keyboard drawn", [](Main& g) { return g.m_keyboardField != 0; }, [](Main& g) {
            // a key's cap is lighter than the plate around it
            int x, y;
            KeyCentre(g, kKeyB, x, y);
            EXPECT_GT(Read(x, y - 8).Sum(), 0);
            EXPECT_GT(Read(x, y).DiffFrom(Read(x, 4)), 8) << "the key drawn over the page";
            s_keyLook = RegionSum(x - 16, y - 14, 32, 28);
        }));
        TypeBob(steps);
        steps[steps.size() - 4].whileHeld = [](Main& g) {
            int x, y;
            KeyCentre(g, kKeyB, x, y);
            EXPECT_NE(RegionSum(x - 16, y - 14, 32, 28), s_keyLook) << "the pressed key's look";
        };
        steps.push_back(Area("the password field", MENU_ID_ONLINE_LOGIN, 5));
        TypeBob(steps);
        // the last character typed shows for a second, then a star
        steps[steps.size() - 2].check = [](Main& g) {
            ASSERT_LE(System::CurrentTimeMillis() - g.m_lastKeyTime, 1000);
            s_passwordLook = RegionSum(220, 94, 200, 36);
        };
        // (the frame read is the one drawn in the turn before)
        steps.insert(steps.end() - 1, Until("a second later", [](Main& g) {
            return System::CurrentTimeMillis() - g.m_lastKeyTime > 1200;
        }, [](Main&) { EXPECT_NE(RegionSum(220, 94, 200, 36), s_passwordLook) << "the last character hidden"; }));
        steps.push_back(Area("log in", MENU_ID_ONLINE_LOGIN, 6, [](Main&) {
            EXPECT_STREQ(CSkarnet::Instance()->m_userName, "BOB");
            EXPECT_STREQ(CSkarnet::Instance()->m_password, "BOB");
        }));
        steps.push_back(Until("\"You are logged in\"",
                              [](Main& g) { return g.m_currentMenu == MENU_ID_LOGIN_STATUS && StatusMessage() == 151; },
                              [](Main&) { EXPECT_TRUE(CSkarnet::Instance()->IsOnline()); }, 3000));
    }

    // To the login page with the login already in the fields, and its log-in touch.
    void ToLogIn(std::vector<Step>& steps) {
        Step multiplayer = Entry("Multiplayer", MENU_ID_MAIN, 16);
        multiplayer.ready = [](Main& g) { return g.m_guiScreen == SCREEN_MAIN_MENU && Settled(g, g.m_currentMenu); };
        steps.push_back(multiplayer);
        steps.push_back(Entry("Online", MENU_ID_MP_ENTRY, 78));
        steps.push_back(Until("the login page", [](Main& g) { return Settled(g, MENU_ID_ONLINE_LOGIN); }, [](Main&) {
            snprintf(CSkarnet::Instance()->m_userName, CSkarnet::kNameSize, "BOB");
            snprintf(CSkarnet::Instance()->m_password, CSkarnet::kNameSize, "BOB");
        }));
        steps.push_back(Area("log in", MENU_ID_ONLINE_LOGIN, 6));
    }

    void Run(Script& script, int turns) {
        s_script = &script;
        LoopRun loop;
        loop.turns = turns;
        loop.beforePoll = [](int t) {
            Main* game = GetGame();
            Script& s = *s_script;
            if (game == nullptr) return;
            if (s.eachTurn) s.eachTurn();
            if (game->m_state == GS_TITLE) {
                Tap(t % 20 - 5);
                return;
            }
            if (s.done() || s.timedOut) {
                PushQuit();
                return;
            }
            Step& step = s.steps[s.at];
            if (s.turn == 0) {
                bool const ready = step.ready(*game);
                if (!ready) {
                    if (++s.waited > step.turns) {
                        s.timedOut = true;
                        s.where = "menu " + std::to_string(game->m_currentMenu) + " screen " +
                                  std::to_string(game->m_guiScreen) + " state " + std::to_string(game->m_state) +
                                  " popup " + std::to_string(game->m_menu->GetPopupState()) + " pressed " +
                                  std::to_string(game->m_pressedArea) + " wait " +
                                  std::to_string(game->m_onlineWaitState);
                        if (CSkarnet* online = CSkarnet::Instance()) {
                            s.where += " online " + std::to_string(online->GetOnlineSubState()) + " result " +
                                       std::to_string(online->m_resultCode) + " own " +
                                       std::to_string(online->m_ownMember != nullptr ? online->m_ownMember->status : -1);
                        }
                    }
                    // The servers are other processes: give them the processor while waiting.
                    usleep(200);
                    return;
                }
                s.waited = 0;
                if (step.tap) step.tap(*game, s.x, s.y);
            }
            if (step.tap && s.turn == 0) PushMouseButton(true, s.x, s.y);
            if (step.tap && s.turn == 2 && step.whileHeld) {
                SCOPED_TRACE(step.name);
                step.whileHeld(*game);
            }
            if (step.tap && s.turn == 3) PushMouseButton(false, s.x, s.y);
            ++s.turn;
            if (s.turn < (step.tap ? 8 : 1)) return;
            SCOPED_TRACE(step.name);
            if (step.check) step.check(*game);
            s.turn = 0;
            ++s.at;
        };
        EXPECT_EQ(0, RunLoop(loop));
        EXPECT_TRUE(script.done()) << "stopped at step " << script.at << ": "
                                   << (script.done() ? "" : script.steps[script.at].name) << " (" << script.where << ")";
        s_script = nullptr;
    }

    WebServer& web = TestServer();
    LobbyServer& lobby = TestLobbyServer();
};

}  // namespace

namespace {

const int kLobbyId = 12;
const int kHostMap = 3;   // level 17: the sample map with a world

// The second game's verbs beyond the harness's: the online game server's side of a match.
std::string OnlineHost(std::string const& command) {
    Main* game = GetGame();
    NetworkGame* net = game != nullptr ? game->m_networkGame : nullptr;
    if (net == nullptr) return "no-game";
    if (command.rfind("onlinehost ", 0) == 0) {
        net->SetStationPort(static_cast<unsigned short>(std::stoi(command.substr(11))));
        net->m_isHost = true;
        net->m_isLocal = false;
        net->SetMap(kHostMap);
        net->SetType(2);
        net->SetScoreLimit(5);
        net->SetTimeLimit(0);
        net->SetMaxPlayers(6);
        game->m_levelId = kHostMap + 14;
        net->SetServerName(nullptr);
        net->Init();
        bool const ok = net->StartServer(false);
        net->AddPlayer(nullptr, nullptr);
        return ok ? "ok" : "failed";
    }
    return "unknown";
}

}  // namespace

TEST_F(OnlineJourneyTest, FromTheLoginToALaunchedLobbysMatchOnItsGameServer) {
    double const cpuAtStart = CpuSeconds();
    twoproc::GameMatch host;
    ASSERT_TRUE(host.Boot(1, getenv("CORVANE_TEST_DATA"), OnlineHost)) << host.Why();
    unsigned short const hostPort = twoproc::Harness::FreeUdpPort();
    ASSERT_EQ("ok", host.Run(0, "onlinehost " + std::to_string(hostPort)));

    ScriptConfig();
    ScriptLogin();
    Script script;
    script.eachTurn = [&host] { host.Step(1); };
    auto& steps = script.steps;
    ToLoggedIn(steps);
    // (each reply is scripted before the touch that makes its request)
    steps.push_back(Entry("continue", MENU_ID_LOGIN_STATUS, 59, [this](Main&) {
        // Nobody ranks around the player yet: the page asks for the top instead.
        web.Reply("113", "g|113|r|s|");
        web.Reply("112", "g|112|r|s|n|1|ann|0|5|0|0|0|700|0|2|BOB|0|3|0|0|0|500|0|");
    }));
    steps.push_back(Entry("leaderboard", MENU_ID_ONLINE_MENU, 160));
    steps.push_back(Until("the top rows", [](Main& g) {
        CLeaderboard* board = CSkarnet::Instance()->GetLeaderboard();
        return Settled(g, MENU_ID_LEADERBOARD) && CSkarnet::Instance()->IsInState(CSkarnet::ONLINE_RANKING_TOP) &&
               board->getLeaderboardSize() == 2;
    }, nullptr, 3000));
    steps.push_back(Until("drawn, the player's row in green", [](Main&) { return true; }, [](Main& g) {
        GUILevel* layout = g.GetGuiLevel(SCREEN_LEADERBOARD);
        int const top = layout->GetParamValue(5, GUILevel::PARAM_Y);
        int const height = layout->GetParamValue(5, GUILevel::PARAM_H);
        auto green = [](int y0, int y1) {
            int n = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = 10; x < 470; ++x) {
                    Px const p = Read(x, y);
                    if (p.g > 150 && p.r < 100 && p.b < 100) ++n;
                }
            }
            return n;
        };
        Shot("leaderboard");
        EXPECT_EQ(0, green(top, top + height)) << "ann's row";
        EXPECT_GT(green(top + height, top + 2 * height + 4), 20) << "the player's row";
    }));
    steps.push_back(Entry("back", MENU_ID_LEADERBOARD, 168));
    steps.push_back(Entry("create", MENU_ID_ONLINE_MENU, 54));
    steps.push_back(Area("the map's continue", MENU_ID_MAP_SELECT, 5, [this](Main&) {
        lobby.Reply(11, 0, {Int(kLobbyId)});
        lobby.Reply(36, 0);
        lobby.Reply(39, 0);
        lobby.Reply(42, 0);
    }));
    steps.push_back(Area("create", MENU_ID_MP_CREATE, 15, [](Main& g) {
        // The wait began: 1 waits for the members, 3 for the game server. The replies are
        // scripted already, so a slow turn may find the launch answered; the panel stays up.
        EXPECT_TRUE(g.m_onlineWaitState == 1 || g.m_onlineWaitState == 3) << g.m_onlineWaitState;
        Shot("lobby_wait");
        ExpectWaitPanel();
    }));
    steps.push_back(Until("the lobby made, readied and launched", [](Main& g) {
        return g.m_onlineWaitState == 3 && CSkarnet::Instance()->IsInState(CSkarnet::ONLINE_MATCH_LAUNCHED);
    }, [this, hostPort](Main& g) {
        EXPECT_EQ(kLobbyId, CSkarnet::Instance()->m_currentLobbyId);
        // This game's own port for the match: never the game's own 8376 in a test.
        g.m_networkGame->SetStationPort(twoproc::Harness::FreeUdpPort());
        lobby.Push(44, {});
        lobby.Push(50, {Str("127.0.0.1"), Short(hostPort - 1), Short(hostPort), Int(kLobbyId)});
    }, 3000));
    steps.push_back(Until("connected to the game server", [](Main& g) {
        return g.m_networkGame->m_connected && Settled(g, MENU_ID_FACTION);
    }, [this](Main& g) {
        EXPECT_STREQ(CSkarnet::Instance()->m_gameServerAddress, "127.0.0.1");
        EXPECT_FALSE(g.m_networkGame->m_isLocal);
        EXPECT_EQ(g.m_guiScreen, SCREEN_FACTION_OTHER_MAP) << "the game server's map";
        // bob (state 4) is offline and not listed: the first row drawn is ann's
        web.Reply("61", "f|61|r|s|x|2|y|8^bob^fr^7^0^4^^0^fr^^|9^ann^de^4.5,1,2^10^2^game^3^deu^k^t");
    }, 3000));
    steps.push_back(Entry("the friends list", MENU_ID_FACTION, 156));
    steps.push_back({"invite the first friend shown",
                     [](Main& g) {
                         return Settled(g, MENU_ID_FRIENDS_LIST) && g.GetMPFriendsListCount() == 1 &&
                                !CSkarnet::Instance()->IsInState(CSkarnet::ONLINE_WAITING);
                     },
                     [](Main& g, int& x, int& y) { AreaCentre(g, 5, x, y); },
                     [](Main& g) {
                         EXPECT_STREQ(g.m_nvlFriendName, "ann");
                         EXPECT_EQ(g.m_currentMenu, MENU_ID_FACTION);
                     },
                     600, nullptr});
    steps.push_back(Entry("the faction's continue", MENU_ID_FACTION, 57));
    steps.push_back(Entry("the skin's continue", MENU_ID_SKIN_SELECT, 59, [&host](Main& g) {
        EXPECT_TRUE(g.m_networkGame->m_localReady);
        EXPECT_EQ(2, g.m_multiplayerMode) << "a client of the game server";
        host.Run(0, "ready");
    }));
    auto loaded = [](int state) { return state == GS_LEVEL_READY || state == GS_PLAY; };
    steps.push_back(Until("the level loads on both", [&host, loaded](Main& g) {
        return loaded(g.m_state) && loaded(host.Field(0, "state"));
    }, [](Main& g) { EXPECT_EQ(g.m_levelId, kHostMap + 14); }, 6000));
    steps.push_back({"into play",
                     [](Main& g) { return g.m_state == GS_LEVEL_READY || g.m_state == GS_PLAY; },
                     [](Main&, int& x, int& y) { x = 240, y = 160; },
                     nullptr, 600, nullptr});
    steps.push_back(Until("playing", [](Main& g) { return g.m_state == GS_PLAY; }, [this](Main&) {
        // The match's end: the lobby server ends the lobby.
        web.Reply("101", "g|101|r|s|");
        lobby.Push(80, {});
    }, 3000));
    steps.push_back(Until("the lobby's end leaves the game server", [](Main& g) {
        return !g.m_networkGame->m_connected;
    }, nullptr, 3000));
    steps.push_back(Until("the score accepted", [](Main&) {
        return CSkarnet::Instance()->GetLeaderboard()->uploadResult == 1;
    }, nullptr, 3000));
    Run(script, 30000);
    if (HasFailure()) {
        LobbyRequest request;
        while (lobby.Next(request, 100)) printf("lobby request %d\n", request.id);
    }
    // The player's score went to the web services as the match ended.
    ServedRequest request;
    std::string upload;
    while (upload.empty() && web.Next(request, 2000)) {
        if (request.fields.size() > 1 && request.fields[1] == "101") upload = request.text;
    }
    EXPECT_NE(upload.find("|u|U42|mp|1|kill|"), std::string::npos) << "the score upload: " << upload;
    host.harness().Stop();
    double const cpu = CpuSeconds() - cpuAtStart;
    printf("scenario CPU time, both games: %.1f s\n", cpu);
}

TEST_F(OnlineJourneyTest, JoiningALobbyFromTheServerListWaitsForItsGameServer) {
    twoproc::GameMatch host;
    ASSERT_TRUE(host.Boot(1, getenv("CORVANE_TEST_DATA"), OnlineHost)) << host.Why();
    unsigned short const hostPort = twoproc::Harness::FreeUdpPort();
    ASSERT_EQ("ok", host.Run(0, "onlinehost " + std::to_string(hostPort)));

    ScriptConfig();
    ScriptLogin();
    Script script;
    script.eachTurn = [&host] { host.Step(1); };
    auto& steps = script.steps;
    ToLoggedIn(steps);
    steps.push_back(Entry("continue", MENU_ID_LOGIN_STATUS, 59, [this](Main&) {
        // a full lobby (hidden) before ann's
        lobby.Reply(96, 0, LobbyListFields({{6, "cid|1", "x", 1, 0, 0, 0, 2, 0, "300|10|0|2|0|15|0|1|0"},
                                            {kLobbyId, "ann", "x", 1, 0, 0, 0, 1, 0, "0|10|2|6|10|17|1|1|1"}},
                                           true));
    }));
    steps.push_back(Entry("join", MENU_ID_ONLINE_MENU, 55));
    steps.push_back({"the lobby's join button",
                     OneLobbyListed,
                     [this](Main& g, int& x, int& y) {
                         // the one row drawn: the lobby's name and its join button
                         Shot("server_list");
                         GUILevel* layout = g.GetGuiLevel(SCREEN_SERVER_LIST);
                         int lit = 0;
                         for (int px = layout->GetParamValue(7, GUILevel::PARAM_X); px < 200; ++px) {
                             for (int py = 82; py < 102; ++py) lit += Read(px, py).Sum() > 450 ? 1 : 0;
                         }
                         EXPECT_GT(lit, 20) << "the lobby's name";
                         lobby.Reply(15, 0, MemberListFields({{"ann", "A", 3, "10"}, {"BOB", "TAG", 2, "0"}}));
                         AreaCentre(g, 12, x, y);
                     },
                     [](Main& g) {
                         EXPECT_EQ(3, g.m_onlineWaitState);
                         EXPECT_EQ(kLobbyId, (*CSkarnet::Instance()->m_currentLobby)->id);
                     },
                     600, nullptr});
    steps.push_back(Until("in the lobby", [](Main&) {
        return CSkarnet::Instance()->IsInState(CSkarnet::ONLINE_LOBBY_MEMBERS);
    }, [this, hostPort](Main& g) {
        EXPECT_EQ(kLobbyId, CSkarnet::Instance()->m_currentLobbyId);
        ExpectWaitPanel();
        g.m_networkGame->SetStationPort(twoproc::Harness::FreeUdpPort());
        // ann launches: the lobby server hands the game server over
        lobby.Push(44, {});
        lobby.Push(50, {Str("127.0.0.1"), Short(hostPort - 1), Short(hostPort), Int(kLobbyId)});
    }, 3000));
    steps.push_back(Until("connected to the game server", [](Main& g) {
        return g.m_networkGame->m_connected && Settled(g, MENU_ID_FACTION);
    }, [](Main& g) {
        EXPECT_EQ(0, g.m_onlineWaitState);
        EXPECT_TRUE(Main::MENU_ITEMS[MENU_ID_FACTION][4] & Main::MENU_HIDDEN) << "friends are the creator's";
    }, 3000));
    Run(script, 20000);
    host.harness().Stop();
}

// ---- the overlay's requests to go online

TEST_F(OnlineJourneyTest, TheOverlaysAutoStartOpensItsPageRightAfterTheLogin) {
    struct Case {
        int type;
        std::vector<int> menus;   // the stack's top after the login
    } const cases[] = {{2, {MENU_ID_ONLINE_MENU, MENU_ID_SERVER_LIST}},
                       {4, {MENU_ID_ONLINE_MENU, MENU_ID_LEADERBOARD}},
                       {1, {MENU_ID_ONLINE_MENU, MENU_ID_MAP_SELECT}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        web.Clear();
        lobby.Clear();
        MP_ResetOnlineCheck();
        ScriptConfig();
        ScriptLogin();
        // joining a friend: the friend's lobby is in the list the server list asks for
        lobby.Reply(96, 0, LobbyListFields({{6, "cid|1", "x", 1, 0, 0, 0, 1, 0, "300|10|0|4|2|1|0|1|0"},
                                            {7, "ann|1", "x", 1, 0, 0, 0, 2, 0, "600|20|1|8|1|3|1|0|1"}},
                                           true));
        Script script;
        auto& steps = script.steps;
        ToLogIn(steps);
        steps.pop_back();   // the login page sends the login by itself for the overlay
        steps.back().check = [c](Main& g) {
            snprintf(CSkarnet::Instance()->m_userName, CSkarnet::kNameSize, "BOB");
            snprintf(CSkarnet::Instance()->m_password, CSkarnet::kNameSize, "BOB");
            g.m_nvlOnlineGameState = 2;
            g.m_autoStartGameType = c.type;
            snprintf(g.m_nvlFriendName, sizeof(g.m_nvlFriendName), "ann");
        };
        steps.push_back(Until("its page", [c](Main& g) {
            int const depth = g.m_menu->GetDepth();
            return depth >= 2 && g.m_menu->m_menuIds[depth - 2] == c.menus[0] &&
                   g.m_menu->m_menuIds[depth - 1] == c.menus[1] &&
                   (c.type != 2 || g.m_onlineWaitState == 3);
        }, [c](Main& g) {
            // Hosting with a friend invites the friend next: the request asks the friend's state.
            EXPECT_EQ(g.m_nvlOnlineGameState, c.type == 1 ? int(Main::NVL_INVITE_STATE) : int(Main::NVL_IDLE));
            if (c.type == 2) {
                ASSERT_NE(CSkarnet::Instance()->m_currentLobby, CSkarnet::Instance()->m_lobbyList.end());
                EXPECT_EQ((*CSkarnet::Instance()->m_currentLobby)->id, 7) << "the friend's lobby, joined";
            }
        }, 3000));
        Run(script, 6000);
        if (c.type == 2) {
            LobbyRequest request;
            bool joined = false;
            while (!joined && lobby.Next(request, 2000)) joined = request.id == 15;
            ASSERT_TRUE(joined);
            EXPECT_EQ(request.fields["lobby"], "7");
            EXPECT_EQ(request.fields["user_param"], std::string("0") + std::string(19, '\0'));
        }
    }
}

// ---- the services down

TEST_F(OnlineJourneyTest, RefusedConfigurationFailsTheLoginAndBackReturnsToTheLoginPage) {
    web.Reply("1", "f|1|r|e|5");
    Script script;
    auto& steps = script.steps;
    ToLogIn(steps);
    steps.push_back(Until("the status says the service failed",
                          [](Main& g) { return Settled(g, MENU_ID_LOGIN_STATUS) && StatusMessage() == 150; }));
    steps.push_back(Entry("back", MENU_ID_LOGIN_STATUS, 168));
    steps.push_back(Until("the login page again", [](Main& g) { return Settled(g, MENU_ID_ONLINE_LOGIN); },
                          [](Main&) { EXPECT_FALSE(CSkarnet::Instance()->IsOnline()); }));
    Run(script, 6000);
}

// The configuration request fails (an error answer, no answer until its time-out, a dropped
// connection): the login says the service cannot be reached; back, and the second login
// fetches the configuration again, waits for it and logs in.
TEST_F(OnlineJourneyTest, AFailedConfigurationThenTheSecondLoginLogsIn) {
    struct Case {
        char const* name;
        std::function<void(WebServer&)> fail;
        int turns;   // for the failure's message: the time-out is 18 s of the loop's clock
    } const cases[] = {
        {"an error answer", [](WebServer& w) { w.Reply("1", "f|1|r|e|5"); }, 600},
        {"no answer", [](WebServer& w) { w.Silent("1"); }, 2000},
        {"a dropped connection", [](WebServer& w) { w.Drop("1"); }, 600},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        web.Clear();
        lobby.Clear();
        SkarnSereverConfig::ResetConfiguration();
        MP_ResetOnlineCheck();
        for (int i = 0; i < 2; ++i) c.fail(web);   // the request made on the way in, and the login's
        Script script;
        auto& steps = script.steps;
        ToLogIn(steps);
        steps.push_back(Until("the status says the service cannot be reached",
                              [](Main& g) { return Settled(g, MENU_ID_LOGIN_STATUS) && StatusMessage() == 150; },
                              [this](Main&) {
                                  web.Clear();
                                  ScriptConfig();
                                  ScriptLogin();
                              },
                              c.turns));
        steps.push_back(Entry("back", MENU_ID_LOGIN_STATUS, 168));
        steps.push_back(Area("log in again", MENU_ID_ONLINE_LOGIN, 6));
        steps.push_back(Until("\"You are logged in\"",
                              [](Main& g) { return Settled(g, MENU_ID_LOGIN_STATUS) && StatusMessage() == 151; },
                              [](Main&) { EXPECT_TRUE(CSkarnet::Instance()->IsOnline()); }, 1200));
        Run(script, 8000);
    }
}

// Logging out while the lobby server drops the connection instead of answering the leave:
// the error the last session's lobby reports is not the next login's.
TEST_F(OnlineJourneyTest, LogOutThenLogInAgain) {
    ScriptConfig();
    ScriptLogin();
    Script script;
    auto& steps = script.steps;
    ToLogIn(steps);
    steps.push_back(Until("\"You are logged in\"",
                          [](Main& g) { return Settled(g, MENU_ID_LOGIN_STATUS) && StatusMessage() == 151; }));
    steps.push_back(Entry("continue", MENU_ID_LOGIN_STATUS, 59));
    steps.push_back(Until("the online menu", [](Main& g) { return Settled(g, MENU_ID_ONLINE_MENU); },
                          [this](Main&) { lobby.CloseOn(3); }));
    steps.push_back(Entry("log out", MENU_ID_ONLINE_MENU, 168));
    steps.push_back(Until("the last lobby's error reported", [](Main& g) {
        return Settled(g, MENU_ID_ONLINE_LOGIN) && CSkarnet::Instance()->m_resultCode != 0;
    }, [this](Main&) { ScriptLogin(); }, 1200));
    steps.push_back(Area("log in again", MENU_ID_ONLINE_LOGIN, 6));
    steps.push_back(Until("\"You are logged in\" again",
                          [](Main& g) { return Settled(g, MENU_ID_LOGIN_STATUS) && StatusMessage() == 151; },
                          [](Main&) { EXPECT_TRUE(CSkarnet::Instance()->IsOnline()); }, 1200));
    Run(script, 8000);
}

TEST_F(OnlineJourneyTest, TheLobbyServerClosingOnTheOnlineMenuShowsTheLostConnection) {
    ScriptConfig();
    web.Reply("15", "f|15|r|s|u|U42|t|5|un|42|n|BOB");
    web.Reply("107", "f|107|r|s|127.0.0.1:" + std::to_string(lobby.Port()));
    lobby.Reply(5, 0, {Str("welcome"), Str("TAG")});
    Script script;
    auto& steps = script.steps;
    ToLogIn(steps);
    steps.push_back(Until("\"You are logged in\"",
                          [](Main& g) { return Settled(g, MENU_ID_LOGIN_STATUS) && StatusMessage() == 151; }));
    steps.push_back(Entry("continue", MENU_ID_LOGIN_STATUS, 59));
    steps.push_back(Until("the online menu", [](Main& g) { return Settled(g, MENU_ID_ONLINE_MENU); },
                          [this](Main&) { lobby.CloseNow(); }));
    steps.push_back(Until("the lost connection's status over the login page",
                          [](Main& g) { return g.m_currentMenu == MENU_ID_STATUS_HOST_LOST; },
                          [](Main& g) {
                              EXPECT_EQ(g.m_menu->GetParentMenu(), MENU_ID_ONLINE_LOGIN);
                              EXPECT_EQ(g.m_networkGame->m_connectionType, 0);
                              EXPECT_EQ(CSkarnet::Instance()->m_resultCode, 0);
                          },
                          3000));
    // The back key acts as the status page's back button.
    steps.push_back(Until("the status page settled", [](Main& g) { return Settled(g, MENU_ID_STATUS_HOST_LOST); },
                          [](Main& g) { g.backKeyPressed(); }));
    steps.push_back(Until("the login page again", [](Main& g) { return Settled(g, MENU_ID_ONLINE_LOGIN); }, nullptr,
                          60));
    Run(script, 8000);
}

TEST_F(OnlineJourneyTest, ASilentServerNeverHoldsALoopTurn) {
    ScriptConfig();
    web.Silent("15");
    Script script;
    auto& steps = script.steps;
    ToLogIn(steps);
    // From the log-in tap on, the login connects and waits on the silent server for 400 turns:
    // no turn makes a call that can block.
    auto const tapLogIn = steps.back().tap;
    steps.back().tap = [tapLogIn](Main& g, int& x, int& y) {
        BlockingCalls::Take();
        tapLogIn(g, x, y);
    };
    for (int i = 0; i < 400; ++i) {
        steps.push_back(Until("waiting", [](Main& g) { return g.m_currentMenu == MENU_ID_LOGIN_STATUS; }));
    }
    steps.back().check = [](Main&) {
        EXPECT_EQ(StatusMessage(), 154) << "still logging in";
        EXPECT_TRUE(NoBlockingCalls()) << "while the server stayed silent";
    };
    Run(script, 6000);
}

// ---- a server going away mid-evening

// The player waits in a lobby (the wait panel over the server list) when the lobby server
// drops the connection: the lost connection's message comes at once, every turn goes on
// meanwhile, and its back entry leads to the menus.
TEST_F(OnlineJourneyTest, TheLobbyServerDroppingMidLobbyShowsTheMessageAndTheMenus) {
    ScriptConfig();
    ScriptLogin();
    Script script;
    auto& steps = script.steps;
    ToLoggedIn(steps);
    steps.push_back(Entry("continue", MENU_ID_LOGIN_STATUS, 59, [this](Main&) {
        lobby.Reply(96, 0, LobbyListFields({{kLobbyId, "ann", "x", 1, 0, 0, 0, 1, 0, "0|10|2|6|10|17|1|1|1"}}, true));
    }));
    steps.push_back(Entry("join", MENU_ID_ONLINE_MENU, 55));
    steps.push_back({"the lobby's join button",
                     OneLobbyListed,
                     [this](Main& g, int& x, int& y) {
                         lobby.Reply(15, 0, MemberListFields({{"ann", "A", 3, "10"}, {"BOB", "TAG", 2, "0"}}));
                         AreaCentre(g, 12, x, y);
                     },
                     nullptr, 600, nullptr});
    steps.push_back(Until("in the lobby", [](Main& g) {
        return g.m_onlineWaitState == 3 && CSkarnet::Instance()->IsInState(CSkarnet::ONLINE_LOBBY_MEMBERS);
    }, [this](Main&) {
        ExpectWaitPanel();
        BlockingCalls::Take();
        lobby.CloseNow();
    }, 3000));
    steps.push_back(Until("the lost connection's message",
                          [](Main& g) { return Settled(g, MENU_ID_STATUS_HOST_LOST); },
                          [](Main& g) {
                              Shot("lobby_dropped");
                              EXPECT_EQ(0, g.m_onlineWaitState) << "the wait panel gone";
                              EXPECT_GT(BrightIn(60, 60, 360, 160), 100) << "the message written";
                              EXPECT_TRUE(NoBlockingCalls()) << "after the lobby server dropped";
                          },
                          600));
    steps.push_back(Area("its back button", MENU_ID_STATUS_HOST_LOST, 2));
    steps.push_back(Until("the menus", [](Main& g) {
        return g.m_state == GS_MENUS && g.m_currentMenu != MENU_ID_STATUS_HOST_LOST && !g.m_listFading &&
               g.m_menu->GetPopupState() == Menu::POPUP_CLOSED;
    }, [](Main& g) {
        EXPECT_TRUE(g.m_currentMenu == MENU_ID_ONLINE_LOGIN || g.m_currentMenu == MENU_ID_MP_ENTRY)
            << "menu " << g.m_currentMenu;
        EXPECT_FALSE(CSkarnet::Instance()->IsOnline());
    }));
    Run(script, 12000);
}

// ---- every online page read against its backing

namespace {

// The page as it stands once ready, drawn twice in the same turn (with and without its
// letters): every line of text must read against what is drawn behind it (the titles at the
// top as large text), but for the labels of controls drawn as unavailable (`inactive`); and
// no line stands across the edge of one of the page's controls.
void LookAt(Main& g, std::string const& page, std::vector<contrast::Box> const& inactive = {}) {
    contrast::Picture const shown = contrast::DrawGame(g, true);
    contrast::Picture const bare = contrast::DrawGame(g, false);
    std::vector<contrast::Box> lines;
    contrast::ExpectEveryLineReadable(page, shown, bare, {{10, 0, 460, 40}}, inactive, &lines);
    contrast::ExpectNoLineAcross(page, lines, contrast::GameControls(g));
}

Step Look(std::string page, std::function<bool(Main&)> ready, std::vector<contrast::Box> inactive = {}) {
    return Until(page, ready, [page, inactive](Main& g) { LookAt(g, page, inactive); });
}

// The server list's refresh button, faded while the list waits for its answers (a touch on it
// does nothing then).
const contrast::Box kRefreshWaiting = {340, 272, 140, 48};

// The HUD's button that shows the match's score table over play.
const int kScoreTableButton = 33;
// The pulsing "touch the screen" prompt of the loading page.
const contrast::Box kPulsingPrompt = {100, 278, 280, 20};
// The HUD's blinking texts come and go over two seconds of game time.
const int kBlinkPeriod = 2000;
// The HUD's texts under the score table's veil: the weapon panel's rounds and the blinking
// "waiting for the match to start".
std::vector<contrast::Box> const kHudUnderTheTable = {{165, 0, 150, 40}, {100, 296, 280, 24}};

}  // namespace

// The online pages of an evening: the entry, the login with its keyboard, the status, the
// online menu, the leaderboard with its rows, the lobby list with a lobby, the wait panel in
// the lobby and the lost connection's message.
TEST_F(OnlineJourneyTest, EveryOnlinePageReadsAgainstItsBacking) {
    ScriptConfig();
    ScriptLogin();
    Script script;
    auto& steps = script.steps;
    Step multiplayer = Entry("Multiplayer", MENU_ID_MAIN, 16);
    multiplayer.ready = [](Main& g) { return g.m_guiScreen == SCREEN_MAIN_MENU && Settled(g, g.m_currentMenu); };
    steps.push_back(multiplayer);
    steps.push_back(Look("multiplayer", [](Main& g) { return Settled(g, MENU_ID_MP_ENTRY); }));
    steps.push_back(Entry("Online", MENU_ID_MP_ENTRY, 78));
    steps.push_back(Look("login", [](Main& g) { return Settled(g, MENU_ID_ONLINE_LOGIN); }));
    steps.push_back(Area("the name field", MENU_ID_ONLINE_LOGIN, 4));
    steps.push_back(Look("login keyboard", [](Main& g) { return g.m_keyboardField != 0; }));
    TypeBob(steps);
    steps.push_back(Area("the password field", MENU_ID_ONLINE_LOGIN, 5));
    TypeBob(steps);
    steps.push_back(Look("login typed", [](Main& g) { return Settled(g, MENU_ID_ONLINE_LOGIN); }));
    steps.push_back(Area("log in", MENU_ID_ONLINE_LOGIN, 6));
    steps.push_back(Look("login status: logged in", [](Main& g) {
        return Settled(g, MENU_ID_LOGIN_STATUS) && StatusMessage() == 151;
    }));
    steps.back().turns = 3000;
    steps.push_back(Entry("continue", MENU_ID_LOGIN_STATUS, 59, [this](Main&) {
        web.Reply("113", "g|113|r|s|");
        web.Reply("112", "g|112|r|s|n|1|ann|0|5|0|0|0|700|0|2|BOB|0|3|0|0|0|500|0|");
    }));
    steps.push_back(Look("online menu", [](Main& g) { return Settled(g, MENU_ID_ONLINE_MENU); }));
    steps.push_back(Entry("leaderboard", MENU_ID_ONLINE_MENU, 160));
    steps.push_back(Look("leaderboard", [](Main& g) {
        return Settled(g, MENU_ID_LEADERBOARD) && CSkarnet::Instance()->IsInState(CSkarnet::ONLINE_RANKING_TOP) &&
               CSkarnet::Instance()->GetLeaderboard()->getLeaderboardSize() == 2;
    }));
    steps.back().turns = 3000;
    steps.push_back(Entry("back", MENU_ID_LEADERBOARD, 168, [this](Main&) {
        lobby.Reply(96, 0, LobbyListFields({{kLobbyId, "ann", "x", 1, 0, 0, 0, 1, 0, "0|10|2|6|10|17|1|1|1"}}, true));
    }));
    steps.push_back(Entry("join", MENU_ID_ONLINE_MENU, 55));
    steps.push_back(Look("lobby list", OneLobbyListed, {kRefreshWaiting}));
    steps.back().turns = 3000;
    steps.push_back({"the lobby's join button", OneLobbyListed,
                     [this](Main& g, int& x, int& y) {
                         lobby.Reply(15, 0, MemberListFields({{"ann", "A", 3, "10"}, {"BOB", "TAG", 2, "0"}}));
                         AreaCentre(g, 12, x, y);
                     },
                     nullptr, 600, nullptr});
    steps.push_back(Look("lobby wait", [](Main& g) {
        return g.m_onlineWaitState == 3 && CSkarnet::Instance()->IsInState(CSkarnet::ONLINE_LOBBY_MEMBERS);
    }));
    steps.back().turns = 3000;
    steps.back().check = [this, look = steps.back().check](Main& g) {
        look(g);
        lobby.CloseNow();
    };
    steps.push_back(Look("lost connection", [](Main& g) { return Settled(g, MENU_ID_STATUS_HOST_LOST); }));
    steps.push_back(Area("its back button", MENU_ID_STATUS_HOST_LOST, 2));
    steps.push_back(Until("the menus", [](Main& g) {
        return g.m_state == GS_MENUS && g.m_currentMenu != MENU_ID_STATUS_HOST_LOST && !g.m_listFading;
    }));
    Run(script, 12000);
}

// The local-game pages of a LAN evening, by taps from the main menu: the local-game page, the
// server list searching the network, and the host's way through the map, the match settings,
// the side and the uniform into the match: its loading page, the HUD before the start, the
// score table over play and the match's end page.
TEST_F(OnlineJourneyTest, EveryLocalGamePageReadsAgainstItsBacking) {
    auto const netInfo = g_netInfoQuery;
    g_netInfoQuery = [](char const*, NETinfo*) { return PDL_NOERROR; };
    Script script;
    auto& steps = script.steps;
    Step multiplayer = Entry("Multiplayer", MENU_ID_MAIN, 16);
    multiplayer.ready = [](Main& g) { return g.m_guiScreen == SCREEN_MAIN_MENU && Settled(g, g.m_currentMenu); };
    steps.push_back(multiplayer);
    steps.push_back(Entry("Local game", MENU_ID_MP_ENTRY, 77));
    steps.push_back(Look("local game", [](Main& g) { return Settled(g, MENU_ID_MP_LOCAL); }));
    steps.back().check = [look = steps.back().check](Main& g) {
        look(g);
        // The match this game hosts takes a free port, never the game's own on the machine.
        if (g.m_networkGame != nullptr) g.m_networkGame->SetStationPort(twoproc::Harness::FreeUdpPort());
    };
    steps.push_back(Entry("Join", MENU_ID_MP_LOCAL, 55));
    steps.push_back(Look("server list, searching", [](Main& g) { return Settled(g, MENU_ID_SERVER_LIST); },
                         {kRefreshWaiting}));
    steps.push_back(Entry("back", MENU_ID_SERVER_LIST, 168));
    steps.push_back(Entry("Create", MENU_ID_MP_LOCAL, 54));
    steps.push_back(Look("map", [](Main& g) { return Settled(g, MENU_ID_MAP_SELECT); }));
    steps.push_back(Area("the map's continue", MENU_ID_MAP_SELECT, 5));
    // (the teams' auto-balance, drawn as unavailable in a deathmatch)
    steps.push_back(Look("match settings", [](Main& g) { return Settled(g, MENU_ID_MP_CREATE); },
                         {{100, 228, 250, 22}}));
    steps.push_back(Area("create", MENU_ID_MP_CREATE, 15));
    steps.push_back(Look("side", [](Main& g) { return Settled(g, MENU_ID_FACTION); }));
    steps.push_back(Entry("the side's continue", MENU_ID_FACTION, 57));
    steps.push_back(Look("uniform", [](Main& g) { return Settled(g, MENU_ID_SKIN_SELECT); }));
    // The match: the host alone in play with the score table up, then the match's end page.
    steps.push_back(Entry("the uniform's continue", MENU_ID_SKIN_SELECT, 59));
    steps.push_back(Look("match loaded", [](Main& g) { return g.m_state == GS_LEVEL_READY; }, {kPulsingPrompt}));
    steps.back().turns = 6000;
    steps.push_back({"into play", [](Main& g) { return g.m_state == GS_LEVEL_READY; },
                     [](Main&, int& x, int& y) { x = 240, y = 160; }, nullptr, 6000, nullptr});
    // The HUD before the match starts, its blinking "waiting for the match" at its fullest.
    steps.push_back(Until("the match waiting for its start", [](Main& g) { return g.m_state == GS_PLAY && g.m_guiScreen == SCREEN_HUD; },
                          [](Main& g) {
                              int const time = g.m_gameTime;
                              g.m_gameTime -= g.m_gameTime % kBlinkPeriod;
                              LookAt(g, "match waiting for its start");
                              g.m_gameTime = time;
                          }));
    steps.push_back({"the score table's button", [](Main& g) { return g.m_state == GS_PLAY && g.m_guiScreen == SCREEN_HUD; },
                     [](Main& g, int& x, int& y) { AreaCentre(g, kScoreTableButton, x, y); }, nullptr, 600, nullptr});
    steps.push_back(Look("score table in play", [](Main& g) { return g.m_state == GS_PLAY && g.m_menu->m_scoreboardShown; },
                         kHudUnderTheTable));
    steps.push_back(Until("the match ends", [](Main& g) { return g.m_state == GS_PLAY; },
                          [](Main& g) { g.SetMPEndMenu(true); }));
    steps.push_back(Look("match end", [](Main& g) { return Settled(g, MENU_ID_MATCH_END) || (g.m_state == GS_PAUSE && g.m_currentMenu == MENU_ID_MATCH_END && !g.m_listFading); }));
    // The page as a client whose host has left meets it: no match to show, the host's going
    // told over it.
    steps.push_back(Until("match end, the host gone", [](Main&) { return true; }, [](Main& g) {
        NetworkGame& net = *g.m_networkGame;
        bool const host = net.m_isHost, connected = net.m_connected, lost = net.m_connectionLost;
        net.m_isHost = false;
        net.m_connected = false;
        net.m_connectionLost = true;
        LookAt(g, "match end, the host gone");
        net.m_isHost = host;
        net.m_connected = connected;
        net.m_connectionLost = lost;
    }));
    Run(script, 12000);
    g_netInfoQuery = netInfo;
}
