// Sprites and fonts: loading, module cutting, frames, animations, glyph maps, measuring,
// wrapping and anchors, seen through the quads they queue.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/GLDispatch.h"
#include "promo/gfx/ASpriteFont.h"
#include "promo/gfx/ASpriteVitra.h"
#include "promo/gfx/Graphics2D.h"
#include "tests/promo/VitraFixture.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/formats/PngWriter.h"

namespace {
using datakit::Bytes;

// What a test needs of one queued quad: its place and size in pixels, its texture corners as
// fractions of the texture, and whether it blends.
struct Quad {
    int x, y, w, h;
    float s0, t0, s1, t1;
    bool hasAlpha;
};

// Takes the renderer's place so that sprites can be checked without drawing: each paintModule call
// becomes one entry in quads, in call order. Depth, texture, flags and colour aren't kept.
class RecordingGraphics final : public GraphicsXD {
public:
    std::vector<Quad> quads;
    void BeginRendering() override {}
    void EndRendering() override {}
    void Flush() override { quads.clear(); }
    void paintModule(short x, short y, short, short w, short h, unsigned int, fixed* uv, int, bool hasAlpha, float,
                     int, bool, VertexColorFloat*) override {
        // Divides the raw 16.16 value by 65536, so a coordinate of 16 pixels in a 64-pixel texture
        // reads as 0.25.
        auto f = [](fixed v) { return static_cast<float>(v.v) / 65536.0f; };
        quads.push_back({x, y, w, h, f(uv[0]), f(uv[1]), f(uv[2]), f(uv[3]), hasAlpha});
    }
};

class SpriteTest : public VitraTest {
protected:
    void SetUp() override {
        VitraTest::SetUp();
        GLDispatchInstallNull();
    }
    void TearDown() override {
        // Tests install their own Japanese map with new[], so it is freed here; delete[] accepts
        // null for those that don't. Pointer and size are cleared together, as the lookup uses
        // both and they are shared by the whole process.
        delete[] cVitra::_map_JP;
        cVitra::_map_JP = nullptr;
        cVitra::_map_size_JP = 0;
        GLDispatchReset();
        VitraTest::TearDown();
    }
    template <typename S>
    void Load(S& sprite, datakit::BSprite const& def, std::string const& name = "s") {
        // Writes the definition with a plain white 64 x 64 picture, then loads it back through the
        // real loader. Texture coordinates in these tests are therefore multiples of 1/64.
        ASSERT_TRUE(datakit::WriteCatalogueSprite(m_folder, name, def,
                                                  datakit::PngRgba(64, 64, std::vector<uint32_t>(64 * 64, 0xFFFFFFFFu))));
        ASSERT_EQ(0, sprite.loadSprite(name.c_str(), m_folder.c_str(), true));
        sprite.setGraphics(&m_g);
    }
    // A font whose 149 glyphs are 10 x 12 modules, '!' 1 pixel wide and the space 4.
    datakit::BSprite FontDef(int glyphs = 149) {
        datakit::BSprite f;
        for (int k = 0; k < glyphs; ++k) {
            // Three different widths make a wrong advance visible in the sums. Glyph k is frame
            // module k, which names module k, and the single frame holds them all; all modules
            // start at the same picture corner, since position doesn't matter here.
            uint16_t const w = k == 0 ? 4 : (k == 1 ? 1 : 10);
            f.modules.push_back({0, 0, w, 12});
            f.fmodules.push_back({k, 0, 0, 0});
        }
        f.frames.push_back({static_cast<uint16_t>(glyphs), 0});
        return f;
    }
    RecordingGraphics m_g;
};

// Gives a writable, zero-terminated copy, needed because TrunkText and AlignText change the text
// they are given.
std::vector<wchar_t> W(std::wstring const& s) {
    std::vector<wchar_t> v(s.begin(), s.end());
    v.push_back(0);
    return v;
}
}

