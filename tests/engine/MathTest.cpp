/*
 * Pins down the engine's maths with small worked examples: angles, table lookups, interpolation,
 * plane geometry, curves, vectors, quaternions, rectangles and the integer square root. Angles are
 * in degrees, and the interpolation helpers without a speed take a percentage. Sine, cosine and
 * arc sine are read from tables in CMath::g_mathObject, which must exist before these tests run.
 * Exact comparisons are used where a result must be one particular float or table entry, and
 * tolerances where rounding or table steps come in.
 */
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/C3DQuat.h"
#include "engine/C3DVector.h"
#include "engine/CMath.h"
#include "engine/GLTrect.h"
#include "engine/Math.h"

namespace {
float const* SinTab() { return CMath::g_mathObject->SinTable(); }
}

// The range is closed at both ends, so 180 and -180 both stay as they are although they mean the
// same direction. Outside it whole turns are removed or added: 540 - 360 = 180 and -190 + 360 =
// 170.
TEST(MathAngles, NormAngleKeepsBothEndsAndWraps) {
    struct Case { float in, out; } cases[] = {
        {540.0f, 180.0f}, {-190.0f, 170.0f}, {180.0f, 180.0f}, {-180.0f, -180.0f}, {0.0f, 0.0f},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(c.out, Math::NormAngle(c.in));
    }
    EXPECT_EQ(330.0f, Math::NormAngle360(-30.0f));
    // Here too both ends are kept: 360 does not turn into 0.
    EXPECT_EQ(360.0f, Math::NormAngle360(360.0f));
    EXPECT_EQ(0.0f, Math::NormAngle360(0.0f));
}

TEST(MathAngles, NormAngleOfHugeOrInfiniteValuesReturns) {
    float inf = std::numeric_limits<float>::infinity();
    // Taking turns off infinity never brings it into range, so the result is fixed at 0.
    EXPECT_EQ(0.0f, Math::NormAngle(inf));
    EXPECT_EQ(0.0f, Math::NormAngle(-inf));
    EXPECT_EQ(0.0f, Math::NormAngle360(inf));
    // At this size neighbouring floats lie much further apart than 360, so no particular angle is
    // meaningful and only the range is checked. The 200 turns plus 90 below are still exact in a
    // float.
    float big = Math::NormAngle(1e30f);
    EXPECT_GE(big, -180.0f);
    EXPECT_LE(big, 180.0f);
    float big360 = Math::NormAngle360(-3.0e9f);
    EXPECT_GE(big360, 0.0f);
    EXPECT_LE(big360, 360.0f);
    EXPECT_EQ(90.0f, Math::NormAngle(360.0f * 200.0f + 90.0f));
}

TEST(MathTables, SineAndArcSineUseTheDocumentedEntries) {
    // The table has 4096 steps to a turn and the index is cut, not rounded: 30 / 360 * 4096 =
    // 341.33 gives 341, whose sine is 0.49956 instead of 0.5. For -30 the index -341 wraps to 4096
    // - 341 = 3755.
    EXPECT_EQ(SinTab()[341], Math::Sin(30.0f));
    EXPECT_NEAR(0.49956f, Math::Sin(30.0f), 1e-5f);
    EXPECT_EQ(SinTab()[3755], Math::Sin(-30.0f));
    // Three turns and 90 degrees make 13312 steps; less 3 * 4096 that leaves 1024.
    EXPECT_EQ(CMath::g_mathObject->CosTable()[1024], Math::Cos(360.0f * 3 + 90.0f));
    // Input of 1 or more ends at entry 4076 and -5 at entry 20, so the result never reaches 90
    // degrees: the arc sine of 2028 / 2048 is about 81.986. The factor turns radians into degrees.
    float entry = CMath::g_mathObject->AsinTable()[4076] * 57.295776f;
    EXPECT_EQ(entry, Math::Asin(1.0f));
    EXPECT_EQ(entry, Math::Asin(2.0f));
    EXPECT_NEAR(81.986f, Math::Asin(1.0f), 0.01f);
    EXPECT_EQ(CMath::g_mathObject->AsinTable()[20] * 57.295776f, Math::Asin(-5.0f));
}

TEST(MathTables, Atan2TakesXFirst) {
    // The arguments are in the opposite order to std::atan2: x = 0 and y = 1 point straight up, at
    // 90 degrees.
    EXPECT_FLOAT_EQ(90.0f, Math::Atan2(0.0f, 1.0f));
    EXPECT_FLOAT_EQ(180.0f, Math::Atan2(-1.0f, 0.0f));
    EXPECT_FLOAT_EQ(0.0f, Math::Atan2(1.0f, 0.0f));
}

