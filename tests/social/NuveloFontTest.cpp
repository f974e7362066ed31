// The overlay's fonts over a sprite built in the test: glyph g is module g (its texture x is
// g, so a drawn region names its glyph), every glyph 10 pixels wide unless said otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloStream.h"
#include "social/gfx/NuveloWideGlyphs.h"
#include "tests/support/NuveloRecordingGraphics.h"
#include "tools/datakit/formats/NuveloWriters.h"

namespace {

// A font sprite of 220 glyphs, all of one height.
datakit::Bytes GlyphSprite(std::function<int(int)> const& width, int height) {
    datakit::NvlSpriteTables tables;
    datakit::NvlSpriteFrame frame;
    frame.count = 220;
    for (int g = 0; g < 220; ++g) {
        tables.modules.push_back({g, 0, width(g), height});
        tables.fmodules.push_back({g, 0, 0, 0});
    }
    tables.frames = {frame};
    return datakit::NvlSprite(tables);
}

struct Font {
    explicit Font(std::function<int(int)> width, int spacing) {
        bytes = GlyphSprite(width, 12);
        sprite = new CNuveloASprite(reinterpret_cast<char*>(bytes.data()), 0, static_cast<int>(bytes.size()));
        font.InitFont(sprite, nullptr);
        font.SetCharSpacing(spacing);
        g.SetClip(0, 0, 480, 320);
    }
    ~Font() { delete sprite; }
    // The glyphs drawn, in order, as "glyph@x,y".
    std::vector<std::string> Drawn() {
        std::vector<std::string> out;
        for (auto const& call : g.calls) {
            std::istringstream in(call);
            std::string word;
            int sx, sy, w, h, t, x, y;
            in >> word >> sx >> sy >> w >> h >> t >> x >> y;
            out.push_back(std::to_string(sx) + "@" + std::to_string(x) + "," + std::to_string(y));
        }
        g.calls.clear();
        return out;
    }
    datakit::Bytes bytes;
    CNuveloASprite* sprite;
    CNuveloFont font;
    NuveloRecordingGraphics g;
};

int Tens(int) { return 10; }
// '.' (glyph 14) 5 pixels, the rest 10.
int DotFive(int glyph) { return glyph == 14 ? 5 : 10; }

}  // namespace

TEST(NuveloFont, DecodingMeasuringAndAnchors) {
    struct Case {
        std::string bytes;
        int code;
    } const cases[] = {{"\xC3\xA9", 190}, {"\xE9", 160}, {"\xE2\x82\xAC", 213}, {"A", 65}, {"\xE2\x84\xA2", 216},
                       {"\xFE", 160}, {"\xC3\xBE", 48}, {"\xD0\x96", 160}, {"\xF0\x9F\x98\x80", 160}};
    for (auto const& c : cases) {
        int p = 0;
        EXPECT_EQ(c.code, CNuveloFont::GetChar(c.bytes.c_str(), p)) << c.code;
        EXPECT_EQ(static_cast<int>(c.bytes.size()) - 1, p) << c.code;
    }
    Font six([](int) { return 6; }, 1);
    six.font.UpdateStringSize("abc");
    EXPECT_EQ(21, six.font.GetStringSize());
    // Right and bottom: the text ends at x and y; drawn glyphs start half the spacing in.
    Font f(Tens, 0);
    f.font.DrawString(&f.g, "ab\xC3\xA9", 100, 100, 8 | 32);
    EXPECT_EQ((std::vector<std::string>{"65@70,88", "66@80,88", "190@90,88"}), f.Drawn());
    f.font.DrawString(&f.g, nullptr, 0, 0, 20);
    EXPECT_TRUE(f.Drawn().empty());
}

