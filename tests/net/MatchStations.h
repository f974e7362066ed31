/*
 * Runs whole match sessions inside one test process, with game state and time under the test's
 * control. Each station joins a network endpoint, a scripted world and a game object, and the game
 * reads its state from that world and reports back into it. The fixture owns the shared network
 * and the stations. Run moves the manual clock on and gives every station one frame per step,
 * which is how datagrams and timeouts make progress. A test adds the host first, then clients,
 * then calls EnterAll.
 */
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

#include "game/net/MemoryNetwork.h"
#include "game/net/NetworkGame.h"
#include "platform/Clock.h"
#include "platform/System.h"

namespace matchtest {

// A small world for a match session: the game state, a respawn waypoint, three control
// points, and what the session showed or reported.
struct TestWorld : MatchWorld {
    int state = 20;
    bool hasCharacter = true;
    Actor* playerCharacter = nullptr;
    int frameMs = 33;
    int respawnWaypoint = 7;
    int startWaypoint = 9;
    int cpOwner[3] = {-1, -1, -1};
    std::vector<int> endMenus;        // 1 disconnected, 0 not
    std::map<int, int> achievements;  // id -> sum
    std::map<int, bool> failedAchievements;
    int rematchOffers = 0;
    int connectedCalls = 0;
    // Player 2 with kind 3 is stored as 203; the middle argument of the request is not kept.
    std::vector<int> spawnRequests;   // player * 100 + kind
    MenuChoices choices;

    int MatchGameState() override { return state; }
    bool MatchHasPlayerCharacter() override { return hasCharacter; }
    Actor* MatchPlayerCharacter() override { return playerCharacter; }
    int MatchRealFrameMs() override { return frameMs; }
    // A 250 ms frame reads as 100 here, while the real and scaled times still give 250.
    int MatchCappedFrameMs() override { return frameMs > 100 ? 100 : frameMs; }
    int MatchScaledFrameMs() override { return frameMs; }
    int MatchRespawnWaypoint(int) override { return respawnWaypoint; }
    int MatchStartWaypoint(int, int) override { return startWaypoint; }
    MenuChoices MatchMenuChoices() override { return choices; }
    int MatchControlPointCount() override { return 3; }
    int MatchControlPointAt(int n) override { return 100 + n; }
    // Control points carry the ids 100 to 102, so id 101 reads cpOwner[1]. Other ids read as
    // unowned, and the setter ignores them.
    int MatchControlPointOwner(int cp) override { return cp >= 100 && cp < 103 ? cpOwner[cp - 100] : -1; }
    void MatchSetControlPointOwner(int cp, int faction) override {
        if (cp >= 100 && cp < 103) cpOwner[cp - 100] = faction;
    }
    bool MatchAllConquered() override {
        // The test for 0 or more matters because three unowned points are also equal, all at -1.
        return cpOwner[0] >= 0 && cpOwner[0] == cpOwner[1] && cpOwner[1] == cpOwner[2];
    }
    void MatchResetControlPoints() override { cpOwner[0] = cpOwner[1] = cpOwner[2] = -1; }
    void MatchAchievement(int id, int amount) override { achievements[id] += amount; }
    void MatchAchievementFailed(int id, bool failed) override { failedAchievements[id] = failed; }
    void MatchEndMenu(bool disconnected) override { endMenus.push_back(disconnected ? 1 : 0); }
    void MatchEnableRematch() override { ++rematchOffers; }
    void MatchConnectedToServer() override { ++connectedCalls; }
    void MatchRequestSpawnAI(int player, int, int kind) override { spawnRequests.push_back(player * 100 + kind); }
};

// One station of a match on the in-memory network.
struct MatchStation {
    // The game gets plain pointers to its sibling members, so a station must stay where it was
    // built; the fixture therefore holds stations by pointer.
    MatchStation(MemoryNetwork& network, char const* address) : endpoint(network, address) {
        game.SetEndpoint(&endpoint);
        game.SetWorld(&world);
    }
    ~MatchStation() {
        game.CleanUp();
        // The qualified name calls the base class's own CleanUp, after the game's clean-up has
        // run.
        game.NetworkComms::CleanUp();
    }
    sockaddr_in Address() const { return endpoint.Address(); }
    NetworkComms::CommDevice* DeviceOf(MatchStation const& peer) {
        sockaddr_in address = peer.Address();
        // Gives null until this station knows a device at that address, which AddClient polls for.
        return game.GetDeviceByAddress(&address);
    }
    // One game frame as the game object runs it.
    void Frame() {
        // The buffer is opened before Update and sent last, so that messages written during the
        // update and the frame data leave together.
        game.OpenMsgBuffer();
        game.Update();
        if (world.state == 20 || world.state == 58 || world.state == 70) game.SendMCFrameData();
        game.SendMsgBuffer();
    }