TEST_F(SpriteTest, LoadingRefusesMissingCutAndOutOfRangeTables) {
    datakit::BSprite good;
    good.modules = {{0, 0, 8, 8}};
    good.fmodules = {{0, 0, 0, 0}};
    good.frames = {{1, 0}};
    good.aframes = {{0, 1, 0, 0, 0}};
    good.animations = {{1, 0}};
    Bytes const file = datakit::BSpriteFile(good);
    ASpriteVitra sprite;
    EXPECT_EQ(-13, sprite.loadSprite("none", m_folder.c_str(), true));
    struct Case {
        char const* what;
        Bytes bytes;
        int code;
    };
    datakit::BSprite frameOut = good;
    // A frame is a count and a start: two frame modules from 0, when the file has only one. The
    // animation below starts at 1 where only aframe 0 exists.
    frameOut.frames = {{2, 0}};
    datakit::BSprite animOut = good;
    animOut.animations = {{1, 1}};
    // The code tells which table failed: -1 modules, -2 frame modules, -3 frames, -6 animation
    // frames, -7 animations. A table that is complete but points past its target gets the same
    // code as one cut short.
    std::vector<Case> const cases = {
        {"whole", file, 0},
        {"empty", Bytes(), -1},
        {"cut in modules", Bytes(file.begin(), file.begin() + 8), -1},
        {"cut in frame modules", Bytes(file.begin(), file.begin() + 16), -2},
        {"cut in frames", Bytes(file.begin(), file.begin() + 25), -3},
        {"cut in animation frames", Bytes(file.begin(), file.begin() + 40), -6},
        {"cut in animations", Bytes(file.end() - 2, file.end()).empty() ? file : Bytes(file.begin(), file.end() - 2), -7},
        {"frame past its modules", datakit::BSpriteFile(frameOut), -3},
        {"animation past its frames", datakit::BSpriteFile(animOut), -7},
    };
    // One sprite serves all cases and the whole file comes first, so each later failure must also
    // drop the module loaded before it: moduleCount has to fall back to 0.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        mkdir((m_folder + "/t").c_str(), 0755);
        Write("t/sprite.bsprite", c.bytes);
        // Captures what the loader prints so it doesn't clutter the test output; the flush moves
        // text still in the stdio buffer into the capture before it ends.
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.code, sprite.loadSprite("t", m_folder.c_str(), false));
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(c.code == 0 ? 1 : 0, sprite.moduleCount());
    }
    // Without its picture a sprite draws nothing.
    sprite.setGraphics(&m_g);
    sprite.PaintModule(0, 0, 0, 0, 8, 8, 0);
    sprite.PaintFrame(0, 0, 0, 0, 0, 1.0f);
    EXPECT_TRUE(m_g.quads.empty());
}

TEST_F(SpriteTest, ModulesAreCutToTheirSizeAndMirrored) {
    datakit::BSprite def;
    def.modules = {{16, 8, 10, 8}};
    ASpriteVitra sprite;
    Load(sprite, def);
    EXPECT_EQ(64, sprite.getTextureWidth());
    // The request of 20 x 20 is larger than the 10 x 8 module and is cut to it, giving columns 16
    // to 26 and rows 8 to 16 of the texture.
    sprite.PaintModule(0, 5, 6, 0, 20, 20, 0);
    sprite.PaintModule(0, 5, 6, 0, 0, 8, 0);  // width 0: nothing
    sprite.PaintModule(0, 5, 6, 0, 4, 3, 3);  // both mirrors, cut to 4 x 3
    sprite.PaintModule(1, 5, 6, 0, 4, 3, 0);  // no such module
    ASSERT_EQ(2u, m_g.quads.size());
    Quad const& a = m_g.quads[0];
    EXPECT_EQ(5, a.x);
    EXPECT_EQ(10, a.w);
    EXPECT_EQ(8, a.h);
    EXPECT_FLOAT_EQ(16.0f / 64, a.s0);
    EXPECT_FLOAT_EQ(26.0f / 64, a.s1);
    EXPECT_FLOAT_EQ(8.0f / 64, a.t0);
    EXPECT_FLOAT_EQ(16.0f / 64, a.t1);
    Quad const& b = m_g.quads[1];
    EXPECT_EQ(9, b.x);  // x + w'
    EXPECT_EQ(4, b.w);
    // Mirroring swaps the start and end coordinates of the cut piece: 4 columns from 16 run from
    // 20 back to 16, and 3 rows from 8 run from 11 back to 8.
    EXPECT_FLOAT_EQ(20.0f / 64, b.s0);
    EXPECT_FLOAT_EQ(16.0f / 64, b.s1);
    EXPECT_FLOAT_EQ(11.0f / 64, b.t0);
    EXPECT_FLOAT_EQ(8.0f / 64, b.t1);
}

