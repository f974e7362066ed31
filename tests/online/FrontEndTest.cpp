// The online front end against the test web services and the test lobby server: the
// service's availability, the chain from the web login to the lobby login, the web and
// lobby failures, the saved login, the lobby list, creating and joining a lobby, the member
// pushes and the hand-over of a launched match's game server; the leaderboard client.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Online/SkarnLogin.h"
#include "Online/SkarnMPLobby.h"
#include "game/net/CLeaderboard.h"
#include "game/net/CSkarnet.h"
#include "game/net/MPOnline.h"
#include "game/net/NetworkGame.h"
#include "platform/Clock.h"
#include "platform/ProgramEntry.h"
#include "tests/support/LobbyServerFixture.h"
#include "tests/support/TwoProcessMatch.h"

using namespace datakit::lobby;

namespace {
std::vector<std::string> Names(List<_PLAYER*>& members) {
    std::vector<std::string> out;
    for (auto it = members.begin(); it != members.end(); ++it) out.push_back((*it)->name ? (*it)->name : "(null)");
    return out;
}

class FrontEndTest : public LobbyTest {
protected:
    bool m_loggedIn = false;

    void TearDown() override {
        online.reset();
        if (m_loggedIn) {
            // The front end's end sends the lobby its finish request (3): wait for it here, so
            // it does not reach the server during the next test of this program.
            LobbyRequest request;
            while (lobby.Next(request, 3000) && request.id != 3) {
            }
        }
        MP_SetOnlineLookup(nullptr);
        MP_ResetOnlineCheck();
        LobbyTest::TearDown();
    }

    // The configuration reply the front end's first request gets: the web services and the
    // chat server of the test machine.
    void ScriptConfig() {
        server.Reply("1", datakit::ServerConfigReply({{"SkarnURL", ServiceURL()},
                                                      {"type", "1"},
                                                      {"SKNPHPVerNo", "3"},
                                                      {"ChatServer", "127.0.0.1"},
                                                      {"ChatDomain", "localhost"}}));
    }

    void Made() {
        ScriptConfig();
        online.reset(new CSkarnet());
        ASSERT_EQ(CSkarnet::Instance(), online.get());
        ASSERT_EQ(online->GetAvailability(), 1);
        ASSERT_TRUE(Pump([&] { return online->GetAvailability() == 2; }));
        ASSERT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_READY);
        ServedRequest request;
        ASSERT_TRUE(server.Next(request));
        ASSERT_EQ(request.fields[1], "1");
    }

    bool Pump(std::function<bool()> const& done, int timeoutMs = 10000) {
        return PumpUntil([&] { online->Update(); }, done, timeoutMs);
    }

    bool PumpToState(int state) {
        return Pump([&] { return online->IsInState(state); });
    }

