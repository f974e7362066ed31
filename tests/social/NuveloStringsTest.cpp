// String tables by id and language, and the overlay's base64 pair.
#include <gtest/gtest.h>

#include <string>

#include "social/CNuvelo.h"
#include "social/gfx/StringManager.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/formats/NuveloWriters.h"

using datakit::Bytes;
using nuvelo::StringManager;

namespace {
Bytes B(std::string const& s) {
    return Bytes(s.begin(), s.end());
}

class NuveloStrings : public ::testing::Test {
protected:
    // Loose records in the data folder (no pack attached): code.off and code.bin.
    void Table(std::string const& code, Bytes const& offsets, Bytes const& texts) {
        datakit::WriteFile(m_dir.path() + code + ".off", offsets);
        datakit::WriteFile(m_dir.path() + code + ".bin", texts);
    }
    TempProgramDir m_dir;
};
}

TEST_F(NuveloStrings, OffsetsLineBreaksAndUnknownIds) {
    Table("EN", Bytes{0, 0}, Bytes{'A', 0});                      // count 0: only text 0
    Table("DE", Bytes{2, 0, 2, 0, 5, 0}, Bytes{0x41, 0, 0x42, 0x43, 0});
    Table("FR", B(std::string("\x01\x00\x04\x00", 4)), B(std::string("one|two\0x", 9)));
    StringManager strings;
    EXPECT_EQ(strings.load(), 0);
    EXPECT_STREQ(strings.getString(0, 0), "A");
    EXPECT_STREQ(strings.getString(0, 1), "A");       // slot 1 is English too
    EXPECT_STREQ(strings.getString(1, 0), "?");       // no offset for it
    EXPECT_STREQ(strings.getString(1, 2), "BC");
    EXPECT_STREQ(strings.getString(2, 2), "?");       // starts at the block's end
    EXPECT_STREQ(strings.getString(0, 3), "one\ntwo");
    EXPECT_STREQ(strings.getString(1, 3), "two");     // the '|' became a line feed in place
    for (int id : {246, -1, 1000}) {
        EXPECT_STREQ(strings.getString(id, 0), "?") << id;
    }
    EXPECT_STREQ(strings.getString(0, 4), "?");       // IT: no records at all
    EXPECT_STREQ(strings.getString(0, 6), "?");
    EXPECT_STREQ(strings.getString(0, -2), "?");
}

TEST_F(NuveloStrings, DamagedTables) {
    // A negative count, offsets past the block, a count beyond the record, and a text
    // record without its last zero.
    Table("EN", Bytes{0xFF, 0xFF, 1, 0}, B("abc"));
    Table("DE", Bytes{3, 0, 2, 0, 0xFF, 0x7F}, B("ab"));
    StringManager strings;
    strings.load();
    EXPECT_STREQ(strings.getString(0, 0), "abc");    // the block always ends in a zero
    EXPECT_STREQ(strings.getString(1, 0), "?");
    EXPECT_STREQ(strings.getString(1, 2), "?");      // offset 2 is the block's end
    EXPECT_STREQ(strings.getString(2, 2), "?");      // offset 32767: past the block
    EXPECT_STREQ(strings.getString(3, 2), "?");      // the count claims more than is there
    EXPECT_STREQ(strings.getString(0, 5), "?");
}

TEST_F(NuveloStrings, CurrentLanguageThroughTheOverlay) {
    std::vector<std::string> en = {"Back", "Line|two"};
    std::vector<std::string> de = {"Zur\xC3\xBC" "ck", "x"};
    Bytes off;
    Bytes bin;
    std::string error;
    ASSERT_TRUE(datakit::NvlStringTable(en, off, bin, error));
    Table("EN", off, bin);
    ASSERT_TRUE(datakit::NvlStringTable(de, off, bin, error));
    Table("DE", off, bin);
    EXPECT_STREQ(nuvelo::GetString(0, -1), "?");      // no overlay object
    CNuvelo overlay(nullptr, nullptr, nullptr, 2, nullptr, true);
    overlay.Initialize();                              // no packs: the loose records
    EXPECT_STREQ(nuvelo::GetString(0, -1), "Zur\xC3\xBC" "ck");
    EXPECT_STREQ(nuvelo::GetString(1, 0), "Line\ntwo");
    EXPECT_STREQ(nuvelo::GetString(244, -1), "?");
}

TEST(NuveloBase64, Rfc4648Vectors) {
    struct Case {
        char const* plain;
        char const* encoded;
    } cases[] = {{"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.plain);
        char* out = nullptr;
        int length = 0;
        base64_encode(c.plain, static_cast<int>(strlen(c.plain)), out, length);
        EXPECT_EQ(length, static_cast<int>(strlen(c.encoded)));
        EXPECT_STREQ(out, c.encoded);  // ends with its zero byte
        base64_decode(c.encoded, length, out, length);  // the earlier block is freed
        EXPECT_EQ(std::string(out, static_cast<size_t>(length)), c.plain);
        delete[] out;
    }
    // Every byte value both ways.
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    char* encoded = nullptr;
    int encodedLength = 0;
    base64_encode(all.data(), 256, encoded, encodedLength);
    char* decoded = nullptr;
    int decodedLength = 0;
    base64_decode(encoded, encodedLength, decoded, decodedLength);
    EXPECT_EQ(std::string(decoded, static_cast<size_t>(decodedLength)), all);
    delete[] encoded;
    delete[] decoded;
}

TEST(NuveloBase64, NullEmptyAndOddInput) {
    for (auto helper : {&base64_encode, &base64_decode}) {
        char* out = new char[4];
        int length = 7;
        helper(nullptr, 3, out, length);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(length, -1);
        helper("", 0, out, length);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out[0], 0);
        EXPECT_EQ(length, 0);
        delete[] out;
    }
    struct Case {
        char const* input;
        int length;
    } cases[] = {{"=", 0}, {"==", 0}, {"A=", 0}, {"AB", 1}, {"ABC", 2}, {"QUJD RA", 5}, {"Zg==Zg", 4}, {"Zm9v!!==", 4}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.input);
        char* out = nullptr;
        int length = -5;
        base64_decode(c.input, static_cast<int>(strlen(c.input)), out, length);
        EXPECT_EQ(length, c.length);
        ASSERT_NE(out, nullptr);
        delete[] out;
    }
}
