// The overlay's OpenGL ES drawing context on Mesa: the quarter turn into the portrait
// target, textured quads under the eight transforms, fills, the shadow, scale and 3D
// brackets, matrix stacks and the texture batches.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include <memory>
#include <vector>

#include "engine/GLDispatch.h"
#include "social/gfx/NuveloGraphicsGL.h"
#include "social/gfx/NuveloImage.h"
#include "social/gfx/NuveloStream.h"
#include "tests/support/GLFixture.h"
#include "tests/support/GLRecorder.h"
#include "tools/datakit/formats/NuveloWriters.h"

using nuvelo::CGLImage;
using nuvelo::CNuveloGraphicsGL;

namespace {

// A w x h RGBA texture record from 0xRRGGBBAA values in upload order.
std::unique_ptr<CGLImage> Texture(int w, int h, std::vector<uint32_t> const& rgba) {
    datakit::Bytes data;
    for (uint32_t c : rgba) {
        data.push_back(static_cast<uint8_t>(c >> 24));
        data.push_back(static_cast<uint8_t>(c >> 16));
        data.push_back(static_cast<uint8_t>(c >> 8));
        data.push_back(static_cast<uint8_t>(c));
    }
    datakit::Bytes record = datakit::GtxTexture(0x1908, 0x1401, w, h, data);
    nuvelo::CNuveloMemoryStream stream(record.data(), static_cast<int>(record.size()));
    return std::unique_ptr<CGLImage>(new CGLImage(stream, false));
}

GLint Depth(GLenum which) {
    GLint depth = 0;
    glGetIntegerv(which, &depth);
    return depth;
}

}  // namespace

class NuveloGraphicsGLTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        g.reset(CNuveloGraphicsGL::Create());
        g->ResetClip();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        g->BeginDraw2D(320, 480);
    }
    void TearDown() override {
        g->EndDraw2D();   // every test leaves one pass open: its matrices go
        g.reset();
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glMatrixMode(GL_MODELVIEW);
    }
    // The colour of logical pixel (x, y): device pixel (319 - y, x) of the portrait target.
    Rgba Logical(int x, int y) {
        g->EndDraw2D();
        Rgba p = TargetPixel(319 - y, x);
        g->BeginDraw2D(320, 480);
        return p;
    }
    static bool Is(Rgba p, int r, int gr, int b) {
        return std::abs(p.r - r) <= 8 && std::abs(p.g - gr) <= 8 && std::abs(p.b - b) <= 8;
    }

    std::unique_ptr<CNuveloGraphicsGL> g;
};

TEST_F(NuveloGraphicsGLTest, TheQuarterTurnAndFills) {
    g->SetARGBColor(0xFFFF0000);
    g->FillRect(0, 0, 1, 1);
    g->SetARGBColor(0xFF00FF00);
    g->FillRect(479, 319, 1, 1);
    g->SetARGBColor(0xFF0000FF);
    g->FillRect(-10, 100, 20, 10);
    g->FillRect(470, 200, 20, 10);
    g->FillRect(300, 300, 0, 10);
    g->EndDraw2D();
    EXPECT_TRUE(Is(TargetPixel(319, 0), 255, 0, 0));
    EXPECT_TRUE(Is(TargetPixel(0, 479), 0, 255, 0));
    EXPECT_TRUE(Is(TargetPixel(319 - 100, 9), 0, 0, 255));
    EXPECT_TRUE(Is(TargetPixel(319 - 100, 10), 0, 0, 0));
    EXPECT_TRUE(Is(TargetPixel(319 - 200, 470), 0, 0, 255));
    EXPECT_TRUE(Is(TargetPixel(319 - 200, 479), 0, 0, 255));
    EXPECT_TRUE(Is(TargetPixel(319 - 200, 469), 0, 0, 0));
    g->BeginDraw2D(320, 480);

    g->SetClip(-20, -20, 600, 400);   // not clamped
    EXPECT_EQ(g->GetClipX(), -20);
    EXPECT_EQ(g->GetClipWidth(), 600);
    g->ResetClip();
    EXPECT_EQ(g->GetClipX(), 0);
    EXPECT_EQ(g->GetClipWidth(), 480);
    EXPECT_EQ(g->GetClipHeight(), 320);
}

