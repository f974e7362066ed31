// Matches between two processes over real UDP on loopback: a host and a client, each a
// forked station stepped frame by frame by the test, with the same clock in both.
#include <arpa/inet.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "support/TwoProcessMatch.h"
#include "tests/net/MatchStations.h"

using namespace matchtest;

namespace {

// One station of a child process: the session, its world, and the commands it knows.
struct ChildStation {
    TestWorld world;
    NetworkGame game;
    int type = 0;
    int scoreLimit = 0;

    void Buffered(std::function<void()> const& act) {
        game.OpenMsgBuffer();
        act();
        game.SendMsgBuffer();
    }

    std::string Status() {
        std::ostringstream out;
        out << "phase=" << game.m_matchPhase << " players=" << game.m_playerCount << " local=" << game.m_localPlayerId
            << " connected=" << (game.m_isHost || game.m_connected ? 1 : 0)
            << " discovered=" << game.DiscoveredCount();
        return out.str();
    }

    std::string Scores() {
        std::ostringstream out;
        out << game.m_alliesScore << " " << game.m_axisScore << " cp=" << world.cpOwner[0] << "," << world.cpOwner[1]
            << "," << world.cpOwner[2];
        int ids[NetworkGame::MAX_PLAYERS];
        int n = 0;
        for (int i = 0; i < game.m_playerCount; ++i) ids[n++] = game.GetSlot(i)->playerId;
        std::sort(ids, ids + n);
        for (int i = 0; i < n; ++i) {
            NetworkPlayer* p = game.GetPlayer(ids[i]);
            out << " " << ids[i] << ":" << p->kills << ":" << p->deaths << ":" << p->dogTags << ":" << p->headShots;
        }
        return out.str();
    }

    std::string Handle(std::string const& command) {
        std::istringstream in(command);
        std::string verb;
        in >> verb;
        if (verb == "frame") {
            game.OpenMsgBuffer();
            game.Update();
            game.SendMCFrameData();
            game.SendMsgBuffer();
            return Status();
        }
        if (verb == "host") {
            in >> type >> scoreLimit;
            world.choices.type = type;
            world.choices.scoreLimit = scoreLimit;
            world.choices.maxPlayers = 4;
            game.m_isHost = true;
            game.LoadMPSettings();
            game.Init();
            game.SetMPName("Host");
            bool ok = game.StartServer(false);
            game.AddPlayer(nullptr, nullptr);
            return ok ? Status() : "failed";
        }
        if (verb == "join") {
            game.Init();
            game.SetMPName("Client");
            return game.StartClient(false) ? Status() : "failed";
        }
        if (verb == "connect") return game.ConnectToServer(0) ? Status() : "failed";
        if (verb == "settings") {
            game.SendUserSettings();
            game.StartService(game.m_dataServiceId, ALL_CONNECTED, 0x7FFFFFFF);
            return Status();
        }
        if (verb == "enter") {
            Buffered([&] { game.OnPlayerEnteredGame(-1, -1); });
            return Status();
        }
        if (verb == "die") {   // die <killer id> <weapon> <head shot 0/1>
            int killer = -1, weapon = 0, head = 0;
            in >> killer >> weapon >> head;
            int const me = game.m_localPlayerId;
            Buffered([&] {
                game.SetDeathInfo(killer, weapon, head != 0);
                game.SendPlayerDeadInfo(me, killer, head ? -(weapon + 1) : weapon + 1);
                game.OnPlayerDead(me);
            });
            return Status();
        }
        if (verb == "capture") {   // capture <point 0..2>: the host's side takes it
            int cp = 0;
            in >> cp;
            Buffered([&] {
                game.OnControlPointConqueredByFaction(100 + cp, game.GetPlayerFaction(-1),
                                                      NetworkPlayer::DOG_TAGS_PER_CAPTURE_CONTROLPOINT);
            });
            return Status();
        }
        if (verb == "scores") return Scores();
        return "unknown";
    }
};

int Field(std::string const& status, char const* name) {
    std::string key = std::string(name) + "=";
    size_t at = status.find(key);
    return at == std::string::npos ? -999 : std::atoi(status.c_str() + at + key.size());
}

class TwoProcesses : public testing::Test {
protected:
    void Open(int type, int scoreLimit) {
        bool const started = harness.Start(2, [](int index, unsigned short ownPort, unsigned short hostPort,
                                                 unsigned int hostAddress) {
            static ChildStation* s_station = nullptr;
            s_station = new ChildStation();   // lives until the child ends
            s_station->game.SetWorld(&s_station->world);
            s_station->game.SetStationPort(ownPort);
            if (index != 0) s_station->game.SetDiscoveryAddress(hostAddress, hostPort);
            return twoproc::Handler([](std::string const& c) { return s_station->Handle(c); });
        });
        if (!started) GTEST_SKIP() << "this machine gives the test neither network namespaces nor loopback UDP";
        printf("two-process match over %s\n", harness.Transport());
        ASSERT_NE(harness.Ask(0, "host " + std::to_string(type) + " " + std::to_string(scoreLimit)), "failed");
        ASSERT_NE(harness.Ask(1, "join"), "failed");
        ASSERT_TRUE(harness.RunUntil(clock, 10, 100, [&] { return Field(harness.Ask(1, "frame " + std::to_string(clock)), "discovered") > 0; }));
        ASSERT_NE(harness.Ask(1, "connect"), "failed");
        ASSERT_TRUE(harness.RunUntil(clock, 10, 100, [&] { return Field(Status(1), "connected") == 1; }));
        harness.Ask(1, "settings");
        ASSERT_TRUE(harness.RunUntil(clock, 10, 100, [&] { return Field(Status(1), "local") >= 0; }));
        hostId = Field(Status(0), "local");
        clientId = Field(Status(1), "local");
        harness.Ask(0, "enter");
        harness.Ask(1, "enter");
    }
    std::string Status(int child) { return harness.Ask(child, "frame " + std::to_string(clock)); }

