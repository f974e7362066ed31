#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/C3DMatrix44.h"
#include "engine/GameLink.h"
#include "engine/ScreenProjection.h"

namespace {

C3DMatrix44 s_matrix;
int s_orientation = 4;

void TestCameraProjection(C3DMatrix44* viewProjection, int* orientation) {
    *viewProjection = s_matrix;
    *orientation = s_orientation;
}

// A camera at the origin looking down -z: clip w is the distance in front of it.
class ScreenProjection : public ::testing::Test {
protected:
    void SetUp() override {
        s_matrix.SetFrustum(-1.0f, 1.0f, -1.0f, 1.0f, 1.0f, 1000.0f);
        s_orientation = 4;
        g_gameLink.cameraProjection = TestCameraProjection;
    }
    void TearDown() override { g_gameLink.cameraProjection = nullptr; }
};

}

TEST_F(ScreenProjection, ProjectsToLandscapePixelsInBothOrientations) {
    struct Case {
        C3DVector world;
        int orientation;
        bool shown;
        float x, y, z;
    } cases[] = {
        {{0, 0, -500}, 4, true, 240, 160, 0},
        {{0, 0, -500}, 2, true, 240, 160, 0},
        // n = (0.05, 0.1): x from the projection's y, y from its x; mirrored when flipped.
        {{10, 20, -200}, 4, true, 216, 152, 0},
        {{10, 20, -200}, 2, true, 264, 168, 0},
        {{0, 0, -100}, 4, true, 240, 160, 0},
        {{0, 0, -50}, 4, false, 240, 160, -32000},
        {{0, 0, 50}, 4, false, 240, 160, -32000},  // behind the camera
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.world.z << " orientation " << c.orientation);
        s_orientation = c.orientation;
        C3DVector screen(-1, -1, -1);
        EXPECT_EQ(c.shown, Projectf(&c.world, &screen));
        EXPECT_NEAR(c.x, screen.x, 1e-3f);
        EXPECT_NEAR(c.y, screen.y, 1e-3f);
        if (c.shown) {
            EXPECT_GT(screen.z, -1.0f);
            EXPECT_LT(screen.z, 1.0f);
        } else {
            EXPECT_EQ(c.z, screen.z);
        }
    }
}

TEST_F(ScreenProjection, ZeroClipWLeavesTheOutputUntouched) {
    C3DVector world(3, 4, 0);
    C3DVector screen(7, 8, 9);
    EXPECT_FALSE(Projectf(&world, &screen));
    EXPECT_EQ(C3DVector(7, 8, 9), screen);
}

TEST_F(ScreenProjection, WithoutACameraTheIdentityStandsIn) {
    g_gameLink.cameraProjection = nullptr;
    C3DVector world(0.5f, 0.25f, 0.0f);  // w = 1: too close
    C3DVector screen;
    EXPECT_FALSE(Projectf(&world, &screen));
    EXPECT_FLOAT_EQ(240.0f - 60.0f, screen.x);
    EXPECT_FLOAT_EQ(160.0f - 80.0f, screen.y);
}

TEST_F(ScreenProjection, UnprojectGivesTheRaysEnds) {
    C3DVector nearPoint, farPoint;
    C3DVector centreNear(240, 160, 0), centreFar(240, 160, 1);
    ASSERT_TRUE(Unprojectf(&centreNear, &nearPoint));
    ASSERT_TRUE(Unprojectf(&centreFar, &farPoint));
    EXPECT_NEAR(0.0f, nearPoint.x, 1e-4f);
    EXPECT_NEAR(-1.0f, nearPoint.z, 1e-3f);
    EXPECT_NEAR(0.0f, farPoint.y, 1e-2f);
    EXPECT_NEAR(-1000.0f, farPoint.z, 0.5f);

    // Unprojectf applies no mirror: it inverts the flipped orientation's projection.
    s_orientation = 2;
    C3DVector world(10, 20, -200), screen, back;
    ASSERT_TRUE(Projectf(&world, &screen));
    screen.z = (screen.z + 1.0f) * 0.5f;  // Projectf's depth is -1..1, Unprojectf's 0..1
    ASSERT_TRUE(Unprojectf(&screen, &back));
    EXPECT_NEAR(10.0f, back.x, 0.05f);
    EXPECT_NEAR(20.0f, back.y, 0.05f);
    EXPECT_NEAR(-200.0f, back.z, 0.5f);
}