TEST_F(NuveloGraphicsGLTest, EightTransformsOfAFourColourTexture) {
    const uint32_t A = 0xFF0000FF, B = 0x00FF00FF, C = 0x0000FFFF, D = 0xFFFFFFFF;
    auto texture = Texture(2, 2, {A, B, C, D});   // rows as uploaded: A B / C D
    // Image row 0 lies at t = 1, the second uploaded row. Logical top-left, top-right,
    // bottom-left and bottom-right pixels of the drawn 2 x 2 region per transform.
    const uint32_t expected[8][4] = {
        {C, D, A, B}, {A, B, C, D}, {D, C, B, A}, {B, A, D, C},
        {B, D, A, C}, {D, B, C, A}, {A, C, B, D}, {C, A, D, B},
    };
    for (int t = 0; t < 8; ++t) {
        SCOPED_TRACE(t);
        int x = 20 + 10 * t, y = 40;
        g->DrawRegion(texture.get(), 0, 0, 2, 2, t, x, y, 0);
        Rgba corners[4] = {Logical(x, y), Logical(x + 1, y), Logical(x, y + 1), Logical(x + 1, y + 1)};
        for (int i = 0; i < 4; ++i) {
            uint32_t c = expected[t][i];
            EXPECT_TRUE(Is(corners[i], (c >> 24) & 0xFF, (c >> 16) & 0xFF, (c >> 8) & 0xFF)) << "corner " << i;
        }
    }
    // An image leaves the colour white: the next fill is white.
    g->SetARGBColor(0xFF123456);
    g->DrawImage(texture.get(), 200, 200, 0);
    EXPECT_EQ(g->GetColor(), 0xFFFFFFFFu);
    g->FillRect(300, 10, 2, 2);
    EXPECT_TRUE(Is(Logical(300, 10), 255, 255, 255));
}

