// The post-effect manager on Mesa, drawing into the portrait target as the game does: the
// scene goes through target 0 and comes back as it was, bloom adds glow only above the
// threshold, the grey pass, the scrolling overlay's offset, the state and framebuffer the
// game had; and the tools: TGA loading and screenshots, the fake motion blur, Shutdown.
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GLDispatch.h"
#include "engine/OGLWrapper.h"
#include "game/scene/LibEffects.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/TempDir.h"
#include "tools/datakit/formats/TgaWriter.h"

namespace {

using LibEffects::Manager;

struct Box {
    int x, y, w, h;  // portrait target, origin bottom left (GL)
    uint8_t r, g, b;
};

// A scene of flat boxes over a dark ground.
Box const kScene[] = {
    {0, 0, 320, 480, 40, 60, 80},
    {20, 300, 100, 100, 200, 30, 30},
    {160, 40, 120, 160, 30, 180, 90},
    {200, 320, 60, 60, 255, 255, 255},
};

class PostEffectsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_screen);
        ASSERT_NE(0, m_screen);
        GLint type = 0;
        g_gl.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
        ASSERT_EQ(GL_RENDERBUFFER_OES, type);
        g_gl.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &m_screenDepth);
        glViewport(0, 0, 320, 480);
        // The game's frames and cameras of an earlier test in this process leave their
        // projection and view behind; the manager draws into the identity.
        for (GLenum mode : {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW}) {
            glMatrixMode(mode);
            glLoadIdentity();
        }
        // And their fixed-function state.
        for (GLenum cap : {GL_FOG, GL_LIGHTING, GL_ALPHA_TEST, GL_DEPTH_TEST, GL_CULL_FACE, GL_COLOR_MATERIAL})
            glDisable(cap);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_TRUE);
        ResetTextureAndBlendState();
        glGetError();
    }
    void TearDown() override {
        delete m;
        // Leave the fixed-function state as the next test of the binary expects it.
        g_gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(m_screen));
        ResetTextureAndBlendState();
    }
    // Both texture units off and modulating, no blend, no scissor, no colour array, the
    // model-view matrix current, the wrapper's state cache forgotten.
    void ResetTextureAndBlendState() {
        for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0}) {
            glActiveTexture(unit);
            glClientActiveTexture(unit);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            glDisable(GL_TEXTURE_2D);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisableClientState(GL_COLOR_ARRAY);
        glMatrixMode(GL_MODELVIEW);
        glViewport(0, 0, 320, 480);
        OGLInvalidateCache();
        glGetError();
    }

    // The frame as the game draws it: the screen cleared, Begin, the scene (here flat
    // boxes), Render.
    void Frame(Box const* boxes, size_t count) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m->Begin();
        glViewport(0, 0, 320, 480);
        glEnable(GL_SCISSOR_TEST);
        for (size_t i = 0; i < count; ++i) {
            Box const& b = boxes[i];
            glScissor(b.x, b.y, b.w, b.h);
            glClearColor(b.r / 255.0f, b.g / 255.0f, b.b / 255.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        m->Render();
        glFinish();
    }
    void SceneFrame() { Frame(kScene, sizeof(kScene) / sizeof(kScene[0])); }

    // A pixel at GL coordinates (origin bottom left).
    static Rgba At(int x, int y) { return TargetPixel(x, 479 - y); }

    static void ExpectNear(Rgba p, int r, int g, int b, int tolerance) {
        EXPECT_NEAR(r, p.r, tolerance);
        EXPECT_NEAR(g, p.g, tolerance);
        EXPECT_NEAR(b, p.b, tolerance);
    }

    Manager* m = new Manager();
    GLint m_screen = 0;
    GLint m_screenDepth = 0;
};

TEST_F(PostEffectsTest, ConstructionValuesAndAccessors) {
    EXPECT_EQ(0x2B2u, m->m_effects);
    EXPECT_EQ(2, m->m_bloomBlendMode);
    EXPECT_FLOAT_EQ(0.5f, m->GetBloomThreshold().g);
    EXPECT_FLOAT_EQ(1.0f, m->GetColorSceneFactor().b);
    EXPECT_FLOAT_EQ(0.8f, m->GetBloomFactor().r);
    EXPECT_FLOAT_EQ(0.0f, m->m_overlayColour.a);
    m->SetBloomThresholdFactor(0.1f, 0.2f, 0.3f, 0.4f);
    LibEffects::TFloatColor4 a = m->GetBloomThreshold(), b = m->GetBloomThresholdFactor();
    EXPECT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a && b.b == 0.3f);
    m->DisableAll();
    m->EnableBloom();
    EXPECT_EQ(0x002u, m->m_effects);
}

