// The datagram parser, the session key check, services, events, send groups and timing.
#include "game/net/NetworkUtils.h"
#include "tests/net/NetStations.h"
#include "tests/support/LogCapture.h"

using namespace nettest;
namespace dk = datakit::net;

TEST_F(NetStations, ShortDatagramsAreSkippedAndUnknownIdsEndTheirDatagram) {
    Station& host = Add("10.0.0.1");
    ASSERT_TRUE(host.game.StartServer(false));
    sockaddr_in a = MemoryNetwork::MakeAddress("10.0.0.7", 8376);
    sockaddr_in b = MemoryNetwork::MakeAddress("10.0.0.8", 8376);
    sockaddr_in c = MemoryNetwork::MakeAddress("10.0.0.9", 8376);
    // Neither a fragment shorter than the four-byte packet id nor an empty datagram creates a
    // device, and neither stops the frame: b and c, queued behind them, are still read in the same
    // Update.
    network.Inject(a, host.Address(), Bytes{0xD7, 0xC0, 0x3E});   // 3 bytes: nothing
    network.Inject(a, host.Address(), Bytes());
    // A ping, then the never-sent config id, then a ping that is never reached.
    network.Inject(b, host.Address(), dk::Join({dk::Ping(), dk::Wire().U32(dk::kPackConfig).bytes, dk::Ping()}));
    network.Inject(c, host.Address(), dk::Join({dk::Ping(), dk::Wire().U32(0x12345678).bytes}));
    host.game.Update();
    EXPECT_EQ(host.game.GetDeviceByAddress(&a), nullptr);
    ASSERT_NE(host.game.GetDeviceByAddress(&b), nullptr);   // the packet before stands
    ASSERT_NE(host.game.GetDeviceByAddress(&c), nullptr);
    // One discover event each for b and c. What was handled ahead of the unknown id is kept, and
    // only the rest of that datagram is lost.
    EXPECT_EQ(host.seen().discover, 2);
    EXPECT_EQ(host.game.DiscoveredCount(), 2);
}

TEST_F(NetStations, DataFromAnUnknownSenderEndsTheFramesReceiving) {
    Station& host = Add("10.0.0.1");
    ASSERT_TRUE(host.game.StartServer(false));
    sockaddr_in stranger = MemoryNetwork::MakeAddress("10.0.0.7", 8376);
    sockaddr_in pinger = MemoryNetwork::MakeAddress("10.0.0.8", 8376);
    // The data carries the host's real session key, so the unknown sender is the only reason left
    // for rejecting it.
    network.Inject(stranger, host.Address(), dk::Data(host.game.SessionKey(), dk::Signal(1, 1, 1)));
    network.Inject(pinger, host.Address(), dk::Ping());
    host.game.Update();
    EXPECT_EQ(host.seen().discover, 0);
    // Injection order matters here. The stranger's datagram is read first and ends receiving for
    // this frame, so the ping behind it stays queued instead of being lost.
    EXPECT_EQ(host.endpoint.Pending(), 1);   // read on the next frame
    host.game.Update();
    EXPECT_EQ(host.seen().discover, 1);
    EXPECT_TRUE(host.seen().records.empty());
}

