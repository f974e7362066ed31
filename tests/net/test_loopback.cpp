// Two stations over real UDP sockets on 127.0.0.1, each on its own port: unicast
// discovery, the handshake and one record. Nothing leaves the loopback interface.
#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include "tests/support/LogCapture.h"
#include "tests/net/NetStations.h"

using namespace nettest;
namespace dk = datakit::net;

namespace {
unsigned short FreeUdpPort() {
    int s = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = MemoryNetwork::MakeAddress("127.0.0.1", 0);
    socklen_t length = sizeof(address);
    unsigned short port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (s >= 0) close(s);
    return port;
}

struct UdpStation {
    UdpStation() {
        game.DiscoverEvent.Add(&OnDiscover);
        game.ConnectingEvent.Add(&OnConnecting);
        game.ConnectedEvent.Add(&OnConnected);
        game.DisconnectEvent.Add(&OnDisconnect);
        game.ReceiveEvent.Add(&OnRecord);
        Events()[&game] = Seen();
    }
    ~UdpStation() {
        game.CleanUp();
        Events().erase(&game);
    }
    NetworkGame game;
};

// One turn of both stations, 10 ms on.
void Step(UdpStation& host, UdpStation& client) {
    Clock::Advance(10);
    host.game.Update();
    client.game.Update();
}

// Turns both until the client has found the host (at most 300 turns); null if it did not.
NetworkComms::CommDevice* DiscoverHost(UdpStation& host, UdpStation& client) {
    NetworkComms::CommDevice* toHost = nullptr;
    for (int i = 0; i < 300 && toHost == nullptr; ++i) {
        Step(host, client);
        toHost = client.game.DiscoveredAt(0);
    }
    return toHost;
}

// Connects the client to the host it found and turns both until the handshake is through on
// both sides (at most 300 turns).
void Connect(UdpStation& host, UdpStation& client, NetworkComms::CommDevice* toHost) {
    ASSERT_TRUE(client.game.Connect(toHost->m_index, "loopback"));
    for (int i = 0; i < 300 && (client.game.Mode() != MODE_CONNECTED || host.game.ConnectedCount() == 0); ++i) {
        Step(host, client);
    }
    ASSERT_EQ(client.game.Mode(), MODE_CONNECTED);
    ASSERT_EQ(host.game.ConnectedCount(), 1);
}
}

TEST(NetLoopback, DiscoveryHandshakeAndARecordOverUdp) {
    Clock::UseManual(50000);
    unsigned short hostPort = FreeUdpPort();
    unsigned short clientPort = FreeUdpPort();
    ASSERT_NE(hostPort, 0);
    ASSERT_NE(clientPort, 0);
    ASSERT_NE(hostPort, clientPort);

    UdpStation host, client;
    host.game.SetStationPort(hostPort);
    client.game.SetStationPort(clientPort);
    client.game.SetDiscoveryAddress(inet_addr("127.0.0.1"), hostPort);
    ASSERT_TRUE(host.game.StartServer(false));
    ASSERT_TRUE(client.game.StartClient(false));

    NetworkComms::CommDevice* toHost = DiscoverHost(host, client);
    ASSERT_NE(toHost, nullptr);
    EXPECT_EQ(ntohs(toHost->m_address.sin_port), hostPort);
    EXPECT_EQ(toHost->m_hostKey, host.game.SessionKey());
    EXPECT_GE(Events()[&client.game].discoverWithSettings, 1);

    ASSERT_NO_FATAL_FAILURE(Connect(host, client, toHost));

    // One data frame from the host: a signal record reaches the client's receive event.
    Bytes datagram = dk::Data(host.game.SessionKey(), dk::Signal(9, 2, 1));
    memcpy(host.game.SendBuffer(), datagram.data(), datagram.size());
    EXPECT_TRUE(host.game.SendData(static_cast<int>(datagram.size()), ALL_CONNECTED));
    for (int i = 0; i < 300 && Events()[&client.game].records.empty(); ++i) Step(host, client);
    EXPECT_EQ(Events()[&client.game].records, (std::vector<int>{10009}));

    EXPECT_TRUE(client.game.StopClient());
    for (int i = 0; i < 300 && host.game.ConnectedCount() != 0; ++i) Step(host, client);
    EXPECT_EQ(host.game.ConnectedCount(), 0);   // the client's notices reached the host
    Clock::UseReal();
}

// Two copies of the game on one machine: the second finds the game port held by the first.
// As a client it joins from a port the system picks; as a host it is refused (clients look
// for a host at the game port).
TEST(NetLoopback, AClientWhosePortIsTakenJoinsFromAFreePortAndAHostIsRefused) {
    Clock::UseManual(50000);
    unsigned short const gamePort = FreeUdpPort();
    ASSERT_NE(gamePort, 0);

    UdpStation host, client, secondHost;
    host.game.SetStationPort(gamePort);
    ASSERT_TRUE(host.game.StartServer(false));
    secondHost.game.SetStationPort(gamePort);
    {
        LogCapture capture(LogCapture::kStdout);
        EXPECT_FALSE(secondHost.game.StartServer(false));
        EXPECT_TRUE(capture.Contains("NetworkComms::StartServer bind failed: "));
    }
    EXPECT_FALSE(secondHost.game.IsActive());

    client.game.SetStationPort(gamePort);
    client.game.SetDiscoveryAddress(inet_addr("127.0.0.1"), gamePort);
    {
        LogCapture capture(LogCapture::kStdout);
        ASSERT_TRUE(client.game.StartClient(false));
        EXPECT_TRUE(capture.Contains("joining from a free port"));
    }
    NetworkComms::CommDevice* toHost = DiscoverHost(host, client);
    ASSERT_NE(toHost, nullptr);
    ASSERT_NO_FATAL_FAILURE(Connect(host, client, toHost));
    unsigned short const clientPort = ntohs(host.game.ConnectedAt(0)->m_address.sin_port);
    EXPECT_NE(clientPort, gamePort);
    EXPECT_NE(clientPort, 0);
    Clock::UseReal();
}
