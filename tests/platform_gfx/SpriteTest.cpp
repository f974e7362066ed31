/*
 * Builds sprite resources in memory with the data kit, loads them through a stream, and checks
 * what loading and painting make of them. A recording subclass captures the module calls that
 * frames and animation frames resolve to, while the plain sprite draws into the 2D batch or onto
 * the GL target. Texture uploads are checked through a GL call recorder, and drawn results by
 * reading back vertices or pixels. The batch, the wrapper's cached state and the global links are
 * shared, so the fixture clears the last two before a test, and tests that use the batch allocate
 * it first and reset it when done.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "engine/GLDispatch.h"
#include "engine/GameLink.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/Sprite.h"
#include "platform/BufferStream.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

using datakit::SpriteDef;

// Two 2 x 2 modules side by side, one frame of both, one animation of that frame.
SpriteDef IndexedSprite(std::vector<std::vector<uint32_t>> palettes) {
    SpriteDef d;
    // The modules reach x 6 and y 2, so the atlas is 8 x 2, the size the upload checks look for.
    d.modules = {{0, 0, 2, 2}, {4, 0, 2, 2}};
    d.fmodules = {{0, 0, 0, 0}, {1, 4, 0, 0}};
    // A frame is a count and a first frame-module. An animation is likewise a length and a first
    // animation frame, and an animation frame holds frame, time, x, y and flags.
    d.frames = {{2, 0}};
    d.aframes = {{0, 5, 0, 0, 0}};
    d.anims = {{1, 0}};
    d.palettes = palettes;
    d.moduleIndices = {{0, 1, 1, 0}, {1, 1, 1, 1}};
    return d;
}

// The fields follow the argument order of PaintModule.
struct Recorded {
    int module, x, y, flags;
};

// Records the modules that painting hands down.
class RecordingSprite : public ASprite {
public:
    // Nothing is drawn here, so positions and flags can be compared as plain numbers after
    // nesting, offsets and mirroring have been worked out.
    void PaintModule(int module, int x, int y, int flags) override { calls.push_back({module, x, y, flags}); }
    void PaintBegin() override { ++begins; }
    void PaintEnd() override { ++ends; }
    std::vector<Recorded> calls;
    int begins = 0, ends = 0;
};

template <typename S>
void LoadInto(S& sprite, datakit::Bytes bytes) {
    if (bytes.empty()) bytes.push_back(0), bytes.pop_back();
    // The stream and the bytes end with this function, so a sprite has to take everything it needs
    // during Load.
    BufferStream s(1, (int)bytes.size(), bytes.empty() ? nullptr : bytes.data());
    sprite.Load(s);
}

class Sprites : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Cached wrapper state and global links from an earlier test would otherwise carry over
        // into this one.
        OGLInvalidateCache();
        g_gameLink = GameLink{};
    }
};

}

TEST_F(Sprites, AtlasIsThePowerOfTwoAboveTheExtents) {
    SpriteDef d = IndexedSprite({{0xFF000000u, 0xFFFFFFFFu}});
    // The extents are 290 + 10 = 300 and 190 + 10 = 200, which round up to 512 and 256.
    d.modules[1] = {290, 190, 10, 10};
    d.moduleIndices[1] = datakit::Bytes(100, 1);
    Sprite s(1);
    LoadInto(s, datakit::SpriteResource(d));
    ASSERT_TRUE(s.HasTexture());
    EXPECT_EQ(512, s.GetAtlasWidth());
    EXPECT_EQ(256, s.GetAtlasHeight());
    // 254 + 2 is exactly 256 and must not be doubled. Module 0 shrinks to one texel as well,
    // because its old height of 2 would raise the atlas height above 1.
    d.modules[1] = {254, 0, 2, 1};
    d.moduleIndices[1] = datakit::Bytes(2, 1);
    d.modules[0] = {0, 0, 1, 1};
    d.moduleIndices[0] = datakit::Bytes(1, 0);
    Sprite t(1);
    LoadInto(t, datakit::SpriteResource(d));
    EXPECT_EQ(256, t.GetAtlasWidth());
    EXPECT_EQ(1, t.GetAtlasHeight());
}

TEST_F(Sprites, WideIndicesOnlyForTheExactFlags) {
    SpriteDef d;
    for (int i = 0; i < 300; ++i) {
        // A grid 20 wide and 15 high, with one texel per module, gives more modules than an 8-bit
        // index can name.
        d.modules.push_back({i % 20, i / 20, 1, 1});
        d.moduleIndices.push_back({0});
    }
    d.fmodules = {{299, 0, 0, 0}, {5, 0, 0, 0x40}};
    d.frames = {{2, 0}};
    d.palettes = {{0xFFFFFFFFu}};
    d.flags = (int32_t)0x80808080u;
    RecordingSprite wide;
    LoadInto(wide, datakit::SpriteResource(d));
    EXPECT_EQ(299, wide.GetFModuleModuleIndex(0, 0));
    EXPECT_EQ(261, wide.GetFModuleModuleIndex(0, 1));  // 5 | 0x40 << 2
    // One changed bit in the flags turns wide indices off. Index 299 is then read as its low byte,
    // 43, which is still a valid module, so the sprite loads.
    d.flags = (int32_t)0x80808081u;
    RecordingSprite narrow;
    LoadInto(narrow, datakit::SpriteResource(d));
    EXPECT_EQ(299 & 0xFF, narrow.GetFModuleModuleIndex(0, 0));
    EXPECT_TRUE(narrow.HasTexture());
}

TEST_F(Sprites, PaletteConversions) {
    // 8888: opaque black becomes blue 10, so it is never the transparent key.
    SpriteDef d = IndexedSprite({{0xFF000000u, 0xFFFF0000u}});
    RecordingSprite a;
    LoadInto(a, datakit::SpriteResource(d));
    ASSERT_NE(nullptr, a.GetPalette(0));
    EXPECT_EQ(0x0001, (unsigned short)a.GetPalette(0)->m_colors[0]);
    // The colours are held as 565: red fills the top five bits, and blue 10 shifted down by three
    // gives the 1 expected above.
    EXPECT_EQ(0xF800, (unsigned short)a.GetPalette(0)->m_colors[1]);
    EXPECT_FALSE(a.GetPalette(0)->m_hasAlpha);

    // 6505: magenta is transparent, which gives palette 0 alpha and a 5551 upload.
    d = IndexedSprite({{0xFFFF00FFu, 0xFF00FF00u}, {0xFFFF00FFu, 0xFF0000FFu}});
    d.paletteFormat = 0x6505;
    // Created after the first sprite has loaded, so that sprite's upload is not counted.
    GLRecorder rec;
    RecordingSprite b;
    LoadInto(b, datakit::SpriteResource(d));
    EXPECT_TRUE(b.GetPalette(0)->m_hasAlpha);
    EXPECT_EQ(0xF81F, (unsigned short)b.GetPalette(0)->m_colors[0]);
    EXPECT_EQ(2, rec.Count("TexImage2D 0 8x2 0x1908 0x8034")) << rec.Dump();  // RGBA 5551, both palettes
    // Cleared so that the count at the end of the test covers only the next two sprites.
    rec.Clear();
    // 4444 alpha and 5515 alpha bits.
    d.paletteFormat = 0x4444;
    d.palettes = {{0x80112233u, 0xFFFFFFFFu}};
    RecordingSprite c;
    LoadInto(c, datakit::SpriteResource(d));
    EXPECT_TRUE(c.GetPalette(0)->m_hasAlpha);
    d.paletteFormat = 0x5515;
    d.palettes = {{0xFF102030u, 0xFFFFFFFFu}};
    RecordingSprite e;
    LoadInto(e, datakit::SpriteResource(d));
    EXPECT_FALSE(e.GetPalette(0)->m_hasAlpha);
    // Only the sprite with opaque 5515 colours can match; the 4444 one has alpha and does not
    // upload as RGB 565.
    EXPECT_EQ(1, rec.Count("TexImage2D 0 8x2 0x1907 0x8363"));  // RGB 565 without alpha
}

TEST_F(Sprites, SilhouettePaletteIsWhiteWhereThePictureIsNotTransparent) {
    // Index 0 is transparent in both palettes, and index 1 is red in one and green in the other.
    // White on screen therefore cannot be either palette's own colour.
    SpriteDef d = IndexedSprite({{0x00FF00FFu, 0xFFFF0000u}, {0x00FF00FFu, 0xFF00FF00u}});
    Sprite s(1);
    LoadInto(s, datakit::SpriteResource(d));
    ASSERT_TRUE(s.HasTexture());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Without blending or depth testing, the pixel read back is what the sprite wrote.
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    OGL2DAlloc();
    OGLResetWrapperData(true);  // as at the start of a frame: no unit counts as active
    OGL2DBeginDraw();
    s.SetCurrentPalette(1);
    s.SetScale(20, 20, 1);  // module 1 (all index 1) blown up from its corner
    s.PaintBegin();
    // The frame-module's offset of 4 puts the left edge at 104, and two texels at scale 20 make a
    // square of 40. The sample at 114,110 lies well inside it.
    s.PaintFModule(0, 1, 100, 100, 0, 0, 0);
    s.PaintEnd();
    OGL2DEndDraw();
    glFinish();
    // Landscape (x, y) is portrait (320 - y, x) in the target.
    GLTest::Rgba p = TargetPixel(320 - 110, 100 + 4 + 10);
    EXPECT_GE(p.r, 240);  // white (palette 0 is red), up to linear filtering
    EXPECT_GE(p.g, 240);
    EXPECT_GE(p.b, 240);
    OGL2DReset();
}

TEST_F(Sprites, TrueColourTexelForms) {
    EXPECT_EQ(15, ASprite::Quantise4(248));
    EXPECT_EQ(15, ASprite::Quantise4(255));
    // These values sit on the edge of the first step: 8 still gives 0 and 9 already gives 1. At
    // the top, 255 must stop at 15, the largest value four bits hold.
    EXPECT_EQ(0, ASprite::Quantise4(8));
    EXPECT_EQ(1, ASprite::Quantise4(9));
    SpriteDef d;
    d.modules = {{0, 0, 3, 2}};
    d.fmodules = {{0, 0, 0, 0}};
    d.frames = {{1, 0}};
    d.pixelFormat = 2;
    d.tcWidth = 3;
    d.tcHeight = 2;
    d.argb = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u, 0x80808080u, 0xFFFFFFFFu, 0x00000000u};
    GLRecorder rec;
    RecordingSprite s;
    LoadInto(s, datakit::SpriteResource(d));
    EXPECT_TRUE(s.HasTexture());
    EXPECT_TRUE(s.GetPalette(0)->m_trueColor);
    // A width of 3 rounds up to a 4 x 2 atlas, uploaded as RGBA 4444.
    EXPECT_TRUE(rec.Has("TexImage2D 0 4x2 0x1908 0x8033")) << rec.Dump();
    // A picture larger than its atlas is refused.
    d.tcWidth = 5;
    // The pixel list grows to 5 x 2 = 10 entries, so the only thing wrong is a picture 5 wide on
    // an atlas 4 wide.
    d.argb.resize(10, 0);
    RecordingSprite big;
    LoadInto(big, datakit::SpriteResource(d));
    EXPECT_FALSE(big.HasTexture());
}

TEST_F(Sprites, MalformedResourcesGetNoTexture) {
    SpriteDef good = IndexedSprite({{0xFF000000u, 0xFFFFFFFFu}});
    // Each case below starts from this resource and spoils one thing, so a refusal can be traced
    // to that one change.
    datakit::Bytes goodBytes = datakit::SpriteResource(good);
    struct Case {
        char const* name;
        datakit::Bytes bytes;
    };
    std::vector<Case> cases;
    // The cuts run from within the first few bytes to a single missing byte at the end.
    for (size_t cut : {size_t(3), size_t(9), size_t(20), goodBytes.size() / 2, goodBytes.size() - 1}) {
        cases.push_back({"truncated", datakit::Bytes(goodBytes.begin(), goodBytes.begin() + (long)cut)});
    }
    SpriteDef d = good;
    d.fmodules[1].index = 2;
    cases.push_back({"frame-module names a missing module", datakit::SpriteResource(d)});
    d = good;
    d.fmodules[1].flags = 0x10;  // names frame 1, which does not exist
    cases.push_back({"frame-module names a missing frame", datakit::SpriteResource(d)});
    d = good;
    d.frames[0].count = 5;
    cases.push_back({"frame runs past the frame-modules", datakit::SpriteResource(d)});
    d = good;
    d.aframes[0].frame = 3;
    cases.push_back({"animation frame names a missing frame", datakit::SpriteResource(d)});
    d = good;
    d.anims[0].length = 4;
    cases.push_back({"animation runs past its frames", datakit::SpriteResource(d)});
    d = good;
    // The palette has two colours, so 2 is the first index out of range.
    d.moduleIndices[0] = {0, 1, 2, 0};
    cases.push_back({"palette index beyond the colours", datakit::SpriteResource(d)});
    d = good;
    d.moduleIndices[0] = {0, 1};
    cases.push_back({"pixel block smaller than the module", datakit::SpriteResource(d)});
    d = good;
    d.palettes.clear();
    cases.push_back({"no palette", datakit::SpriteResource(d)});
    d = good;
    // The module keeps its 2 x 2 size and so its pixel block still fits; only its position is
    // wrong, as reaching x 5002 would take an atlas 8192 wide.
    d.modules[1] = {5000, 0, 2, 2};
    cases.push_back({"module beyond the largest atlas", datakit::SpriteResource(d)});
    d = good;
    d.pixelFormat = 7;
    cases.push_back({"unknown pixel format", datakit::SpriteResource(d)});
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite s(1);
        LoadInto(s, c.bytes);
        EXPECT_FALSE(s.HasTexture());
        // The sprite has no texture at this point, and the frame and animation it is asked to
        // paint may not exist either.
        s.PaintFrame(0, 10, 10, 0, 0, 0);  // must be harmless
        s.PaintAFrame(0, 0, 10, 10, 0, 0, 0);
    }
    Sprite fine(1);
    // The unspoiled bytes must load, or the refusals above would prove nothing.
    LoadInto(fine, goodBytes);
    EXPECT_TRUE(fine.HasTexture());
}

TEST_F(Sprites, MirroredFrameModulesAndAnimationFrames) {
    SpriteDef d;
    d.modules = {{0, 0, 20, 8}};
    d.moduleIndices = {datakit::Bytes(160, 0)};
    // The second frame-module differs only by mirror bit 0; the third has flag 0x10 and so names
    // frame 0 instead of a module.
    d.fmodules = {{0, 10, 5, 0}, {0, 10, 5, 1}, {0, 0, 0, 0x10}};
    d.frames = {{1, 0}, {1, 1}, {1, 2}, {0, 0}};
    d.aframes = {{0, 9, 4, -2, 0}};
    d.anims = {{1, 0}};
    d.palettes = {{0xFFFFFFFFu}};
    RecordingSprite s;
    LoadInto(s, datakit::SpriteResource(d));
    ASSERT_TRUE(s.HasTexture());

    s.PaintFrame(0, 100, 100, 16, 0, 0);
    ASSERT_EQ(1u, s.calls.size());
    // Mirroring in x takes away both the offset and the module width: 100 - 10 - 20 = 70. The y
    // offset is added as usual.
    EXPECT_EQ(70, s.calls[0].x);
    EXPECT_EQ(105, s.calls[0].y);
    EXPECT_EQ(16, s.calls[0].flags);
    s.calls.clear();
    s.PaintFrame(1, 100, 100, 16, 0, 0);  // frame-module bit 0 mirrors back
    EXPECT_EQ(0, s.calls.at(0).flags & 16);
    s.calls.clear();
    s.PaintAFrame(0, 0, 50, 50, 0, 0, 0);
    ASSERT_EQ(1u, s.calls.size());
    // The animation frame's own offset of 4,-2 moves 50,50 to 54,48 before the frame-module's 10,5
    // is added.
    EXPECT_EQ(54 + 10, s.calls[0].x);
    EXPECT_EQ(48 + 5, s.calls[0].y);
    EXPECT_EQ(9, s.GetAFrameTime(0, 0));
    s.calls.clear();
    s.PaintFrame(2, 0, 0, 32, 0, 0);  // a nested frame
    ASSERT_EQ(1u, s.calls.size());
    // Flag 32 mirrors in y and carries through to the nested frame: 0 - 5 - 8 = -13.
    EXPECT_EQ(-5 - 8, s.calls[0].y);
    // This comes to 2 only when every PaintBegin so far has had its PaintEnd, nested frames
    // included.
    EXPECT_EQ(2, s.begins - s.ends + 2);

    GLTrect r;
    s.GetModuleRect(r, 0, 3, 4, 0);
    EXPECT_EQ(23, r.x1);
    EXPECT_EQ(12, r.y1);
    // An empty frame gives a rectangle of no width, at the position asked for plus 480 and 320.
    s.GetFrameRect(r, 3, 10, 20, 0, 0, 0);  // no frame-modules
    EXPECT_EQ(10 + 480, r.x0);
    EXPECT_EQ(r.x0, r.x1);
    EXPECT_EQ(20 + 320, r.y0);
    s.GetFrameRect(r, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(10, r.x0);
    EXPECT_EQ(30, r.x1);
    int before = s.begins;
    // A frame without modules still begins painting once.
    s.PaintFrame(3, 0, 0, 0, 0, 0);
    EXPECT_EQ(before + 1, s.begins);
}

TEST_F(Sprites, SelfNestedFrameStopsAtTheNestingLimit) {
    SpriteDef d;
    d.modules = {{0, 0, 1, 1}};
    d.moduleIndices = {{0}};
    d.fmodules = {{0, 1, 0, 0x10}};  // frame 0 paints frame 0
    d.frames = {{1, 0}};
    d.palettes = {{0xFFFFFFFFu}};
    RecordingSprite s;
    LoadInto(s, datakit::SpriteResource(d));
    s.PaintFrame(0, 0, 0, 0, 0, 0);
    // The outermost frame counts once and each permitted level of nesting once more, after which
    // painting returns instead of recursing without end.
    EXPECT_EQ(ASprite::kMaxNesting + 1, s.begins);
    GLTrect r;
    // There is no result to compare; the test passes this call if measuring the self-nested frame
    // returns at all.
    s.GetFrameRect(r, 0, 0, 0, 0, 0, 0);
}

TEST_F(Sprites, SpriteAtScaleTwoCutsTheBorderAndKeepsTheTexelSize) {
    SpriteDef d;
    d.modules = {{0, 0, 4, 4}, {8, 8, 32, 16}};
    d.moduleIndices = {datakit::Bytes(16, 0), datakit::Bytes(512, 0)};
    d.fmodules = {{0, 0, 0, 0}, {1, 0, 0, 0}};
    d.frames = {{1, 0}, {1, 1}};
    d.palettes = {{0xFFFFFFFFu}};
    Sprite s(1);
    LoadInto(s, datakit::SpriteResource(d));
    ASSERT_TRUE(s.HasTexture());
    // The extents are 8 + 32 = 40 and 8 + 16 = 24, so the atlas is 64 x 32. The texture
    // coordinates below are divided by these sizes.
    ASSERT_EQ(64, s.GetAtlasWidth());
    ASSERT_EQ(32, s.GetAtlasHeight());
    OGL2DAlloc();
    OGL2DReset();
    s.SetScale(2, 2, 1);
    s.PaintFrame(1, 100, 50, 0, 0, 0);
    // The cut leaves 28 of 32 columns and 12 of 16 rows. 28 x 2 = 56 is 32 x 1.75 and 12 x 2 = 24
    // is 16 x 1.5, so a texel still covers two pixels. The adjusted scale stays in the sprite
    // afterwards.
    EXPECT_FLOAT_EQ(1.75f, s.GetScale().x);
    EXPECT_FLOAT_EQ(1.5f, s.GetScale().y);
    ASSERT_EQ(1, OGL2DGetQuadCount());
    // Reads one float of a vertex: fields 0 and 1 are the position, 3 and 4 the texture
    // coordinates. Corners 0 and 2 are opposite each other. The batch is raw bytes, hence memcpy.
    auto f = [](int corner, int field) {
        float v;
        memcpy(&v, OGL2DGetBatchBuffer() + corner * OGL2D_VERTEX_SIZE + field * 4, 4);
        return v;
    };
    EXPECT_FLOAT_EQ(11.0f / 64.0f, f(0, 3));   // u from module x + 3
    EXPECT_FLOAT_EQ(10.0f / 32.0f, f(0, 4));   // v from module y + 2
    EXPECT_FLOAT_EQ(39.0f / 64.0f, f(2, 3));   // to x + 31
    EXPECT_FLOAT_EQ(22.0f / 32.0f, f(2, 4));   // to y + 14
    EXPECT_FLOAT_EQ(100.0f, f(0, 0));
    EXPECT_FLOAT_EQ(100.0f + 32 * 1.75f, f(2, 0));
    EXPECT_FLOAT_EQ(50.0f + 16 * 1.5f, f(2, 1));
    // The colour follows five 4-byte fields, so it starts at byte 20 and its alpha is byte 23.
    unsigned char const* colour = OGL2DGetBatchBuffer() + 20;
    EXPECT_EQ(255, colour[0]);
    EXPECT_EQ(255, colour[3]);
    // A 4 x 4 module is drawn uncut and leaves the scale alone.
    OGL2DReset();
    // Set again because the paint above left 1.75 and 1.5 behind.
    s.SetScale(2, 2, 1);
    s.SetAlpha(0.5f);
    s.PaintFrame(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(2.0f, s.GetScale().x);
    EXPECT_FLOAT_EQ(1.0f / 64.0f, f(0, 3));
    // 0.5 x 255 = 127.5 is cut down, not rounded up.
    EXPECT_EQ(127, OGL2DGetBatchBuffer()[23]);
    EXPECT_EQ(1, OGL2DGetShader());  // opacity other than 1
    s.SetAlpha(1.0f);
    s.SetScale(1, 1, 1);
    EXPECT_FALSE(s.IsScaleOn());
    s.SetScale(1, 1, 2);
    // A z scale alone is enough to count as scaling.
    EXPECT_TRUE(s.IsScaleOn());
    s.SetScale(nullptr);
    OGL2DReset();
    s.PaintFrame(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(35, OGL2DGetShader());  // opaque indexed sprite
    OGL2DReset();
}

// Pictures laid out by the data kit come back whole when painted one to one: every column,
// the first and the last too, and nothing of a neighbour (painting reads a module from one
// texel right of its x). Indexed pictures of several widths on a narrow atlas, so that they
// stand side by side and on two shelves, and a true-colour picture.
TEST_F(Sprites, DataKitPicturesPaintWholeWithoutTheirNeighbours) {
    // Index 0 transparent, then six colours told apart by their channels (pure magenta is the
    // format's transparent colour).
    std::vector<uint32_t> const colours = {0x00FF00FFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu,
                                           0xFFFFFF00u, 0xFF00FFFFu, 0xFFFFFFFFu};
    // The result is 1 to 6, never the transparent 0, and direct neighbours in a row or column
    // always differ, so a shift by one texel shows. Picture 1 at 2,1 gives 1 + 7 % 6 = 2, which is
    // green.
    auto index = [](int picture, int x, int y) { return 1 + (x + 2 * y + 3 * picture) % 6; };
    int const widths[] = {1, 3, 7, 5, 2};
    int const h = 3;
    SpriteDef d;
    // The widths add up to 18, more than the 16 available, which forces a second shelf.
    datakit::SpriteAtlas atlas(16);
    int n = 0;
    for (int w : widths) {
        datakit::Bytes pixels;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) pixels.push_back(static_cast<uint8_t>(index(n, x, y)));
        }
        // Add has to hand out indices in order, because the frame-module below uses n as its
        // module index.
        ASSERT_EQ(n, atlas.Add(w, h, pixels));
        d.fmodules.push_back({n, 0, 0, 0});
        d.frames.push_back({1, n});
        ++n;
    }
    atlas.Place(d);
    d.palettes = {colours};
    // The true-colour picture: 5 x 2, neighbours in different colours.
    std::vector<uint32_t> const argb = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFF00FFFFu,
                                        0xFFFFFFFFu, 0xFF00FFFFu, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    SpriteDef t;
    t.fmodules = {{0, 0, 0, 0}};
    t.frames = {{1, 0}};
    datakit::TrueColourPicture(t, 1, 5, 2, argb);

    Sprite indexed(1), trueColour(1);
    LoadInto(indexed, datakit::SpriteResource(d));
    LoadInto(trueColour, datakit::SpriteResource(t));
    ASSERT_TRUE(indexed.HasTexture());
    ASSERT_TRUE(trueColour.HasTexture());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    OGL2DAlloc();
    OGLResetWrapperData(true);
    OGL2DBeginDraw();
    // Pictures stand 20 apart and the widest is 7, so each has black columns on both sides for the
    // check.
    for (int k = 0; k < n; ++k) indexed.PaintFrame(k, 20 + 20 * k, 100, 0, 0, 0);
    trueColour.PaintFrame(0, 20, 140, 0, 0, 0);
    OGL2DEndDraw();
    glFinish();
    // Landscape (x, y) is portrait (319 - y, x) in the target.
    auto seen = [](int x, int y) {
        GLTest::Rgba p = TargetPixel(319 - y, x);
        // The colours use only full or empty channels, so a threshold brings back the exact colour
        // despite small losses in the texture format.
        return (p.r > 127 ? 0xFF0000u : 0u) | (p.g > 127 ? 0x00FF00u : 0u) | (p.b > 127 ? 0x0000FFu : 0u);
    };
    for (int k = 0; k < n; ++k) {
        for (int y = 0; y < h; ++y) {
            // Runs one column past each side, where the black background must show and not a
            // neighbour's texels.
            for (int x = -1; x <= widths[k]; ++x) {
                uint32_t const want = x < 0 || x == widths[k] ? 0u : colours[index(k, x, y)] & 0xFFFFFFu;
                EXPECT_EQ(want, seen(20 + 20 * k + x, 100 + y)) << "picture " << k << " at " << x << "," << y;
            }
        }
    }
    for (int y = 0; y < 2; ++y) {
        for (int x = -1; x <= 5; ++x) {
            uint32_t const want = x < 0 || x == 5 ? 0u : argb[y * 5 + x] & 0xFFFFFFu;
            EXPECT_EQ(want, seen(20 + x, 140 + y)) << "true colour at " << x << "," << y;
        }
    }
    OGL2DReset();
}