TEST(NuveloFont, CuttingAtEitherEnd) {
    Font f(DotFive, 0);
    f.font.DrawString(&f.g, "ABCDEFGH", 0, 0, 20, 50);  // four letters and two dots
    EXPECT_EQ((std::vector<std::string>{"33@0,0", "34@10,0", "35@20,0", "36@30,0", "14@40,0", "14@45,0"}),
              f.Drawn());
    f.font.DrawString(&f.g, "ABC DEFGH", 0, 0, 20, 50);  // "ABC .." reads "ABC..."
    EXPECT_EQ((std::vector<std::string>{"33@0,0", "34@10,0", "35@20,0", "14@30,0", "14@35,0", "14@40,0"}),
              f.Drawn());
    f.font.DrawString(&f.g, "AB", 0, 0, 20, 50);  // fits: as it is
    EXPECT_EQ(2u, f.Drawn().size());
    f.font.DrawStringEx(&f.g, "ABCDEFGH", 0, 0, 20, 50);  // two dots and the last four letters
    EXPECT_EQ((std::vector<std::string>{"14@0,0", "14@5,0", "37@10,0", "38@20,0", "39@30,0", "40@40,0"}),
              f.Drawn());
    // Whole characters only: an accented letter is never split into a stray byte.
    f.font.DrawString(&f.g, "ABCD\xC3\xA9\xC3\xA9", 0, 0, 20, 50);
    for (auto const& d : f.Drawn()) EXPECT_NE("160", d.substr(0, d.find('@')));

    // Texts too short to keep a character beside the dots still fit their box: the dots
    // alone, or one dot ('.' is glyph 14, 5 pixels; letters 10).
    struct Short {
        bool start;
        char const* text;
        int width;
        std::vector<std::string> drawn;
    } const shorts[] = {
        {false, "A", 5, {"14@0,0"}},
        {false, "A", 10, {"33@0,0"}},
        {true, "A", 5, {"14@0,0"}},
        {true, "AB", 15, {"14@0,0", "14@5,0"}},
        {true, "AB", 7, {"14@0,0"}},
        {true, "\xC3\xA9", 5, {"14@0,0"}},
        {true, "AB", 20, {"33@0,0", "34@10,0"}},
        {false, "", -1, {}},
    };
    for (Short const& c : shorts) {
        if (c.start) {
            f.font.DrawStringEx(&f.g, c.text, 0, 0, 20, c.width);
        } else {
            f.font.DrawString(&f.g, c.text, 0, 0, 20, c.width);
        }
        EXPECT_EQ(c.drawn, f.Drawn()) << (c.start ? "start" : "end") << " '" << c.text << "' in " << c.width;
    }
}

// A font given another sprite and picture: it measures with the new glyphs, keys the
// picture's first palette entry, and never frees a sprite or picture it was lent.
TEST(NuveloFont, AnotherSpriteAndTheDefaultLineSpacing) {
    Font f(Tens, 1);
    datakit::Bytes narrow = GlyphSprite([](int) { return 6; }, 13);
    auto* lent = new CNuveloASprite(reinterpret_cast<char*>(narrow.data()), 0, static_cast<int>(narrow.size()));
    std::vector<uint16_t> palette(256, 0);
    palette[0] = 0xF81F;
    datakit::Bytes record = datakit::IndexedPicture(2, 1, palette, {0, 1});
    nuvelo::CNuveloMemoryStream stream(record.data(), static_cast<int>(record.size()));
    auto* picture = new nuvelo::CNuveloIndexedImage(stream);

    f.font.InitFont(lent, picture);
    EXPECT_EQ(picture, f.font.GetImage());
    EXPECT_TRUE(picture->IsColorKeyEnabled());
    EXPECT_EQ(0xF81Fu, picture->GetColorKey());
    f.font.UpdateStringSize("abc");
    EXPECT_EQ(21, f.font.GetStringSize());

    // Half the glyph height, rounded down; a line is that plus the glyph height.
    EXPECT_EQ(4, f.font.GetLineSpacing());
    f.font.SetLineSpacingToDefault();
    EXPECT_EQ(6, f.font.GetLineSpacing());
    EXPECT_EQ(19, f.font.GetLineHeight());
    f.font.UpdateStringSize("a\nb");
    EXPECT_EQ(13 + 19, f.font.GetStringHeight());

    // Back to the first sprite: the lent one and its picture stay the caller's.
    f.font.InitFont(f.sprite, nullptr);
    EXPECT_EQ(nullptr, f.font.GetImage());
    f.font.SetLineSpacingToDefault();
    EXPECT_EQ(6, f.font.GetLineSpacing());
    f.font.UpdateStringSize("abc");
    EXPECT_EQ(33, f.font.GetStringSize());
    EXPECT_EQ(6, lent->GetFrameModuleWidth(0, 0));
    delete lent;
    delete picture;
}