    // The login page's request, the login reply and the lobby server's address.
    void WebLogin(const char* name = "bob", const char* password = "secret1") {
        snprintf(online->m_userName, sizeof(online->m_userName), "%s", name);
        snprintf(online->m_password, sizeof(online->m_password), "%s", password);
        server.Reply("15", "f|15|r|s|u|U42|t|5|un|42|n|bob");
        server.Reply("107", "f|107|r|s|127.0.0.1:" + std::to_string(lobby.Port()));
        online->SetOnlineSubState(CSkarnet::ONLINE_SIGNING_IN);
        online->GetLogin()->SendLogin(online->m_userName, online->m_password, devUDID, 1, devTokenStr, "EN", true);
        ASSERT_TRUE(Pump([&] { return online->GetLobby() != nullptr; }));
        ASSERT_STREQ(online->m_userId, "U42");
        ASSERT_EQ(online->m_userNumber, 42);
        ASSERT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_WAITING);
        ServedRequest request;
        ASSERT_TRUE(server.Next(request));
        ASSERT_EQ(request.fields[1], "15");
        ASSERT_TRUE(server.Next(request));
        ASSERT_EQ(request.text, "f|107|i|1207|u|U42|");
    }

    // Up to the lobby login: IsOnline only once the lobby's login reply is in.
    void LogIn() {
        m_loggedIn = true;
        WebLogin();
        EXPECT_FALSE(online->IsOnline());
        lobby.Reply(5, 0, {Str("welcome"), Str("TAGLONGER")});
        ASSERT_TRUE(Pump([&] { return online->IsOnline(); }));
        EXPECT_STREQ(online->m_ownTag, "TAGLONG");
        EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_WAITING);
        LobbyRequest request;
        // the previous test's finish request may still reach the server first
        do ASSERT_TRUE(lobby.Next(request));
        while (request.id == 3);
        ASSERT_EQ(request.id, 1);
        ASSERT_TRUE(lobby.Next(request));
        ASSERT_EQ(request.id, 5);
        EXPECT_EQ(request.fields["game"], "1207");
        EXPECT_EQ(request.fields["user"], "U42");
    }

    // Creates a lobby as the player would on the creation page; the lobby id is 12.
    void Create() {
        lobby.Reply(11, 0, {Int(12)});
        lobby.Reply(36, 0);
        online->CreateLobby(600, 20, 1, 8, 2, 3, true, false, true);
        ASSERT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_WAITING);
        ASSERT_TRUE(PumpToState(CSkarnet::ONLINE_LOBBY_MEMBERS));
        LobbyRequest request;
        ASSERT_TRUE(lobby.Next(request));
        EXPECT_EQ(request.id, 11);
        EXPECT_EQ(request.fields["name"], "bob");
        EXPECT_EQ(request.fields["max"], "8");
        EXPECT_EQ(request.fields["game_param"], "600|20|1|8|2|3|1|0|1");
        EXPECT_EQ(request.fields["user_param"], "2");
        EXPECT_EQ(request.fields["params"], "0:1:600|20|1|8|2|3|1|0|1");
        ASSERT_TRUE(lobby.Next(request));
        EXPECT_EQ(request.id, 36);
        EXPECT_EQ(request.fields["user_param"], "");
        EXPECT_EQ(online->m_currentLobbyId, 12);
        EXPECT_STREQ(online->m_lobbyMasterName, "bob");
        ASSERT_NE(online->m_ownMember, nullptr);
        EXPECT_EQ(online->m_ownMember->status, kPlayerInLobby);
        EXPECT_STREQ(online->m_ownMember->tag, "TAGLONG");
    }

    // Sends push `id` and updates until the front end has handled it (a marker push after).
    void PushAndWait(int id, Fields const& fields) {
        lobby.Push(id, fields);
        lobby.Push(35, {Blob("mark")});
        ASSERT_TRUE(Pump([&] { return std::string(online->m_gameParamNote) == "change Game Param to mark"; }));
        online->m_gameParamNote[0] = '\0';
    }

    std::unique_ptr<CSkarnet> online;
};
}

TEST_F(FrontEndTest, AvailabilityIsAskedAgainAfterAFailure) {
    // refused configuration: back to 0, and the next question sends again
    server.Reply("1", "f|1|r|e|5");
    online.reset(new CSkarnet());
    EXPECT_EQ(online->GetAvailability(), 1);
    EXPECT_FALSE(online->IsAvailable());   // under way: nothing more is sent
    ASSERT_TRUE(Pump([&] { return online->GetAvailability() == 0; }));
    EXPECT_EQ(online->GetLogin(), nullptr);
    ScriptConfig();
    EXPECT_FALSE(online->IsAvailable());
    EXPECT_EQ(online->GetAvailability(), 1);
    ASSERT_TRUE(Pump([&] { return online->GetAvailability() == 2; }));
    EXPECT_TRUE(online->IsAvailable());
    EXPECT_NE(online->GetLogin(), nullptr);
    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(request.fields[1], "1");
    EXPECT_FALSE(server.Next(request, 100));
}