// Scene colour 1 with the bloom off gives the scene back pixel for pixel; with the bloom on,
// a threshold of 1 adds nothing, while 0.5 makes the white box glow onto its surroundings.
TEST_F(PostEffectsTest, SceneComesBackAndBloomGlowsOnlyAboveTheThreshold) {
    struct Case {
        char const* what;
        bool bloom;
        float threshold;
        bool glow;
    } const cases[] = {
        {"no bloom", false, 0.5f, false},
        {"threshold 1", true, 1.0f, false},
        {"threshold 0.5", true, 0.5f, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        m->DisableAll();
        m->EnableBloom();
        m->m_bShowBloom = c.bloom;
        m->SetBloomThresholdFactor(c.threshold, c.threshold, c.threshold, 1.0f);
        SceneFrame();
        for (Box const& b : kScene) {
            Rgba p = At(b.x + b.w / 2, b.y + b.h / 2);
            if (c.glow && b.r == 255) continue;  // saturated either way
            if (c.glow && (b.r == 200 || b.g == 180)) {
                // The coloured boxes get their own bright part back on top.
                EXPECT_GE(p.r + p.g + p.b, b.r + b.g + b.b + 20);
                continue;
            }
            if (!c.glow || &b == &kScene[0]) {
                ExpectNear(p, b.r, b.g, b.b, c.glow ? 255 : 2);
            }
        }
        // Just outside the white box: ground colour, or ground plus glow.
        Rgba edge = At(198, 350);
        if (c.glow) {
            EXPECT_GT(edge.r, 40 + 10);
        } else {
            ExpectNear(edge, 40, 60, 80, 2);
        }
    }
}

TEST_F(PostEffectsTest, RenderGivesBackTheScreensFramebufferDepthAndState) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_CULL_FACE);
    glDisable(GL_FOG);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.0f, 2.0f, 3.0f);
    m->DisableAll();
    m->EnableBloom();
    SceneFrame();

    GLint fb = 0, type = 0, depth = 0, src = 0, dst = 0, mode = 0, texDepth = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &fb);
    g_gl.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
    g_gl.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES, &depth);
    EXPECT_EQ(m_screen, fb);
    EXPECT_EQ(GL_RENDERBUFFER_OES, type);
    EXPECT_EQ(m_screenDepth, depth);
    EXPECT_EQ(GL_FRAMEBUFFER_COMPLETE_OES, g_gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES));

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    EXPECT_EQ(GL_SRC_ALPHA, src);
    EXPECT_EQ(GL_ONE_MINUS_SRC_ALPHA, dst);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(GL_MODELVIEW, mode);
    GLfloat mv[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, mv);
    EXPECT_FLOAT_EQ(2.0f, mv[13]);
    // The texture matrix pushed on unit 0 is popped there, every frame.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &texDepth);
    EXPECT_EQ(1, texDepth);
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &texDepth);
    EXPECT_EQ(1, texDepth);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    // Without scene and bloom the passes end on unit 1; the pop still finds unit 0's matrix.
    m->m_bShowScene = false;
    m->m_bShowBloom = false;
    glActiveTexture(GL_TEXTURE0);
    SceneFrame();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &texDepth);
    EXPECT_EQ(1, texDepth);

    // Drawing straight to the screen works with its depth buffer again.
    glEnable(GL_DEPTH_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    GLfloat depthValue = 0.0f;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthValue);
    EXPECT_FLOAT_EQ(1.0f, depthValue);
    glDisable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// Bit 0x010 turns the picture grey (composed through target 6): pure red becomes
// 0.292 of full in every channel.
TEST_F(PostEffectsTest, LuminanceMakesThePictureGrey) {
    Box const red[] = {{0, 0, 320, 480, 255, 0, 0}};
    m->DisableAll();
    m->EnableBloom();
    m->m_effects |= Manager::EFFECT_LUMINANCE;
    m->m_bShowBloom = false;
    Frame(red, 1);
    EXPECT_TRUE((m->m_effects & Manager::EFFECT_COMPOSE) != 0);
    Rgba p = At(160, 240);
    ExpectNear(p, 74, 74, 74, 4);
}

TEST_F(PostEffectsTest, ScrollingOverlayOffsetRunsUpPastTwoThenRestarts) {
    float const expected[] = {0.3f, 0.6f, 0.9f, 1.2f, 1.5f, 1.8f, 2.1f, 0.0f, 0.3f};
    m->DisableAll();
    m->m_effects = Manager::EFFECT_BLOOM | Manager::EFFECT_SCROLL_OVERLAY;
    for (float e : expected) {
        Frame(kScene, 1);
        EXPECT_NEAR(e, m->m_scrollOverlayOffset, 1e-4f);
    }
}

