// Typed reads in both byte orders and the file stream's modes and paths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/BufferStream.h"
#include "platform/DataStream.h"
#include "platform/FileStream.h"
#include "platform/ProgramEntry.h"
#include "platform/System.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/ArchiveWriter.h"

namespace {

using datakit::ByteWriter;

// 0xFFFE is 65534 unsigned and 65534 - 65536 = -2 signed. Bytes 1, 2 give 1 + 2 * 256 = 513 in
// little-endian order and 1 * 256 + 2 = 258 in big-endian order.
TEST(DataStream, SixteenBitValuesInBothOrders) {
    struct Case {
        unsigned char b0, b1;
        DataStream::Endian order;
        int asShort, asUnsigned;
    };
    Case const cases[] = {
        {0xFE, 0xFF, DataStream::LITTLE_ENDIAN_ORDER, -2, 65534},
        {0xFF, 0xFE, DataStream::BIG_ENDIAN_ORDER, -2, 65534},
        {0x01, 0x02, DataStream::LITTLE_ENDIAN_ORDER, 513, 513},
        {0x01, 0x02, DataStream::BIG_ENDIAN_ORDER, 258, 258},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.b0) << " " << int(c.b1) << " order " << c.order);
        // The pair is stored twice because each read consumes two bytes: ReadShort takes the first
        // copy and ReadUnsignedShort the second, so both see the same bits.
        unsigned char bytes[4] = {c.b0, c.b1, c.b0, c.b1};
        BufferStream s(1, 4, bytes);
        DataStream d(s, c.order);
        EXPECT_EQ(c.asShort, d.ReadShort());
        EXPECT_EQ(c.asUnsigned, d.ReadUnsignedShort());
    }
}

TEST(DataStream, ByteReadsOf0xAE) {
    unsigned char bytes[3] = {0xAE, 0xAE, 0xAE};
    BufferStream s(1, 3, bytes);
    DataStream d(s, DataStream::LITTLE_ENDIAN_ORDER);
    // The sign bit of 0xAE is set, so the signed read gives 174 - 256 = -82. Each of the three
    // reads uses up one copy of the byte.
    EXPECT_EQ(-82, d.ReadByte());
    EXPECT_EQ(174, d.ReadUnsignedByte());
    EXPECT_TRUE(d.ReadBoolean());
    // The value alone does not tell a missing byte from a stored zero.
    EXPECT_EQ(0, d.ReadUnsignedByte());  // nothing left
}

TEST(DataStream, IntsFloatsAndShortReads) {
    ByteWriter w;
    w.I32(-123456).F32(2.5f).U8(1).U8(2);
    // The stream works directly on the writer's bytes, so w must outlive s and must not be
    // appended to while s is in use. The cast is there because the constructor takes a non-const
    // block; this test only reads through it.
    BufferStream s(1, static_cast<int>(w.bytes().size()), const_cast<uint8_t*>(w.bytes().data()));
    DataStream d(s, DataStream::LITTLE_ENDIAN_ORDER);
    EXPECT_EQ(-123456, d.ReadInt());
    EXPECT_EQ(2.5f, d.ReadFloat());
    // The bytes 1 and 2 fill the low end: 1 + 2 * 256 = 513.
    EXPECT_EQ(513, d.ReadInt());  // two bytes left: the high bytes are zero
    EXPECT_EQ(0, d.ReadInt());

    // 0x0001E240 is 123456 and 0x40200000 is the IEEE single 2.5, both with the high byte first.
    unsigned char be[8] = {0x00, 0x01, 0xE2, 0x40, 0x40, 0x20, 0x00, 0x00};
    BufferStream s2(1, 8, be);
    DataStream big(s2, DataStream::BIG_ENDIAN_ORDER);
    EXPECT_EQ(123456, big.ReadInt());
    EXPECT_EQ(2.5f, big.ReadFloat());
}

