// The 3D drawing helpers: quads, billboards and debug boxes, on the headless GL context.
#include <GLES/gl.h>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "game/entities/MCActor.h"
#include "game/scene/DrawHelpers.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/GfxWriters.h"

namespace {

// What the helpers hand GL, copied at the call (the arrays live on their stack).
unsigned char s_rgba[16];
// Eight floats are one u, v pair for each of the four corners, in the order the helper submits
// them.
float s_uv[8];
// One angle for each Rotatef that goes through g_gl. Tests clear it before a draw so that its size
// counts that draw's rotations.
std::vector<float> s_rotations;

// Each hook records its argument and then calls the real GL function, so the pixels are still
// drawn. The copies have a fixed size, whatever size and stride say: 16 bytes of colour and 32
// bytes of texture coordinates, so a draw through these hooks must supply four tightly packed
// corners.
void HookPointers() {
    g_gl.ColorPointer = [](GLint s, GLenum t, GLsizei st, void const* p) {
        std::memcpy(s_rgba, p, sizeof(s_rgba));
        glColorPointer(s, t, st, p);
    };
    g_gl.TexCoordPointer = [](GLint s, GLenum t, GLsizei st, void const* p) {
        std::memcpy(s_uv, p, sizeof(s_uv));
        glTexCoordPointer(s, t, st, p);
    };
    g_gl.Rotatef = [](GLfloat a, GLfloat x, GLfloat y, GLfloat z) {
        s_rotations.push_back(a);
        glRotatef(a, x, y, z);
    };
}

class DrawHelpersTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        datakit::Bytes shaders = datakit::ShaderData(datakit::StandardShaders());
        // A failed assertion here skips the test body, but TearDown still runs. The texture name
        // is then still 0, which glDeleteTextures ignores.
        ASSERT_EQ(0, game->m_shaderMgr.LoadShadersFromMemory(shaders.data(), (int)shaders.size()));
        game->m_forcedShader = -1;
        // Earlier tests leave GL's client arrays as they were: put GL and the cache in step.
        OGLInvalidateCache();
        OGLSetVertexClientState(false, true);
        OGLSetColorClientState(false, true);
        OGLSetTexCoordClientState(0, false, true);
        OGLSetColor(1.0f, 1.0f, 1.0f, 1.0f, true);
        HookPointers();
        s_rotations.clear();

        // A white texel, an identity view and a black target.
        glGenTextures(1, &white);
        glBindTexture(GL_TEXTURE_2D, white);
        unsigned char const texel[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        // The default minifying filter expects mipmaps. With only level 0 uploaded the texture
        // would be incomplete and would not be sampled.
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindTexture(GL_TEXTURE_2D, 0);
        // At() relies on this size: its 319 and 479 are the last column and row.
        glViewport(0, 0, 320, 480);
        // With both matrices at identity, the coordinates given to a helper are already normalised
        // device coordinates. Modelview is left current for the transforms of the helpers.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void TearDown() override {
        GLDispatchReset();
        glDeleteTextures(1, &white);
        OGLInvalidateCache();
        // A test may have pointed m_player at an actor on its own stack, which is gone by now, so
        // the pointer is cleared before the game is deleted.
        game->m_player = nullptr;
        delete game;
        MainTest::TearDown();
    }
    // The target pixel at normalised device coordinates (x, y).
    static Rgba At(float x, float y) {
        // y is flipped because row 0 is the top of the target. The casts truncate: (0, 0) reads
        // pixel (159, 239).
        return TargetPixel((int)((x + 1.0f) * 0.5f * 319.0f), (int)((1.0f - y) * 0.5f * 479.0f));
    }
    RecordingMain* game = nullptr;
    GLuint white = 0;
};

class TestActor : public MCActor {
public:
    TestActor() : MCActor(MCActor::KIND_SOLDIER) {}
    void RenderCrossHair(bool) override {}
};

