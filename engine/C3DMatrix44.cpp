/*
 * Builds, multiplies and blends 4 x 4 column-major matrices and applies them to vectors. The
 * setters overwrite elements, while the PreMul, PostMul and Rotate forms go through Mul or Mul43,
 * which finish reading their operands before writing the result. The 43 products take the fourth
 * row as (0 0 0 1), which saves work but loses a projection. In a * b, b acts on a vector first.
 */
#include "engine/C3DMatrix44.h"

#include <xmmintrin.h>

#include <cstring>

#include "engine/CMath.h"

namespace {
// Takes radians, so callers with degrees convert first. The math object must exist before a
// rotation is built from an angle.
inline void SinCosRad(float r, float& s, float& c) { CMath::g_mathObject->SinCos(r, s, c); }
}

void C3DMatrix44::Set(float const* f) { memcpy(m, f, sizeof(m)); }

void C3DMatrix44::SetScale(float x, float y, float z) {
    SetZero();
    m[0] = x;
    m[5] = y;
    m[10] = z;
    m[15] = 1.0f;
}

void C3DMatrix44::Set43(float a0, float a1, float a2, float a4, float a5, float a6, float a8,
                        float a9, float a10, float a12, float a13, float a14) {
    m[0] = a0; m[1] = a1; m[2] = a2; m[3] = 0.0f;
    m[4] = a4; m[5] = a5; m[6] = a6; m[7] = 0.0f;
    m[8] = a8; m[9] = a9; m[10] = a10; m[11] = 0.0f;
    m[12] = a12; m[13] = a13; m[14] = a14; m[15] = 1.0f;
}

// A turn of 90 gives s = 1 and c = 0, so the y axis (0, 1, 0) maps to column 1, which is (0, 0,
// 1).
void C3DMatrix44::SetRotateX(float degrees) {
    float s, c;
    SinCosRad(degrees * kDegToRad, s, c);
    SetZero();
    m[0] = 1.0f;
    m[5] = c;
    m[6] = s;
    m[9] = -s;
    m[10] = c;
    m[15] = 1.0f;
}

void C3DMatrix44::SetRotateY(float degrees) {
    float s, c;
    SinCosRad(degrees * kDegToRad, s, c);
    SetZero();
    m[0] = c;
    m[2] = -s;
    m[5] = 1.0f;
    m[8] = s;
    m[10] = c;
    m[15] = 1.0f;
}

void C3DMatrix44::SetRotateZ(float degrees) {
    float s, c;
    SinCosRad(degrees * kDegToRad, s, c);
    SetZero();
    m[0] = c;
    m[1] = s;
    m[4] = -s;
    m[5] = c;
    m[10] = 1.0f;
    m[15] = 1.0f;
}

// The product is built from left to right, so a vector is turned about z first, then y, then x.
void C3DMatrix44::SetRotate(float x, float y, float z) {
    SetRotateX(x);
    C3DMatrix44 r;
    r.SetRotateY(y);
    PreMul(r);
    r.SetRotateZ(z);
    PreMul(r);
}

