#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/GLDispatch.h"
#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "engine/GameLink.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "game/scene/CameraController.h"
#include "platform/display/DisplayEGL.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"

namespace {
std::vector<int> s_shaders;
void RecordShader(int n) { s_shaders.push_back(n); }

class Quads : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        OGLInvalidateCache();
        g_gameLink = GameLink{};
        g_gameLink.setShader = RecordShader;
        s_shaders.clear();
        OGL2DAlloc();
        OGL2DBeginDraw();
        rec.Clear();
    }
    void TearDown() override {
        OGL2DReset();
        g_gameLink = GameLink{};
    }
    void AddQuad(float x = 0, float y = 0, float w = 10, float h = 10, float* uvOut = nullptr,
                 int flags = 0) {
        float xyz[12] = {x, y, 0, x + w, y, 0, x + w, y + h, 0, x, y + h, 0};
        float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        unsigned char rgba[16];
        memset(rgba, 255, sizeof(rgba));
        OGL2DAddModule(xyz, uv, rgba, flags);
        if (uvOut != nullptr) memcpy(uvOut, uv, sizeof(uv));
    }
    GLRecorder rec;
};

float VertexFloat(int quad, int corner, int field) {
    float f;
    memcpy(&f, OGL2DGetBatchBuffer() + (quad * 4 + corner) * OGL2D_VERTEX_SIZE + field * 4, 4);
    return f;
}
}

TEST_F(Quads, TheQuadAfterAFullBatchFlushesTwoHundredFirst) {
    OGL2DBindTexture(3, 64, 64);
    for (int i = 0; i < 200; ++i) AddQuad();
    EXPECT_EQ(0, rec.Count("DrawElements"));
    AddQuad();
    ASSERT_EQ(1, rec.Count("DrawElements"));
    EXPECT_TRUE(rec.Has("DrawElements 1200"));
    EXPECT_EQ(1, OGL2DGetQuadCount());
    EXPECT_EQ(std::vector<int>{1}, s_shaders);  // shader 1 after a reset
    OGL2DEndDraw();
    EXPECT_TRUE(rec.Has("DrawElements 6"));
}

TEST_F(Quads, SameTextureOrShaderDoesNotFlushAndEmptyFlushIsSilent) {
    OGL2DFlush();
    EXPECT_TRUE(rec.Calls().empty());
    EXPECT_TRUE(s_shaders.empty());
    OGL2DBindTexture(3, 64, 64);
    AddQuad();
    OGL2DBindTexture(3, 64, 64);
    OGL2DSetShader(1);
    EXPECT_EQ(0, rec.Count("DrawElements"));
    OGL2DSetShader(16);
    EXPECT_EQ(1, rec.Count("DrawElements"));
    AddQuad();
    OGL2DBindTexture(4, 64, 64);
    EXPECT_EQ(2, rec.Count("DrawElements"));
    EXPECT_EQ((std::vector<int>{1, 16}), s_shaders);
    // A reset drops batched quads without drawing them.
    AddQuad();
    OGL2DReset();
    OGL2DFlush();
    EXPECT_EQ(2, rec.Count("DrawElements"));
}

TEST_F(Quads, ClipRuleAndTextureCoordinateCorrection) {
    int x, y, w, h;
    OGL2DBindTexture(3, 64, 32);
    OGL2DSetClip(0, 0, 480, 320);
    AddQuad(-10, 0, 20, 10);
    EXPECT_EQ(-10.0f, VertexFloat(0, 0, 0));  // clipping off for the full screen
    OGL2DSetClip(0, 0, 500, 400);             // any other rectangle turns it on
    OGL2DGetClip(x, y, w, h);
    EXPECT_EQ(500, w);

    OGL2DSetClip(100, 0, 200, 320);
    float uv[8];
    AddQuad(90, 0, 40, 10, uv);
    EXPECT_EQ(100.0f, VertexFloat(1, 0, 0));
    EXPECT_FLOAT_EQ(10.0f / 64.0f, uv[0]);
    EXPECT_FLOAT_EQ(1.0f, uv[2]);  // the right corner stays inside
    EXPECT_FLOAT_EQ(10.0f / 64.0f, VertexFloat(1, 0, 3));
    AddQuad(90, 0, 40, 10, uv, OGL2D_FLIP_X);
    EXPECT_FLOAT_EQ(-10.0f / 64.0f, uv[0]);
    // Vertical clip with the vertical flip.
    OGL2DSetClip(0, 5, 480, 300);
    AddQuad(0, 0, 10, 10, uv, OGL2D_FLIP_Y);
    EXPECT_FLOAT_EQ(-5.0f / 32.0f, uv[1]);
}