TEST_F(SpriteTest, FramesNestAndASelfNamingFrameStops) {
    datakit::BSprite def;
    def.modules = {{0, 0, 8, 8}};
    // Flag 0x10 makes the first number name a frame instead of a module. Frame 0 is module 0 at
    // (1, 2); frame 1 is frame 0 at (10, 20); frame 2 holds itself and then module 0.
    def.fmodules = {{0, 1, 2, 0}, {0, 10, 20, 0x10}, {2, 0, 0, 0x10}, {0, 0, 0, 0}};
    def.frames = {{1, 0}, {1, 1}, {2, 2}, {10, 4}};
    // Frame 3 takes frame modules 4 to 13: nine that name frame 3 again and one module. The
    // nesting limit alone would still allow millions of visits, so a second limit on the total is
    // needed.
    for (int k = 0; k < 9; ++k) def.fmodules.push_back({3, 0, 0, 0x10});
    def.fmodules.push_back({0, 0, 0, 0});
    ASpriteVitra sprite;
    Load(sprite, def);
    sprite.PaintFrame(1, 100, 100, 0, 0, 1.0f);
    ASSERT_EQ(1u, m_g.quads.size());
    // Offsets add up through the nesting: 100 + 10 + 1 across and 100 + 20 + 2 down.
    EXPECT_EQ(111, m_g.quads[0].x);
    EXPECT_EQ(122, m_g.quads[0].y);
    m_g.quads.clear();
    sprite.PaintFrame(1, 100, 100, 0, 1, 1.0f);  // mirrored: offsets subtracted, module moved left
    ASSERT_EQ(1u, m_g.quads.size());
    // The + 8 is there because a mirrored module is queued from x + its width, which cancels the
    // shift to the left: 89 in all.
    EXPECT_EQ(100 - 10 - 1 - 8 + 8, m_g.quads[0].x);
    m_g.quads.clear();
    sprite.PaintFrame(2, 0, 0, 0, 0, 1.0f);  // names itself: one module per level, 8 levels
    EXPECT_EQ(static_cast<size_t>(ASpriteVitra::kMaxFrameNesting), m_g.quads.size());
    m_g.quads.clear();
    sprite.PaintFrame(3, 0, 0, 0, 0, 1.0f);  // names itself ten times: 10^8 paths, cut short
    EXPECT_LT(m_g.quads.size(), static_cast<size_t>(ASpriteVitra::kMaxFrameModuleVisits));
    EXPECT_GT(m_g.quads.size(), 0u);
    m_g.quads.clear();
    sprite.setAlpha(0.5f);
    sprite.PaintFrame(0, 0, 0, 0, 0, 0.5f);
    ASSERT_EQ(1u, m_g.quads.size());
    EXPECT_TRUE(m_g.quads[0].hasAlpha);
}

TEST_F(SpriteTest, AnimationOfTimeOneEndsOnTheWrap) {
    datakit::BSprite def;
    def.modules = {{0, 0, 8, 8}, {8, 0, 8, 8}, {16, 0, 8, 8}};
    def.fmodules = {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}};
    def.frames = {{1, 0}, {1, 1}, {1, 2}};
    // An aframe starts with its frame and its time. Animation 0 uses the first three, animation 1
    // the last two, as a count and a start.
    def.aframes = {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}, {2, 3, 0, 0, 0}, {0, 1, 0, 0, 0}};
    def.animations = {{3, 0}, {2, 3}};
    ASpriteVitra sprite;
    Load(sprite, def);
    std::vector<int> drawn;
    std::vector<bool> ended;
    for (int paint = 0; paint < 4; ++paint) {
        m_g.quads.clear();
        sprite.PaintAnimation(0, 0, 0, 0, 0);
        // Module k begins at column 8k of the 64, so the left texture coordinate gives back the
        // frame drawn: 0.25 x 64 / 8 = 2.
        drawn.push_back(static_cast<int>(m_g.quads.at(0).s0 * 64) / 8);
        ended.push_back(sprite.isAnimationEnded());
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0}), drawn);
    // The end is reported after the paint that shows the last aframe, and the next paint starts
    // over and clears it. Code waiting for the end has to ask after every paint.
    EXPECT_EQ((std::vector<bool>{false, false, true, false}), ended);
    // An aframe after the first stays for the time of the one before it.
    drawn.clear();
    for (int paint = 0; paint < 8; ++paint) {
        m_g.quads.clear();
        sprite.PaintAnimation(1, 0, 0, 0, 0);
        drawn.push_back(static_cast<int>(m_g.quads.at(0).s0 * 64) / 8);
    }
    // Times 3 and 1: the first aframe starts with its own time, the second then stays for
    // the first's 3 paints, and after the wrap the first stays for the second's 1.
    EXPECT_EQ((std::vector<int>{2, 2, 2, 0, 0, 0, 2, 0}), drawn);
    sprite.SetCurrAnimation(0, 7);  // past its length: its first frame, ended
    EXPECT_TRUE(sprite.isAnimationEnded());
    EXPECT_EQ(0, sprite.currentAFrame());
}

