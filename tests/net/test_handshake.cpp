// Discovery, connection and leaving between a host and clients on the in-memory network.
#include "tests/net/NetStations.h"

using namespace nettest;
namespace dk = datakit::net;

TEST_F(NetStations, ClientPingsEvery120msAndHostAnswersAtMostEvery300ms) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(host.game.StartServer(false));
    ASSERT_TRUE(client.game.StartClient(false));
    EXPECT_EQ(client.game.Mode(), MODE_DISCOVERING);
    EXPECT_NE(host.game.SessionKey(), 0);

    // The start sends one ping at once; the loop then pings once more than 120 ms passed.
    std::vector<int> pingTimes, answerTimes;
    // Kept across turns so that each datagram is looked at once and stamped with the turn in which
    // it was first seen. Turns are 1 ms long, so t is also the time in milliseconds.
    size_t seenLog = 0;
    for (int t = 0; t < 1000; ++t) {
        for (; seenLog < network.Log().size(); ++seenLog) {
            auto const& sent = network.Log()[seenLog];
            if (sent.bytes.size() == 4 && sent.bytes[0] == 0xD7) pingTimes.push_back(t);
            if (sent.bytes.size() > 4 && sent.bytes[0] == 0xD9) answerTimes.push_back(t);
        }
        Clock::Advance(1);
        UpdateAll();
    }
    ASSERT_GE(pingTimes.size(), 8u);
    // The interval must be exceeded, not just reached, so with 1 ms turns the gap is 121.
    for (size_t i = 1; i < pingTimes.size(); ++i) EXPECT_EQ(pingTimes[i] - pingTimes[i - 1], 121) << i;
    // Pings come 121 ms apart and two gaps make only 242 ms, so the host answers about every third
    // ping, some 363 ms apart. That gives three answers within the 1000 ms.
    ASSERT_GE(answerTimes.size(), 3u);
    for (size_t i = 1; i < answerTimes.size(); ++i) EXPECT_GT(answerTimes[i] - answerTimes[i - 1], 300) << i;
    EXPECT_EQ(host.seen().discover, static_cast<int>(answerTimes.size()));   // one event per answer

    // The client found the host once, with its settings record and its key.
    NetworkComms::CommDevice* found = client.DeviceOf(host);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->m_state, DEVICE_HOST_FOUND);
    EXPECT_EQ(found->m_hostKey, host.game.SessionKey());
    EXPECT_EQ(client.game.DiscoveredCount(), 1);
    EXPECT_GE(client.seen().discoverWithSettings, 3);
}

TEST_F(NetStations, ConnectAndConnectedExchangeThenAFrameConfirmsIt) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(host.game.StartServer(false));
    ASSERT_TRUE(client.game.StartClient(false));
    // 20 ms is far below the ping interval, so the ping sent by StartClient and its answer are
    // enough to find the host.
    Run(20);
    NetworkComms::CommDevice* toHost = client.DeviceOf(host);
    ASSERT_NE(toHost, nullptr);
    EXPECT_FALSE(host.game.Connect(0, "host cannot connect"));

    network.ClearLog();
    ASSERT_TRUE(client.game.Connect(toHost->m_index, "test"));
    EXPECT_EQ(client.game.Mode(), MODE_CONNECTING);
    // Connect takes over the key learned from the host's answer at once, before the host has
    // replied to the request.
    EXPECT_EQ(client.game.SessionKey(), host.game.SessionKey());
    EXPECT_FALSE(client.game.Connect(toHost->m_index, "again"));   // now connecting
    // The request goes out inside Connect itself, as no update has run yet.
    EXPECT_EQ(Count(&client, &host, KUidPackConnect), 1);

    UpdateAll();   // host answers Connected, client confirms with its own Connected
    UpdateAll();
    EXPECT_EQ(client.game.Mode(), MODE_CONNECTED);
    EXPECT_EQ(toHost->m_state, DEVICE_CONNECTED);
    NetworkComms::CommDevice* toClient = host.DeviceOf(client);
    ASSERT_NE(toClient, nullptr);
    EXPECT_EQ(toClient->m_state, DEVICE_CONNECTED);
    EXPECT_EQ(host.game.ConnectedCount(), 1);
    EXPECT_EQ(host.seen().connecting, 1);
    EXPECT_EQ(host.seen().connected, 1);
    EXPECT_EQ(client.seen().connecting, 1);
    EXPECT_EQ(client.seen().connected, 1);

    // The client repeats its Connected every 1000 ms until the host's first data frame.
    NetworkComms::Service* connected = client.game.FixedService(NetworkComms::SVC_CONNECTED);
    EXPECT_TRUE(toHost->IsOpenService(connected));
    network.ClearLog();
    // Repeats fall due after about 1000 and 2000 ms, so 2100 ms holds two of them.
    Run(2100, 100);
    EXPECT_EQ(Count(&client, &host, KUidPackConnected), 2);

    Bytes frame = dk::Signal(7, 4, 1);
    Bytes datagram = dk::Data(host.game.SessionKey(), frame);
    // SendData takes only a length and a target, so the datagram has to be placed in the game's
    // own send buffer first.
    memcpy(host.game.SendBuffer(), datagram.data(), datagram.size());
    EXPECT_TRUE(host.game.SendData(static_cast<int>(datagram.size()), toClient->m_index));
    UpdateAll();
    EXPECT_FALSE(toHost->IsOpenService(connected));
    // The frame also delivers its record: signal 7 is noted by the test's receive handler as
    // 10007.
    EXPECT_EQ(client.seen().records, (std::vector<int>{10007}));
    network.ClearLog();
    // Three repeat intervals pass, so a count of zero shows that the repeats have stopped and are
    // not merely late.
    Run(3000, 100);
    EXPECT_EQ(Count(&client, &host, KUidPackConnected), 0);
}