// Nothing runs before the first Begin; with no effect bits or the master switch off the
// frame goes straight to the screen; Shutdown drops the targets and the next Begin makes
// them again.
TEST_F(PostEffectsTest, SwitchedOffOrBeforeBeginNothingRunsAndShutdownStartsAgain) {
    m->DisableAll();
    m->Render();
    m->DoFakeMotionBlur();
    EXPECT_EQ(nullptr, m->m_targets[0]);

    Box const blue[] = {{0, 0, 320, 480, 0, 0, 255}};
    m->EnableBloom();
    m->m_bEnabled = false;
    Frame(blue, 1);
    EXPECT_EQ(nullptr, m->m_targets[0]);
    ExpectNear(At(10, 10), 0, 0, 255, 0);  // drawn straight on the screen

    m->m_bEnabled = true;
    m->Begin();
    GLint fb = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &fb);
    ASSERT_NE(nullptr, m->m_targets[6]);
    EXPECT_EQ(static_cast<GLint>(m->m_targets[0]->GetFramebufferID()), fb);
    EXPECT_EQ(512u, m->m_targets[0]->GetWidth());
    EXPECT_EQ(128u, m->m_targets[2]->GetHeight());
    EXPECT_EQ(256u, m->m_targets[4]->GetWidth());
    EXPECT_NE(0u, m->m_targets[0]->m_depthRenderbuffer);
    EXPECT_EQ(0u, m->m_targets[1]->m_depthRenderbuffer);
    EXPECT_FLOAT_EQ(0.9375f, m->m_targets[3]->GetScaledVertices()[3].v);
    m->Render();
    m->Shutdown();
    m->m_bShowBloom = false;
    for (auto* t : m->m_targets) EXPECT_EQ(nullptr, t);
    SceneFrame();
    EXPECT_NE(nullptr, m->m_targets[0]);
    ExpectNear(At(30, 310), 200, 30, 30, 2);
}

// The fake motion blur keeps half of the old picture: red, then blue, ends mostly blue with
// an eighth of the red left.
TEST_F(PostEffectsTest, FakeMotionBlurMixesTheNewSceneIntoTheOldPicture) {
    m->DisableAll();
    m->EnableBloom();
    m->Begin();
    // The accumulated picture starts black here.
    m->BeginRenderTargetGroup(m->m_targets[3]);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    m->BeginRenderTargetGroup(nullptr);
    uint8_t const colours[2][3] = {{255, 0, 0}, {0, 0, 255}};
    for (auto const& c : colours) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);  // the screen, cleared as the game's frame does
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m->Begin();
        glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(1, 1, 1, 1);
        m->DoFakeMotionBlur();
    }
    glFinish();
    ExpectNear(At(160, 240), 32, 0, 191, 4);
}

TEST_F(PostEffectsTest, DumpCapturesMatricesViewportAndColour) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glScalef(2.0f, 3.0f, 4.0f);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glViewport(0, 0, 320, 480);
    m->DumpOpenglInfo();
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_FLOAT_EQ(3.0f, m->m_glProjection[5]);
    EXPECT_FLOAT_EQ(480.0f, m->m_glViewport[3]);
    EXPECT_FLOAT_EQ(0.5f, m->m_glColour[1]);
}

// ---- TGA ----

void Pattern(int x, int y, uint8_t rgba[4]) {
    rgba[0] = static_cast<uint8_t>(10 + x);
    rgba[1] = static_cast<uint8_t>(20 + y);
    rgba[2] = 30;
    rgba[3] = 128;
}

class TgaTest : public GLTest {
protected:
    bool Load(datakit::Bytes const& file, LibEffects::TextureImage* image) {
        std::string path = Path("picture.tga");
        EXPECT_TRUE(datakit::WriteFile(path, file));
        return LibEffects::LoadTGA(image, &path[0]);
    }
    std::string Path(char const* name) const { return m_dir.path() + name; }
    TempProgramDir m_dir;
};