TEST_F(NetStations, AWrongKeyIsIgnoredFor3000msThenDropsThePeer) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(host.game.StartServer(false));
    Join(host, client);
    unsigned short key = host.game.SessionKey();
    // The cast wraps 65535 to 0, so the result differs from the key for every possible value.
    unsigned short wrong = static_cast<unsigned short>(key + 1);
    // Each call also runs a frame, so the packet is judged at the clock value current when the
    // lambda is called.
    auto send = [&](unsigned short k) {
        network.Inject(client.Address(), host.Address(), dk::Keyed(dk::kPackDisconnect, k));
        host.game.Update();
    };
    // A notice with the wrong key is not acted on; a matching packet in between resets the run.
    send(wrong);
    // Counting from the first wrong packet: a match at 2000, wrong again at 3500, wrong at 6500.
    // Without the reset at 2000, the packet at 3500 would already be past the 3000 ms limit and
    // the client would be dropped too early.
    Clock::Advance(2000);
    network.Inject(client.Address(), host.Address(), dk::Data(key, Bytes()));
    host.game.Update();
    Clock::Advance(1500);
    send(wrong);   // a new run starts here
    Clock::Advance(3000);
    send(wrong);
    // Exactly 3000 ms into the new run the peer is still connected, so the limit has to be
    // exceeded, not just reached.
    ASSERT_NE(host.DeviceOf(client), nullptr);
    EXPECT_EQ(host.DeviceOf(client)->m_state, DEVICE_CONNECTED);

    LogCapture capture(LogCapture::kStdout);
    // This brings the run to 3001 ms, the first value past the limit.
    Clock::Advance(1);
    // Cleared so that the count of disconnect notices below covers only the frame that drops the
    // peer.
    network.ClearLog();
    send(wrong);
    std::string log = capture.Text();
    // The match is letter for letter, so this text and the logged message have to change together.
    EXPECT_NE(log.find("magic Wrong Sesion Id"), std::string::npos);
    EXPECT_EQ(host.DeviceOf(client), nullptr);
    EXPECT_EQ(host.seen().disconnect, 1);
    EXPECT_EQ(Count(&host, &client, KUidPackDisconnect), 0);   // dropped without a notice

    // With a matching key the notice is taken at once.
    Station& other = Add("10.0.0.3");
    Join(host, other);
    network.Inject(other.Address(), host.Address(), dk::Keyed(dk::kPackDisconnect, key));
    host.game.Update();
    EXPECT_EQ(host.DeviceOf(other), nullptr);
}

TEST_F(NetStations, ServicePacketsRaiseTheirServiceEventEvenFromStrangers) {
    Station& host = Add("10.0.0.1");
    ASSERT_TRUE(host.game.StartServer(false));
    host.game.DisposeService(host.game.m_dataServiceId);       // the session's keep-alive held it
    NetworkComms::Service* service = host.game.NewService();   // the eighth slot
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(host.game.NewService(), nullptr);                // the table is full
    // The arguments are id, period and parameter size; the 2 bytes are the room for the key that
    // follows the id.
    service->Update(KUidPackService + 1, 200, 2, nullptr);
    // The handler captures nothing, so its counters are static. They outlive the test body and are
    // therefore zeroed before use.
    static int s_calls;
    static int s_withDevice;
    static int s_records;
    s_calls = s_withDevice = s_records = 0;
    service->ReceiveEvent.Add([](NetworkComms::EventArgs* args) {
        ++s_calls;
        s_withDevice += args->device != nullptr;
        s_records += args->record != nullptr;
        EXPECT_FALSE(args->refuse);
    });
    sockaddr_in stranger = MemoryNetwork::MakeAddress("10.0.0.7", 8376);
    // Key 0 is never a session key, as SessionKeysAndStarts checks, so the event is raised without
    // a key match.
    Bytes packet = dk::Keyed(KUidPackService + 1, 0, dk::Signal(3, 1, 1));
    // This id belongs to no registered service. Placed between two good packets, it shows that
    // such a packet is stepped over, whereas an unknown id outside the services ends its datagram.
    Bytes unknownService = dk::Keyed(KUidPackService + 3, 0);
    network.Inject(stranger, host.Address(), dk::Join({packet, unknownService, packet}));
    host.game.Update();
    EXPECT_EQ(s_calls, 2);
    EXPECT_EQ(s_withDevice, 0);
    // The signal behind each packet is parsed and handed to the handler even though no device is
    // known for the sender.
    EXPECT_EQ(s_records, 2);
}

