#pragma once

// Rotation quaternion, vector part (x, y, z) first and scalar part w last, as the
// animation files store it.
class C3DQuat {
public:
    C3DQuat(float ax, float ay, float az, float aw) : x(ax), y(ay), z(az), w(aw) {}
    C3DQuat& operator=(C3DQuat const& q) = default;

    // Hamilton product this (x) q.
    C3DQuat operator^(C3DQuat const& q) const;
    // Unit length. The zero quaternion stays zero (no not-a-number).
    C3DQuat& Normalize();
    // Axis is not normalised first; the final Normalize makes the result unit length.
    void SetFromAxisAndAngle(float ax, float ay, float az, float degrees);

    float x, y, z, w;
};