TEST_F(FrontEndTest, TheServiceCheckWaitsAMinuteAfterAFailureAndMakesTheFrontEndOnce) {
    static int lookups;
    static bool answer;
    lookups = 0;
    answer = false;
    MP_SetOnlineLookup([](const char* host, int port) {
        ++lookups;
        EXPECT_STREQ(host, "127.0.0.1");
        EXPECT_EQ(port, 8376);
        return answer;
    });
    EXPECT_EQ(MP_IsWLanEnabled2(), 0);
    EXPECT_EQ(lookups, 1);
    Clock::Advance(59999);
    EXPECT_EQ(MP_IsWLanEnabled2(), 0);
    EXPECT_EQ(lookups, 1);
    answer = true;
    Clock::Advance(1);
    ScriptConfig();
    EXPECT_EQ(CSkarnet::Instance(), nullptr);
    EXPECT_EQ(MP_IsWLanEnabled2(), 1);
    CSkarnet* made = CSkarnet::Instance();
    ASSERT_NE(made, nullptr);
    online.reset(made);
    EXPECT_EQ(MP_IsWLanEnabled2(), 1);
    EXPECT_EQ(lookups, 3);
    EXPECT_EQ(CSkarnet::Instance(), made);

    // the host comes from "OnlineHost"
    WriteOconf({{"OnlineHost", "services.example:9100"}});
    MP_SetOnlineLookup([](const char* host, int port) {
        EXPECT_STREQ(host, "services.example");
        EXPECT_EQ(port, 9100);
        return true;
    });
    EXPECT_EQ(MP_IsWLanEnabled2(), 1);
}