void C3DMatrix44::SetRotate(float angle, float x, float y, float z) {
    C3DVector axis(x, y, z);
    axis.Normalize();
    x = axis.x;
    y = axis.y;
    z = axis.z;
    float s, c;
    // The angle goes in unconverted because this overload takes radians, unlike the three-angle
    // one.
    SinCosRad(angle, s, c);
    float t = 1.0f - c;
    m[0] = x * t * x + c;
    m[1] = x * t * y + z * s;
    m[2] = x * t * z - y * s;
    m[3] = 0.0f;
    m[4] = x * t * y - z * s;
    m[5] = y * t * y + c;
    m[6] = y * t * z + x * s;
    m[7] = 0.0f;
    m[8] = x * t * z + y * s;
    m[9] = y * t * z - x * s;
    m[10] = z * t * z + c;
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

// Expects a unit quaternion, as nothing here normalises it. For (0, 0, 0.7071, 0.7071), m[0] is
// about 0 and m[1] about 1, so x turns to y. The translation is cleared.
void C3DMatrix44::FromQuat(float x, float y, float z, float w) {
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * x * y + 2.0f * w * z;
    m[2] = 2.0f * x * z - 2.0f * w * y;
    m[3] = 0.0f;
    m[4] = 2.0f * x * y - 2.0f * w * z;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * y * z + 2.0f * w * x;
    m[7] = 0.0f;
    m[8] = 2.0f * x * z + 2.0f * w * y;
    m[9] = 2.0f * y * z - 2.0f * w * x;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
    m[11] = 0.0f;
    m[12] = m[13] = m[14] = 0.0f;
    m[15] = 1.0f;
}

// Signs of the w terms are opposite to FromQuat, so the same quaternion turns the other way. The
// fourth row and the translation keep their old values, so a caller with a fresh matrix must fill
// them itself.
void C3DMatrix44::FromQuat43(float x, float y, float z, float w) {
    m[0] = 1.0f - 2.0f * y * y - 2.0f * z * z;
    m[1] = 2.0f * x * y - 2.0f * w * z;
    m[2] = 2.0f * x * z + 2.0f * w * y;
    m[4] = 2.0f * x * y + 2.0f * w * z;
    m[5] = 1.0f - 2.0f * x * x - 2.0f * z * z;
    m[6] = 2.0f * y * z - 2.0f * w * x;
    m[8] = 2.0f * x * z - 2.0f * w * y;
    m[9] = 2.0f * y * z + 2.0f * w * x;
    m[10] = 1.0f - 2.0f * x * x - 2.0f * y * y;
}

void C3DMatrix44::SetRotateTranslate43(float x, float y, float z, float w, float tx, float ty, float tz) {
    FromQuat43(x, y, z, w);
    m[3] = m[7] = m[11] = 0.0f;
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    m[15] = 1.0f;
}

void C3DMatrix44::SetFromQuaternionAndPosition(C3DVec4D const& q, C3DVector& p) {
    // FromQuat zeroes elements 12 to 14, so the position has to be written after it.
    FromQuat(q.x, q.y, q.z, q.w);
    SetTranslationOnly(p.x, p.y, p.z);
}

void C3DMatrix44::SetFrustum(float l, float r, float b, float t, float n, float f) {
    // An empty extent gives a factor of 0 instead of a division by zero; the matrix is then
    // degenerate but finite for finite input.
    float R = (r - l) == 0.0f ? 0.0f : 1.0f / (r - l);
    float T = (t - b) == 0.0f ? 0.0f : 1.0f / (t - b);
    float F = (f - n) == 0.0f ? 0.0f : 1.0f / (f - n);
    SetZero();
    m[0] = 2.0f * n * R;
    m[5] = 2.0f * n * T;
    m[8] = (r + l) * R;
    m[9] = (t + b) * T;
    // With n = 1 and f = 3, m[10] is -2 and m[14] is -3: z = -1 gives -1 / 1 = -1 and z = -3 gives
    // 3 / 3 = 1, after the divide by w = -z.
    m[10] = (-f - n) * F;
    m[11] = -1.0f;
    m[14] = -2.0f * n * F * f;
}

void C3DMatrix44::SetOrtho(float l, float r, float b, float t, float n, float f) {
    float R = (r - l) == 0.0f ? 0.0f : 1.0f / (r - l);
    float T = (t - b) == 0.0f ? 0.0f : 1.0f / (t - b);
    float F = (f - n) == 0.0f ? 0.0f : 1.0f / (f - n);
    SetZero();
    m[0] = 2.0f * R;
    m[5] = 2.0f * T;
    // With n = 1 and f = 3, m[10] is -1 and m[14] is -2, so z = -1 maps to -1 and z = -3 to 1,
    // with w staying 1.
    m[10] = -2.0f * F;
    m[12] = -(r + l) * R;
    m[13] = -(t + b) * T;
    m[14] = (-f - n) * F;
    m[15] = 1.0f;
}

namespace {
// Column j of a times b: a's columns weighted by b's column j, summed from the first on (the
// order the element-by-element form sums in, so the same result to the bit), four rows at once.
inline __m128 Column(__m128 const* a, float const* bj, int terms) {
    __m128 r = _mm_add_ps(_mm_mul_ps(a[0], _mm_set1_ps(bj[0])), _mm_mul_ps(a[1], _mm_set1_ps(bj[1])));
    r = _mm_add_ps(r, _mm_mul_ps(a[2], _mm_set1_ps(bj[2])));
    // With three terms a[3] is not touched, which lets Mul43 pass an array of only three columns.
    if (terms == 4) r = _mm_add_ps(r, _mm_mul_ps(a[3], _mm_set1_ps(bj[3])));
    return r;
}
}  // namespace

void C3DMatrix44::Mul(C3DMatrix44 const& a, C3DMatrix44 const& b) {
    // Unaligned loads, since the float array promises no 16-byte alignment. All four result
    // columns are computed before the first store, so this may be a or b.
    __m128 const ac[4] = {_mm_loadu_ps(a.m), _mm_loadu_ps(a.m + 4), _mm_loadu_ps(a.m + 8), _mm_loadu_ps(a.m + 12)};
    __m128 const r0 = Column(ac, b.m, 4), r1 = Column(ac, b.m + 4, 4), r2 = Column(ac, b.m + 8, 4),
                 r3 = Column(ac, b.m + 12, 4);
    _mm_storeu_ps(m, r0);
    _mm_storeu_ps(m + 4, r1);
    _mm_storeu_ps(m + 8, r2);
    _mm_storeu_ps(m + 12, r3);
}

void C3DMatrix44::PreMul(C3DMatrix44 const& o) { Mul(*this, o); }

void C3DMatrix44::Mul43(C3DMatrix44 const& a, C3DMatrix44 const& b) {
    // The fourth row is (0 0 0 1) whatever a and b hold there.
    __m128 const ac[3] = {_mm_loadu_ps(a.m), _mm_loadu_ps(a.m + 4), _mm_loadu_ps(a.m + 8)};
    __m128 const r0 = Column(ac, b.m, 3), r1 = Column(ac, b.m + 4, 3), r2 = Column(ac, b.m + 8, 3);
    // The translation of a is added unweighted, as if b.m[15] were 1.
    __m128 const r3 = _mm_add_ps(Column(ac, b.m + 12, 3), _mm_loadu_ps(a.m + 12));
    float r[16];
    _mm_storeu_ps(r, r0);
    _mm_storeu_ps(r + 4, r1);
    _mm_storeu_ps(r + 8, r2);
    _mm_storeu_ps(r + 12, r3);
    // The columns were computed four lanes wide, so the fourth lane holds leftovers of a's fourth
    // row and is replaced here.
    r[3] = r[7] = r[11] = 0.0f;
    r[15] = 1.0f;
    memcpy(m, r, sizeof(m));
}

void C3DMatrix44::PreMul43(C3DMatrix44 const& o) { Mul43(*this, o); }
void C3DMatrix44::PostMul43(C3DMatrix44 const& o) { Mul43(o, *this); }

// The turn is multiplied on the right, so it acts before the existing transform, about the
// matrix's own x axis, and the translation stays put.
void C3DMatrix44::RotateX(float degrees) {
    C3DMatrix44 r;
    r.SetRotateX(degrees);
    PreMul(r);
}

void C3DMatrix44::RotateY(float degrees) {
    C3DMatrix44 r;
    r.SetRotateY(degrees);
    PreMul(r);
}

void C3DMatrix44::RotateZ(float degrees) {
    C3DMatrix44 r;
    r.SetRotateZ(degrees);
    PreMul(r);
}

void C3DMatrix44::Rotate(float x, float y, float z, float w) {
    C3DMatrix44 r;
    // FromQuat43 writes only the 3 x 3 part, so the rest must be set first, or Mul43 would read an
    // unset translation.
    r.SetIdentity();
    r.FromQuat43(x, y, z, w);
    // Multiplied on the left, unlike RotateX, Y and Z: the existing translation is turned too.
    PostMul43(r);
}

// Gives elements 12 to 14 of the Mul43 product without computing the other columns.
void C3DMatrix44::Mul_GetTranslation(C3DMatrix44 const& a, C3DMatrix44 const& b, C3DVector& out) {
    float x = b.m[12], y = b.m[13], z = b.m[14];
    float ox = a.m[0] * x + a.m[4] * y + a.m[8] * z + a.m[12];
    float oy = a.m[1] * x + a.m[5] * y + a.m[9] * z + a.m[13];
    float oz = a.m[2] * x + a.m[6] * y + a.m[10] * z + a.m[14];
    out.Set(ox, oy, oz);
}

// Scales the fourth row as well, so m[15] stays 1 after a blend only if the weights add up to 1,
// such as 0.25 with Mul_S and 0.75 with MulAdd_S.
void C3DMatrix44::Mul_S(float s) {
    for (float& e : m) e *= s;
}

void C3DMatrix44::Mul_S(C3DMatrix44 const& o, float s) {
    for (int i = 0; i < 16; ++i) m[i] = o.m[i] * s;
}

void C3DMatrix44::MulAdd_S(C3DMatrix44 const& o, float s) {
    for (int i = 0; i < 16; ++i) m[i] += o.m[i] * s;
}

void C3DMatrix44::Mul43_S(float s) {
    for (int i = 0; i < 16; ++i) {
        // Indices 3, 7, 11 and 15 form the fourth row and are left alone; the translation is
        // scaled.
        if ((i & 3) != 3) m[i] *= s;
    }
}

void C3DMatrix44::Mul43_S(C3DMatrix44 const& o, float s) {
    for (int i = 0; i < 16; ++i) m[i] = (i & 3) != 3 ? o.m[i] * s : o.m[i];
}

// Adds to a blend begun with Mul43_S, whose fourth row is kept whatever the weights add up to.
void C3DMatrix44::Mul43Add_S(C3DMatrix44 const& o, float s) {
    for (int i = 0; i < 16; ++i) {
        if ((i & 3) != 3) m[i] += o.m[i] * s;
    }
}

void C3DMatrix44::Mul(C3DVec4D const& v, C3DVec4D& out) const {
    float r[4];
    // Results are gathered in r first, so out may be v. A w of 0 leaves the translation out, as a
    // direction needs.
    for (int i = 0; i < 4; ++i) r[i] = m[i] * v.x + m[4 + i] * v.y + m[8 + i] * v.z + m[12 + i] * v.w;
    out.x = r[0]; out.y = r[1]; out.z = r[2]; out.w = r[3];
}

void C3DMatrix44::Mul(C3DVector const& v, C3DVec4D& out) const {
    // Treats v as a point with w = 1; out.w keeps the fourth-row result, and no divide is done.
    Mul(C3DVec4D(v.x, v.y, v.z, 1.0f), out);
}

void C3DMatrix44::Mul(C3DVec4D const& v, C3DVector& out) const {
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[i] * v.x + m[4 + i] * v.y + m[8 + i] * v.z + m[12 + i] * v.w;
    out.Set(r[0], r[1], r[2]);
}

void C3DMatrix44::Mul(C3DVector const& v, C3DVector& out) const {
    // The fourth row is ignored, so a projection matrix gives undivided coordinates here.
    float r[3];
    for (int i = 0; i < 3; ++i) r[i] = m[i] * v.x + m[4 + i] * v.y + m[8 + i] * v.z + m[12 + i];
    out.Set(r[0], r[1], r[2]);
}

void C3DMatrix44::Mul(float& x, float& y, float& z) const {
    C3DVector v(x, y, z);
    Mul(v, v);
    x = v.x;
    y = v.y;
    z = v.z;
}

void C3DMatrix44::MulScaled(C3DVector const& v, C3DVector& out, float s) const {
    C3DVector r;
    Mul(v, r);
    // The scale comes after the whole transform, so the translation is scaled too.
    out.Set(r.x * s, r.y * s, r.z * s);
}

void C3DMatrix44::MulAddScaled(C3DVector const& v, C3DVector& out, float s) const {
    C3DVector r;
    Mul(v, r);
    // Accumulates, so out must hold a start value, such as zero, before the first call. Weights
    // 0.25 and 0.75 on x results 4 and 8 add up to 1 + 6 = 7.
    out.Set(out.x + r.x * s, out.y + r.y * s, out.z + r.z * s);
}