TEST_F(SpriteTest, LatinMapRows) {
    ASpriteFont font;
    // From 32 to 122 the glyph is the code minus 32: 'A' is 65 - 32 = 33. Typographic forms share
    // plain glyphs, so both curly double quotes give 2, the straight one. The unmapped codes
    // listed give 0 below 256 and 31, the question mark, above.
    struct { unsigned c; int glyph; } const rows[] = {
        {32, 0}, {'A', 33}, {122, 90}, {123, 0}, {25, 7}, {146, 7}, {28, 2}, {29, 2}, {136, 62}, {161, 118},
        {169, 147}, {191, 117}, {192, 91}, {196, 95}, {197, 0}, {200, 99}, {207, 106}, {208, 0}, {209, 107},
        {214, 112}, {217, 113}, {220, 116}, {222, 124}, {254, 124}, {223, 96}, {224, 119}, {229, 145}, {230, 125},
        {241, 135}, {249, 141}, {252, 144}, {255, 0}, {8220, 2}, {8221, 2}, {8230, 14}, {8482, 146}, {8217, 7},
        {8216, 148}, {8211, 13}, {8226, 13}, {61607, 13}, {300, 31}, {0x3042, 31}};
    for (auto const& r : rows) EXPECT_EQ(r.glyph, font.GetCharacterFModule(r.c)) << r.c;
}

TEST_F(SpriteTest, JapaneseGlyphsByMapPositionAndHeights) {
    ASpriteFont font;
    wchar_t const lines[] = {'a', '\n', 'b', '\n', 'c', 0};
    // The height counts line breaks, not lines: two breaks at 14 give 28, and a single line gives
    // 0. In Japanese a break counts 17, so the same text gives 34.
    EXPECT_EQ(28, font.getHeight(lines));
    EXPECT_EQ(0, font.getHeight(nullptr));
    wchar_t const one[] = {'a', 0};
    EXPECT_EQ(0, font.getHeight(one));
    // The language is fixed when the controller is built, so switching to Japanese means replacing
    // it; the old one is deleted first.
    delete m_vitra;
    m_vitra = new (VITRA_TAG) cVitra(m_folder.c_str(), m_folder.c_str(), 1);
    std::wstring const map = L" ?\x3042\x3044\x3042";
    cVitra::_map_JP = new (VITRA_TAG) wchar_t[map.size() + 1];
    // The loop runs one past the map's length to write the terminating zero. TearDown frees the
    // array.
    for (size_t i = 0; i <= map.size(); ++i) cVitra::_map_JP[i] = i < map.size() ? map[i] : 0;
    cVitra::_map_size_JP = static_cast<int>(map.size());
    EXPECT_EQ(2, font.GetCharacterFModule(0x3042));  // its first occurrence
    EXPECT_EQ(3, font.GetCharacterFModule(0x3044));
    EXPECT_EQ(0, font.GetCharacterFModule(0x3093));  // absent
    EXPECT_EQ(0, font.GetCharacterFModule('A'));
    EXPECT_EQ(34, font.getHeight(lines));
}

