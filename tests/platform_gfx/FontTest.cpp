/*
 * Measures, wraps and draws text with a small made-up font whose glyph widths are known, so that
 * each expected position can be worked out by hand. The fixture builds the glyph sprite in memory,
 * loads it and maps characters to glyph numbers; the recording sprite then keeps the position,
 * glyph and colour of each draw. Records pile up across calls, so tests clear them between
 * drawings. The remaining tests cover number and time texts, the bounded 16-bit formatter and the
 * lookup in a sorted character table.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/Font.h"
#include "engine/GameLink.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/Sprite.h"
#include "platform/BufferStream.h"
#include "support/GLFixture.h"
#include "support/RecordingSprite.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

std::u16string U(char const* s) {
    std::u16string out;
    for (; *s; ++s) out.push_back((char16_t)(unsigned char)*s);
    return out;
}

// Points into the string's own buffer, so the string must be a named variable that outlives the
// call. The buffer ends in a zero, which the font code needs as its terminator.
unsigned short* W(std::u16string& s) { return reinterpret_cast<unsigned short*>(&s[0]); }

std::string Narrow(unsigned short const* s) {
    std::string out;
    for (; *s; ++s) out.push_back((char)*s);
    return out;
}

// Glyphs: 1 'a' (5 wide), 2 'b' (7), 3 '.' (2), then 4 wide each: '1' '0' '5' '!' '?' ':' 'c'.
class Fonts : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        OGLInvalidateCache();
        g_gameLink = GameLink{};
        OGL2DAlloc();
        OGL2DReset();
        std::vector<datakit::GlyphBitmap> glyphs;
        for (int w : {5, 7, 2, 4, 4, 4, 4, 4, 4, 4}) glyphs.push_back({w, std::vector<uint8_t>((size_t)w * 10, 1)});
        datakit::Bytes bytes = datakit::FontSprite(glyphs, 10, 2, 6, 2);
        BufferStream s(1, (int)bytes.size(), bytes.data());
        sprite.Load(s);
        ASSERT_TRUE(sprite.HasTexture());
        // 255 marks a character without a glyph; the others hold their place in the list plus one.
        map.assign(256, (char)255);
        char const* chars = "ab.105!?:c";
        for (int i = 0; chars[i]; ++i) map[(unsigned char)chars[i]] = (char)(i + 1);
        // The numbers are 2 pixels after each character, a space 6 wide, 2 between lines and a
        // height of 10, as the widths and heights below bear out.
        font.Init(sprite, &map[0], 256, 2, 6, 2, 10);
    }
    void TearDown() override { OGL2DReset(); }
    RecSprite sprite;
    std::string map;
    Font font;
};

}

TEST_F(Fonts, LineWidthsWithTheDefaultMetrics) {
    std::u16string ab = U("ab"), aSpaceB = U("a b"), twoLines = U("ab\nb");
    // Each character brings its spacing, the last one too: 5 + 2 + 7 + 2 = 16. The space adds 6 +
    // 2, giving 24.
    EXPECT_EQ(16, font.GetLineWidth(W(ab), 100));
    EXPECT_EQ(24, font.GetLineWidth(W(aSpaceB), 100));
    EXPECT_EQ(16, font.GetLineWidth(W(twoLines), 100));
    // The second argument limits the characters measured: just 'a', 5 + 2.
    EXPECT_EQ(7, font.GetLineWidth(W(ab), 1));
    EXPECT_EQ(7, font.GetWordWidth(W(aSpaceB)));
    EXPECT_EQ(22, font.GetStringPixelHeight(W(twoLines), 100));
    EXPECT_EQ(0, font.GetCharWidth('z'));  // no glyph
    // 8220 is the opening curly quote, beyond the 256 entries of the map; it has to measure like
    // the straight one.
    EXPECT_EQ(font.GetCharWidth('"'), font.GetCharWidth(8220));
    std::u16string one = U("ab");
    EXPECT_EQ(10, font.GetStringWrappedPixelHeight(W(one), 100, 0));
}

TEST_F(Fonts, DrawingAnchorsAndColourCodes) {
    // The literal is split because 'b' is a hex digit and would otherwise become part of the
    // escape.
    std::u16string text = U("a\x01" "b");
    font.DrawString(W(text), 100, 50, Font::ANCHOR_RIGHT);
    ASSERT_EQ(2u, sprite.drawn.size());
    EXPECT_EQ(100 - (5 + 2 + 0 + 2 + 7 + 2), sprite.drawn[0].x);  // the code counts as a character
    EXPECT_EQ(-1, sprite.drawn[0].colour);
    EXPECT_EQ(0xFDE6AC, sprite.drawn[1].colour);
    EXPECT_EQ(-1, sprite.GetConstColor());  // put back
    sprite.drawn.clear();
    // Half of the width 7 is 3 in whole numbers, and the bottom anchor lifts the glyph by its
    // height of 10.
    font.DrawChar('b', 50, 50, Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM);
    EXPECT_EQ(50 - 3 + 0, sprite.drawn.at(0).x);
    EXPECT_EQ(40, sprite.drawn.at(0).y);
}

TEST_F(Fonts, VersionCodeStopsAtTheTerminatorAndLeavesTheTextAlone) {
    std::u16string full = U("\x03" "xxxxx");
    std::u16string copy = full;
    // The code draws other characters in place of the five that follow it. They must not be
    // written into the caller's text, and with fewer than five left it must stop at the
    // terminator.
    font.DrawString(W(full), 0, 0, 0);
    ASSERT_EQ(5u, sprite.drawn.size());
    EXPECT_EQ(full, copy);
    int one = sprite.drawn[0].module;
    EXPECT_EQ(one, sprite.drawn[4].module - 2);  // '1' and '5' are glyphs 4 and 6
    sprite.drawn.clear();
    std::u16string cut = U("\x03" "xx");
    font.DrawString(W(cut), 0, 0, 0);
    EXPECT_EQ(2u, sprite.drawn.size());
    EXPECT_EQ(U("\x03" "xx"), cut);
}

TEST_F(Fonts, FrenchKeepsTheWordBeforeAnExclamationMark) {
    // "aa bb !": a 7, a 14, space 22, b 31, b 40, space 48, '!' 54: it overflows at '!'.
    std::u16string text = U("aa bb !");
    font.SetLanguage(0);
    font.DrawStringWrapped(W(text), 50, 0, 0, 0, false, 0, -1);
    EXPECT_EQ(0, sprite.drawn.back().x);  // English: '!' alone on the second line
    EXPECT_EQ(12, sprite.drawn.back().y);
    sprite.drawn.clear();
    font.SetLanguage(2);
    EXPECT_EQ(2, font.DrawStringWrapped(W(text), 50, 0, 0, 0, true, 0, -1));
    font.DrawStringWrapped(W(text), 50, 0, 0, 0, false, 0, -1);
    EXPECT_EQ(12, sprite.drawn.back().y);
    EXPECT_EQ(9 + 9 + 8, sprite.drawn.back().x);  // French: "bb !" moves down together
}

TEST_F(Fonts, WrappingCountsLinesAndDrawsOnlyTheChosenOnes) {
    std::u16string text = U("ab ab ab\n\nab");
    // "ab" and a space take 24 and a second "ab" would reach 40, so each word gets its own line.
    // With the empty line and the last word that makes five.
    EXPECT_EQ(5, font.DrawStringWrapped(W(text), 30, 0, 0, 0, true, 0, -1));
    sprite.drawn.clear();
    font.DrawStringWrapped(W(text), 30, 0, 0, 0, false, 1, 1);
    ASSERT_EQ(2u, sprite.drawn.size());
    EXPECT_EQ(0, sprite.drawn[0].y);
    std::u16string wide = U("bbbbbb");  // no break anywhere: characters carry over
    // Each 'b' takes 9, so two fit into 20. With a limit of 3 none fits, yet each line must still
    // take one character or the wrapping would never end.
    EXPECT_EQ(3, font.DrawStringWrapped(W(wide), 20, 0, 0, 0, true, 0, -1));
    EXPECT_EQ(6, font.DrawStringWrapped(W(wide), 3, 0, 0, 0, true, 0, -1));  // each too wide: one per line
}

TEST_F(Fonts, EllipsisCutFitsTheLimit) {
    std::u16string fits = U("ab");
    font.DrawStringLimitWidth(W(fits), 100, 0, 0, 0);
    EXPECT_EQ(2u, sprite.drawn.size());
    sprite.drawn.clear();
    std::u16string longText = U("abababababab");
    int limit = 40;
    font.DrawStringLimitWidth(W(longText), limit, 0, 0, 0);
    ASSERT_GE(sprite.drawn.size(), 3u);
    int dots = 0;
    // The text itself has no full stop, so the glyphs equal to the last one are the ellipsis.
    for (auto const& d : sprite.drawn) dots += d.module == sprite.drawn.back().module ? 1 : 0;
    EXPECT_EQ(3, dots);
    Drawn last = sprite.drawn.back();
    // A dot takes 2 + 2. Three take 12 of the 40, which leaves 28 for text: "aba" at 23 can stay,
    // "abab" at 32 cannot.
    EXPECT_LE(last.x + 2 + 2, limit);
}

TEST_F(Fonts, NumberAndTimeTexts) {
    unsigned short out[32];
    // One separator goes before the last three digits, with no further grouping: a point for
    // language 1, a space for 2 and 3, a comma for 0 and 5. Language 2 leaves 5000 unseparated,
    // while 3 already splits 2001.
    struct Case {
        int language, value;
        char const* text;
    } cases[] = {
        {1, 1234567, "1234.567"}, {2, 5000, "5000"}, {2, 12000, "12 000"}, {0, 999, "999"},
        {1, 999, "999"},          {0, 12345, "12,345"}, {3, 2001, "2 001"}, {5, 1000, "1,000"},
    };
    for (auto const& c : cases) {
        font.SetLanguage(c.language);
        font.FormatAmount(out, 32, c.value);
        EXPECT_EQ(c.text, Narrow(out)) << c.language << " " << c.value;
    }
    // The time is in milliseconds: 125000 is 125 seconds, or 2 minutes and 5 seconds.
    Font::FormatTime(out, 32, 125000);
    EXPECT_EQ("02:05", Narrow(out));
    font.FormatAmount(out, 4, 1234567);
    EXPECT_EQ("123", Narrow(out));  // bounded by the buffer
}

TEST(TextHelpers, BoundedFormatter) {
    unsigned short out[16];
    unsigned short wide[] = {'x', 'y', 0};
    // %s takes 8-bit text and %S 16-bit text; the result counts characters, 3 + 1 + 2 + 2 + 1 = 9.
    EXPECT_EQ(9, __wsprintf(out, 16, "%d-%s%S%%", -12, "ab", wide));
    EXPECT_EQ("-12-abxy%", Narrow(out));
    // An unknown conversion disappears together with its letter, and a null string adds nothing.
    __wsprintf(out, 16, "a%qb%s", (char const*)nullptr);
    EXPECT_EQ("ab", Narrow(out));
    char high[] = {(char)0xE9, 0};
    __wsprintf(out, 16, "%s", high);
    EXPECT_EQ(0xFFE9, out[0]);  // bytes widen with sign extension
    // The size counts the terminator, and the return value is what was written, not the length the
    // full text would have had.
    EXPECT_EQ(3, __wsprintf(out, 4, "%d", 123456));
    EXPECT_EQ(0, out[3]);
    unsigned short fmt[] = {'<', '%', 'd', '>', 0};
    __wsprintf(out, 16, fmt, 7);
    EXPECT_EQ("<7>", Narrow(out));
    EXPECT_EQ(0, unicode_strlen(nullptr));
    EXPECT_EQ(2, unicode_strlen(wide));
    char digits[4];
    __itoa(-12345, digits, sizeof(digits));
    EXPECT_STREQ("-12", digits);
}

TEST_F(Fonts, SortedTableLookupWithItsQuestionMarkFallback) {
    // A character's position in this ascending table is its glyph number. The last argument of the
    // lookup is the highest index to search, 6 for seven entries.
    unsigned short table[] = {32, '?', 'A', 'B', 0x4E00, 0xFFFF, 0};
    Font jp;
    jp.Init(sprite, table, 7, 1, 4, 2, 12);
    EXPECT_EQ(2, jp.MapChar_JP_CH('A', 0, 6));
    EXPECT_EQ(4, jp.MapChar_JP_CH(0x4E00, 0, 6));
    EXPECT_EQ(1, jp.MapChar_JP_CH(0x3042, 0, 6));  // not in the table: '?'
    EXPECT_EQ(1, jp.MapChar_JP_CH(32, 0, 6));      // position 0 is never found
    // A line feed gives -1 at once instead of falling back to the question mark.
    EXPECT_EQ(-1, jp.MapChar_JP_CH(10, 0, 6));
    unsigned short noQuestion[] = {32, 'A', 'B', 0};
    Font broken;
    broken.Init(sprite, noQuestion, 4, 1, 4, 2, 12);
    // With no '?' in the table the fallback itself finds nothing, so the lookup must give up with
    // -1 and not keep asking for it.
    EXPECT_EQ(-1, broken.MapChar_JP_CH('Z', 0, 3));  // stops safely
    // Height below 20 draws a black shadow first.
    std::u16string text = U("AB");
    sprite.drawn.clear();
    jp.DrawString(W(text), 10, 10, 0);
    // Two letters make four draws: the whole text in black one pixel to the right, then the text
    // itself from x = 10.
    ASSERT_EQ(4u, sprite.drawn.size());
    EXPECT_EQ(0, sprite.drawn[0].colour);
    EXPECT_EQ(11, sprite.drawn[0].x);
    EXPECT_EQ(10, sprite.drawn[2].x);
    Font tall;
    // The same font at height 20, the first without a shadow, so each letter is drawn once.
    tall.Init(sprite, table, 7, 1, 4, 2, 20);
    sprite.drawn.clear();
    tall.DrawString(W(text), 10, 10, 0);
    EXPECT_EQ(2u, sprite.drawn.size());
}
