#pragma once
#include <cstdint>

#include "engine/GLTMath.h"

// Integer 3-vector: screen points (touch positions, touch areas) and 16.16 vectors of the
// fixed-point camera and drawing.
class GLTvec3D {
public:
    GLTvec3D() : x(0), y(0), z(0) {}
    GLTvec3D(int32_t ax, int32_t ay, int32_t az) : x(ax), y(ay), z(az) {}
    GLTvec3D(GLTvec3D const& v) = default;
    GLTvec3D& operator=(GLTvec3D const& v) = default;
    void Set(int ax, int ay, int az) { x = ax; y = ay; z = az; }
    void Set(GLTvec3D const& v) { x = v.x; y = v.y; z = v.z; }

    // Componentwise, wrapping at 32 bits.
    GLTvec3D operator+(GLTvec3D const& v) const {
        return GLTvec3D(Wrap(int64_t(x) + v.x), Wrap(int64_t(y) + v.y), Wrap(int64_t(z) + v.z));
    }
    GLTvec3D operator-(GLTvec3D const& v) const {
        return GLTvec3D(Wrap(int64_t(x) - v.x), Wrap(int64_t(y) - v.y), Wrap(int64_t(z) - v.z));
    }
    // x^2 + y^2 + z^2 as 16.16 products.
    int32_t Length2() const { return Wrap(int64_t(GLTMul(x, x)) + GLTMul(y, y) + GLTMul(z, z)); }
    int32_t Length() const {
        int32_t l2 = Length2();
        return l2 == 0 ? 0 : GLTSqrt(l2);
    }
    // The length before; a vector of length 0 or exactly 1.0 is left alone.
    int32_t Normalize() {
        int32_t length = Length();
        if (length != 0 && length != 65536) {
            int32_t inverse = GLTDiv(65536, length);
            x = GLTMul(x, inverse);
            y = GLTMul(y, inverse);
            z = GLTMul(z, inverse);
        }
        return length;
    }

    int x, y, z;

private:
    static int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }
};