TEST_F(Quads, ColourBytesAndTransformOrder) {
    OGL2DSetColor(0xFF8000, 0.5f);
    OGL2DFillRect(0, 0, 5, 5);
    unsigned char const* c = OGL2DGetBatchBuffer() + 20;
    EXPECT_EQ(255, c[0]);
    EXPECT_EQ(128, c[1]);
    EXPECT_EQ(0, c[2]);
    EXPECT_EQ(127, c[3]);
    // translate, then scale: the scale acts first on the corners.
    OGL2DSetTranslate(100, 50, 0);
    OGL2DSetScale(2, 3, 1);
    AddQuad(1, 1, 1, 1);
    EXPECT_FLOAT_EQ(102.0f, VertexFloat(1, 0, 0));
    EXPECT_FLOAT_EQ(53.0f, VertexFloat(1, 0, 1));
    OGL2DClearMatrix();
}

TEST_F(Quads, FilledRectangleLandsAtItsLandscapePlace) {
    g_gameLink.setShader = nullptr;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    OGL2DBeginDraw();
    DrawFillRect(0xFF0000, 1.0f, 400, 20, 40, 30);  // landscape x 400..440, y 20..50
    OGL2DEndDraw();
    glFinish();
    // Orientation 4: landscape (x, y) is portrait (320 - y, x) in the target.
    GLTest::Rgba inside = TargetPixel(320 - 35, 420);
    EXPECT_EQ(255, inside.r);
    EXPECT_EQ(0, inside.g);
    GLTest::Rgba outside = TargetPixel(320 - 35, 380);
    EXPECT_EQ(0, outside.r);
}

// A rotation about one axis lands every corner exactly where the general three-axis turn
// (translated as the particles are) puts it, and so do mixed turns and two turns in a row (a
// particle's facing, then its spin).
TEST_F(Quads, ARotationAboutOneAxisPlacesCornersAsTheGeneralTurn) {
    struct Turn {
        float x, y, z;
        float x2, y2, z2;  // a second turn after the first
    } const turns[] = {{0, 0, 37.5f, 0, 0, 0},   {0, -121, 0, 0, 0, 0}, {15, 0, 0, 0, 0, 0},
                       {0, 0, 0, 0, 0, 0},       {0, 0, -90, 0, 0, 0},  {30, 45, 0, 0, 0, 0},
                       {10, 20, 30, 0, 0, 0},    {0, 0, 213.7f, 0, -47.25f, 0}, {0, 0, -33, 71, 0, 0},
                       {0, 0, 0, 0, 0, 12},      {0, 88, 0, 0, 0, -5},  {20, 0, 0, 0, 19, 7}};
    OGL2DBindTexture(3, 64, 64);
    int quad = 0;
    for (Turn const& t : turns) {
        SCOPED_TRACE(testing::Message() << t.x << " " << t.y << " " << t.z << " / " << t.x2 << " " << t.y2 << " "
                                        << t.z2);
        OGL2DClearMatrix();
        OGL2DSetTranslate(100.0f, 50.0f, -3.0f);
        OGL2DSetRotation(t.x, t.y, t.z);
        bool const second = t.x2 != 0 || t.y2 != 0 || t.z2 != 0;
        if (second) OGL2DSetRotation(t.x2, t.y2, t.z2);
        AddQuad(-5, -7, 12, 9);
        OGL2DClearMatrix();

        C3DMatrix44 expected, turn;
        expected.SetIdentity();
        C3DMatrix44 move;
        move.SetTranslate(100.0f, 50.0f, -3.0f);
        expected.PreMul(move);
        turn.SetRotate(t.x, t.y, t.z);
        expected.PreMul(turn);
        if (second) {
            turn.SetRotate(t.x2, t.y2, t.z2);
            expected.PreMul(turn);
        }
        float const corners[4][2] = {{-5, -7}, {7, -7}, {7, 2}, {-5, 2}};
        for (int c = 0; c < 4; ++c) {
            C3DVector v(corners[c][0], corners[c][1], 0.0f);
            expected.Mul(v, v);
            EXPECT_EQ(v.x, VertexFloat(quad, c, 0)) << "corner " << c;
            EXPECT_EQ(v.y, VertexFloat(quad, c, 1)) << "corner " << c;
            EXPECT_EQ(v.z, VertexFloat(quad, c, 2)) << "corner " << c;
        }
        ++quad;
    }
}

