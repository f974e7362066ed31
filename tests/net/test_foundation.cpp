// Byte order, the entry header, the pooled allocator, the log facade and the radio link stub.
#include <gtest/gtest.h>

#include <cstring>

#include "game/net/LogDbg.h"
#include "game/net/NetworkBluetooth.h"
#include "game/net/NetworkCache.h"
#include "game/net/NetworkUserData.h"
#include "game/net/NetworkUtils.h"
#include "tests/support/LogCapture.h"

typedef std::vector<unsigned char> Bytes;

TEST(NetUtils, LittleEndianWhateverTheHost) {
    unsigned char buffer[16] = {};
    EXPECT_EQ(NetworkUtils::StreamFrom_u32(buffer, 0x7C3EC0D7), buffer + 4);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0xD7, 0xC0, 0x3E, 0x7C}));
    EXPECT_EQ(NetworkUtils::StreamFrom_u16(buffer, 0x1234), buffer + 2);
    EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{0x34, 0x12}));
    // All bits set must come back as -1 from both widths, so the 16-bit read has to sign-extend
    // instead of giving 65535.
    unsigned char ones[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(NetworkUtils::StreamTo_s32(ones), -1);
    EXPECT_EQ(NetworkUtils::StreamTo_s16(ones), -1);

    NetworkUtils::StreamFrom_float(buffer, 1.0f);
    EXPECT_EQ(Bytes(buffer, buffer + 4), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    // Three floats of 4 bytes starting at offset 1 end at offset 13.
    unsigned char* end = NetworkUtils::StreamFrom_C3DVector(buffer + 1, C3DVector(1.5f, -2.0f, 1e6f));   // unaligned
    EXPECT_EQ(end, buffer + 13);
    C3DVector back = NetworkUtils::StreamTo_C3DVector(buffer + 1);
    EXPECT_TRUE(back == C3DVector(1.5f, -2.0f, 1e6f));
    NetworkUtils::StreamFrom_bool(buffer, true);
    EXPECT_EQ(buffer[0], 1);
    // A byte other than 1 must still read as true.
    unsigned char two = 2;
    EXPECT_TRUE(NetworkUtils::StreamTo_bool(&two));
    EXPECT_FALSE(NetworkUtils::IsBigEndian());   // this build's hosts; the helpers never depend on it
}

namespace {
// The least subclass that lets the base class's header code run alone. It borrows its entries from
// the game database: type 3 is answered with an entry made as type 10, and other types are refused
// with null.
class HeaderOnly : public NetworkData {
public:
    HeaderOnly(unsigned char const* codes) : NetworkData(codes) {}
    ~HeaderOnly() override {}
    Entry* Create(int type) override { return type == 3 ? NetworkUserData::DatabaseGameData()->Create(10) : nullptr; }
    void Free(Entry* e) override { NetworkUserData::DatabaseGameData()->Free(e); }
    void Copy(Entry*, Entry const*) override {}
};
}

TEST(NetHeader, CodesDriveTheHeader) {
    unsigned char const layout[] = {1, 3, 4, 0};
    HeaderOnly data(layout);
    NetworkData::Entry* entry = NetworkUserData::DatabaseGameData()->Create(10);
    entry->id = 0x0102;
    unsigned char out[8] = {};
    // The header calls take this cursor by reference and move it, so it is fetched again from
    // Codes() before each further call.
    unsigned char const* codes = data.Codes();
    EXPECT_EQ(data.Serialize(out, entry, codes), out + 3);
    // The header part stops at a code it does not handle and leaves the cursor there, with three
    // bytes written: the type, then id 0x0102 low byte first.
    EXPECT_EQ(*codes, 4);
    EXPECT_EQ(Bytes(out, out + 3), (Bytes{10, 0x02, 0x01}));
    NetworkUserData::DatabaseGameData()->Free(entry);

    NetworkData::Entry* read = nullptr;
    codes = data.Codes();
    // A null start is refused, and the entry pointer stays null.
    EXPECT_EQ(data.Deserialize(read, nullptr, out + 3, codes), nullptr);
    EXPECT_EQ(read, nullptr);

    // time and id after the type; Create refuses type 10 here, accepts 3
    unsigned char const timed[] = {1, 2, 3, 0};
    HeaderOnly withTime(timed);
    // Type 3, then four bytes of time (0x10 is 16), then two bytes of id (5), which makes seven in
    // all.
    unsigned char in[7] = {3, 0x10, 0, 0, 0, 0x05, 0};
    codes = withTime.Codes();
    EXPECT_EQ(withTime.Deserialize(read, in, in + 7, codes), in + 7);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->time, 16);
    EXPECT_EQ(read->id, 5);
    NetworkUserData::DatabaseGameData()->Free(read);
    read = nullptr;
    codes = withTime.Codes();
    // Ending at in + 4 leaves three of the four time bytes. No entry may be left behind for the
    // caller to free.
    EXPECT_EQ(withTime.Deserialize(read, in, in + 4, codes), nullptr);   // time cut short
    EXPECT_EQ(read, nullptr);
    in[0] = 10;
    codes = withTime.Codes();
    EXPECT_EQ(withTime.Deserialize(read, in, in + 7, codes), nullptr);   // type refused
}