TEST_F(DrawHelpersTest, QuadAlphaBecomesATruncatedByte) {
    struct Case {
        float alpha;
        // 0.5 * 255 is 127.5, so 127 shows truncation where rounding would give 128.
        int expected;
    } const cases[] = {{1.0f, 255}, {0.5f, 127}, {0.0f, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.alpha);
        glClear(GL_COLOR_BUFFER_BIT);
        C3DVector centre(0.0f, 0.0f, 0.0f);
        // Shader 1 blends the white texel by the vertex alpha over black.
        RenderQuadOnXoY(centre, 1.0f, 1.0f, c.alpha, (int)white, 1, true);
        glFinish();
        Rgba p = At(0.0f, 0.0f);
        // White weighted by alpha over black leaves the alpha byte itself in the red channel.
        EXPECT_EQ(c.expected, p.r);
        EXPECT_EQ(c.expected, s_rgba[3]);
        EXPECT_EQ(255, s_rgba[0]);
        EXPECT_EQ(0, At(0.8f, 0.8f).r) << "outside the quad";
    }
}

TEST_F(DrawHelpersTest, BatchedQuadJoinsThe2DBatchUncounted) {
    OGL2DAlloc();
    OGL2DBeginDraw();
    Main::s_glDrawElements = 0;
    game->m_drawnIndices = 0;
    C3DVector centre(100.0f, 100.0f, 0.0f);
    // The final false queues the quad instead of drawing it, so the draw counters below stay at 0.
    RenderQuadOnXoY(centre, 40.0f, 20.0f, 0.5f, 9, 1, false);
    ASSERT_EQ(1, OGL2DGetQuadCount());
    EXPECT_EQ(9, OGL2DGetTexture());
    EXPECT_EQ(1, OGL2DGetShader());
    unsigned char const* corner0 = OGL2DGetBatchBuffer();
    float x, y;
    // A vertex starts with x and y as floats. Corner 0 is the centre less half the size: 100 - 40
    // / 2 = 80 and 100 - 20 / 2 = 90.
    std::memcpy(&x, corner0, 4);
    std::memcpy(&y, corner0 + 4, 4);
    EXPECT_FLOAT_EQ(80.0f, x);
    EXPECT_FLOAT_EQ(90.0f, y);
    // Byte 23 of each vertex holds its alpha, truncated as in the immediate quad.
    for (int corner = 0; corner < 4; ++corner) EXPECT_EQ(127, corner0[corner * OGL2D_VERTEX_SIZE + 23]);
    EXPECT_EQ(0, Main::s_glDrawElements);
    EXPECT_EQ(0, game->m_drawnIndices);
    OGL2DReset();
}

TEST_F(DrawHelpersTest, ImmediateQuadIgnoresAForcedShaderAndTheBillboardHonoursIt) {
    Main::s_glDrawElements = 0;
    game->m_drawnIndices = 0;
    C3DVector centre(0.0f, 0.0f, 0.0f);
    struct Case {
        int forced;
        // The quad keeps the shader it is passed, 1, even with 7 forced. The billboard uses 5
        // unless a shader is forced.
        int quadShader, billboardShader;
    } const cases[] = {{-1, 1, 5}, {7, 1, 7}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.forced);
        game->ForceShader(c.forced);
        RenderQuadOnXoY(centre, 1.0f, 1.0f, (int)white, 1, true);
        EXPECT_EQ(c.quadShader, game->m_shaderMgr.GetShaderIdx());
        EXPECT_EQ(c.forced, game->m_forcedShader) << "forcing restored";
        RenderBillboard(centre, 1.0f, (int)white, -1, 0, 1, 0, 1, 1.0f, 1.0f);
        EXPECT_EQ(c.billboardShader, game->m_shaderMgr.GetShaderIdx());
        EXPECT_EQ(c.forced, game->m_forcedShader);
    }
    // Two cases with two draws each, at six indices a draw: 4 draws and 24 indices.
    EXPECT_EQ(4, Main::s_glDrawElements);
    EXPECT_EQ(24, game->m_drawnIndices);
}

