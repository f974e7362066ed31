/*
 * Checks the column-major 4 x 4 matrix, where column c, row r is element c * 4 + r and the
 * translation sits in elements 12 to 14, and the stack built on it. Rotations are judged by where
 * they send an axis, products against sums written out here by hand. Geometric results get a
 * tolerance, while the rounding test compares bit patterns, so a reordered sum fails there even
 * when its value is close.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/C3DMatrix44.h"
#include "engine/C3DMatrixStack44.h"

namespace {
// The tolerance is needed because the cosine of a quarter turn comes out near zero in float, not
// as zero.
void ExpectVec(C3DVector const& v, float x, float y, float z) {
    EXPECT_NEAR(x, v.x, 1e-3f);
    EXPECT_NEAR(y, v.y, 1e-3f);
    EXPECT_NEAR(z, v.z, 1e-3f);
}

// The i % 3 term breaks the even ramp: Sample(1) starts 1, 0.5, 0, 2.5. The values are multiples
// of a half, so their products add up without rounding, and the bottom row is not 0 0 0 1.
C3DMatrix44 Sample(float base) {
    C3DMatrix44 m;
    for (int i = 0; i < 16; ++i) m.m[i] = base + (float)i * 0.5f - (float)(i % 3);
    return m;
}

// Reference for a * b: out[4], column 1 row 0, is a0*b4 + a4*b5 + a8*b6 + a12*b7. The output must
// not overlap an operand, since it is written while both are still being read.
void Naive(C3DMatrix44 const& a, C3DMatrix44 const& b, float* out) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += a.m[k * 4 + r] * b.m[c * 4 + k];
            out[c * 4 + r] = s;
        }
}
}

// The matrix is not cleared between turns, so each setter must replace what the previous one left.
TEST(Matrix, RotationsMapTheAxes) {
    C3DMatrix44 m;
    C3DVector out;
    m.SetRotateZ(90);
    m.Mul(C3DVector(1, 0, 0), out);
    ExpectVec(out, 0, 1, 0);
    m.SetRotateX(90);
    m.Mul(C3DVector(0, 1, 0), out);
    ExpectVec(out, 0, 0, 1);
    m.SetRotateY(90);
    m.Mul(C3DVector(0, 0, 1), out);
    ExpectVec(out, 1, 0, 0);
    m.SetRotate(3.14159265f / 2, 0, 0, 5);  // radians, axis normalised first
    m.Mul(C3DVector(1, 0, 0), out);
    ExpectVec(out, 0, 1, 0);
}

TEST(Matrix, FromQuat43IsTheTransposeOfFromQuat) {
    C3DQuat q(0.1f, 0.5f, -0.3f, 0.8f);
    q.Normalize();
    C3DMatrix44 a, b;
    a.FromQuat(q);
    b.SetZero();
    // Element 12 is outside the 3 x 3 part, so the 9 must still be there after the call.
    b.m[12] = 9;  // kept by FromQuat43
    b.FromQuat43(q);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(a.m[c * 4 + r], b.m[r * 4 + c]);
    EXPECT_EQ(9.0f, b.m[12]);
    // No rotation gives the identity, its own transpose, so here the two forms agree index by
    // index.
    C3DQuat plain(0, 0, 0, 1);
    a.FromQuat(plain);
    b.FromQuat43(plain);
    for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10}) EXPECT_EQ(a.m[i], b.m[i]);
}

TEST(Matrix, ProductsMatchTheFormulaAlsoWhenAliased) {
    C3DMatrix44 a = Sample(1.0f), b = Sample(-2.0f);
    float expect[16];
    Naive(a, b, expect);
    C3DMatrix44 r;
    r.Mul(a, b);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expect[i], r.m[i]);
    C3DMatrix44 self = a;
    // PreMul puts its argument on the right: self becomes self * b, which is why the a * b sums
    // still apply.
    self.PreMul(b);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expect[i], self.m[i]);
    C3DMatrix44 sq = a;
    float expectSq[16];
    Naive(a, a, expectSq);
    // With both operands also the destination, storing elements before the last one is summed
    // would corrupt the later sums.
    sq.Mul(sq, sq);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expectSq[i], sq.m[i]);
    // PostMul43: this = m * this on the 3 x 4 part; bottom rows are ignored.
    C3DMatrix44 p = b;
    p.PostMul43(a);
    C3DMatrix44 a43 = a, b43 = b;
    // Forces the bottom rows to 0 0 0 1, so that the full formula gives what the 3 x 4 product
    // must give.
    for (int i : {3, 7, 11}) a43.m[i] = b43.m[i] = 0;
    a43.m[15] = b43.m[15] = 1;
    Naive(a43, b43, expect);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(expect[i], p.m[i]) << i;
}

// The products are the element formula summed from the first term on, to the bit, for
// values whose products round, also when the result is one of the operands.
TEST(Matrix, ProductsAreTheElementSumsToTheBit) {
    C3DMatrix44 a, b;
    for (int i = 0; i < 16; ++i) {
        // Fractions such as 0.1 and 1.3 / 7 have no exact float form, so the order of the
        // additions can show in the last bit.
        a.m[i] = 0.1f * static_cast<float>(i * 7 % 11) - 0.37f + 1e-3f * static_cast<float>(i);
        b.m[i] = 1.3f / static_cast<float>(i + 3) - 0.21f * static_cast<float>(i % 5);
    }
    float full[16], part[16];
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            full[c * 4 + r] = a.m[r] * b.m[c * 4] + a.m[4 + r] * b.m[c * 4 + 1] + a.m[8 + r] * b.m[c * 4 + 2] +
                              a.m[12 + r] * b.m[c * 4 + 3];
            float v = a.m[r] * b.m[c * 4] + a.m[4 + r] * b.m[c * 4 + 1] + a.m[8 + r] * b.m[c * 4 + 2];
            // The last column takes a's translation as it is, as if b.m[15] were 1, and adds it
            // after the three products.
            if (c == 3) v += a.m[12 + r];
            part[c * 4 + r] = r == 3 ? (c == 3 ? 1.0f : 0.0f) : v;
        }
    }
    C3DMatrix44 r, self = a, post = b, r43;
    r.Mul(a, b);
    self.PreMul(b);
    r43.Mul43(a, b);
    post.PostMul43(a);
    // memcmp is stricter than a float comparison: even 0 and -0 would differ.
    EXPECT_EQ(0, std::memcmp(full, r.m, sizeof full));
    EXPECT_EQ(0, std::memcmp(full, self.m, sizeof full));
    EXPECT_EQ(0, std::memcmp(part, r43.m, sizeof part));
    EXPECT_EQ(0, std::memcmp(part, post.m, sizeof part));
}

TEST(Matrix, PartialWritesAndGuards) {
    C3DMatrix44 m;
    m.SetRotateZ(90);
    // After the quarter turn these hold the sines, of size 1; a true matrix product with the scale
    // would double them.
    float off1 = m.m[1], off4 = m.m[4];
    m.Scale(2, 2, 2);
    EXPECT_EQ(off1, m.m[1]);
    EXPECT_EQ(off4, m.m[4]);
    m.Translate(1, 2, 3);
    EXPECT_EQ(1.0f, m.m[12]);
    EXPECT_EQ(3.0f, m.m[14]);
    // Equal first two bounds give a zero width to divide by; the result must be 0, also in element
    // 12, which held 1 from the translation.
    m.SetOrtho(5, 5, 0, 10, 0, 1);
    EXPECT_EQ(0.0f, m.m[0]);
    EXPECT_EQ(0.0f, m.m[12]);
    C3DMatrix44 a = Sample(3), b = Sample(4);
    // Junk in the operands' bottom rows must not reach the product, whose own is still 0 0 0 1.
    a.m[3] = a.m[7] = 99;
    b.m[15] = 42;
    m.Mul43(a, b);
    EXPECT_EQ(0.0f, m.m[3]);
    EXPECT_EQ(0.0f, m.m[11]);
    EXPECT_EQ(1.0f, m.m[15]);
    C3DVector t;
    C3DMatrix44 tr, tb;
    tr.SetTranslate(1, 2, 3);
    tb.SetTranslate(4, 5, 6);
    C3DMatrix44::Mul_GetTranslation(tr, tb, t);
    ExpectVec(t, 5, 7, 9);
}

TEST(MatrixStack, PushCopiesAndPopRestores) {
    C3DMatrixStack44 stack;
    stack.CurrentMatrix()->SetTranslate(1, 2, 3);
    C3DMatrix44* top = stack.PushMatrix();
    EXPECT_EQ(1, stack.GetIndex());
    EXPECT_EQ(2.0f, top->m[13]);
    // Changing the pushed copy must leave the entry below untouched, as the 2 read after the pop
    // shows.
    top->SetIdentity();
    C3DMatrix44* back = stack.PopMatrix();
    EXPECT_EQ(0, stack.GetIndex());
    EXPECT_EQ(2.0f, back->m[13]);
    // Bounds: pops below 0 and pushes past 7 are refused.
    EXPECT_EQ(stack.CurrentMatrix(), stack.PopMatrix());
    EXPECT_EQ(0, stack.GetIndex());
    // From index 0, seven pushes succeed and the last three are refused.
    for (int i = 0; i < 10; ++i) stack.PushMatrix();
    EXPECT_EQ(7, stack.GetIndex());
}

// A pivot's matrix made straight from its rotation and position is the matrix the general
// form builds by an identity, a rotation product and a translation, element for element.
TEST(Matrix, RotateTranslateAtOnceEqualsTheStepwiseForm) {
    struct Case { float q[4]; float t[3]; } const cases[] = {
        {{0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f, 1.0f}, {12.5f, -3.25f, 400.0f}},
        {{0.18257419f, 0.36514837f, 0.54772256f, 0.73029674f}, {-1.0f, 2.0f, -3.0f}},
        {{-0.5f, 0.5f, -0.5f, -0.5f}, {0.001f, -1e4f, 7.0f}},
        {{1.0f, 0.0f, 0.0f, 0.0f}, {-0.0f, 0.0f, -0.0f}},  // a half turn, negative zeros
        {{0.70710677f, 0.0f, 0.0f, 0.70710677f}, {3.0f, 3.0f, 3.0f}},
        {{0.0012f, -0.9991f, 0.0304f, 0.0291f}, {-55.5f, 0.125f, 9.75f}},
    };
    for (Case const& c : cases) {
        C3DMatrix44 stepwise;
        stepwise.SetIdentity();
        stepwise.Rotate(c.q[0], c.q[1], c.q[2], c.q[3]);
        stepwise.Translate(c.t[0], c.t[1], c.t[2]);
        C3DMatrix44 straight;
        for (float& e : straight.m) e = 99.0f;  // nothing of what was there survives
        straight.SetRotateTranslate43(c.q[0], c.q[1], c.q[2], c.q[3], c.t[0], c.t[1], c.t[2]);
        // Float equality takes -0 and 0 as the same, so the negative-zero case fixes values, not
        // signs.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(stepwise.m[i], straight.m[i]) << "element " << i << ", w " << c.q[3];
    }
}