TEST_F(NetStations, ServicesRepeatByPeriodAndExpire) {
    Station& host = Add("10.0.0.1");
    Station& client = Add("10.0.0.2");
    ASSERT_TRUE(host.game.StartServer(false));
    ASSERT_TRUE(client.game.StartClient(false));
    Run(20);
    NetworkComms::CommDevice* peer = host.DeviceOf(client);
    ASSERT_NE(peer, nullptr);
    NetworkComms::Service* disconnect = host.game.FixedService(NetworkComms::SVC_DISCONNECT);
    EXPECT_EQ(disconnect->m_period, 1000);
    EXPECT_FALSE(peer->IsOpenService(disconnect));

    unsigned char out[64];
    peer->StartService(disconnect, 2500);
    EXPECT_TRUE(peer->IsOpenService(disconnect));
    // FlushService returns the position after what it wrote, so getting out back means that
    // nothing was written.
    EXPECT_EQ(peer->FlushService(disconnect, out, false), out);   // not due yet
    Clock::Advance(999);
    EXPECT_EQ(peer->FlushService(disconnect, out, false), out);
    Clock::Advance(1);
    // The first send comes one full period after StartService: 999 ms is too early, 1000 ms is
    // due.
    EXPECT_EQ(peer->FlushService(disconnect, out, false), out + 6);   // id + key
    EXPECT_EQ(NetworkUtils::StreamTo_u32(out), KUidPackDisconnect);
    EXPECT_EQ(NetworkUtils::StreamTo_u16(out + 4), host.game.SessionKey());
    // 999 + 1 + 1500 makes 2500 ms since the start. The last send is 1500 ms back, so another
    // would be due by period; the empty result shows that expiry takes precedence.
    Clock::Advance(1500);   // the life of 2500 ms is over
    EXPECT_EQ(peer->FlushService(disconnect, out, false), out);
    EXPECT_FALSE(peer->IsOpenService(disconnect));
    EXPECT_EQ(peer->FlushService(disconnect, out, true), out + 6);   // forcing still sends

    // Disposing a service frees its slot for the next one, with a new handle.
    int handle = disconnect->m_handle;
    int slot = disconnect->m_index;
    host.game.DisposeService(disconnect);
    EXPECT_EQ(disconnect->m_handle, 0);
    NetworkComms::Service* again = host.game.NewService();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_index, slot);
    EXPECT_EQ(again->m_handle % 3, 0);
    // The slot is reused but the handle keeps growing, so an old handle cannot be mistaken for the
    // new service in the same slot.
    EXPECT_GT(again->m_handle, handle);
}

TEST_F(NetStations, InitServicesTwiceKeepsTheSlots) {
    Station& host = Add("10.0.0.1");
    ASSERT_TRUE(host.game.InitServices(true));
    NetworkComms::Service* data = host.game.FixedService(NetworkComms::SVC_DATA);
    int index = data->m_index;
    // Period 55 and size 0 differ from the defaults, so the checks below can tell that the second
    // InitServices restores the values while keeping object and slot.
    data->Update(KUidPackData, 55, 0, nullptr);
    ASSERT_TRUE(host.game.InitServices(true));
    EXPECT_EQ(host.game.FixedService(NetworkComms::SVC_DATA), data);
    EXPECT_EQ(data->m_index, index);
    EXPECT_EQ(data->m_period, 0);
    EXPECT_EQ(data->m_paramSize, 2);
    EXPECT_EQ(host.game.FixedService(NetworkComms::SVC_DISCOVER_DATA)->m_period, 300);
    EXPECT_EQ(host.game.FixedService(NetworkComms::SVC_CONNECT)->m_id, KUidPackConnect);
}

TEST_F(NetStations, SendToTheDiscoveredGroupOnly) {
    Station& host = Add("10.0.0.1");
    Station& joined = Add("10.0.0.2");
    Station& looking = Add("10.0.0.3");
    ASSERT_TRUE(host.game.StartServer(false));
    Join(host, joined);
    ASSERT_TRUE(looking.game.StartClient(false));
    Run(20);
    ASSERT_EQ(host.game.DiscoveredCount(), 2);
    // The payload is written straight into the send buffer; SendData is then given only its length
    // and the target.
    memcpy(host.game.SendBuffer(), "\x01\x02\x03\x04", 4);
    network.ClearLog();
    EXPECT_TRUE(host.game.SendData(4, DEVICE_GROUP | GROUP_DISCOVERED | GROUP_CONNECTED | GROUP_CONNECTING));
    // The joined peer is connected and still counts as discovered, yet it gets one datagram: two
    // in the log for two peers, not three.
    EXPECT_EQ(network.Log().size(), 2u);
    network.ClearLog();
    EXPECT_TRUE(host.game.SendData(4, ALL_CONNECTED));
    ASSERT_EQ(network.Log().size(), 1u);
    EXPECT_TRUE(SameAddress(network.Log()[0].to, joined.Address()));

    // A failed send drops that peer at once, without notice or event.
    host.endpoint.SetSendFails(true);
    // A plain index without the DEVICE_GROUP flag addresses a single peer. It is taken beforehand
    // because the failed send removes the device.
    int index = host.DeviceOf(looking)->m_index;
    EXPECT_FALSE(host.game.SendData(4, index));
    EXPECT_EQ(host.DeviceOf(looking), nullptr);
    EXPECT_EQ(host.game.DiscoveredCount(), 1);
    EXPECT_EQ(host.seen().disconnect, 0);
    host.endpoint.SetSendFails(false);
}

