// The lobby connection against the test lobby server: connecting, framing, keep-alive and
// every request as the server decodes it.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Online/CLobbyParameterAndQuery.h"
#include "Online/Connection.h"
#include "Online/DataPacketLobby.h"
#include "platform/Clock.h"
#include "tests/support/FeedSocket.h"
#include "tests/support/LobbyServerFixture.h"

using namespace datakit::lobby;

namespace {
typedef std::map<std::string, std::string> FieldMap;

// Shared steps for the tests that talk to the test server: Connect() brings a connection up and
// takes its establish request off the server, and Receive() collects what the server sends back.
// Neither reads the server's answer to the establish request, so a test that counts messages must
// take that one first.
class LobbyConnectionTest : public LobbyTest {
protected:
    // A connection to the test server, brought up (the establish request sent).
    std::unique_ptr<ConnectionLobby> Connect() {
        std::unique_ptr<ConnectionLobby> c(new ConnectionLobby("127.0.0.1", lobby.Port()));
        bool up = false;
        // State 3 is the failed state, so waiting for it as well as for success ends the pump
        // early when connecting fails; the check on `up` then tells the two outcomes apart.
        EXPECT_TRUE(PumpUntil([&] { up = c->connect(); }, [&] { return up || c->GetConnectState() == 3; }, 10000));
        EXPECT_TRUE(up);
        LobbyRequest establish;
        // Taking the establish request here means the next lobby.Next() in a test returns the
        // request that the test itself sent.
        EXPECT_TRUE(lobby.Next(establish));
        EXPECT_EQ(establish.id, 1);
        return c;
    }

    // Calls receiveDataLen until `count` messages arrived or the connection ended; every
    // call queues at most one message.
    std::vector<std::string> Receive(ConnectionLobby& c, size_t count) {
        // On a timeout the messages gathered so far are returned without an error, so callers
        // compare the whole vector with what they expect.
        std::vector<std::string> messages;
        PumpUntil(
            [&] {
                c.receiveDataLen();
                int taken = 0;
                // The caller owns each packet taken from the queue. Its body is copied out as hex
                // before the delete, because the pointer from getMessageBody() is not used after
                // it.
                while (DataPacket* p = c.getNextIncomingPacket()) {
                    messages.push_back(Hex(datakit::Bytes(p->getMessageBody(), p->getMessageBody() + p->getMessageLen())));
                    delete p;
                    ++taken;
                }
                // One receiveDataLen() call may queue one message even when more bytes are already
                // waiting; this check holds for the tests that go through Receive().
                EXPECT_LE(taken, 1);
            },
            [&] { return messages.size() >= count || !c.isConnected(); }, 5000);
        return messages;
    }
};

// Drops the two-byte length prefix, since a received message body comes without it. The result can
// be compared directly with the strings from Receive().
std::string BodyHex(datakit::Bytes const& frame) {
    return Hex(datakit::Bytes(frame.begin() + 2, frame.end()));
}

// A socket double that refuses the next `refusals` writes.
struct RefusingSocket : FeedSocket {
    RefusingSocket() : FeedSocket(nullptr) {}
    int refusals = 0;
    bool Select(SkSocketSelectFlag flag) override {
        // Only the write poll is refused, and each refusal uses up one count. Reads, and writes
        // once the count is zero, behave as in FeedSocket.
        if (flag == SKSOCKET_SELECT_WRITE && refusals > 0) {
            --refusals;
            return false;
        }
        return FeedSocket::Select(flag);
    }
};
}

TEST_F(LobbyConnectionTest, PortZeroFailsWithoutTraffic) {
    ConnectionLobby c("127.0.0.1", 0);
    EXPECT_FALSE(c.connect());
    EXPECT_EQ(c.GetConnectState(), 3);
    // A second call must fail as well: the failed state is kept and the connection does not start
    // over.
    EXPECT_FALSE(c.connect());
    LobbyRequest request;
    // A short wait of 200 is given so that a request sent by mistake would have time to show up.
    EXPECT_FALSE(lobby.Next(request, 200));
}

TEST_F(LobbyConnectionTest, EstablishLeavesWithTheConnectingStep) {
    std::unique_ptr<ConnectionLobby> c(new ConnectionLobby("127.0.0.1", lobby.Port()));
    bool up = false;
    ASSERT_TRUE(PumpUntil([&] { up = c->connect(); }, [&] { return up; }, 10000));
    EXPECT_EQ(c->GetConnectState(), 2);
    // Exact equality works because the time of the send is taken from the same clock and no tick
    // may pass in between; the keep-alive interval is counted from this value.
    EXPECT_EQ(c->GetLastRequestTime(), Clock::Ticks());
    // nothing else is called: the request left inside connect()
    LobbyRequest establish;
    ASSERT_TRUE(lobby.Next(establish));
    EXPECT_EQ(establish.id, 1);
    // The four bytes are what follows the message id. With the two-byte prefix, two header bytes
    // and the four-byte id they make the 12 bytes that the refused-write test counts.
    EXPECT_EQ(establish.body.size(), 4u);
    EXPECT_EQ(establish.fields.count("error"), 0u);
    // The server answers the establish request with message 2, which has no fields.
    EXPECT_EQ(Receive(*c, 1), std::vector<std::string>{BodyHex(Frame(2, {}))});
}