    // Declared before the game, so the endpoint and the world are destroyed after it and its
    // pointers stay valid to the end.
    MemoryNetwork::Endpoint endpoint;
    TestWorld world;
    NetworkGame game;
};

class MatchStations : public testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(100000);
        NetworkPlayer::ResetBalanceTables();
    }
    void TearDown() override {
        // Destroys the stations while the manual clock is still in force, not later with the
        // fixture's members.
        stations.clear();
        Clock::UseReal();
    }

    MatchStation& AddHost(char const* address, int type = 0, int scoreLimit = 0, int timeLimit = 0) {
        // Must be the first station added, because AddClient takes the front of the list as its
        // host. The returned reference survives later additions, since the vector moves only the
        // owning pointers.
        stations.emplace_back(new MatchStation(network, address));
        MatchStation& host = *stations.back();
        host.world.choices.type = type;
        host.world.choices.scoreLimit = scoreLimit;
        host.world.choices.timeLimit = timeLimit;
        host.world.choices.maxPlayers = 6;
        host.game.m_isHost = true;
        host.game.m_isLocal = true;
        host.game.LoadMPSettings();
        host.game.Init();
        host.game.SetMPName("Host");
        EXPECT_TRUE(host.game.StartServer(false));
        host.game.AddPlayer(nullptr, nullptr);
        return host;
    }

    // A client found, connected and joined (its roster mirrored from the host).
    MatchStation& AddClient(char const* address, char const* name) {
        stations.emplace_back(new MatchStation(network, address));
        MatchStation& client = *stations.back();
        MatchStation& host = *stations.front();
        client.game.m_isHost = false;
        client.game.m_isLocal = true;
        client.game.Init();
        client.game.SetMPName(name);
        EXPECT_TRUE(client.game.StartClient(false));
        // Waits at most 30 rounds of 10 ms, 300 ms of manual time, and stops as soon as the host's
        // device appears. The later waits work the same way.
        for (int i = 0; i < 30 && client.DeviceOf(host) == nullptr; ++i) Run(10);
        NetworkComms::CommDevice* found = client.DeviceOf(host);
        EXPECT_NE(found, nullptr);
        // EXPECT does not end the function, so this return keeps a null device from reaching
        // ConnectToServer.
        if (found == nullptr) return client;
        for (int i = 0; i < 30 && client.game.GetPickedServerGS() == nullptr; ++i) {
            // The pick is made by position in the discovered list, so the list is searched for the
            // entry that is the host's device.
            for (int k = 0; k < client.game.DiscoveredCount(); ++k) {
                if (client.game.DiscoveredAt(k) == found) client.game.SetPickedServerGS(k);
            }
            Run(10);
        }
        EXPECT_TRUE(client.game.ConnectToServer(found));
        for (int i = 0; i < 30 && !client.game.m_connected; ++i) Run(10);
        EXPECT_TRUE(client.game.m_connected);
        client.game.SendUserSettings();
        client.game.StartService(client.game.m_dataServiceId, ALL_CONNECTED, 0x7FFFFFFF);
        for (int i = 0; i < 30 && client.game.m_localPlayerId < 0; ++i) Run(10);
        EXPECT_GE(client.game.m_localPlayerId, 0);
        return client;
    }

    // Every station enters the game (as leaving the level-ready screen does).
    void EnterAll() {
        for (auto& s : stations) InFrame(*s, [&] { s->game.OnPlayerEnteredGame(-1, -1); });
        Run(300);
    }

    // Runs `act` inside one frame of the station, as the game's own calls run: what it
    // buffers leaves with the frame's message buffer.
    template <typename Act>
    static void InFrame(MatchStation& s, Act act) {
        s.game.OpenMsgBuffer();
        act();
        s.game.SendMsgBuffer();
    }

    // Moves the clock on in steps of `step` ms, one frame of every station each step.
    void Run(int ms, int step = 10) {
        // Steps are whole: 25 ms in steps of 10 gives three frames and moves the clock 30 ms. The
        // step must be above zero or the loop never ends.
        for (int t = 0; t < ms; t += step) {
            Clock::Advance(static_cast<uint32_t>(step));
            for (auto& s : stations) {
                // Overwrites any frame time a test has set, so a long frame is asked for through
                // `step`.
                s->world.frameMs = step;
                s->Frame();
            }
        }
    }

    MemoryNetwork network;
    std::vector<std::unique_ptr<MatchStation>> stations;
};

}  // namespace matchtest
