#pragma once

// MINIMAL FORM — only the three-float vector that the multiplayer records carry. The issue
// that builds the math and value types replaces this file.
class C3DVector {
public:
    C3DVector() : x(0.0f), y(0.0f), z(0.0f) {}
    C3DVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    void Set(float ax, float ay, float az) {
        x = ax;
        y = ay;
        z = az;
    }
    bool operator==(C3DVector const& other) const {
        return x == other.x && y == other.y && z == other.z;
    }

    float x, y, z;
};
