// The catalogue's 2D renderer, sprites and covers on Mesa: the queue and its draw calls by
// recorder, and the pixels they leave in the portrait target.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <string>

#include "engine/GLDispatch.h"
#include "promo/cVitra.h"
#include "promo/gfx/ASpriteFont.h"
#include "promo/gfx/ASpriteVitra.h"
#include "promo/gfx/Graphics2D.h"
#include "promo/gfx/UIImage.h"
#include "promo/gfx/VitraTexture.h"
#include "promo/util/VitraNew.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/TempDir.h"
#include "tools/datakit/formats/CatalogueArt.h"
#include "tools/datakit/formats/CatalogueWriters.h"
#include "tools/datakit/formats/PngWriter.h"

namespace {
using datakit::Bytes;

// A renderer, a controller and a folder for kit sprites; the target cleared to black.
class CatalogueGLTest : public GLTest {
protected:
    // The base fixture is set up before anything here touches GL. The folder is path() without its
    // last character, and both folder arguments of the controller name it, so sprites written by a
    // test are found by loadSprite.
    void SetUp() override {
        GLTest::SetUp();
        m_folder = m_dir.path().substr(0, m_dir.path().size() - 1);
        m_vitra = new (VITRA_TAG) cVitra(m_folder.c_str(), m_folder.c_str(), 0);
        m_g = new (VITRA_TAG) Graphics2D();
        g_gl.Viewport(0, 0, 320, 480);
        m_g->ClearScreen();
    }
    // The renderer goes before the controller, the reverse of their creation. A sprite made by
    // AtlasSprite isn't covered here; the test that asked for it deletes it.
    void TearDown() override {
        delete m_g;
        delete m_vitra;
    }

    // "atlas": a 32 x 16 texture, module 0 its left half (red left, green right), module 1
    // its right half in white; frame 0 = module 0 at (0, 0).
    ASpriteVitra* AtlasSprite() {
        // Pixels are written as 0xRRGGBBAA, so 0xFF0000FF is opaque red and 0x00FF00FF opaque
        // green. The split at column 8 makes module 0 lopsided, which is what lets a test see
        // mirroring.
        std::vector<uint32_t> px(32 * 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) px[y * 32 + x] = x < 8 ? 0xFF0000FFu : (x < 16 ? 0x00FF00FFu : 0xFFFFFFFFu);
        datakit::BSprite s;
        // A module is x, y, width, height in the picture; a frame module is a module number, an
        // offset and flags; a frame is a count followed by its first frame module.
        s.modules = {{0, 0, 16, 16}, {16, 0, 16, 16}};
        s.fmodules = {{0, 0, 0, 0}};
        s.frames = {{1, 0}};
        EXPECT_TRUE(datakit::WriteCatalogueSprite(m_folder, "atlas", s, datakit::PngRgba(32, 16, px)));
        ASpriteVitra* sprite = new (VITRA_TAG) ASpriteVitra();
        EXPECT_EQ(0, sprite->loadSprite("atlas", m_folder.c_str(), true));
        sprite->setGraphics(m_g);
        return sprite;
    }

    // Allows 12 steps of 255 either way, both ends included, so filtering or rounding doesn't fail
    // a colour: 200 accepts 188 to 212.
    static bool Near(int a, int b) { return a - b <= 12 && b - a <= 12; }

    TempProgramDir m_dir;
    std::string m_folder;
    cVitra* m_vitra = nullptr;
    Graphics2D* m_g = nullptr;
};

// Texture coordinates for quads whose texels don't matter, in tests that look only at the queue or
// at the recorded calls.
fixed s_uv[4];
}

