#pragma once

// Homogeneous vector: input and output of C3DMatrix44's four-row products.
class C3DVec4D {
public:
    C3DVec4D() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    C3DVec4D(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}

    float x, y, z, w;
};