TEST_F(ScreenProjection, UnprojectRefusesANearlySingularMatrix) {
    struct Case {
        float scale;  // det = scale^3
        bool inverted;
    } cases[] = {{0.0f, false}, {0.04f, false}, {0.05f, true}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.scale);
        s_matrix.SetScale(c.scale, c.scale, c.scale);
        C3DVector screen(240, 160, 1), world(7, 8, 9);
        EXPECT_EQ(c.inverted, Unprojectf(&screen, &world));
        if (!c.inverted) {
            EXPECT_EQ(C3DVector(7, 8, 9), world);
        }
    }
}

TEST_F(ScreenProjection, BoxStraddlingTheNearDistanceKeepsPerAxisExtremes) {
    // Front corners at w = 50 (too close, depth -32000, x and y still projected to the
    // screen edges); back corners at w = 250.
    C3DVector centre(0, 0, -150), half(50, 50, 100), min, max;
    EXPECT_TRUE(GetScreenProjection(&centre, &half, &min, &max));
    EXPECT_NEAR(0.0f, min.x, 1e-3f);
    EXPECT_NEAR(0.0f, min.y, 1e-3f);
    EXPECT_NEAR(480.0f, max.x, 1e-3f);
    EXPECT_NEAR(320.0f, max.y, 1e-3f);
    EXPECT_EQ(-32000.0f, min.z);
    float farDepth = (s_matrix.m[10] * -250.0f + s_matrix.m[14]) / 250.0f;
    EXPECT_NEAR(farDepth, max.z, 1e-5f);
}

// Whatever a world box holds projects within the screen box of its corners: a point found
// beyond it (by more than grow) is never within grow of a projected point of the box, in
// either orientation. A box reaching behind the camera gives no answer.
TEST_F(ScreenProjection, PointBeyondABoxsScreenBoxIsNearNoneOfItsPoints) {
    unsigned seed = 12345u;
    auto random = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    int beyond = 0, near = 0;
    for (int orientation : {4, 2}) {
        s_orientation = orientation;
        ScreenCamera const camera = CurrentScreenCamera();
        for (int box = 0; box < 200; ++box) {
            C3DVector const lo(random(-400, 400), random(-400, 400), random(-2500, -120));
            C3DVector const hi(lo.x + random(0, 60), lo.y + random(0, 60), lo.z + random(0, 200));
            std::vector<C3DVector> inside;
            for (int i = 0; i < 300; ++i) {
                // Corners, points on faces and within.
                C3DVector const t(i % 3 == 0 ? static_cast<float>(i & 1) : random(0, 1),
                                  i % 3 == 1 ? static_cast<float>((i >> 1) & 1) : random(0, 1), random(0, 1));
                C3DVector const p(lo.x + (hi.x - lo.x) * t.x, lo.y + (hi.y - lo.y) * t.y, lo.z + (hi.z - lo.z) * t.z);
                C3DVector s;
                if (ProjectWith(camera, p, &s)) inside.push_back(s);
            }
            for (int i = 0; i < 40; ++i) {
                float const x = random(-200, 680), y = random(-200, 520), grow = random(0, 40);
                if (!ScreenPointBeyondBox(camera, lo, hi, x, y, grow)) continue;
                ++beyond;
                for (C3DVector const& s : inside) {
                    bool const within = std::fabs(s.x - x) <= grow && std::fabs(s.y - y) <= grow;
                    EXPECT_FALSE(within) << "box " << box << " point " << x << ", " << y;
                    near += within;
                }
            }
        }
    }
    EXPECT_EQ(0, near);
    EXPECT_GT(beyond, 4000);  // most points are plainly away from a small box

    // Reaching behind the camera: no answer.
    EXPECT_FALSE(ScreenPointBeyondBox(CurrentScreenCamera(), C3DVector(-10, -10, -500), C3DVector(10, 10, 50), 5000,
                                      5000, 0));
}
