#pragma once
#include <cstdint>

// 16.16 fixed-point math (65536 = 1.0) with angles in 4096ths of a turn (1024 = 90 degrees;
// only the low 12 bits count): a quarter-wave sine table, division, square root, and the
// 4 x 4 matrix and quaternions built on them.

// Entry i: sin(i * 90 / 1024 degrees) in 16.16, rounded (0, 101, ..., 65536).
extern const int32_t* const GLT_TSIN;

// The 16.16 product: the 64-bit product shifted right by 16 (rounding towards minus
// infinity), cut to 32 bits.
inline int32_t GLTMul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>((static_cast<int64_t>(a) * b) >> 16)));
}
// a / b in 16.16; b must not be 0.
int32_t GLTDiv(int32_t a, int32_t b);
int32_t GLTInv(int32_t a);
int32_t GLTSin(int32_t angle);
int32_t GLTCos(int32_t angle);
// Degrees in 16.16 to 4096ths of a turn (90.0 gives 1023: the factor is truncated).
int32_t GLTDeg2FixedAngle(int32_t degrees);
// Square root in 16.16, for inputs from 0 to 16384.0.
int32_t GLTSqrt(int32_t a);

class GLTvec3D;
struct GLTquat;

// 16 entries in column-major order (entry 4 * column + row); entries 12..14 hold the
// translation; matrices multiply column vectors.
class GLTmatrix {
public:
    GLTmatrix() = default;   // entries left unset
    GLTmatrix(GLTmatrix const&) = default;
    GLTmatrix& operator=(GLTmatrix const&) = default;

    GLTmatrix operator*(GLTmatrix const& b) const;
    // out = the upper 3 x 3 block times v plus the translation.
    void Mul(GLTvec3D const& v, GLTvec3D& out) const;
    void SetIdentity();
    void SetTranslate(int32_t x, int32_t y, int32_t z);
    void SetRotateX(int32_t angle);
    void SetRotateY(int32_t angle);
    void SetRotateZ(int32_t angle);
    void RotateX(int32_t angle);
    void RotateY(int32_t angle);
    void RotateZ(int32_t angle);
    // X(a) * Y(b) * Z(c), angles in 4096ths of a turn.
    void SetRotate(int32_t a, int32_t b, int32_t c);
    // The rotation glRotate builds: an angle in 16.16 degrees about the axis (x, y, z).
    void SetRotate(int32_t degrees, int32_t x, int32_t y, int32_t z);
    void SetFrustrum(int32_t l, int32_t r, int32_t b, int32_t t, int32_t n, int32_t f);
    void SetOrtho(int32_t l, int32_t r, int32_t b, int32_t t, int32_t n, int32_t f);
    void SetFromQuaternionAndPosition(GLTquat const& q, GLTvec3D const& p);

    int32_t m[16];
};

struct GLTquat16 {
    int16_t x, y, z, w;   // 15 fraction bits
};

struct GLTquat {
    int32_t x, y, z, w;

    int32_t Length() const;
    void Normalize();
    // t from 0 (a) to 65536 (b); the shorter way round, normalised; the ends exactly.
    void SetInterpolFast(GLTquat const& a, GLTquat const& b, int32_t t);
    void SetInterpolFast(GLTquat16 const& a, GLTquat16 const& b, int32_t t);
    // The rotation into entries 0..8 (column by column), entries 9..11 cleared.
    void Quat2Mat(GLTmatrix& m) const;
};

// A texture coordinate pair in 16.16.
struct GLTvertexUV {
    int32_t s, t;
};

// Four 16.16 values used as a quaternion.
struct GLTvec4D {
    int32_t x, y, z, w;
};
