// The lobby client against the test lobby server: the route a player takes from connecting
// to the end of a match, the replies it refuses, time-outs on the settable clock, and the
// configuration that names the server.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Online/CLobbyParameterAndQuery.h"
#include "Online/Connection.h"
#include "Online/DataPacket.h"
#include "Online/SkarnLobbyBodies.h"
#include "Online/SkarnMPBaseObserver.h"
#include "Online/SkarnMPLobby.h"
#include "Online/SkarnUserFriend.h"
#include "platform/Clock.h"
#include "tests/support/FeedSocket.h"
#include "tests/support/LobbyServerFixture.h"
#include "tests/support/SampleDataRun.h"

using namespace datakit::lobby;

namespace {
// Shows a null text as "(null)", since building a std::string from a null pointer is not allowed.
std::string Text(const char* text) {
    return text != nullptr ? text : "(null)";
}

// Records every report as one line, reading the bodies as the front end does.
struct MPRecorder : SkarnMPBaseObserver {
    // Only grows unless a test clears it. The waits therefore work on its total size, and callers
    // add to the size they noted before.
    std::vector<std::string> events;
    void OnMPNetworkError(int code) override { events.push_back("network " + std::to_string(code)); }
    void OnMPFunctionError(char*, int code) override { events.push_back("function " + std::to_string(code)); }
    void OnMPEstablishConnectionSuccess() override { events.push_back("establish"); }
    void OnMPDisconnectSuccess() override { events.push_back("disconnect"); }
    void OnMPLoginSuccess(DataPacket* p) override {
        char tag[kLobbyTagSize];
        ReadLoginReply(p, tag);
        events.push_back(std::string("login tag=") + tag);
    }
    void OnMPCreateSessionSuccess(DataPacket* p) override {
        // Starts at -1, which no scripted reply sends, so the recorded line can be told from a
        // real lobby id.
        int id = -1;
        ReadCreateReply(p, id);
        events.push_back("create id=" + std::to_string(id));
    }
    void OnMPListSessionSuccess(DataPacket* p) override { events.push_back("list " + Lobbies(p, false)); }
    void OnMPListSessionSuccessWithGameParam(DataPacket* p) override { events.push_back("list-param " + Lobbies(p, true)); }
    void OnMPJoinSessionSuccess(DataPacket* p) override {
        List<_PLAYER*> members;
        int n = ReadMemberList(p, members);
        for (auto it = members.begin(); it != members.end(); ++it) delete *it;
        events.push_back("join n=" + std::to_string(n));
    }
    void OnMPLeaveSessionSuccess() override { events.push_back("leave"); }
    void OnMPKickOutPlayerSuccess() override { events.push_back("kick"); }
    void OnMPStartGameSuccess(DataPacket*) override { events.push_back("start"); }
    void OnMPSetParamSuccess(int id) override { events.push_back("param " + std::to_string(id)); }
    void OnMPAutoMatchRequeset(int code) override { events.push_back("automatch " + std::to_string(code)); }
    // Only pushes 50 and 17 have their bodies read. For the others the id alone is recorded, so a
    // test that cares about their content has to add a branch here.
    void OnMPProcessPushMessages(DataPacket* p, int id) override {
        std::string line = "push " + std::to_string(id);
        if (id == 50) {
            LobbyGameServer server;
            ReadGameServerPush(p, server);
            line += " " + Text(server.address) + ":" + std::to_string(server.port1) + ":" +
                    std::to_string(server.port2) + ":" + std::to_string(server.lobbyId);
            delete[] server.address;
        } else if (id == 17) {
            // The reader may return null for a body it cannot read, which is recorded as "(cut)"
            // so that the event still counts.
            std::unique_ptr<_PLAYER> member(ReadMemberPush(p));
            line += " " + (member ? Text(member->name) : std::string("(cut)"));
        }
        events.push_back(line);
    }