namespace {

// The one-angle turns a particle sets place its corners as OGL2DSetRotation does, to the bit
// (a zero angle, either sign, is the general form's turn about x); an unclipped textured
// quad's placed corners also go back to its array.
TEST_F(Quads, OneAngleTurnsAreTheGeneralFormToTheBit) {
    float const angles[] = {0.0f, -0.0f, 37.5f, -121.0f, 90.0f, 360.0f, 1234.5f};
    OGL2DBindTexture(3, 64, 64);
    int const vertexBytes = OGL2D_VERTEX_SIZE;
    for (float z : angles) {
        for (float y : angles) {
            SCOPED_TRACE(testing::Message() << "z " << z << " y " << y);
            float placed[2][12];
            for (int form = 0; form < 2; ++form) {
                OGL2DClearMatrix();
                OGL2DSetTranslate(100.0f, 50.0f, -3.0f);
                if (form == 0) {
                    OGL2DSetRotation(0.0f, 0.0f, z);
                    OGL2DSetRotation(0.0f, y, 0.0f);
                } else {
                    OGL2DSetRotationZ(z);
                    OGL2DSetRotationY(y);
                }
                float xyz[12] = {-5, 0, -7, -5, 0, 2, 7, 0, 2, 7, 0, -7};
                float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
                unsigned char rgba[16];
                memset(rgba, 200, sizeof(rgba));
                OGL2DAddModule(xyz, uv, rgba, 0);
                memcpy(placed[form], xyz, sizeof(xyz));
                OGL2DClearMatrix();
            }
            int const last = OGL2DGetQuadCount() - 1;
            unsigned char const* batch = OGL2DGetBatchBuffer();
            EXPECT_EQ(0, memcmp(batch + (last - 1) * 4 * vertexBytes, batch + last * 4 * vertexBytes, 4 * vertexBytes));
            EXPECT_EQ(0, memcmp(placed[0], placed[1], sizeof(placed[0])));
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(0, memcmp(batch + (last * 4 + c) * vertexBytes, placed[1] + c * 3, 12)) << "corner " << c;
            }
        }
    }
}

}  // namespace

