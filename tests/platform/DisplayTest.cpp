#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/display/DisplayEGL.h"
#include "support/GLFixture.h"

namespace {
class DisplayTest : public GLTest {};

// Colours one pixel of the portrait target, origin top left.
void MarkTargetPixel(int x, int y, float r, float g, float b) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, DisplayEGL::kTargetHeight - 1 - y, 1, 1);
    glColorMask(1, 1, 1, 1);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(DisplayTest, APortraitMarkAppearsWhereTheTurnPutsIt) {
    glColorMask(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Portrait pixel (x, y) shows at window pixel (y, 319 - x).
    struct Case {
        int px, py, wx, wy;
    } const cases[] = {{10, 20, 20, 309}, {0, 0, 0, 319}, {319, 479, 479, 0}, {300, 5, 5, 19}};
    for (Case const& c : cases) {
        MarkTargetPixel(c.px, c.py, 1, 0, 0);
    }
    EXPECT_EQ(TargetPixel(10, 20).r, 255);
    int swaps = DisplayEGL::SwapCount();
    DisplayEGL::Swap();
    EXPECT_EQ(DisplayEGL::SwapCount(), swaps + 1);
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py);
        EXPECT_EQ(PresentedPixel(c.wx, c.wy).r, 255);
        EXPECT_EQ(PresentedPixel(c.wx + (c.wx < 479 ? 1 : -1), c.wy).r, 0);
    }
    // The game's context still draws into the portrait target after a swap.
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    MarkTargetPixel(1, 1, 0, 1, 0);
    EXPECT_EQ(TargetPixel(1, 1).g, 255);
}

TEST_F(DisplayTest, UprightTheTargetIsShownUnturnedBetweenBlackBars) {
    glColorMask(1, 1, 1, 1);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    MarkTargetPixel(0, 0, 1, 0, 0);  // top left of the page
    MarkTargetPixel(1, 0, 1, 0, 0);
    MarkTargetPixel(0, 1, 1, 0, 0);
    MarkTargetPixel(1, 1, 1, 0, 0);
    DisplayEGL::SetUpright(true);
    DisplayEGL::Swap();
    DisplayEGL::SetUpright(false);
    EXPECT_EQ(PresentedPixel(133, 0).r, 255);
    EXPECT_EQ(PresentedPixel(200, 160).b, 255);
    EXPECT_EQ(PresentedPixel(20, 160).b, 0);   // the bars
    EXPECT_EQ(PresentedPixel(470, 160).b, 0);
    // Window points map back through the letterbox; beside it, to the nearest edge.
    DisplayEGL::SetUpright(true);
    struct Case {
        int wx, wy, dx, dy;
    } const cases[] = {{133, 0, 0, 0}, {240, 160, 160, 240}, {346, 319, 319, 478}, {10, 100, 0, 150}, {479, 5, 319, 7}};
    for (Case const& c : cases) {
        int dx = -1, dy = -1;
        DisplayEGL::WindowToDevice(c.wx, c.wy, &dx, &dy);
        EXPECT_EQ(c.dx, dx) << c.wx << "," << c.wy;
        EXPECT_EQ(c.dy, dy) << c.wx << "," << c.wy;
    }
    DisplayEGL::SetUpright(false);
}

// The presentation turns the target on the processor. What it must show is what drawing the
// target's texture turned a quarter, nearest texel, into the window shows: that draw is made
// here into a scratch framebuffer from a target whose every pixel differs from its
// neighbours, and compared pixel for pixel.
struct GLProcs {
    PFNGLGENFRAMEBUFFERSOESPROC gen = reinterpret_cast<PFNGLGENFRAMEBUFFERSOESPROC>(eglGetProcAddress("glGenFramebuffersOES"));
    PFNGLBINDFRAMEBUFFEROESPROC bind = reinterpret_cast<PFNGLBINDFRAMEBUFFEROESPROC>(eglGetProcAddress("glBindFramebufferOES"));
    PFNGLDELETEFRAMEBUFFERSOESPROC del =
        reinterpret_cast<PFNGLDELETEFRAMEBUFFERSOESPROC>(eglGetProcAddress("glDeleteFramebuffersOES"));
    PFNGLFRAMEBUFFERTEXTURE2DOESPROC attach =
        reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>(eglGetProcAddress("glFramebufferTexture2DOES"));
    PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC attachment =
        reinterpret_cast<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC>(
            eglGetProcAddress("glGetFramebufferAttachmentParameterivOES"));
};

