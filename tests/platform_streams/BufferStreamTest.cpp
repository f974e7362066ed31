// Memory streams, the feeder and the chunked stream-to-stream copy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/BufferStream.h"
#include "platform/StreamFeeder.h"

namespace {

TEST(BufferStream, SeekRules) {
    struct Case {
        int start, offset, origin, expected;
    };
    // A 16-byte stream; "start" is where the position stands before the seek.
    Case const cases[] = {
        {8, -5, 0, 0},   // before the start goes to 0
        {8, 0, 2, 16},   // the end
        {8, 17, 0, 8},   // past the size: ignored
        {8, 3, 7, 8},    // unknown origin: ignored
        {8, 4, 1, 12},   // relative
        {8, -9, 1, 0},   // relative before the start
        {8, -6, 2, 10},  // from the end
        {8, 16, 0, 16},  // exactly the size is allowed
    };
    unsigned char block[16] = {};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "," << c.origin);
        BufferStream s(1, 16, block);
        s.Seek(c.start, 0);
        s.Seek(c.offset, c.origin);
        EXPECT_EQ(c.expected, s.Tell());
    }
}

TEST(BufferStream, ReadAndWriteRules) {
    unsigned char block[16] = {};
    BufferStream s(2, 16, block);
    EXPECT_EQ(16, s.GetSize());
    EXPECT_EQ(0, s.Tell());
    EXPECT_EQ(4, s.Write("abcd", 4));
    EXPECT_EQ(4, s.Tell());
    EXPECT_EQ(16, s.GetTotalSize());
    EXPECT_EQ(4, s.Tell());  // GetTotalSize keeps the position

    // Reading 4 with 2 left gives 2, then 0 and the destination stays untouched.
    s.Seek(14, 0);
    char out[4] = {'x', 'x', 'x', 'x'};
    EXPECT_FALSE(s.WasShort());
    EXPECT_EQ(2, s.Read(out, 4));
    EXPECT_TRUE(s.WasShort());
    EXPECT_EQ(16, s.Tell());
    EXPECT_EQ(0, s.Read(out + 2, 2));
    EXPECT_EQ('x', out[2]);
    EXPECT_EQ(0, s.Read());

    // A value read with fewer bytes than its width replaces only its low bytes.
    s.Seek(14, 0);
    block[14] = 0x11;
    block[15] = 0x22;
    int value = 0x7F7F7F7F;
    s >> value;
    EXPECT_EQ(0x7F7F2211, value);
    EXPECT_TRUE(s.WasShort());
}

TEST(BufferStream, ValueOperatorsAreLittleEndian) {
    unsigned char block[16] = {};
    BufferStream s(2, 16, block);
    s << 258;
    s << true;
    s << static_cast<unsigned char>(0xAB);
    s << 1.0f;
    s << 0xDEADBEEFu;
    unsigned char const expected[] = {2, 1, 0, 0, 1, 0xAB, 0, 0, 0x80, 0x3F, 0xEF, 0xBE, 0xAD, 0xDE};
    EXPECT_EQ(0, memcmp(block, expected, sizeof(expected)));
    EXPECT_EQ(14, s.Tell());

    s.Seek(0, 0);
    int i = 0;
    bool b = false;
    unsigned char c = 0;
    float f = 0;
    unsigned int u = 0;
    s >> i;
    s >> b;
    s >> c;
    s >> f;
    s >> u;
    EXPECT_EQ(258, i);
    EXPECT_TRUE(b);
    EXPECT_EQ(0xAB, c);
    EXPECT_EQ(1.0f, f);
    EXPECT_EQ(0xDEADBEEFu, u);
}

TEST(BufferStream, WritePastCapacityIsCutNeverWritten) {
    unsigned char memory[12];
    memset(memory, 0xEE, sizeof(memory));
    BufferStream s(2, 8, memory);  // the stream may use only the first 8 bytes
    s.Seek(6, 0);
    EXPECT_EQ(2, s.Write("WXYZ", 4));
    EXPECT_EQ(8, s.Tell());
    EXPECT_EQ(0, s.Write("Q", 1));
    EXPECT_EQ('W', memory[6]);
    EXPECT_EQ('X', memory[7]);
    for (int i = 8; i < 12; ++i) {
        EXPECT_EQ(0xEE, memory[i]) << i;
    }
    EXPECT_TRUE(s.WasShort());

    // A value that reaches past the end is cut the same way, and the stream says so; the
    // values before it were whole.
    BufferStream v(2, 8, memory);
    v << 0x01020304;
    EXPECT_FALSE(v.WasShort());
    v.Seek(6, 0);
    v << 0x0A0B0C0D;
    EXPECT_EQ(8, v.Tell());
    EXPECT_EQ(0x0D, memory[6]);
    EXPECT_EQ(0x0C, memory[7]);
    EXPECT_EQ(0xEE, memory[8]);
    EXPECT_TRUE(v.WasShort());
    // Opened again, the stream starts whole.
    v.Open(2, 8, memory);
    EXPECT_FALSE(v.WasShort());
}

TEST(BufferStream, SizeGrowsOnlyUpToCapacity) {
    unsigned char block[16] = {};
    BufferStream s;
    // A stream opened over 4 valid bytes of a 16-byte block: writing past the size grows it.
    s.Open(2, 4, block);
    s.SetCapacity(16);
    s.Seek(0, 2);
    EXPECT_EQ(3, s.Write("abc", 3));
    EXPECT_EQ(7, s.GetSize());
}