TEST(NuveloFont, PagesLinksAndScrolling) {
    Font f(Tens, 0);
    EXPECT_EQ(2, f.font.InitPage("ab cd", 30));
    EXPECT_EQ(2, f.font.GetLineBreak(0));  // the space is on neither line
    EXPECT_EQ(5, f.font.GetLineBreak(1));
    EXPECT_EQ(1, f.font.InitPage("", 30));
    // A width narrower than one glyph: one character a line, and the wrap ends.
    EXPECT_EQ(3, f.font.InitPage("abc", 5));
    std::string many(1500, '\n');
    EXPECT_EQ(CNuveloFont::kMaxLines, f.font.InitPage(many.c_str(), 100));

    char const* page = "a\nb\nc\nd\ne";
    EXPECT_EQ(5, f.font.InitPage(page, 100));
    f.font.DrawPage(&f.g, page, 0, 0, 20, 3);  // two lines and "..." on the third
    EXPECT_EQ((std::vector<std::string>{"65@0,0", "66@0,16", "14@0,32", "14@10,32", "14@20,32"}), f.Drawn());
    f.font.DrawPage(&f.g, page, 0, 0, 20, 0);
    EXPECT_EQ(5u, f.Drawn().size());
    f.g.SetClip(0, 40, 480, 10);  // lines above the clip are culled, the rest cut by it
    f.font.DrawPage(&f.g, page, 0, 0, 20, 0);
    EXPECT_EQ((std::vector<std::string>{"67@0,40", "68@0,48"}), f.Drawn());
    f.g.SetClip(0, 0, 480, 320);

    int link[4] = {0, 0, 0, 0};
    f.font.InitLinkPosition("go to here", 100, 50, 45, 6, 10, link);  // lines "go ", "to ", "here"
    EXPECT_EQ((std::vector<int>{130, 66, 140, 82}), std::vector<int>(link, link + 4));

    f.font.UpdateStringSize("ABCDEFGHIJ");  // 100 pixels, scrolled in a 60-pixel box
    std::string first;
    for (int call = 1; call <= 131; ++call) {
        f.font.DrawScrollString(&f.g, "ABCDEFGHIJ", 0, 0, 60);
        std::vector<std::string> drawn = f.Drawn();
        if (call == 1) first = drawn.empty() ? "" : drawn[0];
        std::string lead = drawn.empty() ? "" : drawn[0];
        if (call == 130) {
            EXPECT_NE(first, lead);
        }
        if (call == 131) {
            EXPECT_EQ("33@30,0", lead);
        }
    }
    EXPECT_EQ("33@29,0", first);
}

TEST(NuveloFont, NumbersByLanguage) {
    struct Case {
        int language, number;
        std::string shown;  // the glyphs left to right ('_' a separator space, drawn as nothing)
        int width;
    } const cases[] = {
        {0, 1234567, "1,234,567", 90}, {1, 123456, "123,456", 70}, {2, 1234567, "1.234.567", 90},
        {3, 1234, "1234", 40},         {3, 12345, "12_345", 60},   {4, 1234, "1_234", 50},
        {0, -5, "-5", 10},
    };
    for (auto const& c : cases) {
        CNuvelo overlay(nullptr, nullptr, nullptr, c.language, nullptr, true);
        ASSERT_EQ(c.language, overlay.GetLanguage());
        Font f(Tens, 0);
        f.font.UpdateStringSize(c.number < 0 ? -c.number : c.number);
        EXPECT_EQ(c.width, f.font.GetStringSize()) << c.number;
        f.font.DrawNumber(&f.g, c.number, 100, 0, 20);
        std::string shown;
        for (auto const& d : f.Drawn()) shown.insert(shown.begin(), static_cast<char>(std::stoi(d) + 32));
        std::string expected = c.shown;
        expected.erase(std::remove(expected.begin(), expected.end(), '_'), expected.end());
        EXPECT_EQ(expected, shown) << c.number;
        if (c.number < 0) {
            f.font.DrawNumber(&f.g, c.number, 100, 0, 20);
            EXPECT_EQ("13@90,0", f.Drawn().back());  // '-' left of the box at x 100
        }
    }
}

