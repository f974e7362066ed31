// The overlay's byte streams: typed values in both byte orders, file modes of the data
// folder, and a memory stream that stays inside its block.
#include <gtest/gtest.h>

#include <string>

#include "social/gfx/NuveloStream.h"
#include "tests/support/TempDir.h"

using nuvelo::CNuveloFileStream;
using nuvelo::CNuveloMemoryStream;

TEST(NuveloStream, TypedValuesInBothOrders) {
    unsigned char fe[] = {0xFE, 0xFF};
    struct Case {
        int (nuvelo::CNuveloStream::*read)();
        int value;
    } cases[] = {{&nuvelo::CNuveloStream::ReadShortLE, -2},
                 {&nuvelo::CNuveloStream::ReadUShortLE, 65534},
                 {&nuvelo::CNuveloStream::ReadShortBE, -257},
                 {&nuvelo::CNuveloStream::ReadUShortBE, 65279},
                 {&nuvelo::CNuveloStream::ReadByte, -2},
                 {&nuvelo::CNuveloStream::ReadUByte, 254}};
    for (Case const& c : cases) {
        CNuveloMemoryStream s(fe, 2);
        EXPECT_EQ((s.*c.read)(), c.value);
    }
    unsigned char four[] = {1, 2, 3, 4};
    CNuveloMemoryStream le(four, 4);
    EXPECT_EQ(le.ReadIntLE(), 0x04030201);
    CNuveloMemoryStream be(four, 4);
    EXPECT_EQ(be.ReadUIntBE(), 0x01020304u);

    // Writes: each value lands in its order, one after the other.
    CNuveloMemoryStream out(11);
    out.WriteByte(0x1AB);
    out.WriteShortLE(0x1234);
    out.WriteShortBE(0x1234);
    out.WriteIntLE(0x01020304);
    out.WriteIntBE(0x01020304);
    std::string bytes(reinterpret_cast<char*>(out.GetBuffer()), 11);
    EXPECT_EQ(bytes, std::string("\xAB\x34\x12\x12\x34\x04\x03\x02\x01\x01\x02", 11));
}

TEST(NuveloStream, ReadsPastTheEndGiveWhatIsThere) {
    unsigned char two[] = {0x11, 0x22};
    CNuveloMemoryStream s(two, 2);
    EXPECT_EQ(s.ReadIntLE(), 0x2211);   // the missing high bytes are zero
    EXPECT_EQ(s.GetPosition(), 2);
    EXPECT_EQ(s.ReadUByte(), 0);
    unsigned char buffer[8] = {};
    EXPECT_EQ(s.Read(buffer, 8), 0);
}

TEST(NuveloStream, MemoryStreamStaysInsideItsBlock) {
    unsigned char block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CNuveloMemoryStream s(block, 8);
    EXPECT_FALSE(s.IsReadOnly());
    EXPECT_TRUE(s.SetPosition(6));
    EXPECT_TRUE(s.Skip(-4));
    EXPECT_EQ(s.GetPosition(), 2);
    EXPECT_EQ(s.ReadUByte(), 3);
    EXPECT_FALSE(s.Skip(-4));        // before the start: refused, position kept
    EXPECT_FALSE(s.SetPosition(9));  // past the end
    EXPECT_FALSE(s.SetPosition(-1));
    EXPECT_EQ(s.GetPosition(), 3);
    EXPECT_TRUE(s.SetPosition(8));
    unsigned char buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(s.Read(buffer, 4), 0);
    EXPECT_TRUE(s.SetPosition(6));
    EXPECT_EQ(s.Write("abcd", 4), 2);  // cut at the block's end
    EXPECT_EQ(block[7], 'b');
    s.Close();                        // the caller's block stays
    EXPECT_EQ(block[0], 1);
    EXPECT_EQ(s.GetBuffer(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);

    CNuveloMemoryStream owned(16);
    EXPECT_EQ(owned.GetLength(), 16);
    EXPECT_EQ(owned.GetBuffer()[15], 0);
}

TEST(NuveloStream, FileModes) {
    TempProgramDir dir;
    {
        CNuveloFileStream missing;
        EXPECT_FALSE(missing.Open("none.dat", 1));
        EXPECT_EQ(missing.GetLength(), 0);
        EXPECT_TRUE(missing.IsReadOnly());
    }
    {
        CNuveloFileStream w;
        ASSERT_TRUE(w.Open("f.dat", 12));  // write, created
        EXPECT_FALSE(w.IsReadOnly());
        w.WriteIntBE(0x01020304);
        w.WriteShortLE(0x0506);
    }
    {
        CNuveloFileStream a;
        ASSERT_TRUE(a.Open("f.dat", 8));   // append
        a.WriteByte(7);
    }
    for (int mode : {0, 1}) {
        CNuveloFileStream r;
        ASSERT_TRUE(r.Open("f.dat", mode));
        EXPECT_EQ(r.GetLength(), 7);
        EXPECT_EQ(r.ReadIntBE(), 0x01020304);
        EXPECT_EQ(r.ReadUShortLE(), 0x0506);
        EXPECT_TRUE(r.Skip(-2));
        EXPECT_EQ(r.ReadUShortBE(), 0x0605);
        EXPECT_EQ(r.ReadUByte(), 7);
        EXPECT_EQ(r.Write("x", 1), 0);     // read-only: nothing written
        EXPECT_TRUE(r.SetPosition(5));
        EXPECT_EQ(r.ReadIntLE(), 0x0705);    // the file ends inside the value
    }
    {
        CNuveloFileStream t;
        ASSERT_TRUE(t.Open("f.dat", 12));  // truncates
        EXPECT_EQ(t.GetLength(), 0);
    }
    // A path that does not fit its buffer is refused, never cut.
    CNuveloFileStream longName;
    EXPECT_FALSE(longName.Open(std::string(300, 'a').c_str(), 12));
    // The save path follows the data folder once a raw file exists.
    EXPECT_EQ(std::string(nuvelo::g_nvlSavePath), dir.path());
    CNuveloFileStream other;
    EXPECT_TRUE(other.OpenMacOtherPath("f.dat", 1));
}
