// The resource archive reader: offsets, entries by index and by id, the one live entry
// stream, and refusal of malformed offset tables.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Lib.h"
#include "platform/BufferStream.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/ArchiveWriter.h"

namespace {

using datakit::Bytes;

// Bytes counting up from first, cut to 8 bits. Different start values tell entries apart: Fill(15,
// 100) holds 100 to 114, and Fill(10, 0) holds 0 to 9.
Bytes Fill(int size, int first) {
    Bytes b(size);
    for (int i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(first + i);
    return b;
}

TEST(Lib, ThreeOffsetsExample) {
    TempProgramDir dir;
    dir.WriteBin("arc", datakit::Archive({Fill(10, 0), Fill(15, 100)}));
    Lib lib;
    ASSERT_EQ(1, lib.Open("arc"));
    // The count is that of the offsets, not of the entries. Entries of 10 and 15 bytes need the
    // offsets 0, 10 and 25, and the last one only marks the end of entry 1, so index 2 has no
    // size, offset or data.
    EXPECT_EQ(3, lib.GetCount());
    EXPECT_EQ(10, lib.GetSize(0));
    EXPECT_EQ(15, lib.GetSize(1));
    EXPECT_EQ(0, lib.GetSize(2));
    EXPECT_EQ(0, lib.GetSize(-1));
    // Offsets are reported from the start of the file: a 2-byte count and three 4-byte offsets
    // take 14 bytes, so entry 0 starts at 14 and entry 1 at 14 + 10 = 24.
    EXPECT_EQ(14, lib.GetOffset(0));
    EXPECT_EQ(24, lib.GetOffset(1));
    EXPECT_EQ(0, lib.GetOffset(2));
    EXPECT_EQ(nullptr, lib.GetData(2));
    EXPECT_EQ(nullptr, lib.GetDataStream(-1));

    // Entry 1 then entry 0: the second read seeks backwards.
    unsigned char* one = lib.GetData(1, false);
    unsigned char* zero = lib.GetData(0, true);
    ASSERT_NE(nullptr, one);
    ASSERT_NE(nullptr, zero);
    EXPECT_EQ(Fill(15, 100), Bytes(one, one + 15));
    EXPECT_EQ(Fill(10, 0), Bytes(zero, zero + 10));
    // Each GetData result is a block of its own that belongs to the caller, so both could be held
    // at once and are freed with delete[].
    delete[] one;
    delete[] zero;
}

TEST(Lib, OneLiveStreamPerArchive) {
    TempProgramDir dir;
    dir.WriteBin("arc", datakit::Archive({Fill(10, 0), Fill(15, 100)}));
    Lib lib;
    lib.Open("arc");
    unsigned char* kept = lib.GetData(1, false);  // the caller's block survives every stream change
    BufferStream* s1 = lib.GetDataStream(1);
    ASSERT_NE(nullptr, s1);
    EXPECT_EQ(15, s1->GetSize());
    BufferStream* s0 = lib.GetDataStream(0);  // destroys s1 and its block (ASan checks)
    ASSERT_NE(nullptr, s0);
    // Starts at a value other than the expected 0, so the check shows that a byte was really read.
    unsigned char first = 0xFF;
    *s0 >> first;
    EXPECT_EQ(0, first);
    // Entry 0 serves as the id table here. Its bytes run from 0 to 9, and no 16-bit value made of
    // them is -1, so the lookup finds nothing.
    EXPECT_EQ(-1, lib.GetFileMappingId(-1));  // the first mapping call ends s0 as well
    EXPECT_EQ(100, kept[0]);
    delete[] kept;

    // Reopening another archive on the same object frees the first's stream and tables.
    dir.WriteBin("other", datakit::Archive({Fill(3, 7)}));
    // Leaves a stream open on purpose, so that opening the next archive has something to free.
    lib.GetDataStream(1);
    ASSERT_EQ(1, lib.Open("other"));
    EXPECT_EQ(2, lib.GetCount());
    lib.Close();
    lib.Close();  // safe on a closed archive
    EXPECT_EQ(0, lib.GetSize(0));
    EXPECT_EQ(nullptr, lib.GetData(0));
}

TEST(Lib, EntriesById) {
    TempProgramDir dir;
    // The table of ids becomes entry 0, which moves the given entries to the indices 1 to 3. The
    // table itself reads 0, 7, -12, 0.
    dir.WriteBin("ids", datakit::ArchiveWithIds({{7, Fill(4, 1)}, {-12, Fill(6, 2)}, {0, Fill(2, 3)}}));
    Lib lib;
    ASSERT_EQ(1, lib.Open("ids"));
    EXPECT_EQ(1, lib.GetFileMappingId(7));
    EXPECT_EQ(2, lib.GetFileMappingId(-12));
    EXPECT_EQ(3, lib.GetFileMappingId(0));  // the 0 at index 0 (the table's own) never matches first
    EXPECT_EQ(-1, lib.GetFileMappingId(99));
    BufferStream* s = lib.GetDataStream(lib.GetFileMappingId(-12));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(6, s->GetSize());
    // The -1 of a failed lookup can be passed straight on, because a negative index gives null.
    EXPECT_EQ(nullptr, lib.GetDataStream(lib.GetFileMappingId(99)));

    int count = 0;
    int16_t* table = lib.ReadShortArray(0, &count);
    // The count is in 16-bit values, one for each of the four entries, so table[2] is the id of
    // entry 2. The caller frees the array.
    ASSERT_EQ(4, count);
    EXPECT_EQ(-12, table[2]);
    delete[] table;
}

TEST(Lib, IdOnlyAtIndexZeroNeverMatches) {
    TempProgramDir dir;
    datakit::ByteWriter table;
    table.I16(55).I16(1).I16(2);
    dir.WriteBin("ids", datakit::Archive({table.bytes(), Fill(1, 0), Fill(1, 0)}));
    Lib lib;
    lib.Open("ids");
    // The search starts at index 1, so the 55 stored at index 0 is not found, while the 1 stored
    // at index 1 is.
    EXPECT_EQ(-1, lib.GetFileMappingId(55));
    EXPECT_EQ(1, lib.GetFileMappingId(1));
}

TEST(Lib, IdTableShorterThanTheOffsetsIsReadOnlyAsFarAsItGoes) {
    TempProgramDir dir;
    // Three entries but entry 0 holds one id value and an odd byte: ids past it never match.
    datakit::ByteWriter table;
    // Three bytes hold one whole id, at index 0, and a remainder of one byte. That 5 must not be
    // read as an id, and the 0 sits at the index that the search skips. Open still succeeds, since
    // the offsets themselves are sound.
    table.I16(0).U8(5);
    dir.WriteBin("ids", datakit::Archive({table.bytes(), Fill(4, 5), Fill(4, 5)}));
    Lib lib;
    ASSERT_EQ(1, lib.Open("ids"));
    EXPECT_EQ(-1, lib.GetFileMappingId(5));
    EXPECT_EQ(-1, lib.GetFileMappingId(0));
}

TEST(Lib, MissingOrMalformedArchivesStayClosed) {
    TempProgramDir dir;
    struct Case {
        char const* what;
        Bytes file;
    };
    // ArchiveRaw writes the count as given, even when it disagrees with the offsets. {0, 10, 5}
    // would give entry 1 a size of -5; {0, 10, 25} needs 25 data bytes and gets 24; 0xFFFFFFF0
    // would be -16 if taken as signed; and a count of 0xFFFF comes with only two offsets.
    Case const cases[] = {
        {"empty file", {}},
        {"one byte", {3}},
        {"zero offsets", datakit::ArchiveRaw(0, {}, {})},
        {"offset table cut short", datakit::ArchiveRaw(3, {0, 10}, {})},
        {"decreasing offsets", datakit::ArchiveRaw(3, {0, 10, 5}, Bytes(10))},
        {"data area past the end", datakit::ArchiveRaw(3, {0, 10, 25}, Bytes(24))},
        {"huge last offset", datakit::ArchiveRaw(2, {0, 0xFFFFFFF0u}, Bytes(4))},
        {"huge count", datakit::ArchiveRaw(0xFFFF, {0, 1}, Bytes(1))},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        dir.WriteBin("bad", c.file);
        Lib lib;
        // After a refused Open the object must act like one never opened: each query gives its
        // neutral answer, 0, null or -1.
        EXPECT_EQ(0, lib.Open("bad"));
        EXPECT_FALSE(lib.IsOpen());
        EXPECT_EQ(0, lib.GetCount());
        EXPECT_EQ(nullptr, lib.GetDataStream(0));
        EXPECT_EQ(-1, lib.GetFileMappingId(1));
    }
    Lib missing;
    EXPECT_EQ(0, missing.Open("nothing_here"));
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(nullptr, missing.GetData(0));
}

TEST(Lib, EmptyEntriesGiveNothing) {
    TempProgramDir dir;
    dir.WriteBin("gaps", datakit::Archive({Bytes(), Fill(2, 9)}));
    Lib lib;
    ASSERT_EQ(1, lib.Open("gaps"));
    EXPECT_EQ(nullptr, lib.GetData(0));
    EXPECT_EQ(nullptr, lib.GetDataStream(0));
    // Starts at -1 so that the 0 below proves the call wrote it, even for an empty entry. The
    // delete[] is right for a null result as well.
    int count = -1;
    int16_t* none = lib.ReadShortArray(0, &count);
    EXPECT_EQ(0, count);
    delete[] none;
    // An empty entry does not disturb its neighbours: entry 1 can still be opened.
    EXPECT_NE(nullptr, lib.GetDataStream(1));
}

}
