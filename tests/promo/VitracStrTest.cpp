/*
 * Checks the text manager, which loads one language from strings.bar and hands out its texts by
 * number. The buffers must be allocated before LoadTexts, and each load replaces the texts of the
 * one before. These buffers are static, so the tests free them before the controller goes. Unknown
 * numbers, damaged packs and freed buffers lead to an empty text, not to null. The last test reads
 * a prepared folder instead of writing its own pack.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "promo/data/VitracStr.h"
#include "promo/io/VitraResLib.h"
#include "tests/promo/VitraFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"

namespace {
// Copies the text, so the result outlasts the next LoadTexts; the copy needs Txt to return a valid
// pointer for bad numbers too.
std::wstring Text(int id) { return std::wstring(Txt(id)); }
}

class VitracStrTest : public VitraTest {
protected:
    void SetUp() override {
        VitraTest::SetUp();
        VitracStr::AllocStringBuffers();
    }
    void TearDown() override {
        VitracStr::Free();
        VitraTest::TearDown();
    }
};

TEST_F(VitracStrTest, LoadsTheLanguageEntriesById) {
    std::vector<datakit::CatalogueLanguageTexts> languages(2);
    languages[0].texts = {"Back", "Buy", "What's new"};
    languages[1].texts = {"\xE6\x88\xBB\xE3\x82\x8B", "\xE8\xB3\xBC\xE5\x85\xA5", "\xE6\x96\xB0\xE7\x9D\x80"};
    Write("strings.bar", datakit::CatalogueStringsBar(languages));

    VitracStr::LoadTexts(0);
    EXPECT_EQ(L"Back", Text(0));
    EXPECT_EQ(L"Buy", Text(1));
    EXPECT_EQ(L"What's new", Text(2));
    EXPECT_EQ(L"", Text(-1));
    EXPECT_EQ(L"", Text(3));  // M + 1
    // Compares addresses: both calls must lead to the same stored text, not to a copy.
    EXPECT_EQ(Txt(1), VitracStr::GetNSStringT(1));

    EXPECT_EQ(1, VitracStr::LoadTexts(1));
    EXPECT_EQ(L"\u623B\u308B", Text(0));
    EXPECT_EQ(L"\u65B0\u7740", Text(2));
    char* narrow = VitracStr::GetNSString(1);  // low bytes of 0x8CFC 0x5165
    EXPECT_EQ(std::string("\xFC\x65"), std::string(narrow));
    delete[] narrow;
    EXPECT_STREQ("JP", VitracStr::currentLanguageAsString(1));

    VitracStr::LoadTexts(3);  // no entries for this language: nothing to show
    EXPECT_EQ(L"", Text(0));
    EXPECT_EQ(L"", Text(1));
}

TEST_F(VitracStrTest, ByteOffsetsWrapPast65535) {
    std::vector<datakit::CatalogueLanguageTexts> languages(1);
    // The first text takes 32,766 * 2 bytes and a 2-byte zero, 65,534 in all. "b" with its zero
    // adds 4, and 65,538 no longer fits in 16 bits.
    languages[0].texts = {std::string(32766, 'a'), "b", "later", "last"};
    datakit::Bytes const offsets = datakit::CatalogueOffsetsEntry(languages[0].texts);
    ASSERT_EQ(0xFE, offsets[2]);  // 65,534
    ASSERT_EQ(0xFF, offsets[3]);
    ASSERT_EQ(2, offsets[4]);     // 65,538 wrapped to 2
    Write("strings.bar", datakit::CatalogueStringsBar(languages));

    VitracStr::LoadTexts(0);
    // The loader has to add the lost 65,536 back. The stored offsets count characters: 65,534 / 2
    // = 32,767 and 65,538 / 2 = 32,769.
    EXPECT_EQ(32767u, VitracStr::_StrMgr_Offsets[0]);
    EXPECT_EQ(32769u, VitracStr::_StrMgr_Offsets[1]);
    EXPECT_EQ(32766u, Text(0).size());
    EXPECT_EQ(L"b", Text(1));
    EXPECT_EQ(L"later", Text(2));
    EXPECT_EQ(L"last", Text(3));
}

TEST_F(VitracStrTest, BadPacksLeaveEmptyTexts) {
    std::vector<datakit::CatalogueLanguageTexts> languages(1);
    languages[0].texts = {"Back", "Buy"};
    datakit::Bytes cut = datakit::CatalogueStringsBar(languages);
    cut.resize(cut.size() - 6);  // into the texts entry
    // An offset beyond the texts: that id is empty, the others still read.
    datakit::Bytes texts = datakit::CatalogueTextsEntry({"Back", "Buy"});
    // Low bytes first: "Buy" starts at byte 10, after the four letters of "Back" and a zero. Id 2
    // would start at 0xFFF0 = 65,520, far past the texts.
    datakit::Bytes far = {2, 0, 10, 0, 0xF0, 0xFF};
    struct Case {
        char const* what;
        datakit::Bytes pack;
        std::wstring id0, id2;
    } const cases[] = {
        {"cut short", cut, L"", L""},
        {"not a library", {0, 0}, L"", L""},
        {"offset past the texts", datakit::ResourceLibrary({texts, far}), L"Back", L""},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        Write("strings.bar", c.pack);
        VitracStr::LoadTexts(0);
        EXPECT_EQ(c.id0, Text(0));
        EXPECT_EQ(c.id2, Text(2));
    }
    // Depends on the last row being the one loaded most recently, so the row order matters.
    EXPECT_EQ(L"Buy", Text(1));

    VitracStr::Free();
    EXPECT_EQ(nullptr, VitracStr::_StrMgr_Packs);
    EXPECT_EQ(nullptr, VitracStr::_StrMgr_Offsets);
    // Freeing twice must do no harm, as TearDown frees once more.
    VitracStr::Free();
    EXPECT_EQ(L"", Text(0));
}

// The sample folder's text pack: every text the pages draw, in every language.
TEST(VitracStrSample, EveryDrawnTextInEveryLanguage) {
    char const* data = getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(data != nullptr && data[0] != '\0');
    std::string const folder = std::string(data) + "/vitra";
    cVitra* vitra = new (VITRA_TAG) cVitra(folder.c_str(), folder.c_str(), 0);
    VitracStr::AllocStringBuffers();
    // The highest number is 50, hence the 51 slots below.
    int const drawn[] = {1, 2, 3, 9, 10, 12, 14, 16, 19, 47, 48, 49, 50};
    std::wstring english[51];
    for (int language = 0; language < VitracStr::kLanguageCount; ++language) {
        SCOPED_TRACE(VitracStr::currentLanguageAsString(language));
        VitracStr::LoadTexts(language);
        EXPECT_EQ(50, VitracStr::_StrMgr_Count);
        for (int id : drawn) {
            SCOPED_TRACE(id);
            std::wstring const text = Txt(id);
            EXPECT_FALSE(text.empty());
            // Language 0 comes first in the loop, so the English texts are there when language 1
            // is compared with them.
            if (language == 0) english[id] = text;
            if (language == 1) {
                EXPECT_NE(english[id], text);  // translated, not copied
            }
        }
    }
    VitracStr::Free();
    delete vitra;
}