namespace {
// A real texture of size x size with every texel different from its neighbours, filtered
// linearly as the sprites' textures are.
GLuint PatternTexture(int size) {
    std::vector<unsigned char> texels(static_cast<size_t>(size) * size * 4);
    for (int i = 0; i < size * size; ++i) {
        texels[i * 4] = static_cast<unsigned char>(i * 37);
        texels[i * 4 + 1] = static_cast<unsigned char>(i * 11 + 5);
        texels[i * 4 + 2] = static_cast<unsigned char>(i / size * 29 + i);
        texels[i * 4 + 3] = static_cast<unsigned char>(i % 3 == 0 ? 255 : i * 53);
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return name;
}

// A quad of w x h pixels at (x, y) showing the texels from (u, v) of a size x size texture.
void AddTexelQuad(float x, float y, float w, float h, float u, float v, float size) {
    float xyz[12] = {x, y, 0, x + w, y, 0, x + w, y + h, 0, x, y + h, 0};
    float uv[8] = {u / size, v / size, (u + w) / size, v / size, (u + w) / size, (v + h) / size, u / size, (v + h) / size};
    unsigned char rgba[16];
    memset(rgba, 255, sizeof(rgba));
    OGL2DAddModule(xyz, uv, rgba, 0);
}

std::vector<unsigned char> ReadTarget() {
    std::vector<unsigned char> pixels(static_cast<size_t>(DisplayEGL::kTargetWidth) * DisplayEGL::kTargetHeight * 4);
    glReadPixels(0, 0, DisplayEGL::kTargetWidth, DisplayEGL::kTargetHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A cleared target and a blended batch begun on the 64 x 64 texture.
void BeginBlendedBatch(GLuint texture) {
    glColorMask(1, 1, 1, 1);
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    g_gl.Enable(GL_BLEND);
    g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    EnableTexture2D(true);
    OGL2DBindTexture(texture, 64, 64);
}

std::vector<unsigned char> DrawnTarget(GLuint texture, bool withScaledQuad) {
    BeginBlendedBatch(texture);
    AddTexelQuad(3, 5, 17, 9, 7, 11, 64);
    AddTexelQuad(100, 40, 64, 64, 0, 0, 64);
    AddTexelQuad(200, 150, 5, 40, 50, 2, 64);
    AddTexelQuad(401, 287, 33, 21, 30, 43, 64);
    if (withScaledQuad) AddTexelQuad(600, 600, 20, 20, 0, 0, 32);  // off the screen, two pixels a texel
    OGL2DFlush();
    g_gl.Disable(GL_BLEND);
    DisableTexture2D(true);
    return ReadTarget();
}

// The pixels of one batch of `quads` on the 64 x 64 texture, drawn as the layer chooses or
// held linear by a quad two pixels a texel off the screen.
std::vector<unsigned char> DrawnBatch(GLuint texture, void (*quads)(), bool heldLinear) {
    BeginBlendedBatch(texture);
    quads();
    OGL2DClearMatrix();
    OGL2DResetClip();
    if (heldLinear) AddTexelQuad(600, 600, 20, 20, 0, 0, 32);
    OGL2DFlush();
    g_gl.Disable(GL_BLEND);
    DisableTexture2D(true);
    return ReadTarget();
}
}

// A batch whose quads lay texels one for one on whole pixels is drawn with the nearest texel
// (the texture's own filters put back after); one scaled quad keeps the batch linear. Both
// draw the same picture.
TEST_F(Quads, TexelForPixelBatchesSampleTheNearestTexelAndLookTheSame) {
    GLuint const texture = PatternTexture(64);
    rec.Clear();
    std::vector<unsigned char> const nearest = DrawnTarget(texture, false);
    // Both filters to nearest for the draw, and back to linear.
    EXPECT_EQ(1, rec.Count("TexParameterx 0x2801 0x2600"));
    EXPECT_EQ(1, rec.Count("TexParameterx 0x2800 0x2600"));
    EXPECT_EQ(1, rec.Count("TexParameterx 0x2801 0x2601"));
    EXPECT_EQ(1, rec.Count("TexParameterx 0x2800 0x2601"));
    rec.Clear();
    std::vector<unsigned char> const linear = DrawnTarget(texture, true);
    EXPECT_EQ(0, rec.Count("TexParameterx"));
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(GL_LINEAR, filter);
    int differing = 0;
    for (size_t i = 0; i < nearest.size(); i += 4) {
        if (memcmp(&nearest[i], &linear[i], 3) != 0) ++differing;
    }
    EXPECT_EQ(0, differing);
    EXPECT_NE(0, memcmp(nearest.data(), DrawnTarget(0, false).data(), nearest.size()));  // the texture was drawn
    // A corner gone to NaN or far off the screen (a damaged effect can place one) is no whole
    // pixel: the batch stays linear.
    for (float odd : {std::numeric_limits<float>::quiet_NaN(), 1e20f}) {
        rec.Clear();
        float xyz[12] = {odd, 0.0f, 0.0f, 16.0f, 0.0f, 0.0f, 16.0f, 16.0f, 0.0f, 0.0f, 16.0f, 0.0f};
        float uv[8] = {0.0f, 0.0f, 0.25f, 0.0f, 0.25f, 0.25f, 0.0f, 0.25f};
        unsigned char rgba[16];
        memset(rgba, 255, sizeof(rgba));
        OGL2DBindTexture(texture, 64, 64);
        OGL2DAddModule(xyz, uv, rgba, 0);
        OGL2DFlush();
        EXPECT_EQ(0, rec.Count("TexParameterx")) << odd;
    }
    glDeleteTextures(1, &texture);
}

// Which batches sample the nearest texel: those whose every quad lands texel for pixel, also
// when moved by whole pixels or cut by the clip; not when moved by half a pixel, mirrored, or
// joined by an untextured quad (whose texel bytes are whatever the batch held there before:
// here those of a quad laid texel for pixel on the same corners, drawn on its own first). Each
// batch draws the same picture as when it is held linear.
TEST_F(Quads, NearestOnlyWhereEveryQuadLandsTexelForPixel) {
    GLuint const texture = PatternTexture(64);
    struct Case {
        char const* what;
        void (*quads)();
        int nearestDraws;
    } const cases[] = {
        {"moved by whole pixels",
         [] {
             OGL2DSetTranslate(31, 17, 0);
             AddTexelQuad(3, 5, 17, 9, 7, 11, 64);
             AddTexelQuad(100, 40, 64, 64, 0, 0, 64);
         },
         1},
        {"cut by the clip",
         [] {
             OGL2DSetClip(110, 50, 40, 200);
             AddTexelQuad(100, 40, 64, 64, 0, 0, 64);
         },
         1},
        {"moved by half a pixel",
         [] {
             OGL2DSetTranslate(0.5f, 0, 0);
             AddTexelQuad(100, 40, 64, 64, 0, 0, 64);
         },
         0},
        {"mirrored",
         [] {
             AddTexelQuad(3, 5, 17, 9, 7, 11, 64);
             float xyz[12] = {100, 40, 0, 164, 40, 0, 164, 104, 0, 100, 104, 0};
             float uv[8] = {1, 0, 0, 0, 0, 1, 1, 1};
             unsigned char rgba[16];
             memset(rgba, 255, sizeof(rgba));
             OGL2DAddModule(xyz, uv, rgba, 0);
         },
         0},
        {"with an untextured quad",
         [] {
             AddTexelQuad(100, 40, 64, 64, 0, 0, 64);
             OGL2DFlush();
             OGL2DSetColor(0x804020, 1.0f);
             OGL2DFillRect(100, 40, 64, 64);
         },
         1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        rec.Clear();
        std::vector<unsigned char> const drawn = DrawnBatch(texture, c.quads, false);
        EXPECT_EQ(c.nearestDraws, rec.Count("TexParameterx 0x2801 0x2600"));
        EXPECT_TRUE(drawn == DrawnBatch(texture, c.quads, true));
    }
    glDeleteTextures(1, &texture);
}