// Sizes are rounded up to cells of a class. Sizes 1 to 4 share class 1 and 1024 falls in class
// 256, so a class covers four bytes of size.
TEST(NetCache, SizeClassesSlabsAndBlocks) {
    NetworkCache cache;
    unsigned char* a = static_cast<unsigned char*>(cache.Alloc(1));
    unsigned char* b = static_cast<unsigned char*>(cache.Alloc(4));
    EXPECT_EQ(cache.SlabCells(1), 2);   // first slab of class 1: two cells
    EXPECT_EQ(b - a, static_cast<long>(NetworkCache::CellSize(1)));
    EXPECT_EQ(cache.BlockCount(), 1);
    cache.Alloc(3);                      // third cell of the class: a slab of 4
    EXPECT_EQ(cache.SlabCells(1), 4);
    EXPECT_EQ(cache.BlockCount(), 2);

    // The first cell of a class not used before brings a new slab, which counts as one more block.
    void* cell = cache.Alloc(1024);      // largest cell: class 256
    EXPECT_EQ(cache.SlabCells(256), 2);
    memset(cell, 0xAB, 1024);
    EXPECT_EQ(cache.BlockCount(), 3);
    void* block = cache.Alloc(1025);     // a block of its own
    memset(block, 0xCD, 1025);
    EXPECT_EQ(cache.BlockCount(), 4);
    cache.Free(block, 1025);
    EXPECT_EQ(cache.BlockCount(), 3);
    int dummy;
    // 2000 is above the largest cell, so this takes the path for separate blocks, where the
    // address is not found and the count stays at 3.
    cache.Free(&dummy, 2000);            // not recorded: left alone
    EXPECT_EQ(cache.BlockCount(), 3);

    // A freed cell is the next one handed out in its class.
    cache.Free(a, 1);
    // Size 2 is in the same class as size 1, so it gets the cell just freed.
    EXPECT_EQ(cache.Alloc(2), a);
}

TEST(NetCache, BlockListDoublesAtThe65thBlock) {
    NetworkCache cache;
    std::vector<void*> blocks;
    // Each request is above 1024 bytes and so takes one entry in the block list. 64 of them fill
    // it exactly, and only the next one makes it grow.
    for (int i = 0; i < 64; ++i) blocks.push_back(cache.Alloc(2000));
    EXPECT_EQ(cache.BlockCapacity(), 64);
    blocks.push_back(cache.Alloc(2000));
    EXPECT_EQ(cache.BlockCapacity(), 128);
    EXPECT_EQ(cache.BlockCount(), 65);
    for (void* p : blocks) cache.Free(p, 2000);
    EXPECT_EQ(cache.BlockCount(), 0);
}

TEST(NetCache, ArraysRememberTheirLengthAndAreReused) {
    NetworkCache cache;
    void* a = cache.AllocArray(10);
    EXPECT_EQ(NetworkCache::LengthArray(a), 10u);
    // Filling all ten bytes must not disturb the stored length, since FreeArray is given no size.
    memset(a, 1, 10);
    cache.FreeArray(a);
    EXPECT_EQ(cache.AllocArray(10), a);
    // A length at the top of the 32-bit range is refused with null.
    EXPECT_EQ(cache.AllocArray(0xFFFFFFFFu), nullptr);
    void* big = cache.AllocArray(5000);
    EXPECT_EQ(NetworkCache::LengthArray(big), 5000u);
    cache.FreeArray(big);
}

TEST(NetCache, HeapsAreMadeOnFirstRequest) {
    EXPECT_EQ(NetworkCache::Heap(0), nullptr);
    EXPECT_EQ(NetworkCache::Heap(3), nullptr);
    EXPECT_NE(NetworkCache::Heap(2), nullptr);
    EXPECT_EQ(NetworkCache::Heap(1), NetworkCache::Heap(1));
}

TEST(NetLog, WritesTheFormattedTextUnchanged) {
    LogCapture log(LogCapture::kStdout);
    LogDbg::OpenLog();
    LogDbg::LogDebug("Discover(false) magic %s\n", "x");
    // No prefix or line end is added, so this text and the next call's output run together on one
    // line.
    LogDbg::LogError("plain");
    LogDbg::LogInfo(" %d%%", 5);
    EXPECT_EQ(log.Text(), "Discover(false) magic x\nplain 5%");
}

TEST(NetLog, FatalEndsTheProgram) {
    // The death test runs the call in a child process, so the exit does not end the test run
    // itself.
    EXPECT_EXIT(LogDbg::Fatal("bye %d\n", 1), testing::ExitedWithCode(1), "");
}

TEST(NetRadio, NoRadioLinkOnThisPlatform) {
    EXPECT_FALSE(NetworkBluetooth::IsAvailable());
    EXPECT_EQ(NetworkBluetooth::BluetoothService(), nullptr);
    EXPECT_FALSE(NetworkBluetooth::Start(true));
    EXPECT_FALSE(NetworkBluetooth::Start(true, true));
    NetworkBluetooth link(0);
    char buffer[8];
    unsigned int address = 7;
    // Without a link the calls report zero bytes or false instead of failing, yet a buffer size is
    // still accepted below.
    EXPECT_EQ(link.Send(buffer, 8, 1), 0);
    EXPECT_EQ(link.SendToAll(buffer, 4), 0);
    EXPECT_FALSE(link.Received());
    EXPECT_EQ(link.SyncReceive(false, buffer, 8, address), 0);
    EXPECT_TRUE(link.IsValidBufferSize(10240));
}