// The window as the GL draw of the target shows it, top row first, R G B bytes a pixel.
std::vector<uint8_t> DrawnPresentation(GLProcs const& gl, GLuint targetTexture) {
    int const W = DisplayEGL::kWindowWidth, H = DisplayEGL::kWindowHeight;
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.gen(1, &framebuffer);
    gl.bind(GL_FRAMEBUFFER_OES, framebuffer);
    gl.attach(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, texture, 0);
    // Whatever state earlier cases of the binary left, the draw the presentation made in a
    // context of its own.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, W, H);
    glColorMask(1, 1, 1, 1);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    static const GLfloat kPositions[] = {-1, 1, 1, 1, -1, -1, 1, -1};  // TL, TR, BL, BR
    static const GLfloat kTurned[] = {1, 1, 1, 0, 0, 1, 0, 0};
    for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_ALPHA_TEST, GL_FOG, GL_LIGHTING, GL_STENCIL_TEST}) {
        glDisable(cap);
    }
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glColor4f(1, 1, 1, 1);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, targetTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, kPositions);
    glTexCoordPointer(2, GL_FLOAT, 0, kTurned);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    std::vector<uint8_t> rgba(static_cast<size_t>(W) * H * 4);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    gl.bind(GL_FRAMEBUFFER_OES, DisplayEGL::TargetFramebuffer());
    gl.del(1, &framebuffer);
    glDeleteTextures(1, &texture);
    glViewport(0, 0, DisplayEGL::kTargetWidth, DisplayEGL::kTargetHeight);
    std::vector<uint8_t> rgb(static_cast<size_t>(W) * H * 3);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            for (int c = 0; c < 3; ++c) rgb[(y * W + x) * 3 + c] = rgba[((H - 1 - y) * W + x) * 4 + c];
        }
    }
    return rgb;
}

// The texture the target's framebuffer draws into (call under ASSERT_NO_FATAL_FAILURE).
void FindTargetTexture(GLProcs const& gl, GLuint* texture) {
    ASSERT_NE(gl.attachment, nullptr);
    GLint name = 0;
    gl.attachment(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &name);
    ASSERT_NE(name, 0);
    *texture = static_cast<GLuint>(name);
}