TEST_F(NetStations, AFullMatchRefusesAndTheClientGivesUpBySilence) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    host.seen().refuseConnecting = true;
    ASSERT_TRUE(host.game.StartServer(false));
    ASSERT_TRUE(client.game.StartClient(false));
    Run(20);
    network.ClearLog();
    ASSERT_TRUE(client.game.Connect(client.DeviceOf(host)->m_index, "test"));
    // The host was last heard at most 20 ms before Connect, so the silence is still under 12000 ms
    // here, at 11970 at most. Requests at 0, 1000 and so on up to 11000 ms make twelve. The
    // further 200 ms below cross the limit.
    Run(11950, 50);
    // Sent at once, then every 1000 ms; refused each time, never answered.
    EXPECT_EQ(Count(&client, &host, KUidPackConnect), 12);
    EXPECT_EQ(host.seen().connecting, 12);
    EXPECT_EQ(Count(&host, &client, KUidPackConnected), 0);
    EXPECT_EQ(client.game.Mode(), MODE_CONNECTING);
    Run(200, 50);
    // Silence for 12 s: the host is dropped and the connecting client stops itself.
    EXPECT_EQ(client.game.Mode(), MODE_IDLE);
    EXPECT_FALSE(client.game.IsActive());
}

TEST_F(NetStations, ARefusedConnectedDropsThePeer) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    // Here the host accepts the request but refuses at the last step, when the client's own
    // Connected arrives. The peer must then be gone altogether, not left behind as connecting.
    host.seen().refuseConnected = true;
    ASSERT_TRUE(host.game.StartServer(false));
    ASSERT_TRUE(client.game.StartClient(false));
    Run(20);
    ASSERT_TRUE(client.game.Connect(client.DeviceOf(host)->m_index, "test"));
    UpdateAll();
    UpdateAll();
    EXPECT_EQ(host.seen().connected, 1);
    EXPECT_EQ(host.DeviceOf(client), nullptr);
    EXPECT_EQ(host.game.ConnectedCount(), 0);
    EXPECT_EQ(host.game.ConnectingCount(), 0);
}

TEST_F(NetStations, SilenceDropsAConnectedPeerAfter12Seconds) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(host.game.StartServer(false));
    Join(host, client);
    int lastHeard = host.DeviceOf(client)->m_lastReceive;
    int now = static_cast<int>(Clock::Ticks());
    // Brings the silence to 11999 ms, one short of the limit. If the peer was last heard 10 ms
    // ago, the step is 12000 - 10 - 1 = 11989. Only the host is updated, so the client sends
    // nothing that would restart the count.
    Clock::Advance(static_cast<uint32_t>(12000 - (now - lastHeard) - 1));
    host.game.Update();
    EXPECT_NE(host.DeviceOf(client), nullptr);
    Clock::Advance(1);
    host.game.Update();
    EXPECT_EQ(host.DeviceOf(client), nullptr);
    EXPECT_EQ(host.seen().disconnect, 1);
    EXPECT_EQ(host.game.ConnectedCount(), 0);
    // Losing its only peer does not end the host's session.
    EXPECT_EQ(host.game.Mode(), MODE_HOSTING);
}