TEST_F(SpriteTest, MeasureAnchorAndReversedRanges) {
    ASpriteFont font;
    Load(font, FontDef());
    std::vector<wchar_t> const text = W(L"AAAAAAAAAA!");  // 10 x 10 + 1
    fixed w, h;
    font.GetStringSize(text.data(), &w, &h, fixed(1), fixed(1), false);
    EXPECT_EQ(101, static_cast<int>(w));
    EXPECT_EQ(12, static_cast<int>(h));
    font.DrawString(text.data(), fixed(200), fixed(50), fixed(0), 1, 0, 0, 0, fixed(1), fixed(1));
    ASSERT_EQ(11u, m_g.quads.size());
    // Anchor 1 centres horizontally: half of 101 in whole pixels is 50, so the text starts at 200
    // - 50 = 150 and the eleventh glyph at 150 + 10 x 10 = 250.
    EXPECT_EQ(150, m_g.quads[0].x);
    EXPECT_EQ(250, m_g.quads[10].x);
    // Right edge and vertical centre.
    m_g.quads.clear();
    font.DrawString(text.data(), fixed(200), fixed(50), fixed(0), 2 | 16, 0, 0, 0, fixed(1), fixed(1));
    // Anchor 2 puts the right edge at x, 200 - 101 = 99, and 16 centres vertically, 50 - 12 / 2 =
    // 44. The two combine as bits.
    EXPECT_EQ(99, m_g.quads.at(0).x);
    EXPECT_EQ(44, m_g.quads.at(0).y);
    // A reversed range measures and draws the same characters.
    std::vector<wchar_t> const mixed = W(L"A!A!AA");
    fixed w1, w2;
    // Both ends of the range are included: characters 1 to 4 are "!A!A", 1 + 10 + 1 + 10 = 22.
    font.GetStringSize(mixed.data(), &w1, nullptr, 1, 4, fixed(1), fixed(1), false);
    font.GetStringSize(mixed.data(), &w2, nullptr, 4, 1, fixed(1), fixed(1), false);
    EXPECT_EQ(22, static_cast<int>(w1));
    EXPECT_EQ(w1.v, w2.v);
    m_g.quads.clear();
    font.DrawStringSub(mixed.data(), fixed(0), fixed(0), fixed(0), 0, 4, 1, 0, 0, 0, fixed(1), fixed(1));
    EXPECT_EQ(4u, m_g.quads.size());
    // Lines: each starts at the given x, one module-0 height further down.
    m_g.quads.clear();
    std::vector<wchar_t> const two = W(L"AA\nA");
    font.DrawString(two.data(), fixed(10), fixed(20), fixed(0), 0, 0, 0, 0, fixed(1), fixed(1));
    ASSERT_EQ(3u, m_g.quads.size());
    EXPECT_EQ(10, m_g.quads[2].x);
    EXPECT_EQ(32, m_g.quads[2].y);
    // A vertical clip keeps lines whose top lies inside it.
    CGRect clip = {0, 25, 320, 20};
    // The clip covers rows 25 to 45. The first line starts at 20 and is dropped whole, the second
    // at 32 and is kept, leaving its one character.
    font.setClip(&clip);
    m_g.quads.clear();
    font.DrawString(two.data(), fixed(10), fixed(20), fixed(0), 0, 0, 0, 0, fixed(1), fixed(1));
    EXPECT_EQ(1u, m_g.quads.size());
    font.setClip(nullptr);
    // Nothing for an empty text.
    m_g.quads.clear();
    wchar_t const empty[] = {0};
    font.DrawString(empty, fixed(0), fixed(0), fixed(0), 0, 0, 0, 0, fixed(1), fixed(1));
    font.DrawString(nullptr, fixed(0), fixed(0), fixed(0), 0, 0, 0, 0, fixed(1), fixed(1));
    EXPECT_TRUE(m_g.quads.empty());
}

TEST_F(SpriteTest, GlyphsOutOfRangeDrawAsQuestionMarks) {
    datakit::BSprite def = FontDef(40);  // glyphs 0 .. 39: '?' (31) is there, 'z' is not
    // Two ways to miss are covered: 'z' is glyph 90 in a font of 40, while glyph 5 exists but
    // names a module that doesn't.
    def.fmodules[5][0] = 500;            // glyph 5 names no module
    def.modules[31] = {40, 0, 7, 12};
    ASpriteFont font;
    Load(font, def);
    std::vector<wchar_t> const text = W(L"z%");  // 'z' is glyph 90, '%' glyph 5
    font.DrawString(text.data(), fixed(0), fixed(0), fixed(0), 0, 0, 0, 0, fixed(1), fixed(1));
    ASSERT_EQ(2u, m_g.quads.size());
    for (Quad const& q : m_g.quads) EXPECT_FLOAT_EQ(40.0f / 64, q.s0);
    // The text advances by the 7 pixels of the question mark drawn, not by a width of the missing
    // glyph.
    EXPECT_EQ(7, m_g.quads[1].x);
}