TEST_F(NuveloGraphicsGLTest, ShadowScaleAndStacks) {
    std::vector<uint32_t> white(16 * 16, 0xFFFFFFFF);
    auto texture = Texture(16, 16, white);
    g->EnableShadow(true);
    g->DrawRegion(texture.get(), 0, 0, 16, 9, 0, 100, 100, 0);
    g->EnableShadow(false);
    Rgba inShadow = Logical(105, 109);
    EXPECT_NEAR(inShadow.r, 64, 12);   // a quarter of the alpha over black
    EXPECT_NEAR(Logical(105, 112).r, 64, 12);
    EXPECT_EQ(Logical(105, 113).r, 0);
    EXPECT_EQ(Logical(105, 108).r, 255);

    GLint modelview = Depth(GL_MODELVIEW_STACK_DEPTH);
    GLint projection = Depth(GL_PROJECTION_STACK_DEPTH);
    g->BeginScale(2, 2, 240, 160);
    EXPECT_EQ(g->GetClipX(), 120);
    EXPECT_EQ(g->GetClipY(), 80);
    EXPECT_EQ(g->GetClipX() + g->GetClipWidth(), 360);
    EXPECT_EQ(g->GetClipY() + g->GetClipHeight(), 240);
    EXPECT_EQ(Depth(GL_MODELVIEW_STACK_DEPTH), modelview);
    g->EndScale();
    EXPECT_EQ(g->GetClipX(), 0);
    EXPECT_EQ(g->GetClipWidth(), 480);
    g->BeginRotate(90, 240, 160);
    EXPECT_EQ(Depth(GL_MODELVIEW_STACK_DEPTH), modelview + 1);
    g->EndRotate();
    g->BeginDraw3D();
    g->BeginScaleIn3D(2, 2, 240, 160);
    EXPECT_EQ(g->GetClipX(), 120);
    g->EndScaleIn3D();
    EXPECT_EQ(g->GetClipX(), 0);
    g->EndDraw3D();
    EXPECT_EQ(Depth(GL_MODELVIEW_STACK_DEPTH), modelview);
    EXPECT_EQ(Depth(GL_PROJECTION_STACK_DEPTH), projection);
    g->EndDraw2D();
    EXPECT_EQ(Depth(GL_MODELVIEW_STACK_DEPTH), modelview - 1);
    EXPECT_EQ(Depth(GL_PROJECTION_STACK_DEPTH), projection - 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    g->BeginDraw2D(320, 480);
}

// Inside a run, neighbouring quads of one texture and colour go out in one draw; another
// texture or colour, a fill and the run's end send what waits first, so the picture is the
// one the quads give drawn one by one, in their order.
TEST_F(NuveloGraphicsGLTest, ARunDrawsNeighbouringQuadsAtOnceAndPaintsTheSamePicture) {
    auto white = Texture(1, 1, {0xFFFFFFFF});
    auto red = Texture(1, 1, {0xFF0000FF});
    struct Picture {
        Rgba px[3];
        int draws;
    };
    auto paint = [&](bool inRun) {
        g->EndDraw2D();
        glClear(GL_COLOR_BUFFER_BIT);
        g->BeginDraw2D(320, 480);
        GLRecorder recorder;
        {
            nuvelo::DrawRun run(inRun ? g.get() : nullptr);
            g->EnableTextureBlend(true);
            g->SetARGBColor(0x8000FF00);   // half green
            for (int i = 0; i < 4; ++i) g->DrawRegion(white.get(), 0, 0, 1, 1, 0, 10 + i / 2, 10, 0);
            g->DrawRegion(red.get(), 0, 0, 1, 1, 0, 11, 10, 0);     // another texture over them
            g->DrawRegion(white.get(), 0, 0, 1, 1, 0, 11, 10, 0);   // green again over that
            g->SetARGBColor(0xFF0000FF);
            g->FillRect(12, 10, 1, 1);
            g->SetARGBColor(0x8000FF00);
            g->DrawRegion(white.get(), 0, 0, 1, 1, 0, 12, 10, 0);   // over the fill
            g->EnableTextureBlend(false);
        }
        Picture p;
        p.draws = recorder.Count("DrawElements");
        for (int x = 0; x < 3; ++x) p.px[x] = Logical(10 + x, 10);
        return p;
    };
    Picture const one = paint(false), run = paint(true);
    EXPECT_EQ(one.draws, 8);
    EXPECT_EQ(run.draws, 5);
    for (int x = 0; x < 3; ++x) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(Is(run.px[x], one.px[x].r, one.px[x].g, one.px[x].b));
    }
    EXPECT_TRUE(Is(one.px[0], 0, 191, 0));   // two half greens over black
    EXPECT_GT(one.px[2].g, 100);              // the last green over the blue fill
    EXPECT_GT(one.px[2].b, 100);
}

