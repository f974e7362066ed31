// The match session on the in-memory network: reliable delivery, the match clock, the
// roster, the match rules, signals and combat messages, the game-facing questions.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <set>

#include "game/entities/Actor.h"
#include "game/net/NetworkUtils.h"
#include "game/weapons/WeaponTypes.h"
#include "platform/Memory.h"
#include "tests/net/MatchStations.h"

using namespace matchtest;

namespace {

NetworkUserData* Factory() {
    return NetworkUserData::DatabaseGameData();
}

// The records of a data datagram as (type, id) pairs; empty for other packets.
std::vector<std::pair<int, int>> Records(std::vector<unsigned char> const& bytes) {
    std::vector<std::pair<int, int>> out;
    // Service packets due for the peer may come first: an id and a 2-byte parameter each.
    size_t at = 0;
    while (at + 6 <= bytes.size() && NetworkUtils::StreamTo_u32(bytes.data() + at) != KUidPackData) at += 6;
    // The data header is 8 bytes: a 4-byte packet id, a 2-byte session key, and the 2-byte length
    // of the records at offset 6. A header or length that runs past the datagram gives an empty
    // list.
    if (at + 8 > bytes.size()) return out;
    int length = NetworkUtils::StreamTo_u16(bytes.data() + at + 6);
    unsigned char const* cursor = bytes.data() + at + 8;
    unsigned char const* end = cursor + length;
    if (end > bytes.data() + bytes.size()) return out;
    while (cursor < end) {
        NetworkData::Entry* record = nullptr;
        // Deserialize creates the record it returns, so it has to be freed once its type and id
        // are noted. A record that cannot be read ends the walk and the ones before it are kept.
        unsigned char const* next = Factory()->Deserialize(record, cursor, end);
        if (record == nullptr || next == nullptr) break;
        out.emplace_back(record->type, record->id);
        Factory()->Free(record);
        cursor = next;
    }
    return out;
}

bool Same(sockaddr_in const& a, sockaddr_in const& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

// Datagrams from one station to another since the log was cleared.
std::vector<std::vector<unsigned char>> Sent(MemoryNetwork const& network, MatchStation const& from,
                                             MatchStation const& to) {
    std::vector<std::vector<unsigned char>> out;
    for (auto const& s : network.Log()) {
        // The port is compared along with the address, and the log's order is kept, so the result
        // is in sending order.
        if (Same(s.from, from.Address()) && Same(s.to, to.Address())) out.push_back(s.bytes);
    }
    return out;
}

// The event takes a plain function, so the count lives in a global. A test has to reset it before
// the step it wants to measure.
int s_dispatched = 0;
void CountSignals(NetworkComms::EventArgs* args) {
    if (args->record != nullptr && args->record->type == NetworkUserData::TYPE_SIGNAL) ++s_dispatched;
}

NetworkUserData::Signal Signal(int code, int value, int id) {
    NetworkUserData::Signal s;
    s.id = static_cast<unsigned short>(id);
    s.code = static_cast<short>(code);
    s.value = static_cast<unsigned char>(value);
    s.time = 0;
    return s;
}

}  // namespace

// ---- reliability -----------------------------------------------------------------------

TEST_F(MatchStations, ReliableRecordsGetOneConfirmationPerPeerAndAcksCloseThemOnlyFromTheirPeer) {
    MatchStation& host = AddHost("10.0.0.1");
    MatchStation& a = AddClient("10.0.0.2", "Ann");
    MatchStation& b = AddClient("10.0.0.3", "Bob");
    // Joining itself sends reliable records. They must be acknowledged first, or the counts of
    // open confirmations below would include them.
    Run(500);
    ASSERT_EQ(host.game.OpenConfirmations(), 0) << "everything of the join was acknowledged";

    // The batch is built by hand: open a frame, add records under its handle, send it, then close
    // it.
    int frame = host.game.OpenFrame();
    NetworkUserData::Signal s1 = Signal(NetworkGame::SIGNAL_REMATCH, 0, 0);
    NetworkUserData::Signal s2 = Signal(NetworkGame::SIGNAL_REMATCH, 1, 0);
    host.game.AddMessage(frame, &s1, 1);
    host.game.AddMessage(frame, &s2, 1);
    EXPECT_TRUE(NetworkGame::NeedConfirm(&s1)) << "the caller's record keeps its mark";
    ASSERT_TRUE(host.game.SendFrame(frame, ALL_CONNECTED));
    host.game.CloseFrame(frame);
    std::set<int> ids;
    std::map<int, int> perPeer;
    for (int i = 0; i < host.game.ConfirmCount(); ++i) {
        NetworkGame::Confirmation const* c = host.game.ConfirmAt(i);
        if (!c->m_open) continue;
        ids.insert(c->id);
        ++perPeer[c->m_destination];
        EXPECT_LT(static_cast<short>(c->id), 0) << "a request id is negative on the wire";
    }
    // Two records to two peers make four confirmations with four different ids, because an
    // acknowledgement has to name both the record and the peer it went to.
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(perPeer.size(), 2u);
    for (auto const& p : perPeer) EXPECT_EQ(p.second, 2);

    // Another device's acknowledgement closes nothing; the right one closes once.
    NetworkGame::Confirmation const* toA = nullptr;
    for (int i = 0; i < host.game.ConfirmCount(); ++i) {
        NetworkGame::Confirmation const* c = host.game.ConfirmAt(i);
        if (c->m_open && c->m_destination == host.DeviceOf(a)->m_index) toA = c;
    }
    ASSERT_NE(toA, nullptr);
    // An acknowledgement carries the complement of the request id, so the sign tells the two
    // apart: request 0x8005 is answered by 0x7FFA. Both use the same record type.
    unsigned short ack = static_cast<unsigned short>(~toA->id);
    std::vector<unsigned char> datagram;
    // Builds a data datagram as the given station would send it, going around that station's own
    // game, then lets the host process it. The session key must be the host's own.
    auto Ack = [&](MatchStation& from) {
        unsigned char buffer[64];
        unsigned char* out = NetworkUtils::StreamFrom_u32(buffer, KUidPackData);
        out = NetworkUtils::StreamFrom_u16(out, host.game.SessionKey());
        // The length's place is remembered and filled in after the record is written. It counts
        // the records alone, hence the 2 taken off for the length field itself.
        unsigned char* length = out;
        out += 2;
        NetworkUserData::ConfirmationRequest record;
        record.id = ack;
        record.time = 0;
        out = Factory()->Serialize(out, &record);
        NetworkUtils::StreamFrom_u16(length, static_cast<unsigned short>(out - length - 2));
        network.Inject(from.Address(), host.Address(), std::vector<unsigned char>(buffer, out));
        host.game.Update();
    };
    // The id is right but comes from Bob, while the confirmation was opened for Ann's device, so
    // the count stays at 4.
    Ack(b);
    EXPECT_EQ(host.game.OpenConfirmations(), 4);
    Ack(a);
    EXPECT_EQ(host.game.OpenConfirmations(), 3);
    Ack(a);
    EXPECT_EQ(host.game.OpenConfirmations(), 3) << "a repeated acknowledgement is ignored";
}

TEST_F(MatchStations, ARepeatedRequestIsAcknowledgedTwiceAndDispatchedOnceAlsoAcrossTheWrap) {
    MatchStation& host = AddHost("10.0.0.1");
    MatchStation& client = AddClient("10.0.0.2", "Ann");
    Run(500);
    client.game.ReceiveEvent.Add(&CountSignals);
    // The two starting values cover both sides of the wrap. From 32766 the next number is 32767,
    // whose complement is 0x8000; from 32767 the counter goes to 0, whose complement is 0xFFFF.
    for (int counter : {32766, 32767}) {
        NetworkGame::s_confirmCounter = counter;
        network.ClearLog();
        NetworkUserData::Signal s = Signal(NetworkGame::SIGNAL_REMATCH, 0, 0);
        host.game.Send(&s, true, 1, host.DeviceOf(client)->m_index);
        auto sent = Sent(network, host, client);
        ASSERT_EQ(sent.size(), 1u);
        auto records = Records(sent[0]);
        // The request comes directly before the record it covers, and this order is how the
        // receiver knows which record the id belongs to.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].first, NetworkUserData::TYPE_CONFIRMATION_REQUEST);
        EXPECT_EQ(records[0].second, counter == 32766 ? 0x8000 : 0xFFFF) << "32767, then 0 after the wrap";
        s_dispatched = 0;
        client.game.Update();   // the datagram as sent
        // The same bytes are injected again, which is what a resend after a lost acknowledgement
        // looks like to the client.
        network.Inject(host.Address(), client.Address(), sent[0]);
        client.game.Update();   // and a copy of it
        EXPECT_EQ(s_dispatched, 1);
        int acks = 0;
        // The repeat must be acknowledged too. If the first acknowledgement was lost and the copy
        // were silently dropped, the host would go on resending.
        for (auto const& d : Sent(network, client, host)) {
            for (auto const& r : Records(d)) acks += r.first == NetworkUserData::TYPE_CONFIRMATION_REQUEST ? 1 : 0;
        }
        EXPECT_EQ(acks, 2) << "both copies are acknowledged";

    }
}

TEST_F(MatchStations, ADueConfirmationResendsAllOfItsDeviceTogetherWithinTheDatagramLimit) {
    MatchStation& host = AddHost("10.0.0.1");
    MatchStation& client = AddClient("10.0.0.2", "Ann");
    Run(500);
    int device = host.DeviceOf(client)->m_index;
    // The client falls silent: 200 scores records wait for their acknowledgements.
    NetworkUserData::GameScores scores;
    // Clears the body and leaves the Entry header alone. The size is right only while timeLeft is
    // the first field after the base.
    memset(static_cast<void*>(&scores.timeLeft), 0, sizeof(scores) - sizeof(NetworkData::Entry));
    for (int i = 0; i < NetworkUserData::SCORE_SLOTS; ++i) {
        scores.playerIds[i] = static_cast<short>(17 + i);
        // Values other than zero in each slot stop the trimming of trailing zeros from shrinking
        // the records, so 200 of them cannot fit in one datagram.
        scores.kills[i] = scores.deaths[i] = scores.dogTags[i] = scores.headShots[i] = 999;
    }
    scores.id = 0;
    for (int i = 0; i < 200; ++i) {
        // The clock moves once, halfway through, so the confirmations fall into two age groups of
        // a hundred.
        Clock::Advance(i == 100 ? 100 : 0);
        host.game.Send(&scores, true, 1, device);
    }
    EXPECT_EQ(host.game.OpenConfirmations(), 200);
    network.ClearLog();
    // When the host updates, the first hundred are 300 ms old and the others 200 ms. The client is
    // not updated, so no acknowledgement can close one in between.
    Clock::Advance(200);
    host.game.Update();
    auto sent = Sent(network, host, client);
    ASSERT_GE(sent.size(), 2u) << "200 records do not fit one datagram";
    int requests = 0;
    for (auto const& d : sent) {
        EXPECT_LE(d.size(), 10240u);
        auto records = Records(d);
        // Requests and records come in pairs, and a pair may not be split between two datagrams.
        // An odd count here would mean a request lost its record.
        ASSERT_EQ(records.size() % 2, 0u);
        for (size_t k = 0; k < records.size(); k += 2) {
            EXPECT_EQ(records[k].first, NetworkUserData::TYPE_CONFIRMATION_REQUEST);
            EXPECT_EQ(records[k + 1].first, NetworkUserData::TYPE_GAME_SCORES) << "request beside its record";
            ++requests;
        }
    }
    EXPECT_EQ(requests, 200) << "one due confirmation sends all of the device's again";
}

TEST(MatchWindow, MarkAndConfirmOverFifteenBitSerialIds) {
    std::unique_ptr<NetworkGame::GameStation> held(new NetworkGame::GameStation);
    NetworkGame::GameStation& station = *held;
    station.MarkConfirm(300);
    EXPECT_TRUE(station.IsConfirmed(300));
    // Id 10 was not marked, and marking it now has no effect because it lies 290 behind the newest
    // id, further back than the window reaches.
    EXPECT_FALSE(station.IsConfirmed(10));
    station.MarkConfirm(10);
    EXPECT_FALSE(station.IsConfirmed(10)) << "behind the window: never recorded";
    // The window is moved on in jumps that stay below half of the 32768 ids: 15700, then 16000,
    // then 767, then 1 across the wrap. A jump of more than half would count as a step backward
    // and be ignored.
    station.MarkConfirm(16000);
    station.MarkConfirm(32000);
    station.MarkConfirm(32767);
    station.MarkConfirm(0);
    EXPECT_TRUE(station.IsConfirmed(0));
    EXPECT_TRUE(station.IsConfirmed(32767)) << "the window runs on across the wrap";
    // After the wrap 300 lies ahead of the newest id, so its old mark must be gone; otherwise a
    // new request reusing the number would be taken for a repeat.
    EXPECT_FALSE(station.IsConfirmed(300));
}

// ---- clock -----------------------------------------------------------------------------

TEST_F(MatchStations, TheHostsProbesGiveTheClientItsOffset) {
    MatchStation& host = AddHost("10.0.0.1");
    MatchStation& client = AddClient("10.0.0.2", "Ann");
    Run(300);
    NetworkComms::CommDevice* toClient = host.DeviceOf(client);
    NetworkComms::CommDevice* toHost = client.DeviceOf(host);
    int d = toClient->m_index;
    // Match time is the clock minus the time base, so the host's match clock now reads 460.
    host.game.SetTimeBase(System::CurrentTimeMillis() - 460);
    host.game.OnReceiveSignal(toClient, Signal(NetworkGame::SIGNAL_REQUEST_SYNC, 0, 0));
    EXPECT_EQ(host.game.ProbeIndex(d), 0);
    host.game.ProbeClocks();
    // Until the answer comes, the trip holds the negated sending time. Adding the arrival time
    // then gives the trip: 500 - 460 = 40.
    EXPECT_EQ(host.game.ProbeTrip(d, 0), -460);
    Clock::Advance(40);
    NetworkUserData::Time answer;
    answer.id = 0;
    answer.probeIndex = 0;
    answer.time = 900;
    host.game.OnReceiveTime(toClient, answer);
    // The offset compares the client's clock with the middle of the trip: 460 + 40 / 2 - 900 =
    // -420. This takes the way out and the way back to be equally long.
    EXPECT_EQ(host.game.ProbeOffset(d, 0), -420);
    EXPECT_EQ(host.game.ProbeTrip(d, 0), 40);

    client.game.SetTimeBase(0);
    NetworkUserData::Time offset;
    offset.id = 0;
    // Index 255 marks the final offset, as opposed to a numbered probe that the client has to
    // answer.
    offset.probeIndex = 255;
    offset.time = -420;
    client.game.OnReceiveTime(toHost, offset);
    // The offset is subtracted from the base: 0 - (-420) = 420. A client clock that read 900 now
    // reads 480, the host's time at the middle of the trip.
    EXPECT_EQ(client.game.TimeBase(), 420);
    EXPECT_TRUE(client.game.m_clockSynced);
    // A later offset was measured against some earlier base; applying it as well would shift a
    // clock that is already right.
    offset.time = -1000;
    client.game.OnReceiveTime(toHost, offset);
    EXPECT_EQ(client.game.TimeBase(), 420) << "a second answer is ignored";
}

TEST_F(MatchStations, TheShortestRoundTripIsChosenAndAnUnansweredDeviceIsDroppedAtFrame71) {
    MatchStation& host = AddHost("10.0.0.1");
    MatchStation& client = AddClient("10.0.0.2", "Ann");
    Run(300);
    NetworkComms::CommDevice* toClient = host.DeviceOf(client);
    int d = toClient->m_index;
    host.game.OnReceiveSignal(toClient, Signal(NetworkGame::SIGNAL_REQUEST_SYNC, 0, 0));
    // Probes 1 and 2 tie at 40 ms so that the choice between equals is tested too. The answer
    // times differ widely, which makes their offsets easy to tell apart.
    int const trips[4] = {80, 40, 40, 120};
    for (int k = 0; k < 4; ++k) {
        host.game.ProbeClocks();
        Clock::Advance(static_cast<uint32_t>(trips[k]));
        NetworkUserData::Time answer;
        answer.id = 0;
        answer.probeIndex = static_cast<unsigned char>(k);
        answer.time = 1000 * (k + 1);
        host.game.OnReceiveTime(toClient, answer);
    }
    // Read before the loop below, because finishing the sync sets the device's probe index back to
    // -1.
    int const expected = host.game.ProbeOffset(d, 1);
    // Runs further frames without answers until the host settles for what it has. An index of -1
    // means no sync is in progress, and the bound keeps a failure from looping forever.
    for (int k = 4; k < 71 && host.game.ProbeIndex(d) >= 0; ++k) host.game.ProbeClocks();
    EXPECT_EQ(host.game.ProbeIndex(d), -1);
    client.game.SetTimeBase(0);
    // The host has already sent its result; the client needs a few updates to receive and apply
    // it.
    for (int i = 0; i < 5; ++i) client.game.Update();
    EXPECT_EQ(client.game.TimeBase(), -expected) << "probe 1, the first of the two 40 ms trips";

    // No answer at all: the device goes in the 71st frame after the first probe.
    host.game.OnReceiveSignal(toClient, Signal(NetworkGame::SIGNAL_REQUEST_SYNC, 0, 0));
    int frames = 0;
    // The device is looked up again in each round because it may be gone after ProbeClocks. The
    // limit of 100 lets the test fail with a number instead of hanging.
    while (host.DeviceOf(client) != nullptr && host.DeviceOf(client)->m_state == DEVICE_CONNECTED && frames < 100) {
        Clock::Advance(1);
        ++frames;
        host.game.ProbeClocks();
    }
    EXPECT_EQ(frames, 71);
}

// ---- roster ----------------------------------------------------------------------------

TEST_F(MatchStations, AJoiningHumanGoesBeforeTheAIPlayersAndIdsSkipThoseHeld) {
    MatchStation& host = AddHost("10.0.0.1");
    ASSERT_TRUE(host.game.AddAiPlayer(3, 10, -1, nullptr));
    ASSERT_TRUE(host.game.AddAiPlayer(4, 0, -1, nullptr));
    // The ids are noted before the join, because a joining human shifts the AI players to higher
    // slots.
    int ai1 = host.game.GetSlot(1)->playerId;
    int ai2 = host.game.GetSlot(2)->playerId;
    MatchStation& client = AddClient("10.0.0.2", "Ann");
    EXPECT_EQ(host.game.m_playerCount, 4);
    EXPECT_EQ(host.game.GetSlot(1)->playerId, client.game.m_localPlayerId);
    EXPECT_EQ(host.game.GetSlot(2)->playerId, ai1);
    EXPECT_EQ(host.game.GetSlot(3)->playerId, ai2);
    // Moving a player to another slot must also update the index stored in it.
    EXPECT_EQ(host.game.GetSlot(3)->slotIndex, 3);
    Run(300);
    EXPECT_EQ(client.game.m_playerCount, 4) << "the client mirrors the roster";
    EXPECT_NE(client.game.GetPlayer(ai2), nullptr);

    // Ids run to 254, then start again at 0, skipping the ones still held.
    NetworkGame solo;
    solo.m_isHost = true;
    solo.Init();
    solo.AddPlayer(nullptr, nullptr);
    EXPECT_EQ(solo.GetThisPlayer()->playerId, 17);
    // Uses up the numbers 18 to 253 without adding players, so the next id handed out is 254.
    for (int id = 18; id <= 253; ++id) solo.GeneratePlayerUID();
    solo.AddAiPlayer(1, 10, -1, nullptr);   // takes 254
    EXPECT_EQ(solo.GetSlot(1)->playerId, 254);
    solo.GetSlot(0)->playerId = 0;           // 0 is held
    // After 254 the numbering returns to 0. The host's slot was just given that id, so it is
    // skipped and 1 comes out.
    EXPECT_EQ(solo.GeneratePlayerUID(), 1);
}

TEST(MatchRoster, WhichSideMayBeChosen) {
    // Without balancing, a side takes a player while it has fewer than 3 and fewer than maxPlayers
    // - 1. With a maximum of 6, two Allies leave room and three do not; with a maximum of 3, two
    // are already too many. With balancing on, a tie of 1:1 refuses Allies because that side is
    // not the smaller one.
    struct Case {
        bool balance;
        int maxPlayers, allies, axis, faction;
        bool available;
    } const cases[] = {
        {true, 6, 1, 1, 10, false},  // balance: only the smaller side
        {true, 6, 1, 2, 10, true},
        {false, 6, 2, 0, 10, true},  // below max - 1 and below 3
        {false, 6, 3, 0, 10, false},
        {false, 4, 0, 3, 0, false},
        {false, 3, 2, 0, 10, false},
    };
    for (Case const& c : cases) {
        NetworkGame game;
        game.m_isHost = true;
        game.Init();
        game.SetTeamAutoBalance(c.balance);
        game.SetMaxPlayers(c.maxPlayers);
        // The first players go to Allies (10) and the rest to Axis (0), which gives the counts the
        // case asks for.
        for (int i = 0; i < c.allies + c.axis; ++i) {
            NetworkUserData::UserSettings s;
            memset(s.name, 0, sizeof(s.name));
            s.faction = static_cast<unsigned char>(i < c.allies ? 10 : 0);
            s.skin = 0;
            s.ready = true;
            game.AddPlayer(nullptr, &s);
        }
        EXPECT_EQ(game.IsFactionAvailable(c.faction), c.available)
            << c.balance << " " << c.maxPlayers << " " << c.allies << ":" << c.axis << " side " << c.faction;
    }
    NetworkGame dm;
    // Type 2 is the deathmatch, where there are no sides to fill up, so the question is answered
    // with yes.
    dm.SetType(2);
    EXPECT_TRUE(dm.IsFactionAvailable(10));
}

TEST(MatchRoster, InitDataTakesTheDogTagRewardsOnlyAboveMarker32) {
    // The balance tables are static and shared between tests, so they are put back to their
    // defaults before one is read.
    NetworkPlayer::ResetBalanceTables();
    NetworkUserData::InitData record;
    memset(record.rankTable, 0, sizeof(record.rankTable));
    memset(record.weaponDamage, 0, sizeof(record.weaponDamage));
    record.rankRows = 6;
    record.rankColumns = 2;
    // Even places hold their own index and odd places hold 140. With two columns, row 5 column 1
    // is place 11, so 140 is expected there.
    for (int i = 0; i < 12; ++i) record.rankTable[i] = static_cast<unsigned short>(i % 2 ? 140 : i);
    record.weaponCount = 0;
    record.dogTagsPerPlayerKilled = 9;
    record.dogTagsPerNpcKilled = 9;
    record.dogTagsPerFreeControlPoint = 9;
    record.dogTagsPerCaptureControlPoint = 9;
    record.marker = 0x20;
    int ranks[6][2];
    // The ranks are applied to a local copy, which leaves the shared table unchanged for other
    // tests.
    memcpy(ranks, NetworkPlayer::RANKS_TABLE, sizeof(ranks));
    record.ApplyRanks(ranks);
    EXPECT_EQ(ranks[5][1], 140);
    int tags[4] = {2, 1, 2, 3};
    EXPECT_FALSE(record.ApplyDogTags(tags));
    EXPECT_EQ(tags[0], 2);
    record.marker = 0x21;
    EXPECT_TRUE(record.ApplyDogTags(tags));
    EXPECT_EQ(tags[0], 9);
}

// ---- rules -----------------------------------------------------------------------------

TEST(MatchRules, TimeLimitAndALongFrameChargedOnce) {
    Clock::UseManual(50000);
    NetworkGame game;
    // The limit has to be set before Init, which turns it into the countdown: 5 * 60000 + 999 =
    // 300999.
    game.SetTimeLimit(5);
    game.m_isHost = true;
    game.Init();
    EXPECT_EQ(game.m_timeLeft, 300999);
    // The manual clock has not moved, so the 33 ms passed in are what gets charged.
    game.UpdateTimeLeft(33);
    EXPECT_EQ(game.m_timeLeft, 300966);
    Clock::Advance(700);
    // The clock shows a gap of 700 ms while the caller reports 100. The gap replaces the reported
    // time: 300966 - 700 = 300266.
    game.UpdateTimeLeft(100);
    EXPECT_EQ(game.m_timeLeft, 300266) << "a 700 ms gap costs 700, not 800";
    // The clock is global; left in manual mode it would stand still for the tests that follow.
    Clock::UseReal();
}

TEST_F(MatchStations, KillsDogTagsAndTheScoreLimitOnTheHost) {
    MatchStation& host = AddHost("10.0.0.1", 0, 10);
    MatchStation& a = AddClient("10.0.0.2", "Ann");   // Axis: the smaller side
    MatchStation& b = AddClient("10.0.0.3", "Bob");   // Allies
    EnterAll();
    ASSERT_EQ(host.game.m_matchPhase, 1);
    NetworkGame& g = host.game;
    int const me = g.m_localPlayerId;
    int const ann = a.game.m_localPlayerId;
    int const bob = b.game.m_localPlayerId;
    ASSERT_EQ(g.GetPlayerFaction(ann), 0);
    ASSERT_EQ(g.GetPlayerFaction(bob), 10);

    // A team kill: the death counts, nothing else.
    g.GetPlayer(bob)->SetDeathInfo(me, 2, true);
    g.OnPlayerDead(bob);
    EXPECT_EQ(g.GetPlayer(bob)->deaths, 1);
    EXPECT_EQ(g.GetPlayer(me)->kills, 0);
    EXPECT_EQ(g.GetPlayer(me)->dogTags, 0);
    EXPECT_EQ(g.GetPlayer(me)->headShots, 0);

    // An AI kill: one dog tag, no kill.
    ASSERT_TRUE(g.AddAiPlayer(3, 0, -1, nullptr));
    int ai = g.GetSlot(g.m_playerCount - 1)->playerId;
    g.GetPlayer(ai)->SetDeathInfo(me, 2, false);
    g.OnPlayerDead(ai);
    EXPECT_EQ(g.GetPlayer(me)->dogTags, 1);
    EXPECT_EQ(g.GetPlayer(me)->kills, 0);

    // Kills of the other side up to the limit: the match ends in that frame.
    for (int k = 0; k < 10; ++k) {
        // Ann is killed ten times in a row, the first time by a head shot. The earlier team kill
        // was also marked as one and must not count, so the total stays at 1.
        g.GetPlayer(ann)->SetDeathInfo(me, 2, k == 0);
        g.OnPlayerDead(ann);
        // Even the tenth kill leaves the phase at 1 here. The limit is checked in the host's
        // frame, so the match ends at the Frame call that follows.
        EXPECT_EQ(g.m_matchPhase, 1);
        host.Frame();
    }
    EXPECT_EQ(g.m_alliesScore, 10);
    EXPECT_EQ(g.m_matchPhase, 2);
    EXPECT_EQ(g.GetPlayer(me)->headShots, 1);
    // One tag for the AI player and two for each of the ten kills make 21.
    EXPECT_EQ(g.GetPlayer(me)->dogTags, 1 + 10 * 2);
    // Gives the result time to reach the clients, which show the host's scores instead of counting
    // kills themselves.
    Run(500);
    EXPECT_EQ(a.game.m_matchPhase, 2);
    EXPECT_EQ(a.game.m_alliesScore, 10);
    EXPECT_EQ(a.game.GetPlayer(me)->kills, 10);
    EXPECT_EQ(host.world.achievements[21], 1);
    EXPECT_EQ(host.world.achievements[24], 1) << "the host's side won";
}

TEST_F(MatchStations, AutoBalanceMovesOneVictimThenWaits2000ms) {
    MatchStation& host = AddHost("10.0.0.1");
    host.game.SetTeamAutoBalance(true);
    MatchStation& a = AddClient("10.0.0.2", "Ann");
    MatchStation& b = AddClient("10.0.0.3", "Bob");
    MatchStation& c = AddClient("10.0.0.4", "Cid");
    EnterAll();
    NetworkGame& g = host.game;
    // Make it 3 Allies to 1 Axis.
    for (MatchStation* s : {&a, &b, &c}) g.GetPlayer(s->game.m_localPlayerId)->faction = 10;
    // The sides are written straight into the host's roster: the host, Ann and Bob are Allies, Cid
    // is Axis. A death then triggers the balancing.
    g.GetPlayer(c.game.m_localPlayerId)->faction = 0;
    int const victim = a.game.m_localPlayerId;
    g.OnPlayerDead(victim);
    EXPECT_EQ(g.GetPlayerFaction(victim), 0) << "moved to the smaller side";
    // Long enough for the signal to reach the client, yet well inside the 2000 ms during which no
    // second player is moved.
    Run(300, 10);
    EXPECT_TRUE(a.game.m_factionChangePending) << "told with SIGNAL_RESPAWN_WAYPOINT_WITH_CHANGE";
    EXPECT_TRUE(a.game.m_respawnRequest);
    // Restores the imbalance, so the waiting time is the one thing that can keep the second victim
    // on its side.
    g.GetPlayer(victim)->faction = 10;   // back to 3:1 within the cooldown
    int const second = b.game.m_localPlayerId;
    g.OnPlayerDead(second);
    EXPECT_EQ(g.GetPlayerFaction(second), 10) << "no second move within 2000 ms";
}

TEST_F(MatchStations, ALoneDeathmatchPlayerResetsAfter10sAndTheMatchRestartsWithASecond) {
    MatchStation& host = AddHost("10.0.0.1", 2);
    host.game.OnPlayerEnteredGame(-1, -1);
    ASSERT_TRUE(host.game.AddAiPlayer(3, 10, -1, nullptr));
    Run(100);
    ASSERT_EQ(host.game.m_matchPhase, 1) << "two in the game, the AI player counted";
    // The player stays in the roster and merely stops counting as in the game, which is enough to
    // make the host a lone player.
    host.game.GetSlot(1)->inGame = false;
    // Steps of 50 ms bring the wait to the edge of 10 s. The next 200 ms step over it without
    // depending on the exact frame.
    Run(10000, 50);
    EXPECT_EQ(host.game.m_matchPhase, 1) << "not before 10 s";
    Run(200, 50);
    EXPECT_EQ(host.game.m_matchPhase, 0) << "back to waiting";
    EXPECT_EQ(host.game.m_matchRunning, 0);
    host.game.GetSlot(1)->inGame = true;
    Run(100);
    EXPECT_EQ(host.game.m_matchPhase, 1) << "a second player in the game restarts it";
}

// The match clock runs from the first frame of play, while the match waits for players as
// while it runs, and a client's countdown is the host's to within a frame once it has the
// host's scores: at the first start and at a restart after a wait.
TEST_F(MatchStations, OneMatchClockWhileWaitingAndRunning) {
    MatchStation& host = AddHost("10.0.0.1", 2, 0, 5);   // a deathmatch of 5 minutes
    // The call is made inside a host frame, as it would be during play.
    InFrame(host, [&] { host.game.OnPlayerEnteredGame(-1, -1); });
    // Filled by the second phase and used by the lambdas after it, so the phases depend on running
    // in the order of the table.
    MatchStation* client = nullptr;
    int const frame = 10;   // Run's step
    struct Phase {
        char const* what;
        std::function<void()> act;
        int hostPhase;
    };
    Phase const phases[] = {
        {"the host alone waits", [&] {}, 0},
        {"a second player starts the match",
         [&] {
             client = &AddClient("10.0.0.2", "Ann");
             EnterAll();
         },
         1},
        {"the second leaves the game: back to waiting after 10 s",
         [&] {
             host.game.GetPlayer(client->game.m_localPlayerId)->inGame = false;
             Run(10200, 50);
         },
         0},
        {"the match waits a while", [&] { Run(4000, 50); }, 0},
        {"the second comes back: the match restarts",
         [&] { host.game.GetPlayer(client->game.m_localPlayerId)->inGame = true; },
         1},
    };
    for (Phase const& p : phases) {
        SCOPED_TRACE(p.what);
        p.act();
        // Read after the phase's action, because an action may itself run the clock, for example
        // by 10200 ms in the third phase.
        int const before = host.game.m_timeLeft;
        Run(2000);
        EXPECT_EQ(host.game.m_matchPhase, p.hostPhase);
        if (p.hostPhase == 0) {
            // While waiting, the countdown must fall by exactly the time that was run; the host
            // has no second clock for the waiting state.
            EXPECT_EQ(host.game.m_timeLeft, before - 2000) << "the clock runs while the match waits";
        } else {
            EXPECT_LE(std::abs(host.game.m_timeLeft - client->game.m_timeLeft), frame);
            // The third and fourth phases alone use up 18200 ms. Unless the restart refilled the
            // countdown, it could not still be above 300000 - 2000 - 10 = 297990 here.
            EXPECT_GT(host.game.m_timeLeft, 5 * 60000 - 2000 - frame) << "a start begins the full time";
        }
    }
}

// ---- signals and combat ----------------------------------------------------------------

TEST_F(MatchStations, SignalsAndCombatRecordsAreCheckedBeforeUse) {
    MatchStation& host = AddHost("10.0.0.1");
    MatchStation& a = AddClient("10.0.0.2", "Ann");
    MatchStation& b = AddClient("10.0.0.3", "Bob");
    EnterAll();
    NetworkComms::CommDevice* fromA = host.DeviceOf(a);
    int const ann = a.game.m_localPlayerId;
    int const bob = b.game.m_localPlayerId;
    struct Case {
        char const* what;
        std::function<void()> act;
        std::function<bool()> holds;
    };
    // The cases share one match and build on each other. The spawn request accepted in the second
    // one is why later cases expect the list to keep a size of 1.
    Case const cases[] = {
        {"a host ignores a host-only signal", [&] { host.game.OnReceiveSignal(fromA, Signal(14, 0, ann)); },
         [&] { return host.game.m_matchPhase == 1; }},
        {"REQUEST_SPAWN_AI charges the sender, not the named player",
         [&] { host.game.OnReceiveSignal(fromA, Signal(6, 1, bob)); },
         [&] { return host.world.spawnRequests == std::vector<int>{ann * 100 + 1}; }},
        {"a bad helper kind is ignored", [&] { host.game.OnReceiveSignal(fromA, Signal(6, 7, ann)); },
         [&] { return host.world.spawnRequests.size() == 1; }},
        {"signal numbers past 26 are ignored: the match and the sender stay as they were",
         [&] {
             // Each signal gets a host frame of its own, so an effect that waits for the next
             // frame would show up in the check as well.
             for (int code : {27, 99, 255}) InFrame(host, [&] { host.game.OnReceiveSignal(fromA, Signal(code, 1, ann)); });
         },
         [&] {
             NetworkPlayer const* p = host.game.GetPlayer(ann);
             return host.game.m_matchPhase == 1 && host.game.m_playerCount == 3 && host.world.spawnRequests.size() == 1 &&
                    p != nullptr && p->inGame && p->deaths == 0 && !host.game.m_rematchAllowed;
         }},
        {"a death reported for another player is dropped",
         [&] {
             // The record names Bob as the dead player but arrives from Ann's device. A device may
             // report the death of its own player, not of someone else's.
             NetworkUserData::PlayerDeadInfo r;
             r.id = static_cast<unsigned short>(bob);
             r.killerId = static_cast<unsigned char>(ann);
             r.weaponCode = 3;
             host.game.OnReceivePlayerDeadInfo(fromA, r);
         },
         [&] { return host.game.GetPlayer(bob)->deaths == 0; }},
        {"a weapon code past the table is dropped",
         [&] {
             NetworkUserData::PlayerDeadInfo r;
             r.id = static_cast<unsigned short>(ann);
             r.killerId = static_cast<unsigned char>(bob);
             // Codes start at 1, so 90 would mean weapon 89, which is past the end of the weapon
             // table and must be refused before it is used as an index.
             r.weaponCode = 90;
             host.game.OnReceivePlayerDeadInfo(fromA, r);
         },
         [&] { return host.game.GetPlayer(ann)->deaths == 0; }},
        {"a head-shot kill with weapon 4 is code -5 and reads back as weapon 4, head shot",
         [&] {
             NetworkUserData::PlayerDeadInfo r;
             r.id = static_cast<unsigned short>(ann);
             r.killerId = static_cast<unsigned char>(bob);
             // The code is the weapon plus one, negated for a head shot: -(4 + 1) = -5. The added
             // one lets weapon 0 carry a sign too. The check expects one death in total, so it
             // also proves that the two refused reports left no trace.
             r.weaponCode = -5;
             host.game.OnReceivePlayerDeadInfo(fromA, r);
         },
         [&] { return host.game.GetPlayer(ann)->deaths == 1 && host.game.GetPlayer(bob)->headShots == 1; }},
        {"an unknown player's frame only counts", [&] {
             NetworkUserData::PlayerFrameData f;
             memset(static_cast<void*>(&f.yaw), 0, sizeof(f) - sizeof(NetworkData::Entry));
             // No player holds id 250. The frame is counted as received and then has no slot to go
             // to.
             f.id = 250;
             host.game.OnReceivePlayerFrameData(fromA, f);
         },
         [&] { return host.game.m_framesReceived >= 1; }},
    };
    for (Case const& c : cases) {
        c.act();
        EXPECT_TRUE(c.holds()) << c.what;
    }
}

TEST(MatchFrames, FrameRecordsRoundTowardZeroAndDeadCharactersGoReliably) {
    Clock::UseManual(10000);
    NetworkGame game;
    game.Init();
    // With the origin at zero, the position sent equals the position in the world, so the rounding
    // can be read off directly.
    game.m_levelOrigin = C3DVector(0.0f, 0.0f, 0.0f);
    Actor actor(5);
    actor.m_life = 20;
    actor.m_yaw = 359.0f;
    actor.m_state = 20;
    *actor.m_pos = C3DVector(1000.9f, -1000.9f, 3.0f);
    NetworkUserData::PlayerFrameData r;
    game.FillFrameData(r, &actor, 17, 500, false, 0);
    // The fraction is cut off, not rounded down: -1000.9 becomes -1000, where a floor would give
    // -1001.
    EXPECT_EQ(r.posX, 1000);
    EXPECT_EQ(r.posY, -1000);
    // Angles are sent in hundredths of a degree. 359 degrees is first turned into -1, which gives
    // -100; 35900 would not fit into a signed 16-bit field.
    EXPECT_EQ(r.yaw, -100) << "angles go out in (-180, 180]";
    EXPECT_EQ(r.stateAndWeapon, (20 << 6) | 63);
    EXPECT_EQ(r.health, 20);
    Clock::UseReal();
}

TEST_F(MatchStations, ALethalHitIsSentTenfold) {
    MatchStation& host = AddHost("10.0.0.1");
    MatchStation& a = AddClient("10.0.0.2", "Ann");
    EnterAll();
    Actor victim(6);
    victim.m_life = 20;
    int const ann = a.game.m_localPlayerId;
    // The hit needs the victim's life to decide whether it is lethal, so the slot is given a
    // character: 20 life against 30 damage.
    host.game.GetPlayer(ann)->character = &victim;
    network.ClearLog();
    // The host changes nothing itself and reports false; the damage goes to Ann's device as -30 *
    // 10 = -300.
    EXPECT_FALSE(host.game.OnPlayerHurt(ann, -1, -30, false)) << "a human victim's device applies it";
    // Without this flag the test would pass when no hurt record was sent at all, since the damage
    // check sits inside the loop.
    bool seen = false;
    for (auto const& d : Sent(network, host, a)) {
        // The records are walked by hand here because the damage is needed, and Records returns
        // types and ids alone. Datagrams that do not begin with a data header are skipped.
        if (d.size() < 8 || NetworkUtils::StreamTo_u32(d.data()) != KUidPackData) continue;
        int length = NetworkUtils::StreamTo_u16(d.data() + 6);
        unsigned char const* cursor = d.data() + 8;
        unsigned char const* end = cursor + length;
        while (cursor < end) {
            NetworkData::Entry* record = nullptr;
            unsigned char const* next = Factory()->Deserialize(record, cursor, end);
            if (record == nullptr) break;
            if (record->type == NetworkUserData::TYPE_PLAYER_HURT_FIRE) {
                EXPECT_EQ(static_cast<NetworkUserData::PlayerHurtFire*>(record)->damage, -300);
                seen = true;
            }
            Factory()->Free(record);
            cursor = next;
        }
    }
    EXPECT_TRUE(seen);
    // The actor is a local variable while the host belongs to the fixture, so the pointer must be
    // cleared before the actor is destroyed.
    host.game.GetPlayer(ann)->character = nullptr;
}

// A kill made with a grenade counts toward the grenade achievement even when the thrower
// holds another weapon by the time the blast lands; a rifle kill fails it.
TEST_F(MatchStations, AGrenadeKillCountsAsOneWhateverTheThrowerHoldsNow) {
    MatchStation& host = AddHost("10.0.0.1");
    MatchStation& a = AddClient("10.0.0.2", "Ann");
    EnterAll();
    Actor mine(5), victim(6);
    mine.m_life = 100;
    host.world.playerCharacter = &mine;
    int const ann = a.game.m_localPlayerId;
    int row = -1;
    // Finds the first grenade in the weapon table by its class, so the test does not depend on
    // where that row stands.
    for (int t = 0; row < 0 && t < kWeaponTypes; ++t)
        if (WEAPON_TYPE[t][0] == WCLASS_GRENADE) row = t;
    ASSERT_GE(row, 0);
    host.game.GetPlayer(ann)->character = &victim;
    host.game.GetPlayer(ann)->invulnerableTime = 0;   // past the spawn's protection
    victim.m_life = 20;
    InFrame(host, [&] {
        // The weapon row is passed with the hit. It has to be remembered until OnPlayerDead,
        // because the thrower's current weapon no longer says what caused the death.
        host.game.OnPlayerHurt(ann, mine.m_levelIndex, -30, false, row);
        host.game.OnPlayerDead(ann);
    });
    EXPECT_EQ(host.game.m_grenadeKills, 1);
    EXPECT_FALSE(host.world.failedAchievements[23]) << "a grenade kill does not fail it";
    // Both pointers lead to local actors and must be cleared before those go out of scope, as the
    // stations live longer.
    host.game.GetPlayer(ann)->character = nullptr;
    host.world.playerCharacter = nullptr;
}

// ---- interpolation ---------------------------------------------------------------------

namespace {

NetworkUserData::PlayerFrameData Sample(int time, int x, int yaw, int stateAndWeapon) {
    NetworkUserData::PlayerFrameData s;
    // Clears the body from yaw onward; the header fields before it are set one by one below.
    memset(static_cast<void*>(&s.yaw), 0, sizeof(s) - sizeof(NetworkData::Entry));
    s.id = 20;
    s.time = time;
    s.posX = static_cast<short>(x);
    s.yaw = static_cast<short>(yaw);
    s.stateAndWeapon = static_cast<unsigned short>(stateAndWeapon);
    return s;
}

struct Interpolation : testing::Test {
    void SetUp() override {
        Clock::UseManual(100000);
        // A local match uses the short render delay that RenderAt and At count on, so this is set
        // before Init.
        game.m_isLocal = true;
        game.Init();
        slot = game.GetSlot(0);
        // The slot gets the id that Sample writes into its records.
        slot->playerId = 20;
    }
    void TearDown() override { Clock::UseReal(); }
    // The render time t (clock - time base - 190) becomes `t`.
    void RenderAt(int t) { game.SetTimeBase(System::CurrentTimeMillis() - t - NetworkGame::LOCAL_RENDER_TIME_DELAY); }
    bool At(int t, NetworkUserData::PlayerFrameData& out) {
        RenderAt(t);
        return slot->GetFrameDataForTime(NetworkGame::LOCAL_RENDER_TIME_DELAY, out);
    }
    NetworkGame game;
    NetworkPlayer* slot = nullptr;
};

}  // namespace

TEST_F(Interpolation, BetweenSamplesPastTheNewestAndAcrossZeroDegrees) {
    NetworkUserData::PlayerFrameData a = Sample(1000, 0, 0, 1), b = Sample(1100, 100, 0, 2);
    slot->AddMsgToQueue(&a);
    slot->AddMsgToQueue(&b);
    NetworkUserData::PlayerFrameData out;
    ASSERT_TRUE(At(1025, out));
    // A quarter of the way from 1000 to 1100, so x is a quarter of 100.
    EXPECT_EQ(out.posX, 25);
    ASSERT_TRUE(At(1060, out));
    EXPECT_EQ(out.stateAndWeapon, 2) << "past halfway: the newer state";
    ASSERT_TRUE(At(1050, out));
    // State and weapon cannot be blended, so one sample's value is taken whole. Exactly halfway
    // still counts as the older one.
    EXPECT_EQ(out.stateAndWeapon, 1);
    EXPECT_TRUE(At(1149, out)) << "49 ms past the newest extrapolates";
    int misses = slot->missedFrames;
    // At 50 ms past the newest sample the guess is given up, and the call adds one to the missed
    // frames.
    EXPECT_FALSE(At(1150, out));
    EXPECT_EQ(slot->missedFrames, misses + 1);

    // Old samples would otherwise be mixed with the new pair, which uses the same times.
    slot->CleanMsgQueue();
    NetworkUserData::PlayerFrameData y1 = Sample(1000, 0, -100, 0), y2 = Sample(1100, 0, 100, 0);   // 359 and 1 degrees
    slot->AddMsgToQueue(&y1);
    slot->AddMsgToQueue(&y2);
    ASSERT_TRUE(At(1050, out));
    // Plain averaging of 359 and 1 would point the player the opposite way, at 180 degrees.
    EXPECT_EQ(out.yaw, 0) << "the shorter arc";
}

TEST_F(Interpolation, ExtrapolationMovesOneMillisecondAlongTheYaw) {
    struct Case {
        // The speed is cut to whole units per millisecond: 20 / 10 gives 2, while 9 / 10 gives 0.
        // Two samples with the same time give no speed, and the division by zero has to be
        // avoided.
        int dx, dt, moved;
    } const cases[] = {{20, 10, 2}, {9, 10, 0}, {20, 0, 0}};
    for (Case const& c : cases) {
        slot->CleanMsgQueue();
        NetworkUserData::PlayerFrameData a = Sample(1000, 0, 0, 0), b = Sample(1000 + c.dt, c.dx, 0, 0);
        slot->AddMsgToQueue(&a);
        slot->AddMsgToQueue(&b);
        NetworkUserData::PlayerFrameData out;
        // The render time is 5 ms past the newest sample, yet the position moves by one
        // millisecond's worth: 20 + 2, not 20 + 10.
        ASSERT_TRUE(At(1000 + c.dt + 5, out));
        EXPECT_EQ(out.posX, c.dx + c.moved) << c.dx << " units in " << c.dt << " ms";
    }
}

TEST_F(Interpolation, SixteenMissesInAWindowMakeTheLinkBadOnce) {
    Actor body(9);
    slot->character = &body;
    // No newer samples follow these two, so the updates below find no frame for their render time
    // and count as misses.
    NetworkUserData::PlayerFrameData a = Sample(10, 0, 0, 0), b = Sample(20, 0, 0, 0);
    slot->AddMsgToQueue(&a);
    slot->AddMsgToQueue(&b);
    slot->Update();   // opens the first window
    for (int i = 0; i < 16; ++i) {
        Clock::Advance(100);
        slot->Update();
    }
    // Brings the time since the first update to 16 * 100 + 500 = 2100 ms, so that the window is
    // over and its misses are judged.
    Clock::Advance(500);
    slot->Update();
    EXPECT_EQ(slot->connectivityState, 2);
    int const since = slot->badSince;
    EXPECT_NE(since, 0);
    // Another 2100 ms with misses, long enough for a further window. The time the link went bad
    // must not be moved forward by it.
    for (int i = 0; i < 21; ++i) {
        Clock::Advance(100);
        slot->Update();
    }
    EXPECT_EQ(slot->badSince, since) << "set once while the link stays bad";
    // The actor is destroyed at the end of the test, before the fixture's game, so the slot must
    // let go of it.
    slot->character = nullptr;
}

TEST(MatchQueue, HoldsThirtyTwoNewestFirstAndPlacesALateSampleLast) {
    MessageQueue q;
    // One sample more than the ring holds: the oldest, at time 10, gives way and 330 is at the
    // head.
    for (int t = 1; t <= 33; ++t) {
        NetworkUserData::PlayerFrameData s = Sample(t * 10, 0, 0, 0);
        q.Push(&s);
    }
    EXPECT_EQ(q.Count(), 32);
    EXPECT_EQ(q.GetHead()->time, 330);
    NetworkUserData::PlayerFrameData late = Sample(5, 0, 0, 0);
    q.Push(&late);
    NetworkUserData::PlayerFrameData *newer = nullptr, *older = nullptr;
    // Time 0 lies before the stored samples, so the search ends at the last pair, where the late
    // sample must be the older one.
    ASSERT_TRUE(q.GetFrameDataMsgs(0, newer, older));
    EXPECT_EQ(older->time, 5) << "the late sample is the oldest";
}

// Samples arrive every frame of a match: the full ring takes more without allocating, and
// a slot's queue handed to another (the roster closing a gap) keeps every sample in order.
TEST(MatchQueue, TakesSamplesWithoutAllocatingAndHandsItsRingOverInOrder) {
    MessageQueue q;
    int t = 0;
    // Forty samples fill the 32 places and go round once more by eight, so the counting below
    // starts with a ring that is already full.
    for (; t < 40; ++t) {
        NetworkUserData::PlayerFrameData s = Sample(t * 10, 0, 0, 0);
        q.Push(&s);
    }
    uint64_t const before = GetAllocationCount();
    // Sixty more samples pass through the full ring. Their storage must come from places that are
    // being given up, or the allocation count would rise.
    for (; t < 100; ++t) {
        NetworkUserData::PlayerFrameData s = Sample(t * 10, 0, 0, 0);
        q.Push(&s);
    }
    EXPECT_EQ(GetAllocationCount(), before);

    MessageQueue taken;
    NetworkUserData::PlayerFrameData stale = Sample(1, 0, 0, 0);
    taken.Push(&stale);   // freed by the hand-over
    // Assignment hands the ring over instead of copying it: the target drops what it held and the
    // source is left empty but usable.
    taken = q;
    EXPECT_EQ(q.Count(), 0);
    EXPECT_EQ(q.GetHead(), nullptr);
    ASSERT_EQ(taken.Count(), 32);
    // The last 32 samples have the times 990 down to 680. Asking for the middle of each gap, first
    // 985 and finally 685, walks through the 31 neighbouring pairs and shows that no sample was
    // lost or swapped.
    for (int k = 0; k < 31; ++k) {   // between each two neighbours, newest first
        NetworkUserData::PlayerFrameData *newer = nullptr, *older = nullptr;
        int const time = 990 - 10 * k - 5;
        ASSERT_TRUE(taken.GetFrameDataMsgs(time, newer, older)) << k;
        EXPECT_EQ(newer->time, 990 - 10 * k);
        EXPECT_EQ(older->time, 980 - 10 * k);
    }
    NetworkUserData::PlayerFrameData s = Sample(1000, 0, 0, 0);
    q.Push(&s);   // the emptied queue takes samples again
    EXPECT_EQ(q.GetHead()->time, 1000);
}

// ---- game-facing questions -------------------------------------------------------------

TEST(MatchInterface, SortedPlayersMostKillsFirst) {
    NetworkGame game;
    game.m_isHost = true;
    game.Init();
    game.SetType(2);
    int const kills[4] = {1, 2, 2, 3};
    for (int i = 0; i < 4; ++i) {
        game.AddPlayer(nullptr, nullptr);
        game.GetSlot(i)->kills = static_cast<unsigned short>(kills[i]);
    }
    int out[14];
    ASSERT_EQ(game.GetSortedPlayers(true, out), 4);
    // The result lists slot numbers. Slots 1 and 2 tie with two kills, and the later slot comes
    // first.
    EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{3, 2, 1, 0}));
    game.SetMap(2);
    EXPECT_EQ(game.GetMap(), 2);
    // The settings store the map as the level plus 14, so level 2 is kept as 16 while GetMap gives
    // back 2.
    EXPECT_EQ(game.Settings()->map, 16);
}