TEST_F(DrawHelpersTest, BillboardTurnsWithThePlayerViewAndUnpacksItsSprite) {
    C3DVector pos(1.0f, 2.0f, 3.0f);
    TestActor actor;
    struct Case {
        MCActor* player;
        // The angle is the player's yaw plus 90, wrapped at 360: 300 + 90 = 390 gives 30. Without
        // a player it is 90, and the 123 set on the unattached actor has no effect.
        float yaw, angle;
    } const cases[] = {{nullptr, 123.0f, 90.0f}, {&actor, 30.0f, 120.0f}, {&actor, 300.0f, 30.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.angle);
        actor.m_cameraYaw = c.yaw;
        game->m_player = c.player;
        s_rotations.clear();
        // The colour is packed with alpha in the top byte, then red, green and blue. The sprite
        // spans 0 to 32 across and 16 to 48 down in a 64 by 64 texture.
        RenderBillboard(pos, 2.0f, (int)white, (int)0x80FF4020u, 0, 32, 16, 48, 64.0f, 64.0f);
        ASSERT_EQ(1u, s_rotations.size());
        EXPECT_FLOAT_EQ(c.angle, s_rotations[0]);
    }
    for (int corner = 0; corner < 4; ++corner) {
        EXPECT_EQ(0xFF, s_rgba[corner * 4 + 0]);
        EXPECT_EQ(0x40, s_rgba[corner * 4 + 1]);
        EXPECT_EQ(0x20, s_rgba[corner * 4 + 2]);
        EXPECT_EQ(0x80, s_rgba[corner * 4 + 3]);
    }
    // Texels divided by 64: u runs from 0 to 0.5 and v from 0.25 to 0.75. The corners start on the
    // right edge and end on the left.
    float const uv[8] = {0.5f, 0.25f, 0.5f, 0.75f, 0.0f, 0.75f, 0.0f, 0.25f};
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(uv[i], s_uv[i]) << i;
}

TEST_F(DrawHelpersTest, RedBoxIsHalfTransparentTurnedByYawAndUncounted) {
    Main::s_glDrawElements = 0;
    game->m_drawnIndices = 0;
    game->ForceShader(7);
    // Long along x; turned by 90 degrees it lies along y.
    C3DVector half(0.9f, 0.1f, 0.5f);
    RenderBox(0.0f, 0.0f, 0.0f, half, 90.0f);
    glFinish();
    // Seen along z, the near and the far face each blend half red over black: 0.75.
    Rgba centre = At(0.0f, 0.0f);
    // One face gives 0.5, the second 0.5 + 0.5 * 0.5 = 0.75, and 0.75 * 255 is about 191.
    EXPECT_NEAR(191, centre.r, 1);
    EXPECT_EQ(0, centre.g);
    EXPECT_EQ(0, centre.b);
    EXPECT_NEAR(191, At(0.0f, 0.6f).r, 1) << "turned onto y";
    EXPECT_EQ(0, At(0.6f, 0.0f).r) << "no longer along x";
    ASSERT_EQ(1u, s_rotations.size());
    EXPECT_FLOAT_EQ(90.0f, s_rotations[0]);
    EXPECT_EQ(24, game->m_shaderMgr.GetShaderIdx()) << "the box ignores forcing";
    EXPECT_EQ(7, game->m_forcedShader);
    // Green is the telling channel: the box is drawn without it, so 1 here means the colour was
    // set back.
    EXPECT_EQ(1.0f, g_currentG) << "colour back to opaque white";
    EXPECT_EQ(1.0f, g_currentA);
    EXPECT_EQ(0, Main::s_glDrawElements);
    EXPECT_EQ(0, game->m_drawnIndices);

    // The cube form at yaw 0 issues no rotation.
    s_rotations.clear();
    // The first box covered the origin, which has to be black again for the last check.
    glClear(GL_COLOR_BUFFER_BIT);
    RenderBox(0.5f, 0.0f, 0.0f, 0.2f, 0.0f);
    glFinish();
    EXPECT_TRUE(s_rotations.empty());
    EXPECT_NEAR(191, At(0.5f, 0.0f).r, 1);
    EXPECT_EQ(0, At(0.0f, 0.0f).r);
}

}
