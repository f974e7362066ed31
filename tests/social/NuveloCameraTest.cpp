// 16.16 fixed-point math, the overlay's 3D camera and its GL renderer.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "engine/GLDispatch.h"
#include "engine/GLTMath.h"
#include "engine/GLTvec3D.h"
#include "social/gfx/NuveloGL3DCamera.h"
#include "social/gfx/NuveloGlRenderer.h"
#include "tests/support/GLFixture.h"

namespace {
// 1.0 in 16.16, so 5 * kOne is five and kOne / 2 a half; a bare 5 is only 5/65536.
const int32_t kOne = 65536;
}

TEST(GLTMath, ScalarFunctions) {
    // A full turn is 4096 units and angles wrap in both directions. One unit's sine is 100.53 in
    // 16.16, rounded to 101, so 4095, one unit short of a turn, gives -101.
    struct {
        int32_t angle, sine;
    } sines[] = {{0, 0}, {1024, 65536}, {2048, 0}, {3072, -65536}, {4095, -101}, {4096, 0}, {-1024, -65536}};
    for (auto const& c : sines) {
        EXPECT_EQ(GLTSin(c.angle), c.sine) << c.angle;
    }
    EXPECT_EQ(GLTCos(0), 65536);
    EXPECT_EQ(GLT_TSIN[1], 101);
    // The results fit degrees * 4095 / 360 with the fraction dropped: 90 gives 1023.75, hence
    // 1023, one unit short of the quarter turn GLTSin counts as 1024.
    EXPECT_EQ(GLTDeg2FixedAngle(90 * kOne), 1023);
    EXPECT_EQ(GLTDeg2FixedAngle(21 * kOne), 238);
    EXPECT_EQ(GLTDeg2FixedAngle(360 * kOne), 4095);
    EXPECT_EQ(GLTSqrt(65536), 65536);
    EXPECT_EQ(GLTSqrt(4 * 65536), 131072);
    // The exact root is 92681.9 in 16.16, so this pins the function's own slightly low result.
    EXPECT_EQ(GLTSqrt(2 * 65536), 92680);
    EXPECT_EQ(GLTDiv(65536, 131072), 32768);
    // The operands' scale cancels out, so plain integers work as well: 480 / 320 is 1.5, or 98304.
    EXPECT_EQ(GLTDiv(480, 320), 98304);
    EXPECT_EQ(GLTInv(2 * kOne), 32768);
}

TEST(GLTMath, VectorsMatricesQuaternions) {
    GLTvec3D zero;
    // Normalize returns the length from before the scaling; a zero vector yields 0 and stays zero.
    EXPECT_EQ(zero.Normalize(), 0);
    EXPECT_EQ(zero.x, 0);
    GLTvec3D unit(kOne, 0, 0);
    EXPECT_EQ(unit.Normalize(), kOne);
    EXPECT_EQ(unit.x, kOne);
    GLTvec3D v(3 * kOne, 4 * kOne, 0);
    EXPECT_EQ(v.Normalize(), 5 * kOne);
    EXPECT_NEAR(v.x, 39321, 2);
    EXPECT_NEAR(v.y, 52428, 2);
    GLTvec3D sum = GLTvec3D(0x7FFFFFFF, 1, 2) + GLTvec3D(1, 1, 1);   // wraps
    EXPECT_EQ(sum.x, static_cast<int32_t>(0x80000000u));

    GLTmatrix m;
    // Near equals far, so the usual depth terms would divide by zero; they are expected as 0 while
    // the perspective term stays -1.
    m.SetFrustrum(-kOne, kOne, -kOne, kOne, 2 * kOne, 2 * kOne);
    EXPECT_EQ(m.m[10], 0);
    EXPECT_EQ(m.m[14], 0);
    EXPECT_EQ(m.m[11], -kOne);
    m.SetRotateZ(1024);   // a quarter turn takes x to y
    GLTvec3D out;
    m.Mul(GLTvec3D(kOne, 0, 0), out);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, kOne);
    GLTmatrix t;
    t.SetTranslate(kOne, 2 * kOne, 3 * kOne);
    // The right-hand matrix acts first: (1, 0, 0) turns to (0, 1, 0), then moves by (1, 2, 3) to
    // (1, 3, 3).
    GLTmatrix both = t * m;
    both.Mul(GLTvec3D(kOne, 0, 0), out);
    EXPECT_EQ(out.x, kOne);
    EXPECT_EQ(out.y, 3 * kOne);
    EXPECT_EQ(out.z, 3 * kOne);
    GLTmatrix axis;
    axis.SetRotate(90 * kOne, 0, 0, 5 * kOne);   // the axis is normalised first
    axis.Mul(GLTvec3D(kOne, 0, 0), out);
    // GLTDeg2FixedAngle makes 90 degrees 1023 units, whose cosine is about 101 instead of 0; the
    // tolerance leaves room for that.
    EXPECT_NEAR(out.x, 0, 110);
    EXPECT_NEAR(out.y, kOne, 2);

    GLTquat a{0, 0, 0, kOne};
    GLTquat b{kOne, 0, 0, 0};
    GLTquat q{};
    q.SetInterpolFast(a, b, 0);
    EXPECT_EQ(q.w, kOne);
    q.SetInterpolFast(a, b, kOne);
    EXPECT_EQ(q.x, kOne);
    q.SetInterpolFast(a, b, kOne / 2);
    // A plain average of these two would have length 0.707, so a length of one shows that the
    // blend is normalised.
    EXPECT_NEAR(q.Length(), kOne, 4);
    GLTquat16 a16{0, 0, 0, 16384};
    GLTquat16 b16{16384, 0, 0, 0};
    q.SetInterpolFast(a16, b16, 0);
    EXPECT_EQ(q.w, 32768);   // the end doubled to 16.16, not normalised
    q.SetInterpolFast(a16, b16, kOne);
    EXPECT_EQ(q.x, 32768);
}