TEST(MathInterpolation, IntegerAndAngleCases) {
    // Five percent of 10 is less than one whole step, and the result is the end value 10 instead
    // of standing still at 0. Five percent of 100 gives the plain 5, and zero percent stays at the
    // start.
    EXPECT_EQ(10, Math::InterpolateInt(0, 10, 5));
    EXPECT_EQ(5, Math::InterpolateInt(0, 100, 5));
    EXPECT_EQ(3, Math::InterpolateInt(3, 3, 50));
    EXPECT_EQ(0, Math::InterpolateInt(0, 10, 0));
    // The short way from 170 to -170 is +20 degrees across the wrap, not -340. Halfway is the 180
    // direction, which comes out as -180 here; the full way is 190, normalised to -170.
    // Percentages above 100 act like 100.
    EXPECT_EQ(-180.0f, Math::InterpolateAngle(170.0f, -170.0f, 50));
    EXPECT_EQ(170.0f, Math::InterpolateAngle(170.0f, -170.0f, 0));
    EXPECT_EQ(Math::InterpolateAngle(170.0f, -170.0f, 100), Math::InterpolateAngle(170.0f, -170.0f, 150));
    EXPECT_EQ(-170.0f, Math::InterpolateAngle(170.0f, -170.0f, 100));
    EXPECT_EQ(45.0f, Math::InterpolateAngle(30.0f, 60.0f, 50));
    EXPECT_EQ(1.0f, Math::InterpolateAngle(0.0f, 1e-44f, 1));  // a step that rounds to 0
}

TEST(MathAngles, CentredAndAveragedAngles) {
    // The result lies within half a turn of the second argument: around 300, -10 becomes 350;
    // around 0, 190 becomes -170.
    EXPECT_EQ(350.0f, Math::NormAngleCenter(-10.0f, 300.0f));
    EXPECT_EQ(-170.0f, Math::NormAngleCenter(190.0f, 0.0f));
    EXPECT_EQ(20.0f, Math::SubAngleDistance(10.0f, -10.0f));
    EXPECT_EQ(-20.0f, Math::SubAngleDistance(170.0f, -170.0f));  // signed, like NormAngle
    // 170 + 30 = 200, which normalises to -160.
    EXPECT_EQ(-160.0f, Math::AddAngle(170.0f, 30.0f));
    EXPECT_EQ(5.0f, Math::AverageNormed(5.0f, 5.0f, 360.0f));
    // The two angles are more than half a turn apart, so 10 counts as 370 and the mean is 360, not
    // the 180 of a plain average.
    EXPECT_EQ(0.0f, Math::AverageNormed(350.0f, 10.0f, 360.0f));  // 360 > 359 wraps to 0
    EXPECT_EQ(20.0f, Math::AverageNormed(10.0f, 30.0f, 360.0f));
    EXPECT_EQ(10.0f, Math::InterpolateFloat(0.0f, 10.0f, 100));
    EXPECT_FLOAT_EQ(2.5f, Math::InterpolateFloat(0.0f, 10.0f, 25));
    float x, y, z;
    // The direction (0, 3, 4) has length 5 and is scaled to the distance 10, which moves the point
    // (1, 1, 1) by (0, 6, 8).
    EXPECT_TRUE(Math::GetPointOnSegmentAtDist(1, 1, 1, 0, 3, 4, -10, &x, &y, &z));
    EXPECT_FLOAT_EQ(7.0f, y);  // |dist| along d
    EXPECT_FLOAT_EQ(9.0f, z);
    EXPECT_FLOAT_EQ(5.0f, Math::GetDistance(0, 0, 0, 0, 3, 4));
}

TEST(MathInterpolation, AngleWithSpeedAcrossTheWrap) {
    float angle = 2.0f;
    // The short way from 2 to 359 is -3, less than the step of 5, so the angle lands on the target
    // and the result is true.
    EXPECT_TRUE(Math::InterpolateAngleWithSpeed(angle, 359.0f, 5.0f));
    EXPECT_EQ(359.0f, angle);
    angle = 10.0f;
    EXPECT_FALSE(Math::InterpolateAngleWithSpeed(angle, 100.0f, 5.0f));
    EXPECT_EQ(15.0f, angle);
    angle = -175.0f;
    // The difference of 325 is taken as -35, so the step of 10 goes down through -180.
    EXPECT_FALSE(Math::InterpolateAngleWithSpeed(angle, 150.0f, 10.0f));
    EXPECT_EQ(175.0f, angle);  // -185 normalised
}