TEST(DataStream, WritesRoundTrip) {
    unsigned char block[32] = {};
    BufferStream s(2, 32, block);
    DataStream d(s, DataStream::BIG_ENDIAN_ORDER);
    d.WriteShort(0x1234);
    d.WriteInt(0x01020304);
    // Only the low eight bits are stored, so 0x1FF becomes 0xFF.
    d.WriteByte(0x1FF);
    d.WriteBoolean(true);
    EXPECT_TRUE(d.WriteUTF("hey"));
    // The string is stored as a 16-bit length in the stream's byte order, here 0, 3, then its
    // characters without a terminator. The total is 2 + 4 + 1 + 1 + 2 + 3 = 13 bytes.
    unsigned char const expected[] = {0x12, 0x34, 1, 2, 3, 4, 0xFF, 1, 0, 3, 'h', 'e', 'y'};
    EXPECT_EQ(0, memcmp(block, expected, sizeof(expected)));
    // 40,000 fits neither a signed 16-bit length, which ends at 32,767, nor the 19 bytes left. The
    // position staying at 13 shows that a refused string does not leave its length field behind.
    std::string tooLong(40000, 'a');
    EXPECT_FALSE(d.WriteUTF(tooLong.c_str()));
    EXPECT_EQ(13, d.Tell());
}

TEST(DataStream, ReadUTFIsBoundedAndEndsAfterTheString) {
    struct Case {
        int storedLength;     // the length field
        int bufferSize;
        char const* expected;
    };
    Case const cases[] = {
        {5, 16, "hello"},
        {5, 4, "hel"},  // cut to fit, the rest skipped
        {5, 1, ""},
        {0, 8, ""},
        {-3, 8, ""},    // a negative length stores nothing and skips nothing
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.storedLength);
        ByteWriter w;
        w.I16(c.storedLength);
        // For lengths 0 and -3 no text is stored, so the marker byte directly follows the length
        // field.
        if (c.storedLength > 0) w.Text("hello");
        w.U8(0x5A);  // the next field
        BufferStream s(1, static_cast<int>(w.bytes().size()), const_cast<uint8_t*>(w.bytes().data()));
        DataStream d(s, DataStream::LITTLE_ENDIAN_ORDER);
        char buffer[20];
        // The filler makes an overrun visible. The buffer has 20 bytes and the largest size passed
        // is 16, so the byte just past the given size can always be checked.
        memset(buffer, '#', sizeof(buffer));
        // The size includes the terminator: with 4, three characters and the zero are stored.
        EXPECT_STREQ(c.expected, d.ReadUTF(buffer, c.bufferSize));
        EXPECT_EQ('#', buffer[c.bufferSize]);  // nothing past the given size
        // The marker must come next whatever the buffer size. With size 4, "hel" is kept and the
        // other two characters are skipped; with size 1, all five are.
        EXPECT_EQ(0x5A, d.ReadUnsignedByte());
    }
}

TEST(DataStream, ClosingLeavesTheInnerStreamOpen) {
    unsigned char b[2] = {};
    BufferStream s(1, 2, b);
    {
        DataStream d(s, DataStream::LITTLE_ENDIAN_ORDER);
        d.Close();
    }
    EXPECT_TRUE(s.IsOpen());
}

