#pragma once

// Integer point of the screen (touch positions, touch areas).
class GLTvec3D {
public:
    GLTvec3D() : x(0), y(0), z(0) {}
    GLTvec3D(GLTvec3D const& v) = default;
    GLTvec3D& operator=(GLTvec3D const& v) = default;
    void Set(int ax, int ay, int az) { x = ax; y = ay; z = az; }
    void Set(GLTvec3D const& v) { x = v.x; y = v.y; z = v.z; }

    int x, y, z;
};