TEST_F(FrontEndTest, FromTheWebLoginToTheLobbyLogin) {
    Made();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // the profile: the name and the password with the remember switch on, 0600
    struct stat info = {};
    ASSERT_EQ(stat(SavePath("profile.sav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::string saved = ReadFileText(SavePath("profile.sav"));
    EXPECT_NE(saved.find("secret1"), std::string::npos);
    // a successful reply of any request resets what the menus wait on
    online->SetOnlineSubState(CSkarnet::ONLINE_WAITING);
    server.Reply("16", "f|16|r|s|t|5");
    online->GetLogin()->SendKeepAlive();
    ASSERT_TRUE(PumpToState(CSkarnet::ONLINE_IDLE));
}

TEST_F(FrontEndTest, WebFailuresAndTheRememberSwitch) {
    Made();
    struct Case {
        const char* name;
        std::function<void()> script;
        int code;
    } const cases[] = {
        {"failure", [&] { server.Reply("15", "f|15|r|e|49"); }, 49},
        {"time-out", [&] { server.Silent("15"); }, 41},
        {"network loss", [&] { server.Drop("15"); }, -2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        snprintf(online->m_userName, sizeof(online->m_userName), "bob");
        snprintf(online->m_password, sizeof(online->m_password), "secret1");
        c.script();
        uint32_t sent = Clock::Ticks();
        online->SetOnlineSubState(CSkarnet::ONLINE_SIGNING_IN);
        online->GetLogin()->SendLogin(online->m_userName, online->m_password, devUDID, 1, devTokenStr, "EN", true);
        ASSERT_TRUE(Pump([&] {
            if (c.code == 41 && Clock::Ticks() == sent) Clock::Advance(18001);
            return online->IsInState(CSkarnet::ONLINE_WEB_ERROR);
        }));
        EXPECT_EQ(online->m_resultCode, c.code);
        EXPECT_EQ(online->m_password[0], c.code == 49 ? '\0' : 's');   // a failed login is not remembered
        online->m_resultCode = 0;
        server.Clear();
    }
    // remember off: the file holds the name and zero password bytes
    online->m_rememberMe = false;
    snprintf(online->m_password, sizeof(online->m_password), "secret1");
    online->SaveProfile();
    std::string saved = ReadFileText(SavePath("profile.sav"));
    EXPECT_NE(saved.find("bob"), std::string::npos);
    EXPECT_EQ(saved.find("secret1"), std::string::npos);
    ASSERT_GE(saved.size(), 64u);
    EXPECT_EQ(saved.substr(48, 16), std::string(16, '\0'));
    struct stat info = {};
    ASSERT_EQ(stat(SavePath("profile.sav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // a chat message leaves what the menus wait on
    online->SetOnlineSubState(CSkarnet::ONLINE_WAITING);
    char from[] = "rawpeer@localhost", body[] = "hello";
    online->OnChatMessage(from, body);
    EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_WAITING);
    online->OnChatConnected();
    EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_IDLE);
}

TEST_F(FrontEndTest, LobbyListCreateJoinAndMemberPushes) {
    Made();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // an empty list
    lobby.Reply(96, 0, LobbyListFields({}, true));
    online->GetLobbyList();
    ASSERT_TRUE(PumpToState(CSkarnet::ONLINE_LOBBY_LIST));
    EXPECT_TRUE(online->m_currentLobby == online->m_lobbyList.end());
    LobbyRequest request;
    do ASSERT_TRUE(lobby.Next(request));
    while (request.id != 96);   // what the login left in the server's queue comes first
    EXPECT_EQ(request.fields["a"], "42");
    EXPECT_EQ(request.fields["count"], "100");
    // two lobbies; join the first with the 20-byte "0"
    lobby.Reply(96, 0,
                LobbyListFields({{7, "ann|1", "x", 1, 0, 0, 0, 2, 0, "600|20|1|8|1|3|1|0|1"},
                                 {8, "cid|1", "x", 1, 0, 0, 0, 1, 0, "300|10|0|4|2|1|0|1|0"}},
                                true));
    online->GetLobbyList();
    ASSERT_TRUE(PumpToState(CSkarnet::ONLINE_LOBBY_LIST));
    ASSERT_TRUE(online->m_currentLobby != online->m_lobbyList.end());
    EXPECT_STREQ((*online->m_currentLobby)->name, "ann|1");
    lobby.Reply(15, 0, MemberListFields({{"ann", "A", 2, "1"}, {"bob", "TAGLONG", 2, "0"}}));
    char zero[20] = "0";
    online->GetLobby()->mpSendJoinLobby((*online->m_currentLobby)->id, 2, zero, 20);
    online->SetOnlineSubState(CSkarnet::ONLINE_WAITING);
    ASSERT_TRUE(PumpToState(CSkarnet::ONLINE_LOBBY_MEMBERS));
    do ASSERT_TRUE(lobby.Next(request));
    while (request.id != 15);
    EXPECT_EQ(request.fields["lobby"], "7");
    EXPECT_EQ(request.fields["user_param"], std::string("0") + std::string(19, '\0'));
    EXPECT_EQ(online->m_currentLobbyId, 7);
    EXPECT_STREQ(online->m_lobbyMasterName, "ann|1");
    ASSERT_NE(online->m_ownMember, nullptr);
    EXPECT_STREQ(online->m_ownMember->name, "bob");

    // pushes: 17 twice gives two records, 47 updates a known member and adds a new one
    PushAndWait(17, MemberFields({"dan", "D", 2, "0"}));
    PushAndWait(17, MemberFields({"dan", "D", 2, "0"}));
    EXPECT_EQ(Names(online->m_memberList), (std::vector<std::string>{"ann", "bob", "dan", "dan"}));
    PushAndWait(47, MemberFields({"ann", "A2", 3, "2"}));
    PushAndWait(47, MemberFields({"eve", "E", 2, "1"}));
    EXPECT_EQ(Names(online->m_memberList), (std::vector<std::string>{"ann", "bob", "dan", "dan", "eve"}));
    _PLAYER* ann = *online->m_memberList.begin();
    EXPECT_STREQ(ann->tag, "A2");
    EXPECT_EQ(ann->status, 3);
    EXPECT_STREQ(ann->userParam, "2");
    // the master leaves and names me: I am master, the selection is the first member
    online->m_selectedMember = online->m_memberList.end();
    PushAndWait(21, {Str("bob"), Str("ann")});
    EXPECT_TRUE(online->GetLobby()->mpIsMaster());
    EXPECT_STREQ(online->m_lobbyMasterName, "bob");
    EXPECT_EQ(Names(online->m_memberList), (std::vector<std::string>{"bob", "dan", "dan", "eve"}));
    EXPECT_TRUE(online->m_selectedMember == online->m_memberList.begin());
    // the end of the match
    PushAndWait(80, {});
    EXPECT_EQ(online->m_resultCode, CSkarnet::kLobbyEndedMatch);
    online->m_resultCode = 0;
    // a push naming me as the one who left: out of the lobby
    PushAndWait(21, {Str("dan"), Str("bob")});
    EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_LEFT_LOBBY);
    EXPECT_TRUE(online->m_memberList.begin() == online->m_memberList.end());
    EXPECT_EQ(online->m_ownMember, nullptr);
    EXPECT_EQ(online->GetLobby()->GetMPConnectLevel(), 2);
}

TEST_F(FrontEndTest, TheLaunchedLobbyHandsItsGameServerToTheMatch) {
    Made();
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(Create());
    // ready twice toggles back
    lobby.Reply(39, 0);
    lobby.Reply(39, 0);
    online->GetLobby()->mpSendSetPlayerStatus(kPlayerReady);
    ASSERT_TRUE(Pump([&] { return online->m_ownMember->status == kPlayerReady; }));
    online->GetLobby()->mpSendSetPlayerStatus(kPlayerInLobby);
    ASSERT_TRUE(Pump([&] { return online->m_ownMember->status == kPlayerInLobby; }));

    // a game server before the launch is ignored
    PushAndWait(50, {Str("127.0.0.1"), Short(9001), Short(9002), Int(12)});
    EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_LOBBY_MEMBERS);
    EXPECT_STREQ(online->m_gameServerAddress, "");

    // the game server's receiving end, where the session's discovery pings must arrive
    int sink = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(sink, 0);
    sockaddr_in at = {};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(sink, reinterpret_cast<sockaddr*>(&at), sizeof(at)), 0);
    socklen_t atLength = sizeof(at);
    ASSERT_EQ(getsockname(sink, reinterpret_cast<sockaddr*>(&at), &atLength), 0);
    int const port2 = ntohs(at.sin_port);
    timeval wait = {2, 0};
    setsockopt(sink, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));

    NetworkGame session;
    session.m_isLocal = false;
    // A port of its own, not the game's: other test programs running beside this one use it.
    session.SetStationPort(twoproc::Harness::FreeUdpPort());
    online->m_session = &session;
    struct Case {
        const char* address;
        int lobbyId;
        bool client;
    } const cases[] = {
        {"0.0.0.0", 12, false},
        {"255.255.255.255", 12, false},
        {"224.0.0.1", 12, false},
        {"127.0.0.1", 99, false},   // another lobby's
        {"127.0.0.1", 12, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.address) + " " + std::to_string(c.lobbyId));
        PushAndWait(44, {});
        EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_MATCH_LAUNCHED);
        PushAndWait(50, {Str(c.address), Short(9001), Short(port2), Int(c.lobbyId)});
        EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_GAME_SERVER);
        EXPECT_EQ(session.IsActive(), c.client);
        if (!c.client) {
            EXPECT_STREQ(online->m_gameServerAddress, "");
            EXPECT_EQ(online->m_gameServerPort2, c.lobbyId == 12 ? port2 : CSkarnet::kNoPort);
            continue;
        }
        EXPECT_STREQ(online->m_gameServerAddress, "127.0.0.1");
        EXPECT_EQ(online->m_gameServerPort1, 9001);
        EXPECT_EQ(online->m_gameServerPort2, port2);
        unsigned char ping[64];
        ssize_t got = recv(sink, ping, sizeof(ping), 0);
        ASSERT_EQ(got, 4);
        EXPECT_EQ(ping[0] | ping[1] << 8 | ping[2] << 16 | static_cast<uint32_t>(ping[3]) << 24, 0x7C3EC0D7u);
    }
    // a lobby network error while the match starts changes nothing
    online->OnMPNetworkError(40);
    EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_GAME_SERVER);
    session.StopClient();
    close(sink);
}