TEST(BufferStream, GetBytesStepsOverTheBytes) {
    unsigned char block[6] = {1, 2, 3, 4, 5, 6};
    BufferStream s(1, 6, block);
    s.Seek(1, 0);
    EXPECT_EQ(block + 1, s.GetBytes(3));
    EXPECT_EQ(4, s.Tell());
    EXPECT_EQ(nullptr, s.GetBytes(3));  // only 2 left
    EXPECT_EQ(4, s.Tell());
}

TEST(BufferStream, OwningCloseFreesOnceNonOwningKeepsTheBlock) {
    unsigned char keep[4] = {9, 9, 9, 9};
    {
        BufferStream s(1, 4, keep);
        s.Close();
        EXPECT_FALSE(s.IsOpen());
    }
    EXPECT_EQ(9, keep[0]);  // still the caller's (ASan would flag a free of stack memory)

    BufferStream owner(1, 32, new unsigned char[32], true);
    EXPECT_TRUE(owner.IsOpen());
    owner.Close();
    EXPECT_EQ(nullptr, owner.GetBlock());
    EXPECT_EQ(0, owner.GetCapacity());
    owner.Close();  // a second close finds no block

    // Reopening an owning stream frees the earlier block; the destructor frees the last.
    BufferStream again(1, 8, new unsigned char[8], true);
    again.Open(1, 8, new unsigned char[8], true);
}

TEST(StreamFeeder, ReadAcrossPiecesOf100And50) {
    std::vector<char> first(100), second(50);
    for (int i = 0; i < 100; ++i) first[i] = static_cast<char>(i);
    for (int i = 0; i < 50; ++i) second[i] = static_cast<char>(100 + i);
    StreamFeeder feeder;
    feeder.SetBuffer(0, first.data(), 100);
    feeder.SetBuffer(1, second.data(), 50);
    feeder.SetBufferCount(2);

    BufferStream s(1, 150, first.data());
    s.SetStreamFeeder(&feeder);
    s.Seek(90, 0);
    char out[30] = {};
    EXPECT_EQ(30, s.Read(out, 30));
    for (int i = 0; i < 30; ++i) {
        EXPECT_EQ(90 + i, static_cast<unsigned char>(out[i])) << i;
    }
    EXPECT_EQ(120, s.Tell());

    // The feeder's own walk.
    EXPECT_EQ(second.data(), feeder.RequestBufferForOffset(120));
    EXPECT_EQ(20, feeder.GetCurrentOffset());
    EXPECT_EQ(50, feeder.GetCurrentSize());
    EXPECT_EQ(nullptr, feeder.RequestNextBuffer());
    EXPECT_EQ(first.data(), feeder.RequestPrevBuffer());
    EXPECT_EQ(nullptr, feeder.RequestPrevBuffer());
    EXPECT_EQ(nullptr, feeder.RequestBufferForOffset(150));  // past the last piece
}

TEST(StreamFeeder, SizeLargerThanThePiecesStopsAtTheirEnd) {
    std::vector<char> piece(10, 7);
    StreamFeeder feeder;
    feeder.SetBuffer(0, piece.data(), 10);
    feeder.SetBufferCount(1);
    BufferStream s(1, 40, piece.data());
    s.SetStreamFeeder(&feeder);
    char out[40] = {};
    EXPECT_EQ(10, s.Read(out, 40));
}

// Records the size of every write it receives.
class RecordingStream : public BufferStream {
public:
    RecordingStream(int capacity) : BufferStream(2, capacity, new unsigned char[capacity], true) {}
    int Write(void const* src, int count) override {
        chunks.push_back(count);
        return BufferStream::Write(src, count);
    }
    using BufferStream::Write;
    std::vector<int> chunks;
};

// A sink that uses the base class's chunked copy.
class ChunkSink : public Stream {
public:
    int Read(void*, int) override { return 0; }
    int Write(void const*, int count) override {
        chunks.push_back(count);
        return count;
    }
    void Seek(int, int) override {}
    int Tell() const override { return 0; }
    using Stream::Write;
    std::vector<int> chunks;
};

TEST(Stream, CopyRunsInChunksAndWritesOnlyWhatWasRead) {
    std::vector<unsigned char> data(2500);
    BufferStream source(1, 2500, data.data());
    ChunkSink sink;
    sink.Write(source, 2500);
    EXPECT_EQ((std::vector<int>{1024, 1024, 452}), sink.chunks);

    // The source ends early: only its 100 bytes are written.
    BufferStream shortSource(1, 100, data.data());
    ChunkSink sink2;
    sink2.Write(shortSource, 2500);
    EXPECT_EQ((std::vector<int>{100}), sink2.chunks);

    // BufferStream's own copy: reads straight into its block, cut at the capacity.
    for (int i = 0; i < 100; ++i) data[i] = static_cast<unsigned char>(i);
    BufferStream from(1, 100, data.data());
    RecordingStream to(64);
    to.BufferStream::Write(static_cast<Stream&>(from), 100);
    EXPECT_EQ(64, to.Tell());
    EXPECT_EQ(63, to.GetBlock()[63]);
}

}