TEST_F(NuveloGraphicsGLTest, BatchesKeepThePaintersOrderAndNeverOverrun) {
    auto red = Texture(1, 1, {0xFF0000FF});
    auto green = Texture(1, 1, {0x00FF00FF});
    g->EndDraw2D();
    g->EnableBatch(true);
    g->BeginDraw2D(320, 480);
    g->DrawRegion(red.get(), 0, 0, 1, 1, 0, 10, 10, 0);
    g->DrawRegion(green.get(), 0, 0, 1, 1, 0, 10, 10, 0);   // over the red
    g->DrawRegion(red.get(), 0, 0, 1, 1, 0, 20, 10, 0);
    g->DrawRegion(green.get(), 0, 0, 1, 1, 0, 20, 10, 0);
    g->DrawRegion(red.get(), 0, 0, 1, 1, 0, 20, 10, 0);     // the last word: red again
    EXPECT_EQ(g->GetBatchCount(), 2);
    EXPECT_EQ(g->GetDepth(), 5u * 256u);
    g->EndDraw2D();
    EXPECT_EQ(g->GetBatchCount(), 0);   // drawn once
    EXPECT_TRUE(Is(TargetPixel(319 - 10, 10), 0, 255, 0));
    EXPECT_TRUE(Is(TargetPixel(319 - 10, 20), 255, 0, 0));

    // Past 32 pairs of texture and colour, and past 512 quads: drawn at once, nothing
    // written beyond the batches.
    g->BeginDraw2D(320, 480);
    for (int i = 0; i < 40; ++i) {
        g->EnableTextureBlend(true);
        g->SetARGBColor(0xFF000000u | static_cast<unsigned>(i));
        g->DrawRegion(red.get(), 0, 0, 1, 1, 0, i, 50, 0);
    }
    EXPECT_EQ(g->GetBatchCount(), CNuveloGraphicsGL::kBatches);
    g->EnableTextureBlend(false);
    for (int i = 0; i < 600; ++i) {
        g->DrawRegion(green.get(), 0, 0, 1, 1, 0, i % 400, 60 + i / 400, 0);
    }
    g->EndDraw2D();
    g->EnableBatch(false);
    EXPECT_TRUE(Is(TargetPixel(319 - 61, 199), 0, 255, 0));   // quad 599
    g->BeginDraw2D(320, 480);
}

TEST(NuveloPerspective, MatrixElements) {
    static GLfloat seen[16];
    g_gl.MultMatrixf = [](GLfloat const* m) {
        for (int i = 0; i < 16; ++i) seen[i] = m[i];
    };
    nuvelo::PerspectiveMatrix(60, 0.6666667f, 0, 1000);
    GLDispatchReset();
    EXPECT_NEAR(seen[5], 1.7320508f, 1e-4);
    EXPECT_NEAR(seen[0], 1.7320508f / 0.6666667f, 1e-3);
    EXPECT_FLOAT_EQ(seen[10], -1.0f);
    EXPECT_FLOAT_EQ(seen[11], -1.0f);
    EXPECT_FLOAT_EQ(seen[14], 0.0f);
}

TEST(NuveloTextureCoordinates, ARegionOfALargerTexture) {
    GLDispatchInstallNull();
    static GLfixed uv[8];
    g_gl.TexCoordPointer = [](GLint, GLenum, GLsizei, void const* p) {
        for (int i = 0; i < 8; ++i) uv[i] = static_cast<GLfixed const*>(p)[i];
    };
    {
        // Made and deleted under the null entry points: its name is no real texture.
        datakit::Bytes record = datakit::GtxTexture(0x1908, 0x1401, 64, 64, datakit::Bytes(64 * 64 * 4, 0));
        nuvelo::CNuveloMemoryStream stream(record.data(), static_cast<int>(record.size()));
        CGLImage image(stream, false);
        std::unique_ptr<CNuveloGraphicsGL> g(CNuveloGraphicsGL::Create());
        g->ResetClip();
        g->DrawRegion(&image, 0, 0, 16, 16, 0, 0, 0, 0);
    }
    GLDispatchReset();
    // Vertices top-left, bottom-left, bottom-right, top-right.
    EXPECT_EQ(uv[0], 0);
    EXPECT_EQ(uv[1], 0x10000);
    EXPECT_EQ(uv[2], 0);
    EXPECT_EQ(uv[3], 0xC000);
    EXPECT_EQ(uv[4], 0x4000);
    EXPECT_EQ(uv[5], 0xC000);
    EXPECT_EQ(uv[6], 0x4000);
    EXPECT_EQ(uv[7], 0x10000);
}