    static std::string Lobbies(DataPacket* p, bool withParams) {
        List<_LOBBY*> list;
        int n = ReadLobbyList(p, withParams, list);
        std::string out = "n=" + std::to_string(n);
        // The first element may only be looked at when something was read; on an empty list
        // begin() is the end.
        if (n > 0) {
            out += " first=" + Text((*list.begin())->name);
            if (withParams) out += " params=" + Text((*list.begin())->gameParams);
        }
        for (auto it = list.begin(); it != list.end(); ++it) delete *it;
        return out;
    }
};

class LobbyClientTest : public LobbyTest {
protected:
    // Without a URL the client takes its server from oconf.bar. All clients made here report to
    // the one observer of the fixture, which outlives them because they are locals of the test
    // body.
    std::unique_ptr<SkarnMPLobby> Client(const char* url = nullptr) {
        std::unique_ptr<SkarnMPLobby> client(new SkarnMPLobby(&observer, url));
        client->SetUsername("bob");
        return client;
    }

    // Updates until `count` reports have arrived in all (real time, bounded).
    bool UpdateUntil(SkarnMPLobby& client, size_t count, int timeoutMs = 5000) {
        return PumpUntil([&] { client.Update(); }, [&] { return observer.events.size() >= count; }, timeoutMs);
    }

    // Established and logged in, the server's requests read.
    void LogIn(SkarnMPLobby& client) {
        client.mpSendEstablishConnection();
        ASSERT_TRUE(UpdateUntil(client, observer.events.size() + 1));
        ASSERT_EQ(observer.events.back(), "establish");
        // The reply is scripted before the request goes out, so the server has it ready when the
        // login arrives.
        lobby.Reply(5, 0, {Str("welcome"), Str("T7")});
        char user[] = "u42";
        client.mpSendLobbyLogin(1207, user, 3, 0);
        ASSERT_TRUE(UpdateUntil(client, observer.events.size() + 1));
        ASSERT_EQ(observer.events.back(), "login tag=T7");
        // Reads the establish and login requests off the server's queue, so that the next one a
        // test takes is its own. A failed ASSERT leaves only this helper, not the calling test.
        LobbyRequest request;
        ASSERT_TRUE(lobby.Next(request));
        ASSERT_EQ(request.id, 1);
        ASSERT_TRUE(lobby.Next(request));
        ASSERT_EQ(request.id, 5);
    }

    // Marks a point in the message stream: once push 17 "mark" is reported, everything the
    // server sent before it has been handled.
    void Sync(SkarnMPLobby& client) {
        lobby.Push(17, MemberFields({"mark", "t", 2, "0"}));
        size_t before = observer.events.size();
        // Reports that arrive ahead of the mark stay in the events. A test can therefore show that
        // something was dropped by checking that the size grew by exactly one.
        ASSERT_TRUE(UpdateUntil(client, before + 1));
        while (observer.events.back() != "push 17 mark") ASSERT_TRUE(UpdateUntil(client, observer.events.size() + 1));
    }

    MPRecorder observer;
};
}

