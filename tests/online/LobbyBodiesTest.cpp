// Reply and push bodies written by the data kit and read back through the body readers,
// and the SDK's list.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "Online/DataPacketLobby.h"
#include "Online/SkarnLobbyBodies.h"
#include "tools/datakit/formats/LobbyWriter.h"

using namespace datakit::lobby;

namespace {
// A received frame positioned after its id, and after the result code for a reply.
std::unique_ptr<DataPacketLobby> Open(datakit::Bytes const& frame, bool reply) {
    std::unique_ptr<DataPacketLobby> packet(new DataPacketLobby());
    // The frame starts with a two-byte length that is not part of the body. After it come two
    // marker bytes and the message id, and a reply then has its result code, so the reads below
    // must keep this order.
    packet->setMessageBody(frame.data() + 2, static_cast<int>(frame.size()) - 2);
    unsigned char marker = 0;
    packet->getByte(marker);
    packet->getByte(marker);
    packet->GetMessageType();
    int result = 0;
    if (reply) {
        EXPECT_TRUE(packet->getInt(result));
    }
    return packet;
}

// Makes a null pointer visible as "(null)", because the readers turn an empty string into null and
// the expectations must tell the two apart.
std::string Text(const char* text) {
    return text != nullptr ? text : "(null)";
}

// The six numbers all differ, so a reader that swaps two fields shows up: the fourth is read back
// as d, the fifth as memberCount and the sixth as lastInt.
LobbyEntry Lobby(int id, std::string const& name) {
    return {id, name, "x", 1, 2, 3, 4, 5, 6, "1|2|3"};
}

// The list holds plain pointers to entries the reader allocated. They are deleted while the list
// can still be walked, and only then is it cleared.
void FreeLobbies(List<_LOBBY*>& list) {
    for (auto it = list.begin(); it != list.end(); ++it) delete *it;
    list.clear();
}

void FreePlayers(List<_PLAYER*>& list) {
    for (auto it = list.begin(); it != list.end(); ++it) delete *it;
    list.clear();
}
}