TEST(MathGeometry, ProjectionAndIntersections) {
    // Preset to 7 to show whether the outputs are written. The point projects to x = 20, past the
    // end of the segment: without clamping the result is -1 and the outputs stay untouched, with
    // clamping it is parameter 1 and the end point.
    float ox = 7, oy = 7;
    EXPECT_EQ(-1.0f, Math::GetProjectedPointOnSegment(0, 0, 10, 0, 20, 5, &ox, &oy, false));
    EXPECT_EQ(7.0f, ox);
    EXPECT_EQ(1.0f, Math::GetProjectedPointOnSegment(0, 0, 10, 0, 20, 5, &ox, &oy, true));
    EXPECT_EQ(10.0f, ox);
    // A segment of no length returns parameter 0 and its own point, even without clamping.
    EXPECT_EQ(0.0f, Math::GetProjectedPointOnSegment(3, 4, 3, 4, 20, 5, &ox, &oy, false));
    EXPECT_EQ(3.0f, ox);
    EXPECT_EQ(4.0f, oy);

    float x = 0, y = 0;
    // Determinant 0.5: not parallel.
    EXPECT_TRUE(Math::GetLinesIntersectingPoint(0, 0, 1, 0, 0, 0, 0.5f, 1, x, y));
    // |det| below 0.001 counts as parallel.
    EXPECT_FALSE(Math::GetLinesIntersectingPoint(0, 0, 1, 0, 0, 1, 1, 1.0005f, x, y));
    EXPECT_TRUE(Math::GetSegsIntersectingPoint(0, 0, 10, 0, 5, -5, 5, 5, x, y));
    EXPECT_FLOAT_EQ(5.0f, x);
    EXPECT_FALSE(Math::GetSegsIntersectingPoint(0, 0, 10, 0, 15, -5, 15, 5, x, y));
    // The sign tells where the second line crosses relative to the first segment: -1 before its
    // start, 1 past its end and 0 within it. Parallel lines give -2.
    EXPECT_EQ(-1, Math::GetLineSegIntersectingPoint(0, 0, 10, 0, -5, -5, -5, 5, x, y));
    EXPECT_EQ(1, Math::GetLineSegIntersectingPoint(0, 0, 10, 0, 15, -5, 15, 5, x, y));
    EXPECT_EQ(-2, Math::GetLineSegIntersectingPoint(0, 0, 10, 0, 0, 1, 10, 1, x, y));
    EXPECT_EQ(0, Math::GetLineSegIntersectingPoint(0, 0, 10, 0, 4, -5, 4, 5, x, y));
    EXPECT_FLOAT_EQ(4.0f, x);
    // The last argument is the squared radius: 4 means radius 2, so a centre 1 away from the
    // segment hits and one 3 away misses. With a radius of 4 both would hit.
    EXPECT_TRUE(Math::IsSegmentIntersectingCircle(0, 0, 10, 0, 5, 1, 4));
    EXPECT_FALSE(Math::IsSegmentIntersectingCircle(0, 0, 10, 0, 5, 3, 4));
}

TEST(MathCurves, BezierOutsideOneToSixteenPointsLeavesOutputAlone) {
    float pts[17 * 3];
    for (int i = 0; i < 17 * 3; ++i) pts[i] = (float)i;
    // Zero, negative and more than 16 points are refused by leaving the output as it was, so a
    // caller has to set it beforehand.
    for (int count : {0, 17, -1}) {
        float out[3] = {-7, -7, -7};
        Math::Bezier(pts, count, out, 0.5f);
        EXPECT_EQ(-7.0f, out[0]);
        EXPECT_EQ(-7.0f, out[2]);
    }
    float line[6] = {0, 0, 0, 10, 20, 30};
    float out[3];
    Math::Bezier(line, 2, out, 0.25f);
    EXPECT_FLOAT_EQ(2.5f, out[0]);
    EXPECT_FLOAT_EQ(7.5f, out[2]);
    // The same four points go through the general and the cubic routine. A small tolerance is
    // needed because the two may round differently.
    float cubic[12] = {0, 0, 0, 1, 2, 0, 3, 2, 0, 4, 0, 0};
    float viaCubic[3];
    Math::BezierCubic(cubic, cubic + 3, cubic + 6, cubic + 9, viaCubic, 0.3f);
    Math::Bezier(cubic, 4, out, 0.3f);
    EXPECT_NEAR(viaCubic[0], out[0], 1e-5f);
    EXPECT_NEAR(viaCubic[1], out[1], 1e-5f);
}

