// The sample data's "fonts" archive, read the way the boot reads it, draws real text.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/ShaderMgr.h"
#include "engine/Sprite.h"
#include "engine/WideGlyphs.h"
#include "engine/WideGlyphsFormat.h"
#include "support/GLFixture.h"
#include "support/TempDir.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

// The metrics come from the sprite itself: module 0 gives the cell size, and the first
// frame-module of frame 0, measured at position 0,0, gives the offsets. ASSERT_NE needs a function
// that returns void.
void InitLike(Font& font, Sprite& sprite, char* map, int size) {
    ModuleInfo const* m = sprite.GetModule(0);
    ASSERT_NE(nullptr, m);
    GLTrect first;
    sprite.GetFModuleRect(first, 0, 0, 0, 0, 0, 0, 0);  // glyph 0 sits at the metrics offsets
    font.Init(sprite, map, size, first.x0, m->w, first.y0, m->h);
}


}

class SampleFonts : public GLTest {
protected:
    // Light pixels in a landscape rectangle.
    static int InkedPixels(int x0, int y0, int x1, int y1) {
        // The rectangle is half open: 20,20 to 80,34 covers columns 20 to 79 and rows 20 to 33.
        int inked = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgba p = TargetPixel(320 - y, x);  // landscape (x, y)
                // Blue is ignored, so white counts as ink while pure red, green or blue does not.
                if (p.r > 128 && p.g > 128) ++inked;
            }
        return inked;
    }

    // The set written as the program directory's fonts, with the shaders the drawing needs.
    void Install(TempProgramDir& dir, datakit::FontSet const& set) {
        dir.WriteBin("fonts", datakit::FontsArchive(set));
        dir.WriteBin("shader_data", datakit::ShaderData(datakit::StandardShaders()));
        // A failed ASSERT leaves only this function, which is why the tests check HasFatalFailure
        // right after Install.
        ASSERT_EQ(0, shaders.InitShaders());
        OGLInvalidateCache();
        // The links start out empty apart from the shader manager. That pointer leads into the
        // fixture, so the tests put a fresh GameLink back before the fixture goes away.
        g_gameLink = GameLink{};
        g_gameLink.shaderMgr = &shaders;
    }

    // The Japanese font's code table, as the boot reads it (its first entry is the count).
    static std::vector<unsigned short> JapaneseTable(Lib& lib, int& count) {
        int16_t* raw = lib.ReadShortArray(5, &count);
        // The vector keeps count entries although only count - 1 codes are copied. With a count of
        // 4, raw[1] to raw[3] land in table[0] to table[2] and table[3] stays 0.
        std::vector<unsigned short> table(static_cast<size_t>(count), 0);
        // Codes from 0x8000 up arrive as negative shorts; the cast restores their unsigned value.
        for (int i = 1; i < count; ++i) table[static_cast<size_t>(i) - 1] = static_cast<unsigned short>(raw[i]);
        delete[] raw;
        return table;
    }

    // A cleared target and the 2D layer ready for text.
    void BeginDraw() {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        OGL2DAlloc();
        // The shader and wrapper state are reset before OGL2DBeginDraw, so drawing does not start
        // from remembered state. The caller ends with OGL2DEndDraw before it reads pixels.
        shaders.ClearShader(true);
        OGLResetWrapperData(true);
        OGL2DBeginDraw();
    }

    ShaderMgr shaders;
};

TEST_F(SampleFonts, LatinAndJapaneseTextShowsOnScreen) {
    TempProgramDir dir;
    Install(dir, datakit::MakeFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 12));
    if (HasFatalFailure()) return;

    Lib lib;
    ASSERT_EQ(1, lib.Open("fonts"));
    int mapSize = lib.GetSize(0);
    // This buffer is the caller's to free. It is released with delete[] only after the last draw,
    // so it is still there if the font reads from it.
    unsigned char* map = lib.GetData(0);
    ASSERT_NE(nullptr, map);
    Sprite latin(1), japanese(1);
    latin.Load(&lib, 1);
    int tableCount = 0;
    std::vector<unsigned short> table = JapaneseTable(lib, tableCount);
    japanese.Load(&lib, 6);
    ASSERT_TRUE(latin.HasTexture());
    ASSERT_TRUE(japanese.HasTexture());

    Font font, jp;
    InitLike(font, latin, reinterpret_cast<char*>(map), mapSize);
    ModuleInfo const* m = japanese.GetModule(0);
    jp.Init(japanese, table.data(), tableCount, 1, m->w, 2, m->h);
    unsigned short hello[] = {'H', 'e', 'l', 'l', 'o', 0};
    unsigned short kanji[] = {0x65E5, 0x4E2D, '?', 0x3002, 0};
    EXPECT_GT(font.GetLineWidth(hello, 100), 25);

    BeginDraw();
    font.DrawString(hello, 20, 20, 0);
    jp.DrawString(kanji, 20, 60, 0);
    OGL2DEndDraw();
    glFinish();
    EXPECT_GT(InkedPixels(20, 20, 80, 34), 20);
    // The strip right of the short word has to stay black, so a filled band would not pass for
    // text.
    EXPECT_EQ(0, InkedPixels(100, 20, 140, 34));
    EXPECT_GT(InkedPixels(20, 60, 80, 74), 20);
    delete[] map;
    OGL2DReset();
    g_gameLink = GameLink{};
}

