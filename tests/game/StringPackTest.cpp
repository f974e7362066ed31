// String packs: lookups by text id, malformed packs, and language switches.
#include <gtest/gtest.h>

#include <string>

#include "game/StringPack.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"

namespace {

using datakit::ByteWriter;

// Copies the code units up to the terminating zero, so that a failed comparison concerns the text
// and not the pointer. The input must not be null.
std::u16string Text(uint16_t const* s) {
    std::u16string out;
    while (*s) out.push_back(static_cast<char16_t>(*s++));
    return out;
}

// The pack entry with count 3, the given offsets and a text block of 15 code units
// "abcd\0efgh\0ijkl\0".
datakit::Bytes CountThreePack(int second, int third) {
    ByteWriter w;
    // The header is the count and one 32-bit offset per string, 16 bytes here. Offsets are in
    // bytes from the start of the text block: each word takes 4 letters and a zero, 5 units or 10
    // bytes, hence 0, 10 and 20.
    w.I32(3).I32(0).I32(second).I32(third);
    for (char16_t c : std::u16string(u"abcd")) w.U16(c);
    w.U16(0);
    for (char16_t c : std::u16string(u"efgh")) w.U16(c);
    w.U16(0);
    for (char16_t c : std::u16string(u"ijkl")) w.U16(c);
    w.U16(0);
    return w.bytes();
}

// Writes an archive whose only entry, entry 0, is the pack.
void WritePack(TempProgramDir const& dir, char const* archive, datakit::Bytes const& entry) {
    dir.WriteBin(archive, datakit::Archive({entry}));
}

TEST_F(MainTest, CountThreeExample) {
    WritePack(m_dir, "TEXT_EN", CountThreePack(10, 20));
    RecordingMain game;
    ASSERT_TRUE(game.LoadStringPack(0));
    uint16_t* start = game.GetString(0);
    EXPECT_EQ(game.m_stringText, start);
    // Byte offset 10 is 5 code units into the block.
    EXPECT_EQ(start + 5, game.GetString(1));
    EXPECT_EQ(start + 10, game.GetString(2));
    // A negative id is treated as id 0, while an id at or past the count gives the empty string.
    EXPECT_EQ(start, game.GetString(-5));
    EXPECT_EQ(u"efgh", Text(game.GetString(1)));
    EXPECT_EQ(u"", Text(game.GetString(3)));      // id at the count: the empty string
    EXPECT_EQ(u"", Text(game.GetString(100000)));
}

TEST_F(MainTest, OddOffsetsAndOddTrailingByte) {
    WritePack(m_dir, "TEXT_EN", CountThreePack(11, 21));  // rounded down to 10 and 20
    RecordingMain game;
    ASSERT_TRUE(game.LoadStringPack(0));
    EXPECT_EQ(u"efgh", Text(game.GetString(1)));
    EXPECT_EQ(u"ijkl", Text(game.GetString(2)));

    // An entry of 4 * (count + 1) + 1 bytes: the odd byte is dropped, the block is empty.
    ByteWriter w;
    // 17 bytes: 16 of header and one of text, which is half a code unit and so counts as none.
    // Every offset, even 0, then lies outside the block and must give the empty string.
    w.I32(3).I32(0).I32(10).I32(20).U8(0x41);
    WritePack(m_dir, "TEXT_DE", w.bytes());
    ASSERT_TRUE(game.LoadStringPack(1));
    EXPECT_EQ(0, game.m_stringTextUnits);
    EXPECT_EQ(u"", Text(game.GetString(0)));
    EXPECT_EQ(u"", Text(game.GetString(2)));  // its offset lies past the empty block
}

TEST_F(MainTest, SwitchingLanguageReplacesThePack) {
    WritePack(m_dir, "TEXT_JP", datakit::StringPack({u"jp0", u"jp1"}));
    WritePack(m_dir, "TEXT_EN", datakit::StringPack({u"en0", u"en1", u"en2"}));
    RecordingMain game;
    ASSERT_TRUE(game.LoadStringPack(5));
    EXPECT_EQ(u"jp1", Text(game.GetString(1)));
    ASSERT_TRUE(game.LoadStringPack(0));  // the Japanese pack is freed (ASan: no leak)
    EXPECT_EQ(u"en1", Text(game.GetString(1)));
    // The count is the new pack's 3, not the 2 of the pack before.
    EXPECT_EQ(3, game.m_stringCount);
}

// A failed load must leave the loaded pack usable, so a new pack has to be checked before the old
// one is let go.
TEST_F(MainTest, UnreadablePackKeepsTheCurrentTexts) {
    WritePack(m_dir, "TEXT_EN", datakit::StringPack({u"keep", u"me"}));
    RecordingMain game;
    ASSERT_TRUE(game.LoadStringPack(0));
    // Comparing this pointer after each failure shows that the block was neither replaced nor
    // reloaded; the text check shows it is still intact.
    uint16_t* before = game.m_stringText;

    struct Case {
        char const* what;
        int language;
        datakit::Bytes archive;  // empty: no file
    };
    ByteWriter hugeCount, negativeCount, noCount;
    // 0x40000000 offsets of 4 bytes make 2^32, which wraps to 0 in 32 bits, so a size check done
    // in 32 bits would let this count through.
    hugeCount.I32(0x40000000).I32(0);
    negativeCount.I32(-1).I32(0);
    // Two bytes, too few even for the 4-byte count.
    noCount.U8(1).U8(2);
    Case const cases[] = {
        {"missing archive", 1, {}},
        {"count past the entry", 2, datakit::Archive({hugeCount.bytes()})},
        {"negative count", 3, datakit::Archive({negativeCount.bytes()})},
        {"entry shorter than the count", 4, datakit::Archive({noCount.bytes()})},
        {"empty entry 0", 5, datakit::Archive({datakit::Bytes()})},
        {"broken container", 6, datakit::ArchiveRaw(2, {0, 500}, datakit::Bytes(10))},
        {"no such language", 7, {}},
        {"negative language", -1, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The two cases with a language out of range have no archive, which also keeps them from
        // indexing the file table.
        if (!c.archive.empty()) m_dir.WriteBin(Main::files[c.language], c.archive);
        EXPECT_FALSE(game.LoadStringPack(c.language));
        EXPECT_EQ(before, game.m_stringText);
        EXPECT_EQ(u"me", Text(game.GetString(1)));
    }
}

// A pack that was never loaded still gives a pointer that can be read, to a zero unit, so callers
// need no null check.
TEST(StringPack, NothingLoadedGivesTheEmptyString) {
    StringPackData none;
    EXPECT_EQ(0, StringPackText(none, 0)[0]);
    EXPECT_EQ(0, StringPackText(none, 7)[0]);
}

}