// ---- the leaderboard

namespace {
struct RankingCase {
    const char* reply;
    int rows;
    int ownRank;
    const char* firstName;
    int firstRank;
};
}

TEST(LeaderboardReplies, RowsAndOwnRankOfTheTopRanking) {
    RankingCase const cases[] = {
        {"n|1|ann|0|5|0|0|0|700|0|", 1, CLeaderboard::kNone, "ann", 1},
        {"y|n|1|ann|0|5|0|0|0|700|0|", 1, CLeaderboard::kNone, "ann", 1},
        {"y|4|x|1|2|3|4|5|6|7|1|ann|0|5|0|0|0|700|0|2|bob|0|1|0|0|0|600|0|", 2, 4, "ann", 1},
        {"q|1|ann|0|5|0|0|0|700|0|", -1, CLeaderboard::kNone, nullptr, 0},
        {"n|", -1, CLeaderboard::kNone, nullptr, 0},
    };
    for (RankingCase const& c : cases) {
        SCOPED_TRACE(c.reply);
        CLeaderboard board;
        board.setLeaderboardSupplementalDataFieldsNumber(CLeaderboard::kRowFields);
        board.processRanking(c.reply);
        EXPECT_EQ(board.getLeaderboardSize(), c.rows);
        EXPECT_EQ(board.ownRank, c.ownRank);
        if (c.firstName == nullptr) continue;
        EXPECT_STREQ(board.rowNames[0], c.firstName);
        EXPECT_EQ(board.rowRanks[0], c.firstRank);
        EXPECT_EQ(board.rowData[0][5], 700);
        if (c.ownRank == 4) {
            EXPECT_EQ(board.ownData[6], 7);
            EXPECT_STREQ(board.rowNames[1], "bob");
        }
    }
    // around the player: no marker, no closing '|'
    CLeaderboard board;
    board.setLeaderboardSupplementalDataFieldsNumber(CLeaderboard::kRowFields);
    board.processRankingAround("3|cid|1|2|3|4|5|6|7|4|bob|1|2|3|4|5|1234567|7");
    ASSERT_EQ(board.getLeaderboardSize(), 2);
    EXPECT_STREQ(board.rowNames[1], "bob");
    EXPECT_EQ(board.rowData[1][5], 1234567);
}