// The bits have an order of precedence: 10 is 8 + 2 and still appends, 5 is 4 + 1 and is still
// refused, and -1, with every bit set, gives "wb+", so 16 and 32 outrank 4 and 8.
TEST(FileStream, ModeTable) {
    struct Case {
        int mode;
        char const* openMode;
    };
    Case const cases[] = {
        {0, "rb"}, {1, "rb"}, {2, "r+b"}, {3, "r+b"}, {8, "ab"}, {10, "ab"}, {32, "wb+"}, {16, "wb+"},
        {48, "wb+"}, {4, nullptr}, {5, nullptr}, {-1, "wb+"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        if (c.openMode) {
            EXPECT_STREQ(c.openMode, FileStream::OpenModeFor(c.mode));
        } else {
            EXPECT_EQ(nullptr, FileStream::OpenModeFor(c.mode));
        }
    }
}

TEST(FileStream, ModesAgainstRealFiles) {
    TempProgramDir dir;
    dir.WriteBin("data", {'a', 'b', 'c'});

    FileStream read("data", 1, false);
    ASSERT_TRUE(read.IsValid());
    char c[4] = {};
    EXPECT_EQ(3, read.Read(c, 4));
    EXPECT_EQ(0, read.Write("x", 1));  // "rb" refuses writes
    read.Close();
    EXPECT_FALSE(read.IsValid());

    {
        // Each writing stream lives in its own scope, so it is gone before the next one opens the
        // same file and reads back what it wrote.
        FileStream append("data", 10, false);  // "ab"
        EXPECT_EQ(2, append.Write("de", 2));
    }
    {
        FileStream update("data", 3, false);  // "r+b": existing file, readable and writable
        ASSERT_TRUE(update.IsValid());
        EXPECT_EQ(1, update.Write("A", 1));
        // "r+b" starts at position 0, so "A" replaces "a" and the length stays 3 + 2 = 5.
        EXPECT_EQ(5, update.Size());
    }
    FileStream check("data", 0, false);
    // The sixth byte stays zero and ends the text for the string comparison.
    char all[6] = {};
    EXPECT_EQ(5, check.Read(all, 5));
    EXPECT_STREQ("Abcde", all);

    FileStream refused;
    EXPECT_FALSE(refused.Open("data", 4, false));
    EXPECT_FALSE(refused.IsValid());
    EXPECT_FALSE(FileStream("missing", 2, false).IsValid());  // "r+b" needs the file

    // 32 creates or empties the file at an absolute path.
    std::string path = dir.path() + "save.data";
    {
        FileStream create(path.c_str(), 32, true);
        ASSERT_TRUE(create.IsValid());
        EXPECT_EQ(4, create.Write("1234", 4));
    }
    {
        FileStream truncate(path.c_str(), 32, true);
        EXPECT_EQ(0, truncate.Size());
    }
}

TEST(FileStream, BinAddedOnlyToRelativeNames) {
    TempProgramDir dir;
    // Written without an extension, so the relative open misses it while the absolute path, used
    // as it stands, finds it.
    datakit::WriteFile(dir.path() + "plain", {'p'});
    EXPECT_FALSE(FileStream("plain", 1, false).IsValid());  // looks for plain.bin
    EXPECT_TRUE(FileStream((dir.path() + "plain").c_str(), 1, true).IsValid());

    EXPECT_FALSE(FileStream::Exist("plain"));
    dir.WriteBin("plain", {'q'});
    EXPECT_TRUE(FileStream::Exist("plain"));

    EXPECT_TRUE(FileStream::Create("made"));
    EXPECT_TRUE(FileStream::Exist("made"));

    // This removes the absolute file "plain", not "plain.bin"; the second call fails because the
    // file is already gone.
    EXPECT_TRUE(FileStream::Delete((dir.path() + "plain").c_str(), true));
    EXPECT_FALSE(FileStream::Delete((dir.path() + "plain").c_str(), true));

    std::string longName(1100, 'n');
    EXPECT_FALSE(FileStream(longName.c_str(), 1, false).IsValid());
    EXPECT_FALSE(FileStream::Delete(longName.c_str(), false));
}

TEST(FileStream, SizeKeepsThePositionAndClosedStreamIsHarmless) {
    TempProgramDir dir;
    dir.WriteBin("ten", datakit::Bytes(10, 1));
    FileStream f("ten", 1, false);
    f.Seek(4, 0);
    // The size is asked for from the middle of the file, so a Size that moved the position without
    // restoring it would show in the Tell below.
    EXPECT_EQ(10, f.Size());
    EXPECT_EQ(4, f.Tell());

    // Without an open file, reads and writes transfer nothing, and the seek to 3 is ignored, so
    // Tell still gives 0.
    FileStream closed;
    char b[4];
    EXPECT_EQ(0, closed.Read(b, 4));
    EXPECT_EQ(0, closed.Write(b, 4));
    closed.Seek(3, 0);
    EXPECT_EQ(0, closed.Tell());
    EXPECT_EQ(0, closed.Size());
}

}

namespace {

TEST(SystemLog, AppendsToTheProgramDirectoryLogAndResets) {
    TempProgramDir dir;
    System::Log("first %d", 1);
    System::Log("second");
    FileStream log("log.txt", 1, false);
    ASSERT_TRUE(log.IsValid());
    char text[64] = {};
    // One byte is held back so that the zeroed array still ends the text.
    log.Read(text, sizeof(text) - 1);
    EXPECT_STREQ("first 1\r\nsecond\r\n", text);
    log.Close();
    System::Log(nullptr);  // reset
    FileStream empty("log.txt", 1, false);
    // A stream that did not open also reports 0, so this holds whether the reset empties the log
    // or removes it.
    EXPECT_EQ(0, empty.Size());
}

}