namespace {
const char kAlphabets[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kIdeographs[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";

// This returns a value, so it can only use EXPECT; the caller has to check that the set is not
// empty. The codes are passed unsorted, while a set with codes out of order is refused on loading,
// so the builder has to sort them.
datakit::Bytes SmallWideSet() {
    datakit::Bytes set;
    std::string error;
    EXPECT_TRUE(datakit::GameWideGlyphs(kAlphabets, kIdeographs, 12, 14, {0x416, 0x3A9, 0x65E5, 0x4E8C, 0xD55C, 0x30AB},
                                        set, error))
        << error;
    return set;
}
}

TEST(WideGlyphSet, ASetThatDoesNotAddUpIsRefused) {
    datakit::Bytes const good = SmallWideSet();
    ASSERT_FALSE(good.empty());
    WideGlyphs wide;
    ASSERT_TRUE(wide.Load(good.data(), static_cast<int>(good.size())));
    EXPECT_GE(wide.Find(0x65E5), 0);
    EXPECT_EQ(-1, wide.Find(0x65E6));
    EXPECT_EQ(-1, wide.Find(0xFFFF)) << "the box is no character's glyph";
    // The count is little-endian in bytes 0 and 1 and includes the box. Byte 2 is the cell height,
    // the two-byte codes start at byte 4 and the widths follow them. If n is 7, the box's code is
    // at byte 16 and the first width at byte 18. Changing byte 16 to 0xFE turns 0xFFFF into
    // 0xFFFE, so the box is no longer last.
    int const n = good[0] | good[1] << 8;
    struct Case {
        char const* what;
        std::function<void(datakit::Bytes&)> damage;
    } const cases[] = {
        {"cut short", [](datakit::Bytes& b) { b.pop_back(); }},
        {"a byte too many", [](datakit::Bytes& b) { b.push_back(0); }},
        {"no glyphs", [](datakit::Bytes& b) { b[0] = b[1] = 0; }},
        {"cells too tall", [](datakit::Bytes& b) { b[2] = 17; }},
        {"codes out of order", [](datakit::Bytes& b) { std::swap(b[4], b[6]); std::swap(b[5], b[7]); }},
        {"no box last", [n](datakit::Bytes& b) { b[4 + 2 * (n - 1)] = 0xFE; }},
        {"a glyph of no width", [n](datakit::Bytes& b) { b[4 + 2 * n] = 0; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        datakit::Bytes bad = good;
        c.damage(bad);
        // The same object held a good set before the loop, so a refused load must also drop what
        // was loaded earlier; otherwise Find would still answer for 0x65E5.
        EXPECT_FALSE(wide.Load(bad.data(), static_cast<int>(bad.size())));
        EXPECT_FALSE(wide.Ready());
        EXPECT_EQ(-1, wide.Find(0x65E5));
        EXPECT_EQ(-1, wide.Box());
    }
}

// A font draws its own glyphs first; a character it lacks comes from the shared set, and one
// the set lacks too is the set's box (never the Japanese table's '?').
TEST_F(SampleFonts, CharactersBeyondTheFontComeFromTheSharedSetOrAreABox) {
    TempProgramDir dir;
    datakit::FontSet set = datakit::MakeFonts("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 12);
    set.wideGlyphs = SmallWideSet();
    Install(dir, set);
    if (HasFatalFailure()) return;
    Lib lib;
    ASSERT_EQ(1, lib.Open("fonts"));
    WideGlyphs wide;
    unsigned char* bytes = lib.GetData(WIDE_GLYPH_FONTS_ENTRY);
    ASSERT_TRUE(wide.Load(bytes, lib.GetSize(WIDE_GLYPH_FONTS_ENTRY)));
    // The bytes are freed straight after loading, so the lookups below rely on the set having its
    // own copy.
    delete[] bytes;
    Sprite japanese(1);
    japanese.Load(&lib, 6);
    int tableCount = 0;
    std::vector<unsigned short> table = JapaneseTable(lib, tableCount);
    Font jp;
    ModuleInfo const* m = japanese.GetModule(0);
    jp.Init(japanese, table.data(), tableCount, 1, m->w, 2, m->h);
    // The width is taken before the shared set is attached. 0x65E5 is in both, so an unchanged
    // width afterwards shows that the font's own glyph wins.
    int const ownSun = jp.GetCharWidth(0x65E5);   // in the sample's Japanese table
    jp.SetWideGlyphs(&wide);
    EXPECT_EQ(ownSun, jp.GetCharWidth(0x65E5));
    EXPECT_EQ(wide.Width(wide.Find(0x416)), jp.GetCharWidth(0x416));      // Cyrillic
    EXPECT_EQ(wide.Width(wide.Find(0xD55C)), jp.GetCharWidth(0xD55C));    // Hangul
    EXPECT_EQ(wide.Width(wide.Box()), jp.GetCharWidth(0xE000));
    EXPECT_EQ(0, jp.GetCharWidth(1)) << "colour codes stay invisible";
    unsigned short line[] = {0x416, 1, 0xE000, 0};
    // The colour code adds no width but still takes a spacing, hence three spacings for two
    // visible characters.
    EXPECT_EQ(jp.GetCharWidth(0x416) + jp.GetCharWidth(0xE000) + 3 * jp.m_spacing, jp.GetLineWidth(line, 10));

    BeginDraw();
    unsigned short cyrillic[] = {0x416, 0x416, 0};
    unsigned short boxes[] = {0xE000, 0xE001, 0};
    jp.DrawString(cyrillic, 20, 20, 0);
    jp.DrawString(boxes, 20, 60, 0);
    OGL2DEndDraw();
    glFinish();
    EXPECT_GT(InkedPixels(20, 20, 60, 36), 10);
    EXPECT_GT(InkedPixels(20, 60, 60, 76), 10);
    // This covers both lines of text, from row 20 to row 79, to the right of where they end.
    EXPECT_EQ(0, InkedPixels(100, 20, 140, 80));
    OGL2DReset();
    g_gameLink = GameLink{};
}