TEST_F(LobbyConnectionTest, KeepAliveAfterTenSecondsWithoutASend) {
    auto c = Connect();
    uint32_t start = Clock::Ticks();   // the connecting step's send
    // The limit is strict: at 10000 nothing is sent, at 10001 a keep-alive goes out and restarts
    // the interval, so 20001 is again exactly 10000 later and stays quiet. The leave request at
    // 25000 restarts it too, which moves the next keep-alive to 35001.
    struct Step {
        uint32_t at;
        bool sendFirst;   // another request goes out at this time first
        bool keepAlive;
    } steps[] = {
        {10000, false, false}, {10001, false, true},  {20001, false, false}, {20002, false, true},
        {25000, true, false},  {35000, false, false}, {35001, false, true},
    };
    for (auto const& s : steps) {
        SCOPED_TRACE(s.at);
        // The offsets count from the connecting step, so the clock is set to an absolute time
        // instead of being moved on by a difference.
        Clock::Set(start + s.at);
        if (s.sendFirst) c->sendLeaveLobbyPackage();
        EXPECT_EQ(c->keepConnectionAlive(), s.keepAlive);
    }
    std::vector<int> ids;
    LobbyRequest request;
    while (lobby.Next(request, 500, true)) ids.push_back(request.id);
    // Id 9 is the keep-alive and 19 the leave request. Three keep-alives and one leave match the
    // three true rows and the one sendFirst row, in order.
    EXPECT_EQ(ids, (std::vector<int>{9, 9, 19, 9}));
}