TEST_F(NetStations, ConnectLeavesExactlyOneDiscoveredHost) {
    Station& hostA = Add("10.0.0.1");
    Station& hostB = Add("10.0.0.3");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(hostA.game.StartServer(false));
    ASSERT_TRUE(hostB.game.StartServer(false));
    ASSERT_TRUE(client.game.StartClient(false));
    Run(20);
    ASSERT_EQ(client.game.DiscoveredCount(), 2);
    network.ClearLog();
    ASSERT_TRUE(client.game.Connect(client.DeviceOf(hostB)->m_index, "test"));
    // The chosen host is still counted while it is connecting, so this count is not limited to
    // peers in the discovered state.
    EXPECT_EQ(client.game.DiscoveredCount(), 1);
    EXPECT_EQ(client.game.DiscoveredAt(0), client.DeviceOf(hostB));
    EXPECT_EQ(client.DeviceOf(hostA), nullptr);
    EXPECT_EQ(Count(&client, &hostA, KUidPackDisconnect), 0);   // dropped without a notice
    EXPECT_EQ(client.seen().disconnect, 0);                      // and without an event
}

TEST_F(NetStations, LeavingSendsOneNoticeToConnectingPeersAndThreeToOthers) {
    Station& host = Add("10.0.0.1");
    Station& joined = Add("10.0.0.2");
    Station& connecting = Add("10.0.0.3");
    Station& discovered = Add("10.0.0.4");
    ASSERT_TRUE(host.game.StartServer(false));
    Join(host, joined);
    ASSERT_TRUE(connecting.game.StartClient(false));
    ASSERT_TRUE(discovered.game.StartClient(false));
    Run(20);
    ASSERT_TRUE(connecting.game.Connect(connecting.DeviceOf(host)->m_index, "test"));
    // Updating only the host holds this peer at the half-way state, since the client never gets to
    // read the answer and confirm it. The three clients then stand in three different states when
    // the host leaves.
    host.game.Update();   // the host takes the request; the client has not confirmed yet
    ASSERT_EQ(host.DeviceOf(connecting)->m_state, DEVICE_CONNECTING);
    ASSERT_EQ(host.DeviceOf(discovered)->m_state, DEVICE_DISCOVERED);

    network.ClearLog();
    // Events from the setup must not count towards the two expected below.
    host.seen().disconnect = 0;
    EXPECT_TRUE(host.game.StopServer());
    EXPECT_EQ(Count(&host, &joined, KUidPackDisconnect), 3);
    EXPECT_EQ(Count(&host, &connecting, KUidPackDisconnect), 1);
    EXPECT_EQ(Count(&host, &discovered, KUidPackDisconnect), 3);
    // The peer that was only discovered gets its notices but raises no event.
    EXPECT_EQ(host.seen().disconnect, 2);   // connected and connecting peers only
    EXPECT_EQ(host.game.DiscoveredCount(), 0);
    EXPECT_EQ(host.game.Mode(), MODE_IDLE);
    EXPECT_FALSE(host.game.IsActive());

    // The joined client takes the notice and drops its host.
    joined.game.Update();
    // One Disconnect event is raised although three notices were sent, so the repeats after the
    // first have no further effect.
    EXPECT_EQ(joined.game.ConnectedCount(), 0);
    EXPECT_EQ(joined.seen().disconnect, 1);
}

TEST_F(NetStations, DisconnectOfOnePeerAndInTheClosedMode) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(host.game.StartServer(false));
    Join(host, client);
    network.ClearLog();
    // A single peer is named by its device index, and the host goes on running. ALL_CONNECTED
    // below closes the session instead, even with no peer left.
    EXPECT_TRUE(host.game.Disconnect("test", host.DeviceOf(client)->m_index, false, false));
    EXPECT_EQ(Count(&host, &client, KUidPackDisconnect), 3);
    EXPECT_EQ(host.game.DiscoveredCount(), 0);

    EXPECT_TRUE(host.game.Disconnect("all", ALL_CONNECTED, false, false));
    EXPECT_EQ(host.game.Mode(), MODE_CLOSED);
    network.ClearLog();
    // In the closed mode the call still returns true but sends nothing. It returns false only once
    // StopServer has made the game inactive.
    EXPECT_TRUE(host.game.Disconnect("again", 0, false, false));
    EXPECT_TRUE(network.Log().empty());
    EXPECT_TRUE(host.game.StopServer());
    EXPECT_FALSE(host.game.Disconnect("inactive", 0, false, false));
}

