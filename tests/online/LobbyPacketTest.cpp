// The lobby packet's wire form and its bounded reads, and the game-parameter block.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Online/CLobbyParameterAndQuery.h"
#include "Online/DataPacketLobby.h"
#include "tests/support/WebServiceFixture.h"

namespace {
typedef std::vector<unsigned char> Bytes;

// The bytes written after the prefix, or the whole message when `whole` holds.
Bytes Written(DataPacketLobby& packet, bool whole = false) {
    unsigned char* body = packet.getMessageBody();
    if (whole) return Bytes(body, body + packet.getMessageLen());
    // Two bytes are reserved at the start for the length prefix. The end is taken from the write
    // position, because these packets have not been through packMessage().
    return Bytes(body + 2, body + packet.GetPosition());
}

// Builds a packet as a reader sees it: the bytes are the body without a length prefix, and reading
// starts at position 0.
std::unique_ptr<DataPacketLobby> Received(Bytes const& bytes) {
    std::unique_ptr<DataPacketLobby> packet(new DataPacketLobby());
    packet->setMessageBody(bytes.data(), static_cast<int>(bytes.size()));
    return packet;
}
}

TEST(LobbyPacket, WritesEachFieldInWireOrder) {
    // Integers go out with the high byte first, the float with the low byte first. A string that
    // is null or empty is refused and adds nothing, whereas a null blob still writes its zero
    // length, so the reader finds a field there.
    struct Case {
        const char* name;
        std::function<bool(DataPacketLobby&)> add;
        bool result;
        Bytes bytes;
    } cases[] = {
        {"int", [](DataPacketLobby& p) { return p.addInt(258); }, true, {0, 0, 1, 2}},
        {"short", [](DataPacketLobby& p) { return p.addShort(-2); }, true, {0xFF, 0xFE}},
        {"float is little-endian", [](DataPacketLobby& p) { return p.addFloat(1.0f); }, true, {0, 0, 0x80, 0x3F}},
        {"str16", [](DataPacketLobby& p) { return p.addShortLenString("abc", 2); }, true, {0, 2, 'a', 'b'}},
        {"empty str16 writes nothing", [](DataPacketLobby& p) { return p.addShortLenString("", 0); }, false, {}},
        {"null str16 writes nothing", [](DataPacketLobby& p) { return p.addShortLenString(nullptr, 5); }, false, {}},
        {"negative str16 length", [](DataPacketLobby& p) { return p.addShortLenString("abc", -1); }, false, {}},
        {"null blob is empty", [](DataPacketLobby& p) { return p.addBlob(nullptr, 7); }, true, {0, 0}},
        {"negative blob is empty", [](DataPacketLobby& p) { return p.addBlob(const_cast<char*>("x"), -3); }, true, {0, 0}},
        {"blob", [](DataPacketLobby& p) { return p.addBlob(const_cast<char*>("xyz"), 3); }, true, {0, 3, 'x', 'y', 'z'}},
        {"query string has no length", [](DataPacketLobby& p) { return p.addQueryString("q|1", 3); }, true, {'q', '|', '1'}},
        {"byte-length strings are refused", [](DataPacketLobby& p) { return p.addByteLenString("ab", 2); }, false, {}},
        {"wide strings are refused",
         [](DataPacketLobby& p) { return p.addShortLenWideString(L"ab", 2) || p.addByteLenWideString(L"ab", 2); },
         false,
         {}},
        {"MMO id is a short", [](DataPacketLobby& p) { p.InitMMOMessage(7); return true; }, true, {0, 7}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh packet for each row keeps the position of one field from affecting the next.
        DataPacketLobby packet;
        EXPECT_EQ(c.add(packet), c.result);
        EXPECT_EQ(Written(packet), c.bytes);
        // the following field follows directly
        packet.addByte(0xEE);
        // The marker byte shows where the write position stands. After a refused field it must be
        // the first byte, so a refusal may not leave half a field or a length behind.
        EXPECT_EQ(Written(packet).back(), 0xEE);
        EXPECT_EQ(Written(packet).size(), c.bytes.size() + 1);
    }
}

TEST(LobbyPacket, HeaderPrefixAndGrowth) {
    DataPacketLobby packet;
    // Writes the two header bytes 1 2 and the four-byte id. The length in front stays open until
    // packMessage() fills it in, here with 6, which does not count the prefix itself.
    packet.InitMessage(5);
    packet.packMessage();
    EXPECT_EQ(Written(packet, true), (Bytes{0, 6, 1, 2, 0, 0, 0, 5}));

    DataPacketLobby big;
    std::string text(4098, 'z');
    EXPECT_TRUE(big.addQueryString(text.data(), 4000));
    // 4000 + 100 bytes and the two prefix bytes make 4102, just past 4096, so the buffer doubles
    // once to 8192 and has to keep what was already written.
    EXPECT_TRUE(big.addQueryString(text.data(), 100));   // 4100 bytes after the prefix
    EXPECT_EQ(big.GetCapacity(), 8192);
    big.packMessage();
    // 4100 is 0x1004, stored with the high byte first.
    EXPECT_EQ(big.getMessageBody()[0], 0x10);
    EXPECT_EQ(big.getMessageBody()[1], 0x04);

    // a field larger than one doubling grows until it fits
    DataPacketLobby huge;
    std::string field(20000, 'h');
    // Prefix, blob length and data need 20004 bytes, more than 16384, so the capacity ends at
    // 32768.
    EXPECT_TRUE(huge.addBlob(&field[0], 20000));
    EXPECT_EQ(huge.GetCapacity(), 32768);
    // nothing past what the u16 prefix can count
    for (int i = 0; i < 2; ++i) EXPECT_TRUE(huge.addQueryString(field.data(), 20000));
    // The position is now 2 + 2 + 3 * 20000 = 60004. Another 20000 bytes would bring the message
    // to 80002 after the prefix, above the 65535 a u16 can hold, so the field is refused and the
    // position stays.
    int before = huge.GetPosition();
    EXPECT_FALSE(huge.addQueryString(field.data(), 20000));
    EXPECT_EQ(huge.GetPosition(), before);
}

TEST(LobbyPacket, ReadsStopAtTheMessageEnd) {
    // 3 bytes: an int does not fit; the position stays
    auto three = Received({1, 2, 3});
    // Starts at a value other than 0, so the check below proves that a failed read clears the
    // output.
    int value = 7;
    EXPECT_FALSE(three->getInt(value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(three->GetPosition(), 0);
    // The type is read as a four-byte integer too, so three bytes give 0.
    EXPECT_EQ(three->GetMessageType(), 0);

    // a zero-length str16 reads as null; the next int follows its prefix
    auto empty = Received({0, 0, 0, 0, 0, 9});
    // A pointer that is not null shows that the call itself sets it to null; it must never be
    // dereferenced.
    char* text = reinterpret_cast<char*>(1);
    short length = -1;
    // The result is false although the two length bytes are consumed: of 0 0 0 0 0 9 the remaining
    // four bytes then read as 9. A failed read that ran out of bytes leaves the position alone
    // instead.
    EXPECT_FALSE(empty->getShortLenString(text, length));
    EXPECT_EQ(text, nullptr);
    EXPECT_TRUE(empty->getInt(value));
    EXPECT_EQ(value, 9);

    // The length is a signed short, so 0x80 0x01 is -32767 and is rejected. A length of 4 with two
    // bytes left is rejected as well, while a length of zero is a success with a buffer that holds
    // only the terminator.
    struct BlobCase {
        const char* name;
        Bytes bytes;
        bool ok;
        std::string data;
    } blobs[] = {
        {"negative length", {0x80, 0x01, 'a'}, false, ""},
        {"past the message end", {0, 4, 'a', 'b'}, false, ""},
        {"whole", {0, 2, 'a', 'b'}, true, "ab"},
        {"zero length", {0, 0}, true, ""},
    };
    for (auto const& c : blobs) {
        SCOPED_TRACE(c.name);
        auto packet = Received(c.bytes);
        char* data = nullptr;
        short n = -1;
        EXPECT_EQ(packet->getBlob(data, n), c.ok);
        // The pointer alone tells success from failure: unlike a zero-length string, a zero-length
        // blob is not null.
        EXPECT_EQ(data != nullptr, c.ok);
        if (data != nullptr) {
            EXPECT_EQ(std::string(data, static_cast<size_t>(n)), c.data);
            // The copy has one byte more than its length for a closing zero, so it can be used as
            // a C string.
            EXPECT_EQ(data[n], '\0');
        } else {
            EXPECT_EQ(n, 0);
        }
        // The buffer from getBlob() belongs to the caller and is an array. Deleting null after a
        // failed read does nothing.
        delete[] data;
    }

    // a str16 longer than the rest, and a nested packet longer than the rest, read nothing
    auto longText = Received({0, 5, 'a', 'b'});
    EXPECT_FALSE(longText->getShortLenString(text, length));
    EXPECT_EQ(text, nullptr);
    auto nested = Received({0, 9, 1, 2});
    DataPacket* out = reinterpret_cast<DataPacket*>(1);
    EXPECT_FALSE(nested->getPacket(out));
    EXPECT_EQ(out, nullptr);
}

TEST(LobbyPacket, WholeMessageTransfer) {
    DataPacketLobby packet;
    char in[] = {0, 3, '\xAA', '\xBB', '\xCC'};
    // The prefix 0 3 asks for five bytes in total. With four given, the call returns -1 and leaves
    // the packet empty, so the same packet can take the full input next.
    EXPECT_EQ(packet.String2Packet(in, 4), -1);
    EXPECT_EQ(packet.getMessageLen(), 0);
    // The return value counts the bytes used, prefix included, while the packet keeps only the
    // three body bytes.
    EXPECT_EQ(packet.String2Packet(in, 5), 5);
    EXPECT_EQ(Written(packet, true), (Bytes{0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(packet.GetPosition(), 0);
    char out[8] = {};
    int outLength = 0;
    // Puts the prefix back in front of the body, so the output equals the five input bytes.
    packet.Packet2String(out, outLength);
    EXPECT_EQ(outLength, 5);
    EXPECT_EQ(std::string(out, 5), std::string(in, 5));

    // a nested packet round trip keeps the inner message and its prefix
    DataPacketLobby inner;
    inner.InitMessage(44);
    inner.packMessage();
    DataPacketLobby outer;
    outer.InitMessage(1);
    EXPECT_TRUE(outer.addPacket(&inner));
    outer.packMessage();
    // The outer prefix is cut off here, as a received body does not contain it.
    auto back = Received(Bytes(outer.getMessageBody() + 2, outer.getMessageBody() + outer.getMessageLen()));
    unsigned char marker = 0;
    // GetMessageType() reads at the current position, so the two header bytes must be read past
    // first.
    back->getByte(marker);
    back->getByte(marker);
    EXPECT_EQ(back->GetMessageType(), 1);
    DataPacket* got = nullptr;
    ASSERT_TRUE(back->getPacket(got));
    // getPacket() hands over a new packet that the caller must delete; the assertion before this
    // line makes sure there is one.
    std::unique_ptr<DataPacket> owned(got);
    EXPECT_EQ(got->getMessageLen(), 8);
    got->getByte(marker);
    got->getByte(marker);
    // The nested bytes are 00 06 01 02 00 00 00 2c. Two reads pass only the 00 06, so the type is
    // taken from 01 02 00 00 and not from the inner id 44.
    EXPECT_EQ(got->GetMessageType(), 0x01020000);   // the prefix is part of the nested bytes
}

// ---- game parameters

class LobbyParameters : public OnlineTest {};

TEST_F(LobbyParameters, CountTypesAndBlocks) {
    struct Case {
        const char* name;
        datakit::ConfigPairs pairs;
        std::function<void(CLobbyParameterAndQuery&)> fill;
        int count;
        // The block starts with the number of entries. Each entry is its index, its type or query
        // condition, the length and the value: 1, 1, 2, 0 2, "ab" is one entry for index 1 of type
        // 2. A type line placed before the count line has no effect, which leaves the type 0.
        Bytes block;
    } cases[] = {
        {"count cut to 10", {{"GAME_PARAM_COUNT", "12"}}, [](CLobbyParameterAndQuery&) {}, 10, {}},
        {"negative count", {{"GAME_PARAM_COUNT", "-3"}}, [](CLobbyParameterAndQuery& q) { q.SetParameterValue(0, "a"); }, 0, {}},
        {"types above the count",
         {{"GAME_PARAM_TYPE", "1|2"}, {"GAME_PARAM_COUNT", "2"}},
         [](CLobbyParameterAndQuery& q) { q.SetParameterValue(1, "ab"); },
         2,
         {1, 1, 0, 0, 2, 'a', 'b'}},
        {"value of parameter 1",
         {{"GAME_PARAM_COUNT", "2"}, {"GAME_PARAM_TYPE", "1|2"}},
         [](CLobbyParameterAndQuery& q) { q.SetParameterValue(1, "ab"); },
         2,
         {1, 1, 2, 0, 2, 'a', 'b'}},
        {"nothing set", {{"GAME_PARAM_COUNT", "2"}, {"GAME_PARAM_TYPE", "1|2"}}, [](CLobbyParameterAndQuery&) {}, 2, {}},
        {"condition replaces the value",
         {{"GAME_PARAM_COUNT", "2"}, {"GAME_PARAM_TYPE", "1|2"}},
         [](CLobbyParameterAndQuery& q) {
             q.SetParameterValue(0, "ab");
             // The index still gives a single entry: the condition 3 takes the place of type 1,
             // and "c" the place of "ab".
             q.AddQueryCondition(0, 3, "c");
         },
         2,
         {1, 0, 3, 0, 1, 'c'}},
        {"out of range and null are ignored",
         {{"GAME_PARAM_COUNT", "2"}, {"GAME_PARAM_TYPE", "||"}},
         [](CLobbyParameterAndQuery& q) {
             // With a count of 2 only the indexes 0 and 1 exist. Null sets nothing, but the empty
             // string does count as a value and is packed with length 0.
             q.SetParameterValue(2, "x");
             q.SetParameterValue(-1, "x");
             q.SetParameterValue(0, nullptr);
             q.SetParameterValue(1, "");
         },
         2,
         {1, 1, 0, 0, 0}},
        {"both in index order",
         {{"GAME_PARAM_COUNT", "3"}, {"GAME_PARAM_TYPE", "5||7"}},
         [](CLobbyParameterAndQuery& q) {
             // Set in reverse to show that the block follows the index and not the order of the
             // calls. Index 1 has no value and is left out.
             q.SetParameterValue(2, "z");
             q.SetParameterValue(0, "y");
         },
         3,
         {2, 0, 5, 0, 1, 'y', 2, 7, 0, 1, 'z'}},
        {"a key must meet its colon", {{"GAME_PARAM_COUNT ", "2"}}, [](CLobbyParameterAndQuery&) {}, 0, {}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The file has to exist before the set is constructed, since that is when it is read.
        WriteOconf(c.pairs);
        CLobbyParameterAndQuery set;
        EXPECT_EQ(set.GetParameterCount(), c.count);
        c.fill(set);
        // Starts at -1 so that a length of 0 for an empty block must come from the call.
        int length = -1;
        char* block = set.PackParameter(length);
        EXPECT_EQ(length, static_cast<int>(c.block.size()));
        EXPECT_EQ(block == nullptr, c.block.empty());
        if (block != nullptr) {
            EXPECT_EQ(Bytes(block, block + length), c.block);
        }
        // PackParameter() allocates the block for the caller, or returns null when no value is
        // set; both can be deleted here.
        delete[] block;
    }
}

TEST_F(LobbyParameters, FileRules) {
    // a blank line before the keys hides them; a missing file leaves no parameters
    ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"), datakit::Bytes{'K', ':', '1', '\r', '\n', '\r', '\n',
                                                                         'G', 'A', 'M', 'E', '_', 'P', 'A', 'R', 'A',
                                                                         'M', '_', 'C', 'O', 'U', 'N', 'T', ':', '2', '\n'}));
    EXPECT_EQ(CLobbyParameterAndQuery().GetParameterCount(), 0);
    // Removing the file sets up the second half of the test, so its success is asserted before
    // going on.
    ASSERT_EQ(remove(SavePath("oconf.bar").c_str()), 0);
    CLobbyParameterAndQuery none;
    EXPECT_EQ(none.GetParameterCount(), 0);
    EXPECT_NE(s_debugText.find("[CLobbyParameterAndQuery] not found \n"), std::string::npos);
}