TEST(NuveloCamera, InitProjectionAndLookAt) {
    CNuveloGL3DCamera camera;
    EXPECT_EQ(camera.GetFov(), 5 * kOne);
    camera.Init(nullptr, false);
    // In pixels: half the 320-pixel height times near / top, 160 * 1.5 / 0.5733, is about 418.6.
    EXPECT_NEAR(camera.GetFocalLength() / 65536.0, 418.6, 0.1);

    // A point straight ahead lands on 0, 0, so screen positions count from the centre of the view;
    // z comes back unchanged.
    GLTvec3D screen = camera.GetScreenPosition(GLTvec3D(0, 0, -10 * kOne));
    EXPECT_EQ(screen.x, 0);
    EXPECT_EQ(screen.y, 0);
    EXPECT_EQ(screen.z, -10 * kOne);
    GLTvec3D behind = camera.GetScreenPosition(GLTvec3D(0, 0, 5 * kOne));
    // A point behind the camera is marked by z 0, where one in front keeps its negative z.
    EXPECT_EQ(behind.z, 0);
    EXPECT_FALSE(camera.TestVisibility(GLTvec3D()));

    // Straight above: nothing changes.
    camera.SetLookAt(GLTvec3D(), GLTvec3D(0, 10 * kOne, 0));
    // With dx and dz both 0 the horizontal distance h is 0 and dx / h has no value. This case has
    // to run first, while the rotation is still zero.
    EXPECT_EQ(camera.GetRotation().y, 0);
    EXPECT_EQ(camera.GetRotation().z, 0);
    // Towards -z: yaw -asin(dx / h); towards +z: asin(dx / h) + 180; roll 90.
    camera.SetLookAt(GLTvec3D(), GLTvec3D(kOne, 0, -kOne));
    // Here dx / h is 1 / sqrt(2), whose arcsine is 45 degrees; angles are held as 16.16 degrees.
    EXPECT_NEAR(camera.GetRotation().y / 65536.0, -45.0, 0.05);
    EXPECT_EQ(camera.GetRotation().z, 90 * kOne);
    camera.SetLookAt(GLTvec3D(), GLTvec3D(kOne, 0, kOne));
    EXPECT_NEAR(camera.GetRotation().y / 65536.0, 225.0, 0.05);

    EXPECT_EQ(CNuveloGL3DCamera::ASin(0), 0);
    // 5898240 is 90 * 65536, the arcsine of one in 16.16 degrees.
    EXPECT_EQ(CNuveloGL3DCamera::ASin(65536), 5898240);
    EXPECT_EQ(CNuveloGL3DCamera::ASin(-65536), -5898240);
    EXPECT_EQ(CNuveloGL3DCamera::GetAlignmentRotation(GLTvec3D(), GLTvec3D(0, 5, 0)), 0);
    // This product shifts by 12 bits, not 16: 8192 * 8192 >> 12 is 16384, or 2 * 2 = 4 with 12
    // fraction bits.
    EXPECT_EQ(CNuveloGL3DCamera::FX_MUL(8192, 8192), 16384);

    CNuveloGL3DCamera other;
    other.Set(GLTvec3D(kOne, 2, 3), GLTvec3D(4, 5, 6));
    other.InvertAspect(nullptr, true);   // exactly Init: position and rotation kept
    EXPECT_EQ(other.GetNear(), kOne * 3 / 2);
    EXPECT_EQ(other.GetFar(), 129 * kOne);
    EXPECT_EQ(other.GetPosition().x, kOne);
    EXPECT_EQ(other.GetRotation().z, 6);
}

class NuveloRendererTest : public GLTest {};

TEST_F(NuveloRendererTest, InitLeavesTheOverlaysGLState) {
    glMatrixMode(GL_MODELVIEW);
    // The extra pushes and the non-identity projection below give InvertAspect something to undo;
    // from a fresh state the checks on depth and matrix would prove little.
    for (int i = 0; i < 5; ++i) glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(0, 10, 0, 10, -1, 1);
    CNuveloGL3DCamera camera;
    camera.Init(nullptr, false);
    CNuveloGlRenderer renderer;
    renderer.SetCamera(&camera);
    EXPECT_TRUE(renderer.InvertAspect(nullptr, nullptr));
    // The second call starts with the stack already at depth 1, so popping too far would raise a
    // stack underflow, caught by the glGetError check below.
    EXPECT_TRUE(renderer.InvertAspect(nullptr, nullptr));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 480);
    EXPECT_EQ(viewport[3], 320);
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // Every fifth element of the 4x4 matrix lies on its diagonal, so this expects the identity.
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(projection[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // GL holds an error until it is read, so this one check covers the calls before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // The 3D pass the overlay never runs: the camera's frustum reaches GL.
    renderer.BeginRender();
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // near / top and near / right of the camera's frustum: about 1.5 / 0.5733 and 1.5 / 0.86.
    EXPECT_NEAR(projection[5], 1.5 / 0.5733, 0.01);
    // 0.86 / 0.5733 is 1.5, the 480 to 320 aspect of the viewport.
    EXPECT_NEAR(projection[0], 1.5 / 0.8600, 0.01);
    renderer.EndRender();
    // Leave the shared context as other tests expect it.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