TEST_F(FrontEndTest, TheLeaderboardAgainstTheServices) {
    Made();
    CLeaderboard* board = online->GetLeaderboard();
    ASSERT_NE(board, nullptr);
    board->SetKwi(77);
    board->SetUID("bob");
    EXPECT_EQ(board->getLeaderboardSize(), -1);
    server.Reply("101", "g|101|r|s");
    online->UploadScore(12, 3, 4, 9, 0);
    ASSERT_TRUE(Pump([&] { return board->uploadResult == 1; }));
    ServedRequest request;
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(request.text, "g|101|i|77|u|bob|mp|0|kill|12|death|3|hs|4|point|9");
    EXPECT_EQ(request.method, "GET");

    server.Reply("112", "g|112|r|s|n|1|ann|0|5|0|0|0|700|0|");
    board->SendGetRankingTop(9, 0, 2);
    EXPECT_EQ(online->GetOnlineSubState(), CSkarnet::ONLINE_SIGNING_IN);
    EXPECT_EQ(board->getLeaderboardSize(), -1);
    ASSERT_TRUE(PumpToState(CSkarnet::ONLINE_RANKING_TOP));
    EXPECT_EQ(board->getLeaderboardSize(), 1);
    EXPECT_EQ(board->ownRank, CLeaderboard::kNone);
    ASSERT_TRUE(server.Next(request));
    EXPECT_EQ(request.text, "g|112|i|77|u|bob|p|9|x|0|ob|2");
    EXPECT_EQ(request.method, "POST");

    // an upload refused: -1, and the code reaches the front end as a lobby error
    server.Reply("101", "g|101|r|e|33");
    online->UploadScore(1, 1, 1, 1, 1);
    ASSERT_TRUE(PumpToState(CSkarnet::ONLINE_LOBBY_ERROR));
    EXPECT_EQ(board->uploadResult, -1);
    EXPECT_EQ(online->m_resultCode, 33);
}