TEST_F(NetStations, APingFromAConnectedClientIsIgnoredAndAStuckConnectingPeerStartsOver) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    Station& late = Add("10.0.0.3");
    ASSERT_TRUE(host.game.StartServer(false));
    Join(host, client);
    // Joining has already raised discover events, so the test compares with this count instead of
    // zero.
    int before = host.seen().discover;
    network.Inject(client.Address(), host.Address(), dk::Ping());
    host.game.Update();
    EXPECT_EQ(host.seen().discover, before);
    EXPECT_EQ(host.DeviceOf(client)->m_state, DEVICE_CONNECTED);

    ASSERT_TRUE(late.game.StartClient(false));
    Run(20);
    ASSERT_TRUE(late.game.Connect(late.DeviceOf(host)->m_index, "test"));
    host.game.Update();
    ASSERT_EQ(host.DeviceOf(late)->m_state, DEVICE_CONNECTING);
    // The late client is not updated from here on, so it cannot confirm and the host keeps it as
    // connecting. At exactly 3000 ms its ping is still skipped, and one millisecond more lets it
    // through.
    Clock::Advance(3000);
    network.Inject(late.Address(), host.Address(), dk::Ping());
    host.game.Update();
    EXPECT_EQ(host.DeviceOf(late)->m_state, DEVICE_CONNECTING);   // within 3000 ms: skipped
    Clock::Advance(1);
    network.Inject(late.Address(), host.Address(), dk::Ping());
    host.game.Update();
    ASSERT_NE(host.DeviceOf(late), nullptr);
    EXPECT_EQ(host.DeviceOf(late)->m_state, DEVICE_DISCOVERED);   // dropped and answered anew
}

TEST_F(NetStations, TheHostRepeatsConnectedUntilTheClientConfirms) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(host.game.StartServer(false));
    ASSERT_TRUE(client.game.StartClient(false));
    Run(20);
    ASSERT_TRUE(client.game.Connect(client.DeviceOf(host)->m_index, "test"));
    network.ClearLog();
    // The host's 21 updates run at 100 to 2100 ms. The first one reads the request and answers it,
    // and the repeats follow at 1100 and 2100 ms, which makes three.
    for (int t = 0; t < 2100; t += 100) {   // the client is silent meanwhile
        Clock::Advance(100);
        host.game.Update();
    }
    EXPECT_EQ(Count(&host, &client, KUidPackConnected), 3);   // at once, then every 1000 ms
    EXPECT_EQ(host.DeviceOf(client)->m_state, DEVICE_CONNECTING);
    // The order matters: the client reads the waiting Connected and sends its own, which the host
    // then reads in its update.
    client.game.Update();
    host.game.Update();
    EXPECT_EQ(host.DeviceOf(client)->m_state, DEVICE_CONNECTED);
    network.ClearLog();
    // Three intervals pass in one jump, so a repeat still pending would be sent by this update.
    Clock::Advance(3000);
    host.game.Update();
    EXPECT_EQ(Count(&host, &client, KUidPackConnected), 0);
}

TEST_F(NetStations, ARepeatedAnswerRefreshesTheSettingsButKeepsTheFirstKey) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(client.game.StartClient(false));
    dk::Settings settings{"Other", 0, 15, 0, 1, 4, false, false, false, 0, 0, false, false};
    int error = 0;
    ASSERT_EQ(host.endpoint.Open(8376, error), NetworkEndpoint::OPEN_OK);   // a host spoken for by hand
    // The two answers differ only in their key. Both raise the event with settings, but the device
    // made by the first one keeps 0x1111 and no second device appears.
    network.Inject(host.Address(), client.Address(), dk::Keyed(dk::kPackDiscoverData, 0x1111, dk::GameSettings(0, settings)));
    client.game.Update();
    network.Inject(host.Address(), client.Address(), dk::Keyed(dk::kPackDiscoverData, 0x2222, dk::GameSettings(0, settings)));
    client.game.Update();
    ASSERT_NE(client.DeviceOf(host), nullptr);
    EXPECT_EQ(client.DeviceOf(host)->m_hostKey, 0x1111);
    EXPECT_EQ(client.seen().discoverWithSettings, 2);
    EXPECT_EQ(client.game.DiscoveredCount(), 1);
}