TEST_F(LobbyClientTest, FromConnectingToTheEndOfAMatch) {
    auto client = Client();
    CLobbyParameterAndQuery settings;
    char settingsText[] = "1|2|3|4|5|6|7|8|9";
    // The text set at index 0 is expected in the create request as "0:1:" followed by the nine
    // values.
    settings.SetParameterValue(0, settingsText);
    char faction[] = "10";
    char name[] = "bob";
    char user[] = "u42";
    struct Step {
        const char* name;
        // Runs before act and sets up the server's answer. The answer is filed under the request's
        // id while the frame carries the next one: request 5 is answered by message 6, and request
        // 36 is reported as "param 37".
        std::function<void()> script;
        std::function<void()> act;
        int request;   // 0: nothing is sent
        // Only the fields named are compared. In the list step the arguments -5 and 0 are expected
        // to go out as start 0 and count 1, and the null parameter text as an empty one.
        std::map<std::string, std::string> fields;
        std::string event;
        // The level rises to 1 when established, 2 when logged in, 3 inside a lobby and 5 once the
        // game is launched. Leaving returns to 2, and disconnecting to 0.
        int level;
    } steps[] = {
        {"establish", [] {}, [&] { client->mpSendEstablishConnection(); }, 1, {}, "establish", 1},
        {"login", [&] { lobby.Reply(5, 0, {Str("welcome"), Str("T7")}); },
         [&] { client->mpSendLobbyLogin(1207, user, 3, 0); }, 5, {{"game", "1207"}, {"user", "u42"}, {"flag", "0"}},
         "login tag=T7", 2},
        {"list with game parameters",
         [&] {
             lobby.Reply(96, 0, LobbyListFields({{3, "ann|1", "x", 1, 0, 0, 0, 2, 0, "1|2|3|4|5|6|7|8|9"}}, true));
         },
         [&] { client->mpSendGetLobbyListWithGameParam(1001, -5, 0, nullptr, 1); }, 96,
         {{"a", "1001"}, {"count", "1"}, {"start", "0"}, {"params", ""}, {"b", "1"}},
         "list-param n=1 first=ann|1 params=1|2|3|4|5|6|7|8|9", 2},
        {"create", [&] { lobby.Reply(11, 0, {Int(12)}); },
         [&] { client->mpSendCreateLobby(name, 1, 0, 8, settingsText, 17, faction, 2, &settings); }, 11,
         {{"name", "bob"}, {"a", "1"}, {"b", "0"}, {"max", "8"}, {"game_param", "1|2|3|4|5|6|7|8|9"},
          {"user_param", "10"}, {"params", "0:1:1|2|3|4|5|6|7|8|9"}},
         "create id=12", 3},
        {"user parameter", [&] { lobby.Reply(36, 0); }, [&] { client->mpSendSetUserParameter(faction, 2); }, 36,
         {{"user_param", "10"}}, "param 37", 3},
        {"ready", [&] { lobby.Reply(39, 0); }, [&] { client->mpSendSetPlayerStatus(kPlayerReady); }, 39,
         {{"status", "3"}}, "param 40", 3},
        {"launch", [&] { lobby.Reply(42, 0); }, [&] { client->mpSendLaunchLobbyGame(); }, 42, {}, "start", 5},
        {"game server", [] {}, [&] { lobby.Push(50, {Str("127.0.0.1"), Short(8376), Short(8377), Int(12)}); }, 0, {},
         "push 50 127.0.0.1:8376:8377:12", 5},
        {"leave", [&] { lobby.Reply(19, 0); }, [&] { client->mpSendLeaveLobby(); }, 19, {}, "leave", 2},
        {"finish", [] {}, [&] { client->mpSendDisconnect(); }, 3, {}, "disconnect", 0},
    };
    for (auto const& s : steps) {
        SCOPED_TRACE(s.name);
        s.script();
        // Noted after the script and before the act, since reports are only made by the client and
        // the wait needs exactly one more.
        size_t before = observer.events.size();
        s.act();
        ASSERT_TRUE(UpdateUntil(*client, before + 1));
        EXPECT_EQ(observer.events.back(), s.event);
        EXPECT_EQ(client->GetMPConnectLevel(), s.level);
        // Once the reply is handled, no request may be left pending, or the next step would start
        // with an old wait running.
        EXPECT_EQ(client->GetLobbyStatus(), SkarnMPBase::LOBBY_STATUS_IDLE);
        if (s.request != 0) {
            LobbyRequest request;
            // Each step that sends something takes its one request here. One left behind would be
            // compared with the following step's fields.
            ASSERT_TRUE(lobby.Next(request));
            EXPECT_EQ(request.id, s.request);
            EXPECT_EQ(request.fields.count("error"), 0u) << request.fields["error"];
            for (auto const& f : s.fields) EXPECT_EQ(request.fields[f.first], f.second) << f.first;
        }
        // The player created this lobby, so for as long as the level is 3 the client must count
        // him as its master.
        if (s.level == 3) {
            EXPECT_TRUE(client->mpIsMaster());
        }
    }
    // a finished connection reports nothing further
    size_t before = observer.events.size();
    for (int i = 0; i < 20; ++i) client->Update();
    EXPECT_EQ(observer.events.size(), before);
}

