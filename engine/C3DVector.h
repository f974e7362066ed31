#pragma once

// A float vector of world space (z up): positions, directions, velocities. A plain value
// type: no heap use, copied by value. Field order x, y, z is the order of the geometry
// files, which are read into it.
class C3DVector {
public:
    C3DVector() : x(0.0f), y(0.0f), z(0.0f) {}
    C3DVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}
    C3DVector(C3DVector const& v) = default;
    C3DVector& operator=(C3DVector const& v) = default;

    void Set(float ax, float ay, float az) { x = ax; y = ay; z = az; }
    void Set(C3DVector const& v) { x = v.x; y = v.y; z = v.z; }

    C3DVector& operator+=(C3DVector const& v) { x += v.x; y += v.y; z += v.z; return *this; }
    C3DVector& operator-=(C3DVector const& v) { x -= v.x; y -= v.y; z -= v.z; return *this; }
    C3DVector& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    C3DVector operator+(C3DVector const& v) const { return C3DVector(x + v.x, y + v.y, z + v.z); }
    C3DVector operator-(C3DVector const& v) const { return C3DVector(x - v.x, y - v.y, z - v.z); }
    C3DVector operator*(float s) const { return C3DVector(x * s, y * s, z * s); }
    // Dot product.
    float operator*(C3DVector const& v) const { return x * v.x + y * v.y + z * v.z; }
    // Cross product.
    C3DVector operator^(C3DVector const& v) const {
        return C3DVector(y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x);
    }
    // Exact comparison, no tolerance.
    bool operator==(C3DVector const& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(C3DVector const& v) const { return !(*this == v); }

    float Length() const;
    // Leaves vectors of length 0 or exactly 1 unchanged.
    void Normalize();
    // Turns (x, y) counter-clockwise about the vertical axis; degrees, table precision.
    void Rotate2D(float degrees);
    // The unit ground direction (cos a, sin a, 0); degrees, table precision.
    void SetAngle2D(float degrees);

    float x, y, z;
};