TEST_F(SpriteTest, TruncationAndWrapping) {
    ASpriteFont font;
    Load(font, FontDef());
    CGRect const narrow = {0, 0, 35, 20};
    std::vector<wchar_t> four = W(L"AAAA");
    // Four characters stay as they are although their 40 pixels exceed the 35 allowed.
    font.TrunkText(four.data(), narrow);
    EXPECT_EQ(std::wstring(L"AAAA"), std::wstring(four.data()));
    std::vector<wchar_t> longer = W(L"AAAAAAAAAA");
    font.TrunkText(longer.data(), CGRect{0, 0, 60, 20});
    // Five characters of 10 pixels make 50; a third "A" would bring the line to exactly 60, the
    // full width, and isn't kept.
    EXPECT_EQ(std::wstring(L"AA..."), std::wstring(longer.data()));
    struct Case {
        std::wstring in;
        float width;
        std::wstring out;
    } const cases[] = {
        {L"AAA BBB CCC", 75, L"AAA BBB CCC"},
        {L"AAA BBB CCC", 50, L"AAA\nBBB CCC"},
        {L"AAAAAAAA BB", 50, L"AAAAAAAA\nBB"},  // a too-wide first word stays whole
        {L"AAA BBB\nC", 50, L"AAA\nBBB\nC"},
        {L"AA\nBB", 50, L"AA\nBB"},
    };
    for (Case const& c : cases) {
        std::vector<wchar_t> t = W(c.in);
        // A break replaces a space, so the text keeps its length and is changed in place: the
        // pointer returned is the one given. The rows fit a width checked at each space or break
        // but not at the end of the text: "AAA BBB CCC" is 98 wide and stays whole at 75, as "AAA
        // BBB" takes 64.
        EXPECT_EQ(t.data(), font.AlignText(t.data(), CGRect{0, 0, c.width, 20}));
        EXPECT_EQ(c.out, std::wstring(t.data())) << c.width;
    }
}

TEST_F(SpriteTest, JapaneseWrapInsertsBreaks) {
    delete m_vitra;
    m_vitra = new (VITRA_TAG) cVitra(m_folder.c_str(), m_folder.c_str(), 1);
    std::wstring const map = L" \x3042";
    // Glyph 0 is the space and glyph 1 is U+3042, matching the two glyphs of FontDef(2).
    cVitra::_map_JP = new (VITRA_TAG) wchar_t[3]{map[0], map[1], 0};
    cVitra::_map_size_JP = 2;
    ASpriteFont font;
    Load(font, FontDef(2));  // glyph 1 (U+3042) is 1 pixel wide: make it 10
    std::wstring const ten(10, 0x3042);
    // Japanese text has no spaces to replace, so breaks are inserted and the text grows from 10 to
    // 12 characters. It is allocated with new[], and after the call only the returned pointer is
    // used.
    wchar_t* text = new (VITRA_TAG) wchar_t[11];
    for (int i = 0; i <= 10; ++i) text[i] = i < 10 ? ten[static_cast<size_t>(i)] : 0;
    datakit::BSprite wide = FontDef(2);
    wide.modules[1] = {0, 0, 10, 12};
    Load(font, wide, "wide");
    wchar_t* wrapped = font.AlignText(text, CGRect{0, 0, 50, 20});
    // At 10 pixels a glyph and a width of 50, the first line breaks after 4 glyphs and the second
    // after 5, leaving one.
    std::wstring const expected = std::wstring(4, 0x3042) + L"\n" + std::wstring(5, 0x3042) + L"\n" + std::wstring(1, 0x3042);
    EXPECT_EQ(expected, std::wstring(wrapped));
    wchar_t* same = font.AlignText(wrapped, CGRect{0, 0, 500, 20});
    // With room for everything no break is added, and the same pointer comes back; it is therefore
    // freed only once.
    EXPECT_EQ(wrapped, same);
    delete[] same;
}