TEST_F(LobbyClientTest, RepliesOutsideTheirRequestAndTimeOuts) {
    // a login error still logs in, and the whole reply is the error text
    auto client = Client();
    client->mpSendEstablishConnection();
    ASSERT_TRUE(UpdateUntil(*client, 1));
    lobby.Reply(5, 48);
    char user[] = "u42";
    client->mpSendLobbyLogin(1207, user, 3, 0);
    ASSERT_TRUE(UpdateUntil(*client, 2));
    EXPECT_EQ(observer.events.back(), "function 48");
    EXPECT_EQ(client->GetMPConnectLevel(), 2);
    // Two marker bytes, the id 6 in four bytes, then the result 0x30, which is 48; the length
    // prefix is not kept. The text has zero bytes inside, so it is compared with memcmp over 11
    // bytes: these ten and the terminator.
    const char expected[] = "\x01\x02\x00\x00\x00\x06\x00\x00\x00\x30";
    ASSERT_NE(client->getErrMsg(), nullptr);
    EXPECT_EQ(memcmp(client->getErrMsg(), expected, sizeof(expected)), 0);   // terminator included
    EXPECT_EQ(client->GetResultCode(), 48);

    // pushes that need a state the client is not in are dropped
    lobby.Push(50, {Str("127.0.0.1"), Short(1), Short(2), Int(3)});
    // Like the game-server push before it and the match push after it, this arrives at level 2,
    // outside any lobby. The Sync below adds one event, the mark, so all three must have gone by
    // without a report.
    lobby.Push(44, {});
    lobby.Push(76, {Int(4)});
    size_t before = observer.events.size();
    Sync(*client);
    EXPECT_EQ(observer.events.size(), before + 1);
    EXPECT_EQ(client->GetMPConnectLevel(), 2);

    // the launch reply outside a lobby: no report, and no time-out later
    lobby.Reply(42, 0);
    // Unlike at level 1, the request is sent, so the server answers it. The client must take that
    // reply as the end of the wait even though it reports nothing.
    client->mpSendLaunchLobbyGame();
    LobbyRequest request;
    ASSERT_TRUE(lobby.Next(request));   // establish
    ASSERT_TRUE(lobby.Next(request));   // login
    ASSERT_TRUE(lobby.Next(request));
    ASSERT_EQ(request.id, 42);
    Sync(*client);
    EXPECT_FALSE(client->IsWaitingForReply());
    EXPECT_EQ(client->GetMPConnectLevel(), 2);
    // One millisecond past the 18000 limit. Had the launch still been waiting, the next update
    // would report a time-out.
    Clock::Advance(18001);
    before = observer.events.size();
    client->Update();
    EXPECT_EQ(observer.events.size(), before);

    // a late list reply after a create is dropped; the create times out after 18000 ms
    lobby.Silent(96);
    lobby.Silent(11);
    // Both requests go unanswered. The create is sent while the list is still pending and takes
    // over the wait, so only a create reply can end it.
    client->mpSendGetLobbyListWithGameParam(1, 0, 100, nullptr, 1);
    char name[] = "bob";
    client->mpSendCreateLobby(name, 1, 0, 8, nullptr, 0, nullptr, 0, nullptr);
    // Read directly after the send, because the two exact limits below need the tick the client
    // itself noted.
    uint32_t sent = Clock::Ticks();
    ASSERT_TRUE(lobby.Next(request));
    ASSERT_TRUE(lobby.Next(request));
    ASSERT_EQ(request.id, 11);
    // Message 97 is the answer to request 96, sent by hand and too late. It must neither be
    // reported nor end the wait for the create.
    lobby.Push(97, {Int(0), Int(0)});
    before = observer.events.size();
    Sync(*client);
    EXPECT_EQ(observer.events.size(), before + 1);
    EXPECT_TRUE(client->IsWaitingForReply());
    // Exactly 18000 ms is still within the limit; the time-out needs 18001. It then closes the
    // connection, so the level drops to 0.
    Clock::Set(sent + 18000);
    client->Update();
    EXPECT_EQ(observer.events.size(), before + 1);
    Clock::Set(sent + 18001);
    client->Update();
    EXPECT_EQ(observer.events.back(), "network 16434");
    EXPECT_EQ(client->GetMPConnectLevel(), 0);
    EXPECT_EQ(client->GetLobbyStatus(), SkarnMPBase::LOBBY_STATUS_IDLE);
    EXPECT_NE(s_debugText.find("Timeout expired! m_LobbyStatus = 4\n"), std::string::npos);
}

