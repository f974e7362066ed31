#pragma once

#include "engine/C3DQuat.h"
#include "engine/C3DVec4D.h"
#include "engine/C3DVector.h"
#include "engine/CMath.h"

// The one matrix type: 16 floats, column-major, column vectors (v' = M * v), translation
// in elements 12-14, so the floats go to GL unchanged. The default constructor leaves the
// elements unset. Every product may write into one of its operands. Angles in degrees
// except SetRotate(angle, axis), which takes radians.
class C3DMatrix44 {
public:
    C3DMatrix44() {}
    C3DMatrix44(C3DMatrix44 const& o) = default;
    C3DMatrix44& operator=(C3DMatrix44 const& o) = default;

    void Set(C3DMatrix44 const& o) { *this = o; }
    void Set(float const* f);

    // (inline: the 2D layer sets them for every particle)
    void SetZero() {
        for (float& e : m) e = 0.0f;
    }
    void SetIdentity() {
        SetZero();
        m[0] = m[5] = m[10] = m[15] = 1.0f;
    }
    void SetScale(float x, float y, float z);
    void SetTranslate(float x, float y, float z) {
        SetIdentity();
        m[12] = x;
        m[13] = y;
        m[14] = z;
    }
    void Set43(float a0, float a1, float a2, float a4, float a5, float a6, float a8, float a9,
               float a10, float a12, float a13, float a14);
    void SetRotateX(float degrees);
    void SetRotateY(float degrees);
    void SetRotateZ(float degrees);
    static constexpr float kDegToRad = 0.017453292f;
    // The sine and cosine SetRotateX, Y and Z put in their matrices for a turn of degrees.
    static void TurnSinCos(float degrees, float& s, float& c) { CMath::g_mathObject->SinCos(degrees * kDegToRad, s, c); }
    void SetRotate(float x, float y, float z);               // Rx * Ry * Rz, degrees
    void SetRotate(float radians, float x, float y, float z);  // about an axis, RADIANS
    void FromQuat(float x, float y, float z, float w);
    void FromQuat(C3DQuat& q) { FromQuat(q.x, q.y, q.z, q.w); }
    void SetFromQuaternionAndPosition(C3DVec4D const& q, C3DVector& p);
    void SetFrustum(float l, float r, float b, float t, float n, float f);
    void SetOrtho(float l, float r, float b, float t, float n, float f);

    // The transpose of FromQuat's rotation into the 3 x 3 part only.
    void FromQuat43(float x, float y, float z, float w);
    // The rotation of quaternion (x, y, z, w) followed by the translation (tx, ty, tz), made
    // at once: equal to SetIdentity, Rotate(x, y, z, w) and Translate(tx, ty, tz) in turn.
    void SetRotateTranslate43(float x, float y, float z, float w, float tx, float ty, float tz);
    void FromQuat43(C3DQuat& q) { FromQuat43(q.x, q.y, q.z, q.w); }
    void SetTranslationOnly(float x, float y, float z) { m[12] = x; m[13] = y; m[14] = z; }
    void GetTranslationOnly(C3DVector& v) const { v.Set(m[12], m[13], m[14]); }
    void Translate(float x, float y, float z) { m[12] += x; m[13] += y; m[14] += z; }
    void Translate(C3DVector& v) { Translate(v.x, v.y, v.z); }
    // Only the diagonal elements 0, 5, 10.
    void Scale(float x, float y, float z) { m[0] *= x; m[5] *= y; m[10] *= z; }
    void Scale(C3DVector& v) { Scale(v.x, v.y, v.z); }

    void Mul(C3DMatrix44 const& a, C3DMatrix44 const& b);  // this = a * b
    void PreMul(C3DMatrix44 const& o);                      // this = this * o
    void Mul43(C3DMatrix44 const& a, C3DMatrix44 const& b);
    void PreMul43(C3DMatrix44 const& o);
    void PostMul43(C3DMatrix44 const& o);                   // this = o * this
    void RotateX(float degrees);
    void RotateY(float degrees);
    void RotateZ(float degrees);
    void Rotate(C3DQuat& q) { Rotate(q.x, q.y, q.z, q.w); }
    void Rotate(float x, float y, float z, float w);
    static void Mul_GetTranslation(C3DMatrix44 const& a, C3DMatrix44 const& b, C3DVector& out);

    void Mul_S(float s);
    void Mul_S(C3DMatrix44 const& o, float s);
    void MulAdd_S(C3DMatrix44 const& o, float s);
    void Mul43_S(float s);
    void Mul43_S(C3DMatrix44 const& o, float s);
    void Mul43Add_S(C3DMatrix44 const& o, float s);

    void Mul(C3DVec4D const& v, C3DVec4D& out) const;
    void Mul(C3DVector const& v, C3DVec4D& out) const;
    void Mul(C3DVec4D const& v, C3DVector& out) const;
    void Mul(C3DVector const& v, C3DVector& out) const;  // out may be v
    void Mul(float& x, float& y, float& z) const;
    void MulScaled(C3DVector const& v, C3DVector& out, float s) const;
    void MulAddScaled(C3DVector const& v, C3DVector& out, float s) const;

    float m[16];
};