TEST_F(MatchStations, AFullLocalMatchRefusesTheFourthClientAndAClientTakesTheSmallerSide) {
    MatchStation& host = AddHost("10.0.0.1");
    host.game.SetMaxPlayers(4);
    AddClient("10.0.0.2", "Ann");
    AddClient("10.0.0.3", "Bob");
    AddClient("10.0.0.4", "Cid");
    // In a local match the host counts as a station, so three clients reach the maximum of 4.
    EXPECT_EQ(host.game.GetNumStations(), 4);
    // This station is set up by hand because its join is meant to be refused.
    stations.emplace_back(new MatchStation(network, "10.0.0.5"));
    MatchStation& late = *stations.back();
    late.game.Init();
    ASSERT_TRUE(late.game.StartClient(false));
    // The client has to discover the host before it can ask to join; the search is given up after
    // 30 rounds of 10 ms.
    for (int i = 0; i < 30 && late.DeviceOf(host) == nullptr; ++i) Run(10);
    ASSERT_NE(late.DeviceOf(host), nullptr);
    late.game.ConnectToServer(late.DeviceOf(host));
    Run(300);
    EXPECT_FALSE(late.game.m_connected);
    EXPECT_EQ(host.game.GetNumStations(), 4);

    // Online the host counts only its clients.
    host.game.m_isLocal = false;
    EXPECT_EQ(host.game.GetNumStations(), 3);
    host.game.m_isLocal = true;

    // 5 stations with 3 Allies: the next client takes Axis; with 2 Allies, Allies.
    for (int allies : {3, 2}) {
        NetworkGame client;
        client.Init();
        // Declared after the client it points to, so it is destroyed first and its m_comms stays
        // valid for its whole life.
        std::unique_ptr<NetworkGame::GameStation> station(new NetworkGame::GameStation);
        station->m_comms = &client;
        station->m_gameSettings->playerCount = 5;
        station->m_gameSettings->alliesCount = static_cast<unsigned char>(allies);
        NetworkComms::EventArgs args = {station.get(), nullptr, false};
        // The event is raised directly, without a network. The client picks its side from the
        // station's advertised counts: 3 Allies of 5 leave 2 on Axis, so it joins Axis; 2 Allies
        // leave 3, so it joins Allies.
        client.OnConnected(&args);
        EXPECT_EQ(client.GetPlayerFaction(-1), allies == 3 ? 0 : 10) << allies << " Allies of 5";
        EXPECT_TRUE(client.m_connected);
    }
}