TEST_F(CatalogueGLTest, QueueHoldsAtMost3999Quads) {
    // The 4000th quad is dropped rather than drawn early or written past the end. The flush then
    // makes one six-index draw call per quad and leaves the queue empty for the next frame.
    for (int i = 0; i < 4000; ++i) m_g->paintModule(0, 0, 0, 1, 1, 0, s_uv, 0, false, 1.0f, 0, false, nullptr);
    EXPECT_EQ(3999u, m_g->quadCount());
    GLRecorder rec;
    m_g->Flush();
    EXPECT_EQ(3999, rec.Count("DrawElements 6"));
    EXPECT_EQ(0u, m_g->quadCount());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(CatalogueGLTest, FlushBindsOnChangeAndKeepsEveryAlpha) {
    GLuint names[2];
    glGenTextures(2, names);
    struct Quad {
        GLuint texture;
        bool hasAlpha;
        float alpha;
        int colour;
    } const quads[] = {{0, false, 1, 0xFFFFFF}, {names[0], true, 0.25f, 0xFF0000}, {names[0], true, 0.5f, 0x00FF00},
                       {names[1], false, 0.75f, 0x0000FF}};
    // The alpha counts only when hasAlpha is set: the last quad passes 0.75 without it and is
    // expected as 1.000, while the two middle quads share a texture yet keep 0.25 and 0.5 each.
    for (Quad const& q : quads) m_g->paintModule(0, 0, 0, 4, 4, q.texture, s_uv, 0, q.hasAlpha, q.alpha, q.colour, false, nullptr);
    GLRecorder rec;
    m_g->Flush();
    // The first quad's texture 0 binds nothing; each later change binds once.
    std::vector<std::string> binds, colours;
    for (std::string const& c : rec.Calls()) {
        if (c.rfind("BindTexture", 0) == 0) binds.push_back(c);
        // Opaque white is left out of the list, and with it the first quad's own colour, so three
        // colours are expected from four quads.
        if (c.rfind("Color4f", 0) == 0 && c != "Color4f 1.000 1.000 1.000 1.000") colours.push_back(c);
    }
    EXPECT_EQ((std::vector<std::string>{"BindTexture " + std::to_string(names[0]), "BindTexture " + std::to_string(names[1])}), binds);
    EXPECT_EQ((std::vector<std::string>{"Color4f 1.000 0.000 0.000 0.250", "Color4f 0.000 1.000 0.000 0.500",
                                        "Color4f 0.000 0.000 1.000 1.000"}),
              colours);
    // While the connection-error popup is shown and drawn, colours are halved.
    m_vitra->m_popupShown = m_vitra->m_popupDrawn = true;
    // The recorder still holds the calls of the first flush; clearing it makes sure the halved
    // colour comes from the quad queued next.
    rec.Clear();
    m_g->paintModule(0, 0, 0, 4, 4, names[0], s_uv, 0, false, 1, 0xFFFFFF, false, nullptr);
    m_g->Flush();
    EXPECT_TRUE(rec.Has("Color4f 0.500 0.500 0.500 1.000")) << rec.Dump();
    glDeleteTextures(2, names);
}

TEST_F(CatalogueGLTest, ModulesLandOnTheirPixelsMirrorAndDim) {
    ASpriteVitra* sprite = AtlasSprite();
    sprite->PaintModule(0, 10, 20, 0, 16, 16, 0);
    sprite->PaintModule(0, 100, 20, 0, 16, 16, 1);  // mirrored: green left, red right
    // PaintModule only queues, so the pixels can be read back only after this flush.
    m_g->Flush();
    Rgba const inside = TargetPixel(12, 22);
    Rgba const before = TargetPixel(9, 19);
    EXPECT_TRUE(Near(255, inside.r) && Near(0, inside.g)) << int(inside.r) << "," << int(inside.g);
    EXPECT_EQ(0, before.r + before.g + before.b);
    EXPECT_EQ(0, TargetPixel(27, 22).g + TargetPixel(27, 22).r);  // ends before x + 16
    // A mirrored module is drawn from x + w with its columns reversed.
    Rgba const mirroredLeft = TargetPixel(118, 24), mirroredRight = TargetPixel(129, 24);
    // With x 100 and width 16 the mirrored module covers columns 116 to 131: green in 116 to 123,
    // red in 124 to 131. Columns 118 and 129 lie well inside each half.
    EXPECT_TRUE(Near(255, mirroredLeft.g) && Near(0, mirroredLeft.r));
    EXPECT_TRUE(Near(255, mirroredRight.r) && Near(0, mirroredRight.g));
    // The popup halves white.
    m_vitra->m_popupShown = m_vitra->m_popupDrawn = true;
    // Module 1 is white, so halving shows as 128 in all three channels. The flags are set before
    // both the painting and the flush.
    sprite->PaintModule(1, 200, 200, 0, 16, 16, 0);
    m_g->Flush();
    Rgba const dim = TargetPixel(207, 207);
    EXPECT_TRUE(Near(128, dim.r) && Near(128, dim.g) && Near(128, dim.b)) << int(dim.r);
    delete sprite;
}

TEST_F(CatalogueGLTest, EmptyFlushesLeaveTheStacksAndNoError) {
    GLint modelview = 0, projection = 0, modelviewAfter = 0, projectionAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelview);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projection);
    // A matrix pushed and not popped would add one level per flush. A hundred rounds make even a
    // single leak show in the depths compared below, or as a stack error in glGetError.
    for (int i = 0; i < 100; ++i) m_g->Flush();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewAfter);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionAfter);
    EXPECT_EQ(modelview, modelviewAfter);
    EXPECT_EQ(projection, projectionAfter);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(CatalogueGLTest, CoverShowsItsPictureAReflectionAndItsHitBox) {
    // The record backs the FILE opened over it, so it has to outlive the load; the picture is a
    // flat green of 200, which the pixel checks below rely on.
    Bytes rec = datakit::PictureRecord(datakit::PngRgb(169, 255, std::vector<uint32_t>(169 * 255, 0x00C800)));
    FILE* f = fmemopen(rec.data(), rec.size(), "rb");
    VitraTexture* cover = loadTexture(f, nullptr, 0, 0);
    fclose(f);
    ASSERT_NE(nullptr, cover->image);
    // A frustum in which one unit at the cover's depth is one pixel.
    glViewport(0, 0, 320, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // At the near distance 10 the half-width is 160 / 51, so at 51 times that distance, 510, it is
    // 160 units: 320 units across 320 pixels. The height works out likewise to 480.
    glFrustumf(-160.0f / 51.0f, 160.0f / 51.0f, -240.0f / 51.0f, 240.0f / 51.0f, 10.0f, 2000.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    cover->paint(0, 0, 0, 1, 0, 1, 1, true);
    // Row 106 is 134 rows from the centre, just past half the picture's 255 rows (127.5), so it
    // samples the reflection and not the cover. Column 40 is 120 from the centre, beyond half of
    // 169.
    Rgba const centre = TargetPixel(160, 240), mirror = TargetPixel(160, 106), outside = TargetPixel(40, 240);
    EXPECT_TRUE(Near(200, centre.g) && centre.r == 0) << int(centre.g);
    EXPECT_GT(mirror.g, 40);
    EXPECT_LT(mirror.g, 150);  // darker than the cover
    EXPECT_EQ(0, outside.g);
    EXPECT_TRUE(cover->pointInRect(160, 240));
    EXPECT_FALSE(cover->pointInRect(40, 240));
    EXPECT_FALSE(cover->pointInRect(160, 470));
    glMatrixMode(GL_PROJECTION);
    // The projection goes back to identity and the matrix mode to modelview, so the frustum
    // doesn't leak into later drawing.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    delete cover;
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}

TEST_F(CatalogueGLTest, AGlyphInksItsCell) {
    Bytes png;
    datakit::BSprite s = datakit::CatalogueFont(
        datakit::RasteriseGlyphs(datakit::SampleLatinFontFile(), 16, datakit::CatalogueLatinGlyphCodes()), 16, png);
    ASSERT_TRUE(datakit::WriteCatalogueSprite(m_folder, "font", s, png));
    ASpriteFont font;
    ASSERT_EQ(0, font.loadSprite("font", m_folder.c_str(), true));
    font.setGraphics(m_g);
    wchar_t const text[] = {'H', 0};
    font.DrawString(text, fixed(50), fixed(60), fixed(0), 0, 0, 0, 0, fixed(1), fixed(1));
    m_g->Flush();
    // The glyph's number is used directly as a module index, which holds because this font has one
    // module per glyph in the same order. Element 2 of a module is its width.
    int const width = s.modules[static_cast<size_t>(font.GetCharacterFModule('H'))][2];
    int inked = 0, outside = 0;
    // The scan reaches 4 pixels beyond the cell on every side, so a glyph that is shifted or
    // bleeds over its edge is counted as outside.
    for (int y = 56; y < 80; ++y)
        for (int x = 46; x < 54 + width; ++x) {
            bool const cell = x >= 50 && x < 50 + width && y >= 60 && y < 76;
            (cell ? inked : outside) += TargetPixel(x, y).r > 128;
        }
    EXPECT_GT(inked, 10);
    EXPECT_EQ(0, outside);
}

TEST_F(CatalogueGLTest, ClearScreenAndTheImmediatePrimitives) {
    GLRecorder rec;
    m_g->ClearScreen();
    // Alpha is writable only during the clear, which sets it to 1; afterwards the mask keeps
    // drawing from changing it. 0x4100 is the colour and depth buffer bits together.
    EXPECT_EQ((std::vector<std::string>{"ColorMask 1 1 1 1", "ClearColor 0.000 0.000 0.000 1.000", "Clear 0x4100",
                                        "ColorMask 1 1 1 0"}),
              rec.Calls());
    // Drawn at once in the current colour under the renderer's projection; texturing comes
    // back on when it was on.
    glEnable(GL_TEXTURE_2D);
    m_g->BeginRendering();
    m_g->setColor(0xFF0000FFu);
    m_g->FillRect(5, 5, 10, 10);
    // The corners are given bottom right first; (50, 25) is the middle of the rectangle between
    // them and must still be filled.
    m_g->FillRectPointToPoint(60, 30, 40, 20);
    m_g->setColor(0x00FF00FFu);
    m_g->DrawRect(100, 100, 20, 20);
    // The circle takes its colour as an argument: its centre is expected blue although the current
    // colour is green, which also shows it is filled.
    m_g->DrawCircle(10, 40, 200, 200, 0x0000FFFFu);
    m_g->EndRendering();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glDisableClientState(GL_VERTEX_ARRAY);
    EXPECT_EQ(255, TargetPixel(8, 8).r);
    EXPECT_EQ(0, TargetPixel(16, 16).r);
    EXPECT_EQ(255, TargetPixel(50, 25).r);
    EXPECT_EQ(0, TargetPixel(110, 110).g);  // an outline: the inside stays clear
    EXPECT_EQ(255, TargetPixel(200, 200).b);
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
}