// Fills the whole target, top row first, R G B A bytes a pixel.
void FillTarget(GLuint targetTexture, std::vector<uint8_t> const& rgbaTopFirst) {
    int const TW = DisplayEGL::kTargetWidth, TH = DisplayEGL::kTargetHeight;
    std::vector<uint8_t> bottomFirst(rgbaTopFirst.size());
    for (int y = 0; y < TH; ++y) {
        std::copy_n(&rgbaTopFirst[static_cast<size_t>(y) * TW * 4], TW * 4,
                    &bottomFirst[static_cast<size_t>(TH - 1 - y) * TW * 4]);
    }
    glBindTexture(GL_TEXTURE_2D, targetTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TW, TH, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
}

TEST_F(DisplayTest, ThePresentedPictureIsTheTargetDrawnTurnedTexelForPixel) {
    GLProcs const gl;
    GLuint targetTexture = 0;
    ASSERT_NO_FATAL_FAILURE(FindTargetTexture(gl, &targetTexture));
    int const TW = DisplayEGL::kTargetWidth, TH = DisplayEGL::kTargetHeight;
    std::vector<uint8_t> pattern(static_cast<size_t>(TW) * TH * 4);
    for (int y = 0; y < TH; ++y) {
        for (int x = 0; x < TW; ++x) {
            uint8_t* p = &pattern[(y * TW + x) * 4];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = static_cast<uint8_t>(x * 7 + y * 13 + (x >> 8) * 101 + (y >> 8) * 53);
            p[3] = static_cast<uint8_t>(x + y);  // the window shows no alpha
        }
    }
    glBindTexture(GL_TEXTURE_2D, targetTexture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, TW, TH, GL_RGBA, GL_UNSIGNED_BYTE, pattern.data());
    std::vector<uint8_t> const drawn = DrawnPresentation(gl, targetTexture);
    DisplayEGL::Swap();
    int differing = 0;
    for (int y = 0; y < DisplayEGL::kWindowHeight; ++y) {
        for (int x = 0; x < DisplayEGL::kWindowWidth; ++x) {
            uint8_t p[4] = {0, 0, 0, 0};
            ASSERT_TRUE(DisplayEGL::ReadPresentedPixel(x, y, p));
            uint8_t const* d = &drawn[(y * DisplayEGL::kWindowWidth + x) * 3];
            if ((p[0] != d[0] || p[1] != d[1] || p[2] != d[2]) && differing++ < 5) {
                ADD_FAILURE() << "window pixel " << x << "," << y << ": presented " << int(p[0]) << " " << int(p[1])
                              << " " << int(p[2]) << ", drawn " << int(d[0]) << " " << int(d[1]) << " " << int(d[2]);
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

// Upright pages (the catalogue's) are shown at two thirds. Small text must survive that: every
// one-pixel line of the page, whichever row or column it is on, reaches the window with its
// share of light (a third of a window pixel's area at the least), and a flat page stays its
// colour. A nearest-texel pick drops every third row and column whole.
TEST_F(DisplayTest, UprightEveryOnePixelLineOfThePageReachesTheWindow) {
    GLProcs const gl;
    GLuint targetTexture = 0;
    ASSERT_NO_FATAL_FAILURE(FindTargetTexture(gl, &targetTexture));
    int const TW = DisplayEGL::kTargetWidth, TH = DisplayEGL::kTargetHeight;
    int const left = 133, width = 213, H = DisplayEGL::kWindowHeight;
    auto presentedRed = [](int x, int y) {
        uint8_t p[4] = {0, 0, 0, 0};
        EXPECT_TRUE(DisplayEGL::ReadPresentedPixel(x, y, p));
        return int(p[0]);
    };
    struct Case {
        char const* name;
        bool columns;  // lines down the page, else across it
        int phase;     // lit lines: those whose index is this, modulo three
    } const cases[] = {{"columns 0 mod 3", true, 0}, {"columns 1 mod 3", true, 1}, {"columns 2 mod 3", true, 2},
                       {"rows 0 mod 3", false, 0},   {"rows 1 mod 3", false, 1},   {"rows 2 mod 3", false, 2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> page(static_cast<size_t>(TW) * TH * 4, 0);
        for (int y = 0; y < TH; ++y) {
            for (int x = 0; x < TW; ++x) {
                if ((c.columns ? x : y) % 3 == c.phase) page[(y * TW + x) * 4] = 255;
            }
        }
        FillTarget(targetTexture, page);
        DisplayEGL::SetUpright(true);
        DisplayEGL::Swap();
        DisplayEGL::SetUpright(false);
        // Three page lines make two window lines: in every such pair the lit line shows.
        long sum = 0;
        int dark = 0;
        for (int y = 0; y + 1 < H; y += 2) {
            for (int x = left; x + 1 < left + width; x += 2) {
                int const a = presentedRed(x, y), b = c.columns ? presentedRed(x + 1, y) : presentedRed(x, y + 1);
                if (std::max(a, b) < 85) ++dark;
                sum += a + b;
            }
        }
        EXPECT_EQ(dark, 0);
        // A third of the light, as on the page (within rounding).
        double const mean = static_cast<double>(sum) / ((H / 2) * (width / 2) * 2);
        EXPECT_NEAR(mean, 85.0, 1.0);
        EXPECT_EQ(presentedRed(left - 1, 100), 0);  // the bars
        EXPECT_EQ(presentedRed(left + width, 100), 0);
    }
    std::vector<uint8_t> flat(static_cast<size_t>(TW) * TH * 4);
    for (size_t i = 0; i < flat.size(); i += 4) {
        flat[i] = 12;
        flat[i + 1] = 200;
        flat[i + 2] = 99;
        flat[i + 3] = 255;
    }
    FillTarget(targetTexture, flat);
    DisplayEGL::SetUpright(true);
    DisplayEGL::Swap();
    DisplayEGL::SetUpright(false);
    struct Point {
        int x, y;
    } const points[] = {{left, 0}, {left + width - 1, H - 1}, {240, 161}};
    for (Point const& at : points) {
        uint8_t p[4] = {0, 0, 0, 0};
        ASSERT_TRUE(DisplayEGL::ReadPresentedPixel(at.x, at.y, p));
        EXPECT_EQ(int(p[0]), 12);
        EXPECT_EQ(int(p[1]), 200);
        EXPECT_EQ(int(p[2]), 99);
    }
}
}  // namespace