TEST_F(NetStations, AThirdHandlerIsIgnored) {
    static int s_order;
    s_order = 0;
    NetworkEvent<NetworkComms::EventArgs> event;
    // Each handler appends its digit, so the result records both who ran and in what order: 0, 1,
    // 12. A third handler would make it 123, and reversed order 21.
    event.Add([](NetworkComms::EventArgs*) { s_order = s_order * 10 + 1; });
    event.Add([](NetworkComms::EventArgs*) { s_order = s_order * 10 + 2; });
    event.Add([](NetworkComms::EventArgs*) { s_order = s_order * 10 + 3; });
    NetworkComms::EventArgs args = {nullptr, nullptr, false};
    event.Raise(&args);
    EXPECT_EQ(s_order, 12);
    event.Clean();
    EXPECT_TRUE(event.IsEmpty());

    // Typed events: each record type reaches its own static event.
    static int s_signals;
    s_signals = 0;
    // The event is static and shared by the whole process, so it is emptied before and after. A
    // leftover handler would take one of its two places.
    NetworkComms::receiveSignal.Clean();
    NetworkComms::receiveSignal.Add([](NetworkComms::SignalEventArgs* a) { s_signals += a->record->code; });
    Owned<NetworkUserData::Signal> signal(new NetworkUserData::Signal);
    signal->code = 4;
    NetworkComms::EventArgs generic = {nullptr, signal.get(), true};
    // OnReceive gets the generic arguments and picks the typed event from the record, so the
    // handler sees a Signal and adds its code, 0 + 4.
    NetworkComms::OnReceive(&generic);
    EXPECT_EQ(s_signals, 4);
    NetworkComms::receiveSignal.Clean();
}

TEST(NetTiming, TablesBySituation) {
    NetworkGame game;
    EXPECT_EQ(game.TimeOf(0), 12000);
    EXPECT_EQ(game.TimeOf(1), 120);
    EXPECT_EQ(game.TimeOf(2), 120);
    EXPECT_EQ(game.TimeOf(3), 200);
    // An index outside the table yields 0 instead of reading past its end.
    EXPECT_EQ(game.TimeOf(9), 0);
    EXPECT_EQ(game.TimeOf(0), game.NetworkComms::TimeOf(0));
    // Off the LAN, entries 0, 2 and 3 grow while entry 1 stays at 120.
    game.SetLan(false);
    EXPECT_EQ(game.TimeOf(0), 40000);
    EXPECT_EQ(game.TimeOf(1), 120);
    EXPECT_EQ(game.TimeOf(2), 500);
    EXPECT_EQ(game.TimeOf(3), 400);
}

// The receive loop polls its socket: with nothing to read the frame goes on at once, it
// never waits for a datagram.
TEST(NetTransport, TheReceiveLoopPollsWithoutWaiting) {
    // Counts the Wait calls and keeps the largest timeout before passing each call on, so the game
    // still runs on the normal memory endpoint.
    struct WatchedEndpoint : MemoryNetwork::Endpoint {
        using MemoryNetwork::Endpoint::Endpoint;
        bool Wait(int timeoutMicros) override {
            ++polls;
            if (timeoutMicros > longest) longest = timeoutMicros;
            return MemoryNetwork::Endpoint::Wait(timeoutMicros);
        }
        int polls = 0, longest = 0;
    };
    Clock::UseManual(100000);
    MemoryNetwork network;
    WatchedEndpoint endpoint(network, "10.0.0.1");
    {
        // The game holds a pointer to the endpoint, so the inner scope ends its life first, before
        // the counters are read and the real clock returns.
        NetworkGame game;
        game.SetEndpoint(&endpoint);
        game.m_isHost = true;
        game.Init();
        ASSERT_TRUE(game.StartServer(false));
        for (int i = 0; i < 5; ++i) {
            Clock::Advance(10);
            game.Update();
        }
        game.CleanUp();
    }
    Clock::UseReal();
    EXPECT_GE(endpoint.polls, 5);
    // The maximum starts at 0 and only rises, so a single positive timeout in any frame would show
    // here.
    EXPECT_EQ(endpoint.longest, 0);
}