TEST_F(LobbyClientTest, AutomaticMatchPushBurstsAndRefusedRequests) {
    auto client = Client();
    client->mpSendEstablishConnection();
    ASSERT_TRUE(UpdateUntil(*client, 1));
    LobbyRequest request;
    ASSERT_TRUE(lobby.Next(request));

    // before the login every request but the login is refused and nothing is sent
    char text[] = "x";
    // The connection is at level 1, established but not logged in. A refusal is reported inside
    // the call itself, which is why the loop checks the events without any update.
    std::function<void()> refused[] = {
        [&] { client->mpSendGetLobbyListWithGameParam(1, 0, 100, nullptr, 1); },
        [&] { client->mpSendCreateLobby(text, 1, 0, 8, text, 1, text, 1, nullptr); },
        [&] { client->mpSendJoinLobby(3, 2, text, 1); },
        [&] { client->mpSendLeaveLobby(); },
        [&] { client->mpSendSetUserParameter(text, 1); },
        [&] { client->mpSendSetPlayerStatus(3); },
        [&] { client->mpSendLaunchLobbyGame(); },
        [&] { client->mpSendGetLobbyForFriend(1, 0, 0, nullptr, 0); },
        [&] { client->mpSendCancelAutoMatchRequest(); },
    };
    for (auto const& send : refused) {
        send();
        EXPECT_EQ(observer.events.back(), "network 50");
        // A refused request must not start a wait, otherwise it would time out later and cost the
        // connection.
        EXPECT_EQ(client->GetLobbyStatus(), SkarnMPBase::LOBBY_STATUS_IDLE);
        EXPECT_EQ(client->GetMPConnectLevel(), 1);
    }
    // Waits 200 ms for a request that must not come, to show that the refusals were not merely
    // reported but kept off the wire.
    EXPECT_FALSE(lobby.Next(request, 200));

    // a login the server leaves unanswered times out as 41, also across the clock's wrap
    lobby.Silent(5);
    char user[] = "u42";
    // 0xFFFFF000 is 4096 ticks before the 32-bit clock wraps, so 18000 later it reads 13904. The
    // client has to measure elapsed time by unsigned subtraction; comparing against a stored end
    // time would go wrong here.
    Clock::Set(0xFFFFF000u);
    client->mpSendLobbyLogin(1207, user, 3, 0);
    Clock::Set(0xFFFFF000u + 18000u);
    client->Update();
    // The last event is still the one from the refusals, so at exactly 18000 nothing new was
    // reported.
    EXPECT_EQ(observer.events.back(), "network 50");
    Clock::Set(0xFFFFF000u + 18001u);
    client->Update();
    EXPECT_EQ(observer.events.back(), "network 41");
    ASSERT_TRUE(lobby.Next(request));
    EXPECT_EQ(request.id, 5);

    // The time-out ended the first client's connection, so the rest needs a new one. The old
    // events are cleared because both clients share the observer.
    auto matched = Client();
    observer.events.clear();
    LogIn(*matched);
    // For this request the non-zero result 16433 is not treated as an error: it is passed on as
    // the code of the report, and the level goes to 3.
    lobby.Reply(56, 16433);
    matched->mpSendAutoMatchRequest(text, 1, text, 1, 2, 4);
    ASSERT_TRUE(UpdateUntil(*matched, observer.events.size() + 1));
    EXPECT_EQ(observer.events.back(), "automatch 16433");
    EXPECT_EQ(matched->GetMPConnectLevel(), 3);

    // three pushes in one write: reported in order
    datakit::Bytes burst;
    for (const char* who : {"ann", "cid", "dan"}) {
        datakit::Bytes frame = Frame(17, MemberFields({who, "t", 2, "0"}));
        burst.insert(burst.end(), frame.begin(), frame.end());
    }
    size_t before = observer.events.size();
    // The three frames reach the client joined together, so it has to split them by their lengths
    // and may not drop what follows the first.
    lobby.Raw({burst});
    ASSERT_TRUE(UpdateUntil(*matched, before + 3));
    EXPECT_EQ(std::vector<std::string>(observer.events.end() - 3, observer.events.end()),
              (std::vector<std::string>{"push 17 ann", "push 17 cid", "push 17 dan"}));

    // the server closing the connection
    lobby.CloseNow();
    before = observer.events.size();
    ASSERT_TRUE(UpdateUntil(*matched, before + 1));
    // A connection closed by the server gives the same code, -2, as one that could not be opened.
    EXPECT_EQ(observer.events.back(), "network -2");
    EXPECT_EQ(matched->GetMPConnectLevel(), 0);
}