TEST(LobbyBodies, EveryReplyAndPushReadsBack) {
    struct Case {
        const char* name;
        datakit::Bytes frame;
        // Tells Open to take the result code off first. With the wrong value the reader would
        // start four bytes away from its first field.
        bool reply;
        // Turns everything the reader gives back into one line, so a single comparison covers the
        // case. The leading 1 or 0 in many expected texts is the reader's success flag.
        std::function<std::string(DataPacket*)> read;
        std::string expected;
    } cases[] = {
        {"login reply: the tag cut to 7",
         Reply(6, 0, {Str("first"), Str("TAG12345678")}),
         true,
         [](DataPacket* p) {
             // The first string of the reply is passed over and the second is the tag;
             // "TAG12345678" is cut to its first seven characters, "TAG1234".
             char tag[kLobbyTagSize];
             bool ok = ReadLoginReply(p, tag);
             return std::to_string(ok) + tag;
         },
         "1TAG1234"},
        {"create reply", Reply(12, 0, {Int(77)}), true,
         [](DataPacket* p) {
             int id = 0;
             bool ok = ReadCreateReply(p, id);
             return std::to_string(ok) + ":" + std::to_string(id);
         },
         "1:77"},
        {"list reply", Reply(14, 0, LobbyListFields({Lobby(9, "ann"), Lobby(10, "")}, false)), true,
         [](DataPacket* p) {
             List<_LOBBY*> list;
             int n = ReadLobbyList(p, false, list);
             // Steps to the second entry, whose empty name must come back as null. Game parameters
             // are null as well, since this list is written and read without them.
             _LOBBY* last = *(++list.begin());
             std::string out = std::to_string(n) + ":" + Text((*list.begin())->name) + ":" + Text(last->name) + ":" +
                               std::to_string(last->id) + ":" + std::to_string(last->memberCount) + ":" +
                               std::to_string(last->d) + ":" + Text(last->gameParams);
             // The entries are freed only after their texts have been copied into the result.
             FreeLobbies(list);
             return out;
         },
         "2:ann:(null):10:5:4:(null)"},
        {"list with game parameters", Reply(97, 0, LobbyListFields({Lobby(3, "bob|x")}, true)), true,
         [](DataPacket* p) {
             // The flag given to the reader must match how the list was written, as nothing else
             // here tells it that a parameter text follows each entry. Bars inside the name and
             // the parameters are kept.
             List<_LOBBY*> list;
             int n = ReadLobbyList(p, true, list);
             std::string out = std::to_string(n) + ":" + Text((*list.begin())->name) + ":" +
                               Text((*list.begin())->gameParams) + ":" + std::to_string((*list.begin())->lastInt);
             FreeLobbies(list);
             return out;
         },
         "1:bob|x:1|2|3:6"},
        {"join reply", Reply(16, 0, MemberListFields({{"ann", "t1", 2, "10"}, {"bob", "", 3, "0"}})), true,
         [](DataPacket* p) {
             List<_PLAYER*> list;
             int n = ReadMemberList(p, list);
             _PLAYER* second = *(++list.begin());
             std::string out = std::to_string(n) + ":" + Text((*list.begin())->tag) + ":" + Text(second->name) + ":" +
                               Text(second->tag) + ":" + std::to_string(second->status) + ":" + Text(second->userParam);
             FreePlayers(list);
             return out;
         },
         "2:t1:bob:(null):3:0"},
        {"member pushed", Frame(17, MemberFields({"cid", "t9", 2, "0"})), false,
         [](DataPacket* p) {
             // The reader hands over a new player, which the caller must delete.
             std::unique_ptr<_PLAYER> m(ReadMemberPush(p));
             return Text(m->name) + ":" + Text(m->tag) + ":" + std::to_string(m->status) + ":" + Text(m->userParam);
         },
         "cid:t9:2:0"},
        {"member left", Frame(21, {Str("ann"), Str("bob")}), false,
         [](DataPacket* p) {
             // Both texts come back as arrays owned by the caller, the master's name first and the
             // leaver's second.
             char* master = nullptr;
             char* left = nullptr;
             bool ok = ReadMemberLeftPush(p, master, left);
             std::string out = std::to_string(ok) + Text(master) + ":" + Text(left);
             delete[] master;
             delete[] left;
             return out;
         },
         "1ann:bob"},
        {"game parameters changed", Frame(35, {Blob("4|5")}), false,
         [](DataPacket* p) {
             char* params = nullptr;
             bool ok = ReadGameParamPush(p, params);
             std::string out = std::to_string(ok) + Text(params);
             delete[] params;
             return out;
         },
         "14|5"},
        {"user parameter changed", Frame(38, {Str("bob"), Str("skip"), Blob("10")}), false,
         [](DataPacket* p) {
             // The frame holds three fields, but only the first and the last are given back; the
             // middle string has to be read past to reach the parameter.
             char* name = nullptr;
             char* param = nullptr;
             bool ok = ReadUserParamPush(p, name, param);
             std::string out = std::to_string(ok) + Text(name) + ":" + Text(param);
             delete[] name;
             delete[] param;
             return out;
         },
         "1bob:10"},
        {"game server", Frame(50, {Str("127.0.0.1"), Short(8376), Short(-1), Int(12)}), false,
         [](DataPacket* p) {
             // The ports are read as signed shorts, so a sent -1 comes back as -1 and not as
             // 65535. The address is an array that the caller frees.
             LobbyGameServer server;
             bool ok = ReadGameServerPush(p, server);
             std::string out = std::to_string(ok) + Text(server.address) + ":" + std::to_string(server.port1) + ":" +
                               std::to_string(server.port2) + ":" + std::to_string(server.lobbyId);
             delete[] server.address;
             return out;
         },
         "1127.0.0.1:8376:-1:12"},
        {"automatic match found", Frame(76, {Int(31)}), false,
         [](DataPacket* p) {
             int id = 0;
             bool ok = ReadAutoMatchPush(p, id);
             return std::to_string(ok) + ":" + std::to_string(id);
         },
         "1:31"},
        {"a cut game-server push", Frame(50, {Str("host"), Short(1)}), false,
         [](DataPacket* p) {
             // The frame ends after the first port, so the read must fail. The address may have
             // been filled by then and is freed all the same.
             LobbyGameServer server;
             bool ok = ReadGameServerPush(p, server);
             delete[] server.address;
             return std::to_string(ok);
         },
         "0"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto packet = Open(c.frame, c.reply);
        EXPECT_EQ(c.read(packet.get()), c.expected);
    }
}

TEST(LobbyBodies, EntryCounts) {
    std::vector<LobbyEntry> many;
    // 300 entries are really present, so the 255 expected below comes from the reader's own limit
    // and not from the data running out.
    for (int i = 0; i < 300; ++i) many.push_back(Lobby(i, "l" + std::to_string(i)));
    std::vector<LobbyEntry> two = {Lobby(1, "a"), Lobby(2, "b")};
    struct Case {
        const char* name;
        // The optional last argument of LobbyListFields writes a count that need not match the
        // entries, as in 5 for two lobbies.
        Fields fields;
        int read;
    } cases[] = {
        {"count 0", LobbyListFields(two, false, 0), 0},
        {"count -1", Fields{Int(-1), Int(1), Str("a")}, 0},
        {"count 300 reads 255", LobbyListFields(many, false), 255},
        {"count past the entries", LobbyListFields(two, false, 5), 2},
        {"no count at all", Fields{}, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto packet = Open(Reply(14, 0, c.fields), true);
        List<_LOBBY*> list;
        // The returned number must equal the entries in the list. A count of 0 or -1 reads none
        // even when entries follow, and a count too high stops where the data ends.
        EXPECT_EQ(ReadLobbyList(packet.get(), false, list), c.read);
        EXPECT_EQ(list.getSize(), c.read);
        FreeLobbies(list);
    }
    // Members follow the same rule: a count of 300 with one member written gives one player.
    auto members = Open(Reply(16, 0, MemberListFields({{"a", "t", 2, "1"}}, 300)), true);
    List<_PLAYER*> players;
    EXPECT_EQ(ReadMemberList(members.get(), players), 1);
    FreePlayers(players);
}

TEST(LobbyBodies, StatusPushForAnUnknownNameIsLeftUnread) {
    List<_PLAYER*> members;
    _PLAYER* ann = new _PLAYER();
    ann->name = new char[4]{'a', 'n', 'n', 0};
    ann->status = kPlayerInLobby;
    members.push_back(ann);

    datakit::Bytes frame = Frame(41, {Str("bob"), Str("x"), Byte(kPlayerReady)});
    auto unknown = Open(frame, false);
    EXPECT_EQ(ReadPlayerStatusPush(unknown.get(), members), nullptr);
    // The header is the two marker bytes and the four-byte id, and "bob" takes five bytes. The
    // second string and the status byte stay unread once the name is not found.
    EXPECT_EQ(unknown->GetPosition(), 6 + 5);   // header and the name only
    EXPECT_EQ(ann->status, kPlayerInLobby);

    auto known = Open(Frame(41, {Str("ann"), Str("x"), Byte(kPlayerReady)}), false);
    // The result is the list's own entry, changed in place, so it is freed with the list and not
    // by itself.
    EXPECT_EQ(ReadPlayerStatusPush(known.get(), members), ann);
    EXPECT_EQ(ann->status, kPlayerReady);
    FreePlayers(members);
}

TEST(SdkList, EraseKeepsTheEndsLinked) {
    List<int> one;
    one.push_back(1);
    auto it = one.begin();
    // erase takes the iterator by reference and moves it on to the next element, which is why it
    // equals end() afterwards. Removing the only node must clear both head and tail.
    EXPECT_EQ(one.erase(it), one.end());
    EXPECT_EQ(it, one.end());
    EXPECT_EQ(one.head(), nullptr);
    EXPECT_EQ(one.tail(), nullptr);
    EXPECT_EQ(one.getSize(), 0);

    List<int> three;
    for (int v : {1, 2, 3}) three.push_back(v);
    auto last = ++(++three.begin());
    EXPECT_EQ(three.erase(last), three.end());
    ASSERT_NE(three.tail(), nullptr);
    // Erasing the last node moves the tail back to 2, and its next link must be null or a walk
    // would run into the freed node.
    EXPECT_EQ(three.tail()->value, 2);
    EXPECT_EQ(three.tail()->next, nullptr);
    auto first = three.begin();
    auto after = three.erase(first);
    EXPECT_EQ(*after, 2);
    // With 1 and 3 gone, the node holding 2 is head and tail at once, with no neighbour on either
    // side.
    EXPECT_EQ(three.head(), three.tail());
    EXPECT_EQ(three.head()->prev, nullptr);
    EXPECT_EQ(three.getSize(), 1);
    int sum = 0;
    for (auto i = three.begin(); i != three.end(); i++) sum += *i;
    EXPECT_EQ(sum, 2);
}