TEST(NetTransport, SessionKeysAndStarts) {
    Clock::UseManual(5000);
    char name[] = "ab";
    // The clock seeds the hash and each character does hash * 31 + character: 5000 gives 155097
    // after 'a' and 4808105 after 'b'.
    EXPECT_EQ(NetworkComms::RandomKey(name), (5000 * 31 + 'a') * 31 + 'b');
    char high[] = "\xE9";
    // 0xE9 is -23 as a signed byte, giving 154977; read as unsigned it would be 233 and give
    // 155233.
    EXPECT_EQ(NetworkComms::RandomKey(high), 5000 * 31 - 23);   // characters count as signed bytes

    MemoryNetwork network;
    MemoryNetwork::Endpoint endpoint(network, "10.0.0.1");
    // Shares the endpoint's address, so holding port 8376 here makes the server's bind fail.
    MemoryNetwork::Endpoint squatter(network, "10.0.0.1");
    int error = 0;
    ASSERT_EQ(squatter.Open(8376, error), NetworkEndpoint::OPEN_OK);
    NetworkGame game;
    game.SetEndpoint(&endpoint);
    LogCapture capture(LogCapture::kStdout);
    EXPECT_FALSE(game.StartServer(false));   // the port is taken
    EXPECT_TRUE(capture.Contains("NetworkComms::StartServer bind failed: "));
    EXPECT_FALSE(game.IsActive());
    // Frees the port, without which no start in the loop below could succeed.
    squatter.Close();
    // Every clock value gives a key other than 0.
    for (uint32_t t = 0; t < 70000; t += 7) {
        Clock::Set(t);
        ASSERT_TRUE(game.StartServer(false));
        ASSERT_NE(game.SessionKey(), 0) << t;
        ASSERT_FALSE(game.StartServer(false));   // a second start while active
        // Needed on every pass, because a start is refused while a session is active.
        game.StopServer();
    }
    // The loop left the game stopped, so this refusal comes from the argument and not from an
    // active session.
    EXPECT_FALSE(game.StartServer(true));   // no radio link on this platform
    Clock::UseReal();
}

TEST_F(NetStations, ThePeerTableHolds32AndListsGrowByDoubling) {
    Station& host = Add("10.0.0.1");
    ASSERT_TRUE(host.game.StartServer(false));
    std::vector<sockaddr_in> pingers;
    for (int i = 0; i < 33; ++i) {
        std::string address = "10.0.1." + std::to_string(i + 1);
        pingers.push_back(MemoryNetwork::MakeAddress(address.c_str(), 8376));
        network.Inject(pingers.back(), host.Address(), dk::Ping());
        // One frame per ping adds the devices one at a time, so the capacity can be checked at the
        // exact step where it changes.
        host.game.Update();
        if (i == 3) {
            EXPECT_EQ(host.game.DiscoveredCapacity(), 4);
        }
        // The fourth device fills the capacity of 4, and the fifth doubles it to 8.
        if (i == 4) {
            EXPECT_EQ(host.game.DiscoveredCapacity(), 8);
        }
    }
    EXPECT_EQ(host.game.DiscoveredCount(), 32);
    EXPECT_EQ(host.game.GetDeviceByAddress(&pingers[32]), nullptr);   // the 33rd is not answered
    EXPECT_EQ(host.seen().discover, 32);

    // Removing a device that is in no list still clears that list's time.
    NetworkComms::CommDevice* first = host.game.GetDeviceByAddress(&pingers[0]);
    // This peer has only pinged and never connected. The nonzero 77 is planted so that the reset
    // to 0 can be seen.
    first->m_connectedAt = 77;
    host.game.Connected(false, first->m_index, "test");
    EXPECT_EQ(first->m_connectedAt, 0);
}
