// Datagrams from the network into a host and a client of the in-memory network. The input
// is split at each "|#|" into datagrams; the first byte of each picks its sender (0..3)
// and whether it goes to the host or to the client. The clock moves on between datagrams.
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/net/MemoryNetwork.h"
#include "game/net/NetworkGame.h"
#include "platform/Clock.h"

namespace {
void Keep(NetworkComms::EventArgs*) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Clock::UseManual(100000);
    MemoryNetwork network;
    MemoryNetwork::Endpoint hostEnd(network, "10.0.0.1");
    MemoryNetwork::Endpoint clientEnd(network, "10.0.0.2");
    {
        NetworkGame host;
        NetworkGame client;
        host.SetEndpoint(&hostEnd);
        client.SetEndpoint(&clientEnd);
        host.ReceiveEvent.Add(&Keep);
        if (!host.StartServer(false) || !client.StartClient(false)) __builtin_trap();
        char const* senders[4] = {"10.0.0.5", "10.0.0.6", "10.0.0.1", "10.0.0.2"};

        size_t start = 0;
        while (start < size) {
            size_t stop = start;
            while (stop < size && !(stop + 3 <= size && memcmp(data + stop, "|#|", 3) == 0)) ++stop;
            if (stop > start) {
                uint8_t pick = data[start];
                std::vector<unsigned char> bytes(data + start + 1, data + stop);
                sockaddr_in from = MemoryNetwork::MakeAddress(senders[pick & 3], 8376);
                bool toHost = (pick & 4) == 0;
                network.Inject(from, toHost ? hostEnd.Address() : clientEnd.Address(), bytes);
                Clock::Advance((pick >> 3) * 100u);
                host.Update();
                client.Update();
                if (client.DiscoveredCount() > 0 && client.Mode() == MODE_DISCOVERING && (pick & 0x80)) {
                    client.Connect(client.DiscoveredAt(0)->m_index, "fuzz");
                }
            }
            start = stop + 3;
        }
        host.StopServer();
        client.StopClient();
    }
    Clock::UseReal();
    return 0;
}
