#pragma once

// MINIMAL FORM — the world-space float vector as far as the sound code reads it (the three
// coordinates). The issue that builds the engine math and value types replaces this file.
class C3DVector {
public:
    C3DVector() : x(0.0f), y(0.0f), z(0.0f) {}
    C3DVector(float ax, float ay, float az) : x(ax), y(ay), z(az) {}

    void Set(float ax, float ay, float az) { x = ax; y = ay; z = az; }

    float x, y, z;
};
