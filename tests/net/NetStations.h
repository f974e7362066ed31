/*
 * Drives bare network sessions through discovery, connection and disconnection on an in-memory
 * network, and records what their events report. Handlers are plain functions, so they find their
 * station's record through a shared map keyed by the session object. They count the event there
 * and copy the record's refusal flags into the answer. Tests set those flags beforehand, let Run
 * advance the clock and update the stations, then check the counts or the network's log.
 */
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/net/MemoryNetwork.h"
#include "game/net/NetworkGame.h"
#include "platform/Clock.h"
#include "tests/net/NetTestSupport.h"

namespace nettest {

// What the handshake events of each station saw, and how its handlers answer.
struct Seen {
    int discover = 0;
    int discoverWithSettings = 0;
    int connecting = 0;
    int connected = 0;
    int disconnect = 0;
    // Type 3 with id 12 is stored as 3012; an id of 1000 or more would run into the type digits.
    std::vector<int> records;   // type * 1000 + id of every record received
    bool refuseConnecting = false;
    bool refuseConnected = false;
    bool refuseDiscover = false;
};

inline std::map<NetworkComms const*, Seen>& Events() {
    // A single map serves the whole process, so entries outlive a test unless the station's
    // destructor removes them.
    static std::map<NetworkComms const*, Seen> s_events;
    return s_events;
}

inline Seen& SeenBy(NetworkComms::EventArgs* args) {
    // An event without a device is counted under the null key, where no station's seen() will show
    // it. Indexing creates a missing entry.
    return Events()[args->device != nullptr ? args->device->m_comms : nullptr];
}

inline void OnDiscover(NetworkComms::EventArgs* args) {
    Seen& seen = SeenBy(args);
    ++seen.discover;
    NetworkComms* comms = args->device->m_comms;
    if (args->record != nullptr && args->record->type == NetworkUserData::TYPE_GAME_SETTINGS) {
        ++seen.discoverWithSettings;
    }
    if (comms->IsHost()) {
        // As the session does: refresh the announced settings before each answer.
        Owned<NetworkUserData::GameSettings> settings(new NetworkUserData::GameSettings);
        SetName(settings->serverName, "Host");
        // A scratch record, owned by this block and handed over as a plain pointer.
        settings->map = 17;
        settings->playerLimit = 4;
        comms->SetDiscoverData(settings.get());
    }
    // Set after the counting, so a refused discovery still shows in the counts.
    args->refuse = seen.refuseDiscover;
}

inline void OnConnecting(NetworkComms::EventArgs* args) {
    Seen& seen = SeenBy(args);
    ++seen.connecting;
    args->refuse = seen.refuseConnecting;
}

inline void OnConnected(NetworkComms::EventArgs* args) {
    Seen& seen = SeenBy(args);
    ++seen.connected;
    args->refuse = seen.refuseConnected;
}

inline void OnDisconnect(NetworkComms::EventArgs* args) {
    ++SeenBy(args).disconnect;
}

inline void OnRecord(NetworkComms::EventArgs* args) {
    SeenBy(args).records.push_back(args->record->type * 1000 + args->record->id);
}

// One station of the in-memory network: a session on its own address, port 8376.
struct Station {
    Station(MemoryNetwork& network, char const* address) : endpoint(network, address) {
        game.SetEndpoint(&endpoint);
        game.DiscoverEvent.Add(&OnDiscover);
        game.ConnectingEvent.Add(&OnConnecting);
        game.ConnectedEvent.Add(&OnConnected);
        game.DisconnectEvent.Add(&OnDisconnect);
        game.ReceiveEvent.Add(&OnRecord);
        // Assigning a fresh record also clears whatever an earlier session at the same memory
        // address may have left.
        Events()[&game] = Seen();
    }
    ~Station() {
        // Clean-up comes before the erase: an event raised during it would otherwise create the
        // entry again and leave it behind under a dead key.
        game.CleanUp();
        Events().erase(&game);
    }
    Seen& seen() { return Events()[&game]; }
    sockaddr_in Address() const { return endpoint.Address(); }
    // This station's device record of the peer at `peer`'s address.
    NetworkComms::CommDevice* DeviceOf(Station const& peer) {
        sockaddr_in address = peer.Address();
        return game.GetDeviceByAddress(&address);
    }

    // Declared before the game, which holds a pointer to it, and so destroyed after it.
    MemoryNetwork::Endpoint endpoint;
    NetworkGame game;
};

class NetStations : public testing::Test {
protected:
    void SetUp() override { Clock::UseManual(100000); }
    void TearDown() override { Clock::UseReal(); }

    Station& Add(char const* address) {
        stations.emplace_back(new Station(network, address));
        return *stations.back();
    }
    // Moves the clock on in steps of `step` ms, updating every station each step.
    void Run(int ms, int step = 10) {
        for (int t = 0; t < ms; t += step) {
            Clock::Advance(static_cast<uint32_t>(step));
            for (auto& station : stations) station->game.Update();
        }
    }
    void UpdateAll() {
        // Updates every station with the clock standing still, for steps that must not let time
        // pass.
        for (auto& station : stations) station->game.Update();
    }
    // Datagrams of packet `id` first in the datagram from `from` to `to` (null: anyone).
    int Count(Station const* from, Station const* to, unsigned int id) const {
        int n = 0;
        for (auto const& sent : network.Log()) {
            // Too short to hold the four-byte packet id read below.
            if (sent.bytes.size() < 4) continue;
            // The id is stored lowest byte first: bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513. The top
            // byte is cast before its shift so that a value of 0x80 or more does not land in the
            // sign bit of an int.
            unsigned int packet = sent.bytes[0] | (sent.bytes[1] << 8) | (sent.bytes[2] << 16) |
                                  (static_cast<unsigned int>(sent.bytes[3]) << 24);
            if (packet != id) continue;
            if (from != nullptr && !SameAddress(sent.from, from->Address())) continue;
            if (to != nullptr && !SameAddress(sent.to, to->Address())) continue;
            ++n;
        }
        return n;
    }
    static bool SameAddress(sockaddr_in const& a, sockaddr_in const& b) {
        // Both sides are in network byte order, so they compare without conversion.
        return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
    }
    // Host and client through the whole handshake.
    void Join(Station& host, Station& client) {
        // StartClient is called only if the session is not yet active. A failed ASSERT leaves Join
        // alone, and the calling test carries on unless it checks for the failure.
        ASSERT_TRUE(client.game.IsActive() || client.game.StartClient(false));
        for (int i = 0; i < 20 && client.DeviceOf(host) == nullptr; ++i) Run(10);
        NetworkComms::CommDevice* found = client.DeviceOf(host);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(client.game.Connect(found->m_index, "test"));
        // Three updates of each station, within which both ends must reach the connected state.
        Run(30);
        ASSERT_EQ(client.game.Mode(), MODE_CONNECTED);
        ASSERT_EQ(host.DeviceOf(client)->m_state, DEVICE_CONNECTED);
    }

    // Declared before the stations, whose endpoints are built on it, so it is destroyed after
    // them.
    MemoryNetwork network;
    std::vector<std::unique_ptr<Station>> stations;
};

}