TEST_F(LobbyClientTest, FriendsAreSentLastFirstAtMostThirty) {
    auto client = Client();
    LogIn(*client);
    // The third-last piece of this prefix is the friend count; one record per friend follows,
    // ended by a bar and with its fields parted by "^". The ids run from 100 and the names from f0
    // to f44.
    std::string payload = "x|45|y|";
    for (int i = 0; i < 45; ++i) payload += std::to_string(100 + i) + "^f" + std::to_string(i) + "^de^1,0,0^0^1^^0^de^^|";
    SkarnUserFriend friends;
    friends.processFriendsList(payload.c_str());
    ASSERT_EQ(friends.GetFriendsCount(), 45);
    lobby.Silent(54);
    client->mpSendGetLobbyForFriend(1001, 0, &friends);
    LobbyRequest request;
    ASSERT_TRUE(lobby.Next(request));
    EXPECT_EQ(request.fields["count"], "30");
    EXPECT_EQ(request.fields["count2"], "30");
    std::string names;
    // Builds "f29,f28,...,f0": the first thirty friends of the list in reverse order. f30 to f44
    // are left out.
    for (int i = 29; i >= 0; --i) names += (i == 29 ? "f" : ",f") + std::to_string(i);
    EXPECT_EQ(request.fields["friends"], names);

    // a friend count without the list: every name is null and skipped, the count stays
    LoadServiceConfig();
    SkarnUserFriend counted;
    RecordingObserver web;
    counted.RegisterObserver(&web);
    counted.SetUID("42");
    // The reply gives only the number 45 in its last field, so the list knows a count but has no
    // names behind it.
    server.Reply("73", "f|73|r|s|45");
    ASSERT_EQ(counted.sendGetUserFriendsCount(), 1);
    ASSERT_TRUE(PumpUntilIdle(counted));
    ASSERT_EQ(counted.GetFriendsCount(), 45);
    ASSERT_EQ(counted.GetName(0), nullptr);
    // Request 54 was left unanswered, and this one is sent all the same without waiting for it.
    lobby.Silent(99);
    client->mpSendGetLobbyForFriendWithGameParam(1001, 0, &counted);
    ASSERT_TRUE(lobby.Next(request));
    EXPECT_EQ(request.id, 99);
    // The count is the limited number of friends, not the number of names written, so it stays 30
    // beside an empty list.
    EXPECT_EQ(request.fields["count"], "30");
    EXPECT_EQ(request.fields["friends"], "");
}