// The cuts measure every candidate in one walk; with a measured range covering the whole text
// they measure each candidate again. Lines, negative spacing, stray bytes and glyphs without
// advance must cut alike both ways.
TEST(NuveloFont, CutsInOneWalkMatchMeasuringEachCandidate) {
    std::string const texts[] = {"ABCDEFGH",     "AB\nCDEFGHIJKL",  "ABCDEFGHIJ\nAB", "A\xC3\xA9\xC3\xA9\xE2\x82\xAC" "BCDEF",
                                 "\xE9\xE9\xE9\xC3", "  . .. ...  ", "\n\n\nABCDEFGH\n", "\x01\x02\x7F" "ABCDEFGHIJ"};
    for (int spacing : {0, -4, 3}) {
        Font f([](int g) { return g % 7; }, spacing);
        for (std::string const& text : texts) {
            for (int width : {-1, 0, 5, 17, 40, 200}) {
                for (int end = 0; end < 2; ++end) {
                    std::vector<std::string> cut[2];
                    for (int slow = 0; slow < 2; ++slow) {
                        f.font.SetSubString(slow ? 0 : -1, slow ? 1 << 30 : -1);
                        if (end) {
                            f.font.DrawStringEx(&f.g, text.c_str(), 200, 0, 8, width);
                        } else {
                            f.font.DrawString(&f.g, text.c_str(), 0, 0, 20, width);
                        }
                        cut[slow] = f.Drawn();
                    }
                    f.font.SetSubString(-1, -1);
                    EXPECT_EQ(cut[1], cut[0]) << "spacing " << spacing << ", width " << width << ", end " << end
                                              << ", text " << text;
                }
            }
        }
    }
}

// The data kit draws each glyph code's character: the overlay must decode that character back
// to the same code (the extension table read both ways), and the builder refuses a font it
// cannot read unless boxes are allowed.
TEST(NuveloFont, TheKitsGlyphsAreTheCharactersTheOverlayDecodes) {
    int drawn = 0;
    for (int glyph = 0; glyph < datakit::kNvlFontGlyphs; ++glyph) {
        uint32_t c = datakit::NvlGlyphCharacter(glyph);
        if (c == 0 || glyph == 160 || glyph == 95) continue;  // unreached; the unknown sign; DEL
        std::string utf8;
        if (c < 0x80) {
            utf8 = std::string(1, static_cast<char>(c));
        } else if (c < 0x800) {
            utf8 = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
        } else {
            utf8 = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                    static_cast<char>(0x80 | (c & 0x3F))};
        }
        int p = 0;
        int code = CNuveloFont::GetChar(utf8.c_str(), p);
        EXPECT_EQ(glyph, code < 128 ? code - 32 : code) << "glyph " << glyph << " U+" << std::hex << c;
        ++drawn;
    }
    EXPECT_EQ(95 + 57, drawn);

    std::vector<datakit::Bytes> sprites;
    datakit::Bytes texture;
    std::string error;
    std::vector<datakit::NvlFontStyle> styles = {{12, 16, 0, false}};
    EXPECT_FALSE(datakit::NvlFonts(styles, "/nonexistent.ttf", "/nonexistent.ttf", false, sprites, texture, error));
    EXPECT_NE(std::string::npos, error.find("/nonexistent.ttf"));
    ASSERT_TRUE(datakit::NvlFonts(styles, "/nonexistent.ttf", "/nonexistent.ttf", true, sprites, texture, error));
    CNuveloASprite boxes(reinterpret_cast<char*>(sprites[0].data()), 0, static_cast<int>(sprites[0].size()));
    EXPECT_EQ(datakit::kNvlFontGlyphs, boxes.GetFModules(0));
    EXPECT_EQ(16, boxes.GetModuleHeight(0));  // the line height
    EXPECT_GT(boxes.GetFrameModuleWidth(0, 'A' - 32), 1);
    // Fourteen large fonts do not fit the one texture.
    std::vector<datakit::NvlFontStyle> huge(14, datakit::NvlFontStyle{40, 48, 0, false});
    EXPECT_FALSE(datakit::NvlFonts(huge, "", "", true, sprites, texture, error));
    EXPECT_NE(std::string::npos, error.find("texture rows"));
}