TEST_F(LobbyConnectionTest, FramesAcrossReads) {
    datakit::Bytes login = Reply(6, 0, {Str("x"), Str("tag")});
    datakit::Bytes list = Reply(14, 0, {Int(0)});
    // The frame adds six bytes of its own after the prefix, two header bytes and the four-byte id,
    // so 4090 characters give a body of exactly 4096. One more character makes 4097, the first
    // size that is refused.
    std::string body4096(4090, 'a');
    datakit::Bytes full = Frame(97, {Raw(body4096)});
    datakit::Bytes over = Frame(97, {Raw(body4096 + "b")});
    // Both frames arrive together, but a receive call hands out one message, so the second has to
    // be kept until the next call.
    datakit::Bytes twoFrames = login;
    twoFrames.insert(twoFrames.end(), list.begin(), list.end());
    // A prefix of zero is a complete frame without a body. It must come out as an empty message
    // and leave the reader lined up for the login frame behind it.
    datakit::Bytes emptyThenLogin = {0, 0};
    emptyThenLogin.insert(emptyThenLogin.end(), login.begin(), login.end());
    std::vector<datakit::Bytes> bytes;
    // Each byte becomes its own piece, so even the two-byte length prefix is split across reads.
    for (uint8_t b : login) bytes.push_back({b});

    struct Case {
        const char* name;
        std::vector<datakit::Bytes> pieces;
        int delayMs;
        std::vector<std::string> messages;
        bool connected;
    } cases[] = {
        {"a byte at a time", bytes, 3, {BodyHex(login)}, true},
        {"two frames in one write", {twoFrames}, 0, {BodyHex(login), BodyHex(list)}, true},
        {"a 4096-byte body", {full}, 0, {BodyHex(full)}, true},
        {"a 4097-byte body ends the connection", {over}, 0, {}, false},
        {"an empty frame is an empty message", {emptyThenLogin}, 0, {"", BodyHex(login)}, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        lobby.Clear();
        auto connection = Connect();
        // The answer to the establish request is taken first, so that the counts below cover only
        // the bytes sent by the case.
        EXPECT_EQ(Receive(*connection, 1), std::vector<std::string>{BodyHex(Frame(2, {}))});
        lobby.Raw(c.pieces, c.delayMs);
        // For the case that ends the connection one message more than expected is asked for. With
        // a count of 0 the wait would be over at once, before the connection had read the
        // oversized frame and closed.
        std::vector<std::string> got = Receive(*connection, c.messages.size() + (c.connected ? 0 : 1));
        EXPECT_EQ(got, c.messages);
        EXPECT_EQ(connection->isConnected(), c.connected);
    }
}

TEST_F(LobbyConnectionTest, EveryRequestAsTheServerDecodesIt) {
    // The file must be written before the parameter sets are built, because they take their count
    // and types from it in the constructor.
    WriteOconf({{"GAME_PARAM_COUNT", "2"}, {"GAME_PARAM_TYPE", "1|2"}});
    CLobbyParameterAndQuery params;
    params.SetParameterValue(1, "ab");
    // The set knows two parameters but holds no value, so it packs to nothing. A create request
    // with it ends after the user parameter, while a null set adds one final 00 byte; the two
    // expected bodies differ only there.
    CLobbyParameterAndQuery emptySet;
    char gameText[] = "1|2";
    char userText[] = "3";
    // Two names, each behind a two-byte length: 0 3 "ann" and 0 1 "b", 8 bytes in all. The server
    // shows them as "ann,b".
    char friends[] = {0, 3, 'a', 'n', 'n', 0, 1, 'b'};
    struct Case {
        const char* name;
        std::function<void(ConnectionLobby&)> send;
        int id;
        FieldMap fields;
        // In the login body 000004b7 is 1207, 0003 and 753432 are "u42" cut from "u42xyz" by the
        // length argument, and the last 00 is the flag.
        std::string body;   // hex, when the exact bytes matter
    } cases[] = {
        {"create, no parameter set",
         [&](ConnectionLobby& c) { c.sendCreateLobbyPackage(1207, "ab", 1, 0, 4, gameText, 3, userText, 1, nullptr); },
         11,
         {{"name", "ab"}, {"a", "1"}, {"b", "0"}, {"max", "4"}, {"game_param", "1|2"}, {"user_param", "3"},
          {"params", ""}},
         "00026162010000040003317c3200013300"},
        {"create, a set without entries adds nothing",
         [&](ConnectionLobby& c) { c.sendCreateLobbyPackage(1207, "ab", 1, 0, 4, gameText, 3, userText, 1, &emptySet); },
         11,
         {{"name", "ab"}, {"max", "4"}, {"user_param", "3"}},
         "00026162010000040003317c32000133"},
        {"create with a parameter",
         [&](ConnectionLobby& c) { c.sendCreateLobbyPackage(0, "ab", 1, 0, 8, gameText, 3, userText, 1, &params); },
         11,
         {{"max", "8"}, {"params", "1:2:ab"}},
         ""},
        {"login", [](ConnectionLobby& c) { c.sendLobbyLoginPackage(1207, "u42xyz", 3, 0); }, 5,
         {{"game", "1207"}, {"user", "u42"}, {"flag", "0"}}, "000004b70003753432" "00"},
        {"list", [&](ConnectionLobby& c) { c.sendGetLobbyListPackage(1207, 77, 5, 20, &params, 1); }, 13,
         {{"a", "77"}, {"count", "20"}, {"start", "5"}, {"params", "1:2:ab"}, {"b", "1"}}, ""},
        {"list with game parameters", [](ConnectionLobby& c) { c.sendGetLobbyListPackageWithGameParam(1, 77, 0, 100, nullptr, 1); },
         96, {{"a", "77"}, {"count", "100"}, {"start", "0"}, {"params", ""}, {"b", "1"}}, ""},
        {"join", [&](ConnectionLobby& c) { c.sendJoinLobbyPackage(12, 2, userText, 1); }, 15,
         {{"lobby", "12"}, {"status", "2"}, {"user_param", "3"}}, ""},
        {"leave", [](ConnectionLobby& c) { c.sendLeaveLobbyPackage(); }, 19, {}, ""},
        {"information", [](ConnectionLobby& c) { c.sendGetLobbyInfo(12); }, 22, {{"lobby", "12"}}, ""},
        {"kick", [](ConnectionLobby& c) { c.sendKickOutPackage("bob"); }, 24, {{"name", "bob"}}, ""},
        {"game parameter without a set", [&](ConnectionLobby& c) { c.sendSetGameParameter(gameText, 3, nullptr); }, 33,
         {{"game_param", "1|2"}}, "0003317c32"},
        {"game parameter with a set", [&](ConnectionLobby& c) { c.sendSetGameParameter(gameText, 3, &params); }, 33,
         {{"game_param", "1|2"}, {"params", "1:2:ab"}}, ""},
        {"user parameter", [&](ConnectionLobby& c) { c.sendSetUserParameter(userText, 1); }, 36, {{"user_param", "3"}}, ""},
        {"player status", [](ConnectionLobby& c) { c.sendSetPlayerStatusPackage(3); }, 39, {{"status", "3"}}, ""},
        {"launch", [](ConnectionLobby& c) { c.sendLunchLobbyGamePackage(); }, 42, {}, ""},
        {"rejoin", [](ConnectionLobby& c) { c.sendRejoinLobbyPackage(7); }, 45, {{"lobby", "7"}}, ""},
        {"by name", [](ConnectionLobby& c) { c.sendGetLobbyForName("ann"); }, 52,
         {{"zero1", "0"}, {"zero2", "0"}, {"zero3", "0"}, {"name", "ann"}}, ""},
        {"by name with game parameters", [](ConnectionLobby& c) { c.sendGetLobbyForNameWithGameParam("ann"); }, 97,
         {{"name", "ann"}}, ""},
        {"friends", [&](ConnectionLobby& c) { c.sendGetLobbyForFriend(1001, 0, 2, friends, 8); }, 54,
         {{"a", "1001"}, {"count", "2"}, {"zero", "0"}, {"b", "0"}, {"count2", "2"}, {"friends", "ann,b"}}, ""},
        {"friends with game parameters", [&](ConnectionLobby& c) { c.sendGetLobbyForFriendWithGameParam(5, 1, 2, friends, 8); },
         99, {{"a", "5"}, {"b", "1"}, {"friends", "ann,b"}}, ""},
        {"automatic match", [&](ConnectionLobby& c) { c.sendAutoMatchPackage(gameText, 3, userText, 1, 2, -3); }, 56,
         {{"p1", "1|2"}, {"s1", "2"}, {"s2", "-3"}, {"p2", "3"}}, ""},
        {"cancel automatic match", [](ConnectionLobby& c) { c.sendCancelAutoMatchPackage(); }, 74, {}, ""},
        {"finish", [](ConnectionLobby& c) { c.sendFinishConnectionPackage(); }, 3, {}, ""},
    };
    // The rows share one connection and run in table order, so each request has to be read before
    // the next one is sent.
    auto c = Connect();
    for (auto const& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.id != 3) lobby.Silent(k.id);
        k.send(*c);
        LobbyRequest request;
        // Stops the test when no request arrives, since the later checks would otherwise look at
        // an empty request and every following row would be off by one.
        ASSERT_TRUE(lobby.Next(request));
        EXPECT_EQ(request.id, k.id);
        EXPECT_EQ(request.fields.count("error"), 0u) << request.fields["error"];
        // Only the fields named in the row are compared. Looking up a name the server did not
        // decode gives an empty string, which differs from a non-empty expected value.
        for (auto const& f : k.fields) EXPECT_EQ(request.fields[f.first], f.second) << f.first;
        if (!k.body.empty()) {
            EXPECT_EQ(Hex(request.body), k.body);
        }
    }
}