TEST_F(TgaTest, UncompressedPicturesBecomeTexturesInTheirFormat) {
    struct Case {
        int bpp;
        GLenum format;
    } const cases[] = {{24, GL_RGB}, {32, GL_RGBA}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.bpp);
        GLRecorder gl;
        LibEffects::TextureImage image;
        ASSERT_TRUE(Load(datakit::TgaPicture(3, 2, c.bpp, Pattern), &image));
        EXPECT_EQ(3u, image.m_width);
        EXPECT_EQ(2u, image.m_height);
        EXPECT_EQ(static_cast<unsigned>(c.bpp), image.m_bpp);
        EXPECT_NE(0u, image.m_textureId);
        char line[64];
        snprintf(line, sizeof(line), "TexImage2D 0 3x2 0x%x 0x%x", c.format, GL_UNSIGNED_BYTE);
        EXPECT_TRUE(gl.Has(line)) << gl.Dump();
        // Red first now; the last pixel is (x 2, row 1).
        size_t last = (3 * 2 - 1) * (c.bpp / 8);
        EXPECT_EQ(10, image.m_pData[0]);
        EXPECT_EQ(30, image.m_pData[2]);
        EXPECT_EQ(12, image.m_pData[last]);
        EXPECT_EQ(21, image.m_pData[last + 1]);
        EXPECT_EQ(30, image.m_pData[last + 2]);
        glDeleteTextures(1, &image.m_textureId);
        delete[] image.m_pData;
    }
}

TEST_F(TgaTest, OtherKindsAndDamagedFilesAreRefused) {
    auto fields = [](int w, int h) {
        datakit::TgaFields f;
        f.width = w;
        f.height = h;
        return f;
    };
    datakit::Bytes const pixels(4 * 4 * 4, 7);
    datakit::TgaFields rle = fields(2, 2), mapped = fields(2, 2), id = fields(2, 2), bits8 = fields(2, 2),
                       bits16 = fields(2, 2), noWidth = fields(0, 2), noHeight = fields(2, 0),
                       tooWide = fields(4097, 1);
    rle.imageType = 10;
    mapped.colourMapType = 1;
    id.idLength = 3;
    bits8.bitsPerPixel = 8;
    bits16.bitsPerPixel = 16;
    datakit::Bytes good = datakit::Tga(fields(4, 4), pixels);
    struct Case {
        char const* what;
        datakit::Bytes file;
    } const cases[] = {
        {"run-length encoded", datakit::Tga(rle, pixels)},
        {"colour map", datakit::Tga(mapped, pixels)},
        {"id field", datakit::Tga(id, pixels)},
        {"8 bit", datakit::Tga(bits8, pixels)},
        {"16 bit", datakit::Tga(bits16, pixels)},
        {"width 0", datakit::Tga(noWidth, pixels)},
        {"height 0", datakit::Tga(noHeight, pixels)},
        {"wider than 4096", datakit::Tga(tooWide, datakit::Bytes(4097 * 4, 1))},
        {"pixels cut short", datakit::Bytes(good.begin(), good.end() - 1)},
        {"header cut short", datakit::Bytes(good.begin(), good.begin() + 15)},
        {"empty", datakit::Bytes()},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        LibEffects::TextureImage image;
        EXPECT_FALSE(Load(c.file, &image));
        EXPECT_EQ(nullptr, image.m_pData);
        EXPECT_EQ(0u, image.m_textureId);
    }
    LibEffects::TextureImage image;
    std::string missing = Path("missing.tga");
    EXPECT_FALSE(LibEffects::LoadTGA(&image, &missing[0]));
}

TEST_F(TgaTest, ScreenshotOfThePortraitViewportLoadsBack) {
    Manager m;
    glViewport(0, 0, 320, 480);
    glClearColor(10 / 255.0f, 20 / 255.0f, 30 / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    std::string path = Path("shot.tga");
    ASSERT_EQ(0, m.TakeScreenShot(path.c_str()));

    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, f);
    std::vector<uint8_t> file(18 + 614400 + 1);
    size_t size = fread(file.data(), 1, file.size(), f);
    fclose(f);
    ASSERT_EQ(18u + 320u * 480u * 4u, size);
    uint8_t const header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 64, 1, 224, 1, 32, 0};
    for (int i = 0; i < 18; ++i) EXPECT_EQ(header[i], file[i]) << "byte " << i;
    uint8_t const bgra[4] = {30, 20, 10, 255};  // alpha is forced opaque
    for (int i = 0; i < 4; ++i) EXPECT_EQ(bgra[i], file[18 + i]);

    LibEffects::TextureImage image;
    ASSERT_TRUE(LibEffects::LoadTGA(&image, &path[0]));
    EXPECT_EQ(320u, image.m_width);
    EXPECT_EQ(480u, image.m_height);
    EXPECT_EQ(10, image.m_pData[0]);
    EXPECT_EQ(30, image.m_pData[2]);
    glDeleteTextures(1, &image.m_textureId);
    delete[] image.m_pData;

    EXPECT_EQ(1, m.TakeScreenShot(Path("no/such/folder/shot.tga").c_str()));
    EXPECT_EQ(1, m.TakeScreenShot("/dev/full"));  // a write that fails is no screenshot
}

}  // namespace
