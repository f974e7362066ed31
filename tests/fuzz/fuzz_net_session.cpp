// Data frames of records into a joined host and client of the in-memory network. The input
// is split at each "|#|" into frames; the first byte of each picks the receiver (bit 0: the
// client, else the host) and the clock step before the frame (bits 1..6, × 10 ms); the
// rest is the frame's records, sent keyed from the other station's address. Both stations
// run a game frame after each.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/net/MemoryNetwork.h"
#include "game/net/NetworkGame.h"
#include "game/net/NetworkUtils.h"
#include "platform/Clock.h"

namespace {

// Fixed answers in place of a real match, so both stations behave as if play were under way. The
// three control points have the ids 100, 101 and 102.
struct PlayingWorld : MatchWorld {
    int MatchGameState() override { return 20; }
    bool MatchHasPlayerCharacter() override { return true; }
    int MatchRespawnWaypoint(int) override { return 3; }
    int MatchStartWaypoint(int, int) override { return 4; }
    int MatchControlPointCount() override { return 3; }
    int MatchControlPointAt(int n) override { return 100 + n; }
};

// One station's game frame. The message buffer is opened before Update and sent last, so that
// records written in between leave in the same frame.
void Frame(NetworkGame& game) {
    game.OpenMsgBuffer();
    game.Update();
    game.SendMCFrameData();
    game.SendMsgBuffer();
}

// Moves the shared clock once, before either station runs, so host and client see the same time
// within a step.
void Step(NetworkGame& host, NetworkGame& client, int ms) {
    Clock::Advance(static_cast<uint32_t>(ms));
    Frame(host);
    Frame(client);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Clock::UseManual(100000);
    // These tables outlive a single run, so they are reset to keep one input from affecting the
    // next.
    NetworkPlayer::ResetBalanceTables();
    MemoryNetwork network;
    MemoryNetwork::Endpoint hostEnd(network, "10.0.0.1");
    MemoryNetwork::Endpoint clientEnd(network, "10.0.0.2");
    {
        // The worlds are declared before the games, and the network and endpoints outside this
        // block, so everything the games point to is destroyed after them.
        PlayingWorld hostWorld, clientWorld;
        NetworkGame host;
        NetworkGame client;
        host.SetEndpoint(&hostEnd);
        client.SetEndpoint(&clientEnd);
        host.SetWorld(&hostWorld);
        client.SetWorld(&clientWorld);
        host.m_isHost = true;
        host.Init();
        host.SetMaxPlayers(6);
        host.SetScoreLimit(5);
        client.Init();
        if (!host.StartServer(false) || !client.StartClient(false)) __builtin_trap();
        host.AddPlayer(nullptr, nullptr);
        sockaddr_in hostAddress = hostEnd.Address();
        // Waits for the client to discover the host, for at most 30 steps of 10 ms, which is 300
        // ms on the manual clock.
        for (int i = 0; i < 30 && client.GetDeviceByAddress(&hostAddress) == nullptr; ++i) Step(host, client, 10);
        NetworkComms::CommDevice* found = client.GetDeviceByAddress(&hostAddress);
        if (found == nullptr || !client.ConnectToServer(found)) __builtin_trap();
        for (int i = 0; i < 30 && !client.m_connected; ++i) Step(host, client, 10);
        client.SendUserSettings();
        for (int i = 0; i < 30 && client.m_localPlayerId < 0; ++i) Step(host, client, 10);
        // The id stays negative until the client has joined. Without a joined pair the input would
        // not reach the record handling, so a failed join counts as a failure.
        if (client.m_localPlayerId < 0) __builtin_trap();
        for (NetworkGame* g : {&host, &client}) {
            g->OpenMsgBuffer();
            g->OnPlayerEnteredGame(-1, -1);
            g->SendMsgBuffer();
        }
        Step(host, client, 10);

        unsigned short const key = host.SessionKey();
        size_t start = 0;
        while (start < size) {
            size_t stop = start;
            while (stop < size && !(stop + 3 <= size && memcmp(data + stop, "|#|", 3) == 0)) ++stop;
            // Empty pieces are skipped, and the limit of 8000 keeps the length well within the
            // 16-bit header field.
            if (stop > start && stop - start < 8000) {
                uint8_t pick = data[start];
                bool toClient = (pick & 1) != 0;
                size_t length = stop - start - 1;
                // The header is 8 bytes: a 4-byte packet id, the 2-byte session key and the 2-byte
                // payload length. A piece of 5 bytes gives a payload of 4 and a datagram of 12.
                std::vector<unsigned char> datagram(8 + length);
                NetworkUtils::StreamFrom_u32(datagram.data(), KUidPackData);
                NetworkUtils::StreamFrom_u16(datagram.data() + 4, key);
                NetworkUtils::StreamFrom_u16(datagram.data() + 6, static_cast<unsigned short>(length));
                if (length > 0) memcpy(datagram.data() + 8, data + start + 1, length);
                network.Inject(toClient ? hostEnd.Address() : clientEnd.Address(),
                               toClient ? clientEnd.Address() : hostEnd.Address(), datagram);
                // For a first byte of 21, bit 0 picks the client and (21 >> 1) & 63 is 10, a step
                // of 100 ms. Bit 7 is ignored, so the longest step is 630 ms.
                Step(host, client, ((pick >> 1) & 63) * 10);
            }
            // Skips the 3-byte separator; after the last piece this lands past size, which ends
            // the loop.
            start = stop + 3;
        }
        host.StopServer();
        client.StopClient();
    }
    // Restored only after the block above has closed, so the games are also destroyed under the
    // manual clock.
    Clock::UseReal();
    return 0;
}