TEST_F(LobbyClientTest, WhereTheServerAddressComesFrom) {
    std::string port = std::to_string(lobby.Port());
    struct Case {
        const char* name;
        std::string file;   // "" : no oconf.bar
        bool giveURL;
        // A blank line ends the reading of the file, so an address after it is not found, while
        // spaces around the colon and at the line's end are accepted. Without a file, an address
        // or a port, connecting ends in -2.
        std::string event;
    } cases[] = {
        {"no oconf.bar", "", false, "network -2"},
        {"a blank line before the address", "Kwi:1207\n\nSkarnMPURL:socket://127.0.0.1:" + port + "\n", false,
         "network -2"},
        {"a line holding only a carriage return does not end the file",
         "Kwi:1207\n\r\nSkarnMPURL : socket://127.0.0.1:" + port + "  \r\n", false, "establish"},
        {"the file's address", "Kwi:1207\nSkarnMPURL:socket://127.0.0.1:" + port + "\n", false, "establish"},
        {"a given address wins", "Kwi:1207\nSkarnMPURL:socket://127.0.0.1:1\n", true, "establish"},
        {"no port", "SkarnMPURL:socket://127.0.0.1\n", false, "network -2"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file, so one left by the case before it or by the fixture
        // cannot supply an address.
        remove(SavePath("oconf.bar").c_str());
        if (!c.file.empty()) {
            ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"), datakit::Bytes(c.file.begin(), c.file.end())));
        }
        std::string url = LobbyURL();
        // In the case with a given address the file names port 1 instead of the test server's, so
        // "establish" shows that the argument was used.
        auto client = Client(c.giveURL ? url.c_str() : nullptr);
        observer.events.clear();
        client->mpSendEstablishConnection();
        ASSERT_TRUE(UpdateUntil(*client, 1));
        // Looks at the first event after the clearing, so it is this case's own outcome and not a
        // later report.
        EXPECT_EQ(observer.events[0], c.event);
    }
    EXPECT_NE(s_debugText.find("[SkarnMPBase] load config - oconf.bar not found \n"), std::string::npos);
}

TEST_F(LobbyClientTest, ARefusedWriteLeavesOnTheNextUpdate) {
    struct Refusing : FeedSocket {
        Refusing() : FeedSocket(nullptr) {}
        int refusals = 0;
        // Turns down the asked number of write checks, counting down, and leaves read checks and
        // later writes to the feed socket.
        bool Select(SkSocketSelectFlag flag) override {
            if (flag == SKSOCKET_SELECT_WRITE && refusals > 0) {
                --refusals;
                return false;
            }
            return FeedSocket::Select(flag);
        }
    };
    SkarnMPLobby client(&observer, "socket://lobby:1");
    // The test keeps the pointer to feed bytes in and to look at what was sent; it does not delete
    // the socket itself.
    Refusing* socket = new Refusing();
    client.UseSocketOnce(socket);
    client.mpSendEstablishConnection();
    datakit::Bytes established = Frame(2, {});
    socket->incoming.push_back(std::string(established.begin(), established.end()));
    char user[] = "u";
    // Bounded, so a client that does not get there fails the level check below and does not hang
    // the run.
    for (int i = 0; i < 20 && client.GetMPConnectLevel() < 1; ++i) client.Update();
    client.mpSendLobbyLogin(1, user, 1, 0);
    datakit::Bytes login = Reply(6, 0, {Str("a"), Str("b")});
    socket->incoming.push_back(std::string(login.begin(), login.end()));
    for (int i = 0; i < 20 && client.GetMPConnectLevel() < 2; ++i) client.Update();
    ASSERT_EQ(client.GetMPConnectLevel(), 2);
    // Marks the end of the establish and login requests, so that only the bytes of the leave
    // request are compared.
    size_t sent = socket->sent.size();
    socket->refusals = 1;
    client.mpSendLeaveLobby();
    EXPECT_EQ(socket->sent.size(), sent);
    client.Update();
    // The length 6, the two marker bytes and the id 0x13, which is 19. The request was held back
    // whole by the refusal and must go out complete. The size 8 is given because the text begins
    // with a zero byte.
    EXPECT_EQ(socket->sent.substr(sent), std::string("\x00\x06\x01\x02\x00\x00\x00\x13", 8));
}

// However many pushes arrive before it, a reply is handled within a few frames: every
// complete frame waiting is read each frame, in order, and the connection stays.
TEST_F(LobbyClientTest, AReplyBehindABurstOfPushesIsHandledWithinAFewFrames) {
    for (int pushes : {0, 100, 1000}) {
        SCOPED_TRACE(pushes);
        observer.events.clear();
        SkarnMPLobby client(&observer, "socket://lobby:1");
        FeedSocket* socket = new FeedSocket(nullptr);
        client.UseSocketOnce(socket);
        client.mpSendEstablishConnection();
        datakit::Bytes established = Frame(2, {});
        socket->incoming.push_back(std::string(established.begin(), established.end()));
        char user[] = "u";
        for (int i = 0; i < 20 && client.GetMPConnectLevel() < 1; ++i) client.Update();
        client.mpSendLobbyLogin(1, user, 1, 0);
        datakit::Bytes login = Reply(6, 0, {Str("a"), Str("b")});
        socket->incoming.push_back(std::string(login.begin(), login.end()));
        for (int i = 0; i < 20 && client.GetMPConnectLevel() < 2; ++i) client.Update();
        ASSERT_EQ(client.GetMPConnectLevel(), 2);

        client.mpSendGetLobbyListWithGameParam(1001, 0, 0, nullptr, 1);
        datakit::Bytes stream;
        for (int i = 0; i < pushes; ++i) {
            // Each push has its own name, so a lost or reordered one can be told from the rest.
            datakit::Bytes push = Frame(17, MemberFields({"p" + std::to_string(i), "t", 2, "0"}));
            stream.insert(stream.end(), push.begin(), push.end());
        }
        datakit::Bytes list = Reply(97, 0, LobbyListFields({{3, "ann", "x", 1, 0, 0, 0, 2, 0, "1"}}, true));
        stream.insert(stream.end(), list.begin(), list.end());
        // The cuts fall wherever 1460 bytes end, often inside a frame, so the client has to keep
        // the first part until the next piece arrives. The last piece is shorter, hence the min.
        for (size_t at = 0; at < stream.size(); at += 1460) {   // as TCP segments arrive
            socket->incoming.push_back(std::string(stream.begin() + static_cast<long>(at),
                                                   stream.begin() + static_cast<long>(std::min(stream.size(), at + 1460))));
        }
        size_t const before = observer.events.size();
        int frames = 0;
        // "list-param" is ten characters long. Reading the last event needs at least one to exist,
        // which the establish and login reports ensure.
        while (frames < 50 && observer.events.back().compare(0, 10, "list-param") != 0) {
            client.Update();
            ++frames;
        }
        // The allowance grows by one frame for every 256 pushes: 2 for none or 100, and 5 for
        // 1000, as 1000 / 256 is 3.
        EXPECT_LE(frames, 2 + pushes / 256);
        // One report for each push and one for the list: none dropped, none doubled. With the
        // first and last names below, this also checks that the order is kept.
        ASSERT_EQ(observer.events.size(), before + static_cast<size_t>(pushes) + 1);
        EXPECT_EQ(observer.events.back(), "list-param n=1 first=ann params=1");
        if (pushes > 0) {
            EXPECT_EQ(observer.events[before], "push 17 p0");
            EXPECT_EQ(observer.events[before + static_cast<size_t>(pushes) - 1], "push 17 p" + std::to_string(pushes - 1));
        }
        EXPECT_EQ(client.GetMPConnectLevel(), 2);
    }
}

class LobbySampleData : public SampleDataRun {};

TEST_F(LobbySampleData, NamesALoopbackLobbyAndOneGameParameter) {
    // Declared before the client, so it is destroyed after it and the client's pointer stays valid
    // throughout.
    MPRecorder observer;
    // With no URL given, host, port and game id all have to come from the configuration in the
    // sample data.
    SkarnMPLobby client(&observer, nullptr);
    EXPECT_EQ(Text(client.GetServerHost()), "127.0.0.1");
    // Only a positive port is asked for, so the sample data may change its number without breaking
    // this test.
    EXPECT_GT(client.GetServerPort(), 0);
    EXPECT_EQ(client.GetGameId(), 1207);
    CLobbyParameterAndQuery settings;
    EXPECT_EQ(settings.GetParameterCount(), 1);
    EXPECT_EQ(settings.GetTypeCode(0), 1);
}