namespace {

// Glyphs of other scripts: one page of modules k at texture x 1000 + k, 14 pixels tall.
struct Wide {
    Wide(std::vector<int> const& codes, std::vector<int> const& widths) {
        datakit::NvlSpriteTables tables;
        for (size_t k = 0; k < widths.size(); ++k) tables.modules.push_back({1000 + static_cast<int>(k), 0, widths[k], 14});
        bytes = datakit::NvlSprite(tables);
        std::vector<uint8_t> record = {1, 0, static_cast<uint8_t>(codes.size()), 0};
        for (int c : codes) {
            record.push_back(static_cast<uint8_t>(c & 0xFF));
            record.push_back(static_cast<uint8_t>(c >> 8));
        }
        EXPECT_TRUE(set.LoadCodes(record.data(), static_cast<int>(record.size())));
        set.AddPage(new CNuveloASprite(reinterpret_cast<char*>(bytes.data()), 0, static_cast<int>(bytes.size())));
    }
    datakit::Bytes bytes;
    CNuveloWideGlyphs set;
};

}  // namespace

// A character beyond the font's own takes its glyph from the shared set: measured, wrapped,
// cut and drawn with that glyph's width, in the middle of the line; without the set, or
// missing from it, it is glyph 160.
TEST(NuveloFont, OtherScriptsComeFromTheSharedGlyphs) {
    Font f(Tens, 0);
    Wide wide({0x416, 0x4E2D}, {7, 12});  // Cyrillic zhe, the ideograph "middle"
    ASSERT_TRUE(wide.set.Ready());
    char const zhe[] = "\xD0\x96", middle[] = "\xE4\xB8\xAD", missing[] = "\xE0\xA0\x80";
    int p = 0;
    EXPECT_EQ(0x4E2D, CNuveloFont::DecodeChar(middle, p));
    EXPECT_EQ(2, p);

    f.font.UpdateStringSize((std::string(zhe) + middle).c_str());
    EXPECT_EQ(20, f.font.GetStringSize());  // two boxes without the set
    f.font.SetWideGlyphs(&wide.set);
    f.font.UpdateStringSize((std::string(zhe) + middle + missing).c_str());
    EXPECT_EQ(7 + 12 + 10, f.font.GetStringSize());
    f.font.DrawString(&f.g, (std::string("A") + zhe + middle + missing).c_str(), 0, 20, 20);
    EXPECT_EQ((std::vector<std::string>{"33@0,20", "1000@10,19", "1001@17,19", "160@29,20"}), f.Drawn());

    // Ideographs with no space between them wrap before the one that does not fit.
    std::string const four = std::string(middle) + middle + middle + middle;
    EXPECT_EQ(2, f.font.InitPage(four.c_str(), 30));
    EXPECT_EQ(5, f.font.GetLineBreak(0));  // the line ends on the second ideograph's last byte
    // A cut keeps whole characters: two ideographs and the dots.
    f.font.DrawString(&f.g, four.c_str(), 0, 10, 20, 44);
    EXPECT_EQ((std::vector<std::string>{"1001@0,9", "1001@12,9", "14@24,10", "14@34,10"}), f.Drawn());
}

// A glyph record that does not add up leaves the set empty (its characters are boxes), and so
// does a page with fewer glyphs than its count.
TEST(NuveloFont, AGlyphRecordThatDoesNotAddUpIsRefused) {
    struct Case {
        char const* what;
        std::vector<uint8_t> record;
    } const cases[] = {
        {"empty", {}},
        {"no pages", {0, 0}},
        {"a page of no glyphs", {1, 0, 0, 0}},
        {"short of its codes", {1, 0, 2, 0, 0x16, 0x04}},
        {"bytes left over", {1, 0, 1, 0, 0x16, 0x04, 0}},
        {"codes out of order", {1, 0, 2, 0, 0x2D, 0x4E, 0x16, 0x04}},
        {"a code twice", {1, 0, 2, 0, 0x16, 0x04, 0x16, 0x04}},
    };
    for (Case const& c : cases) {
        CNuveloWideGlyphs set;
        EXPECT_FALSE(set.LoadCodes(c.record.data(), static_cast<int>(c.record.size()))) << c.what;
        EXPECT_EQ(-1, set.Find(0x416)) << c.what;
    }
    Wide one({0x416, 0x4E2D}, {7});  // two codes, one module
    EXPECT_FALSE(one.set.Ready());
    EXPECT_EQ(-1, one.set.Find(0x416));
}
