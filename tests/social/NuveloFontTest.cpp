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
#include "tests/support/NuveloRecordingGraphics.h"
#include "tools/datakit/NuveloWriters.h"

namespace {

struct Font {
    explicit Font(std::function<int(int)> width, int spacing) {
        datakit::NvlSpriteSpec spec;
        datakit::NvlSpriteFrame frame;
        frame.count = 220;
        for (int g = 0; g < 220; ++g) {
            spec.modules.push_back({g, 0, width(g), 12});
            spec.fmodules.push_back({g, 0, 0, 0});
        }
        spec.frames = {frame};
        bytes = datakit::NvlSprite(spec);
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
                       {"\xFE", 160}, {"\xC3\xBE", 48}};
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