TEST(LobbyConnection, ARefusedWriteLeavesWithTheNextSend) {
    // The raw pointer is kept to read what was sent and to set refusals. It is not used after
    // disconnect(), when the connection no longer has a socket.
    RefusingSocket* socket = new RefusingSocket();
    ConnectionLobby c("lobby", 1, socket);
    // With this socket connecting takes two calls, and the establish request has left by the end
    // of the second.
    EXPECT_FALSE(c.connect());
    EXPECT_TRUE(c.connect());
    size_t afterEstablish = socket->sent.size();
    EXPECT_EQ(afterEstablish, 12u);

    socket->refusals = 1;
    // The write is refused once, so the request stays queued whole and no part of it reaches the
    // socket.
    c.sendLeaveLobbyPackage();
    EXPECT_EQ(socket->sent.size(), afterEstablish);
    EXPECT_TRUE(c.hasOutgoingPackets());
    c.sendData();   // the client's next Update
    EXPECT_FALSE(c.hasOutgoingPackets());
    // The explicit length is needed because the text holds zero bytes. The prefix 6 covers 01 02
    // and the four-byte id, 0x13 being 19 for leave.
    EXPECT_EQ(socket->sent.substr(afterEstablish), std::string("\x00\x06\x01\x02\x00\x00\x00\x13", 8));

    // refused again: the next request takes it along, in order
    socket->refusals = 1;
    c.sendLunchLobbyGamePackage();
    // The refusal was spent on the launch request, so this call writes both: 8 bytes with id 0x2a
    // (42), then 9 bytes with id 0x27 (39) and the status 3, whose prefix is 7.
    c.sendSetPlayerStatusPackage(3);
    EXPECT_EQ(socket->sent.substr(afterEstablish + 8),
              std::string("\x00\x06\x01\x02\x00\x00\x00\x2a\x00\x07\x01\x02\x00\x00\x00\x27\x03", 17));

    // after disconnect nothing is queued and nothing leaves
    socket->refusals = 5;
    c.sendLeaveLobbyPackage();
    c.disconnect();
    EXPECT_FALSE(c.hasOutgoingPackets());
    EXPECT_EQ(c.GetSocket(), nullptr);
    c.sendLeaveLobbyPackage();
    EXPECT_FALSE(c.hasOutgoingPackets());
}