TEST(MathQuat, InterpolatingTowardTheNegatedQuaternionStaysOnIt) {
    float q[4] = {0.0f, 0.0f, 0.70710677f, 0.70710677f};
    float nq[4] = {-q[0], -q[1], -q[2], -q[3]};
    for (float t : {0.25f, 0.5f, 0.75f}) {
        float out[4];
        // A quaternion and its negative describe the same rotation. A plain blend of these two
        // would shrink to zero at t = 0.5, so the start must be treated as having the target's
        // sign, which makes every step equal to the target.
        Math::InterpolateQuat(q, nq, out, t);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(nq[i], out[i], 1e-6f) << t;
    }
}

TEST(ValueTypes, VectorBasics) {
    C3DVector zero;
    zero.Normalize();
    // Normalizing a zero vector must leave it zero; a division by its length would give NaN, which
    // compares unequal.
    EXPECT_EQ(C3DVector(0, 0, 0), zero);
    C3DVector v(3, 4, 0);
    v.Normalize();
    EXPECT_FLOAT_EQ(0.6f, v.x);
    EXPECT_FLOAT_EQ(0.8f, v.y);
    C3DVector unit(1, 0, 0);
    unit.Normalize();
    EXPECT_EQ(C3DVector(1, 0, 0), unit);
    // On vectors ^ is the cross product and * the dot product: 4 + 10 + 18 = 32.
    EXPECT_EQ(C3DVector(0, 0, 1), C3DVector(1, 0, 0) ^ C3DVector(0, 1, 0));
    EXPECT_EQ(32.0f, C3DVector(1, 2, 3) * C3DVector(4, 5, 6));
    EXPECT_TRUE(C3DVector(0.0f, 0, 0) == C3DVector(-0.0f, 0, 0));
    // Equality has no tolerance: the very next float above 1 already counts as different, while 0
    // and -0 are equal.
    EXPECT_TRUE(C3DVector(1.0f, 0, 0) != C3DVector(std::nextafter(1.0f, 2.0f), 0, 0));
    C3DVector r(1, 0, 5);
    r.Rotate2D(90);
    EXPECT_NEAR(0.0f, r.x, 1e-3f);
    EXPECT_NEAR(1.0f, r.y, 1e-3f);
    EXPECT_EQ(5.0f, r.z);
    // Sets the direction instead of turning further: from the present 90 degrees, a relative turn
    // by 180 would leave x near 0, not -1.
    r.SetAngle2D(180);
    EXPECT_NEAR(-1.0f, r.x, 1e-3f);
}

TEST(ValueTypes, QuaternionsAndRects) {
    C3DQuat q(0, 0, 0, 0);
    // The half angle is stored, so 90 degrees gives sin 45 = cos 45 = 0.7071 in z and w.
    q.SetFromAxisAndAngle(0, 0, 1, 90);
    EXPECT_NEAR(0.7071f, q.z, 1e-3f);
    EXPECT_NEAR(0.7071f, q.w, 1e-3f);
    C3DQuat zero(0, 0, 0, 0);
    zero.Normalize();
    EXPECT_EQ(0.0f, zero.x);
    EXPECT_EQ(0.0f, zero.w);
    EXPECT_FALSE(std::isnan(zero.w));
    C3DQuat i(1, 0, 0, 0), j(0, 1, 0, 0);
    // The ^ operator multiplies quaternions, and i times j is k. The order matters, since j times
    // i would be -k.
    C3DQuat k = i ^ j;
    EXPECT_EQ(1.0f, k.z);
    EXPECT_EQ(0.0f, k.w);

    GLTrect a(0, 0, 10, 10), b(5, -5, 20, 8), u;
    // Takes the smaller of the left and top edges and the larger of the others: 0, -5, 20 and 10.
    EXPECT_TRUE(u.UnionRect(&a, &b));
    EXPECT_EQ(0, u.x0);
    EXPECT_EQ(-5, u.y0);
    EXPECT_EQ(20, u.x1);
    EXPECT_EQ(10, u.y1);
    GLTrect inv(10, 10, 0, 5);
    // Sizes are plain differences, 0 - 10 and 5 - 10, so a rectangle with swapped edges reports
    // negative values and is not put in order.
    EXPECT_EQ(-10, inv.Width());
    EXPECT_EQ(-5, inv.Height());
}

TEST(MathSqrt, IntegerSquareRootByTable) {
    for (unsigned int x : {0u, 1u, 15u, 4095u, 4096u, 65536u, 1000000u, 16777216u, 4000000000u}) {
        unsigned int r = FSqrtI(x);
        double exact = std::sqrt((double)x);
        // The root is approximate: one percent plus 1 is allowed, where the 1 covers small values
        // and the cut to a whole number. The largest input is above the signed 32-bit range, so
        // the argument must be handled as unsigned.
        EXPECT_NEAR(exact, (double)r, exact * 0.01 + 1.0) << x;
    }
}