    twoproc::Harness harness;
    unsigned int clock = 100000;
    int hostId = -1, clientId = -1;
};

}  // namespace

TEST_F(TwoProcesses, AClassicDeathmatchToTheScoreLimitEndsWithTheSameScoresOnBoth) {
    Open(2, 3);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(harness.RunUntil(clock, 33, 200, [&] {
        return Field(Status(0), "phase") == 1 && Field(Status(1), "phase") == 1;
    })) << "both see two players in the game";
    for (int kill = 0; kill < 6 && Field(Status(0), "phase") == 1; ++kill) {
        harness.Ask(1, "die " + std::to_string(hostId) + " 2 " + std::to_string(kill % 2));
        harness.RunUntil(clock, 33, 30, [] { return false; });
    }
    ASSERT_TRUE(harness.RunUntil(clock, 33, 300, [&] { return Field(Status(1), "phase") == 2; }));
    harness.RunUntil(clock, 33, 60, [] { return false; });
    std::string host = harness.Ask(0, "scores");
    std::string client = harness.Ask(1, "scores");
    EXPECT_EQ(host, client);
    std::string killer = " " + std::to_string(hostId) + ":3:0:6:";
    EXPECT_NE(host.find(killer), std::string::npos) << host;
}

TEST_F(TwoProcesses, DominationEndsWhenTheHostHoldsAllThreePoints) {
    Open(1, 0);
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(harness.RunUntil(clock, 33, 200, [&] {
        return Field(Status(0), "phase") == 1 && Field(Status(1), "phase") == 1;
    })) << "one player on each side";
    for (int cp = 0; cp < 3; ++cp) {
        harness.Ask(0, "capture " + std::to_string(cp));
        harness.RunUntil(clock, 33, 20, [] { return false; });
    }
    ASSERT_TRUE(harness.RunUntil(clock, 33, 300, [&] { return Field(Status(1), "phase") == 2; }));
    harness.RunUntil(clock, 33, 60, [] { return false; });
    std::string host = harness.Ask(0, "scores");
    std::string client = harness.Ask(1, "scores");
    EXPECT_EQ(host, client);
    EXPECT_NE(host.find("cp=10,10,10"), std::string::npos) << host;
}
