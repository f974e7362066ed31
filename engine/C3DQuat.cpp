/*
 * Multiplies, normalises and builds rotation quaternions, taking its square roots and sines from
 * the CMath object, which must exist before SetFromAxisAndAngle runs.
 */
#include "engine/C3DQuat.h"

#include "engine/CMath.h"

C3DQuat C3DQuat::operator^(C3DQuat const& b) const {
    return C3DQuat(w * b.x + x * b.w + y * b.z - z * b.y,
                   w * b.y - x * b.z + y * b.w + z * b.x,
                   w * b.z + x * b.y - y * b.x + z * b.w,
                   w * b.w - x * b.x - y * b.y - z * b.z);
}

C3DQuat& C3DQuat::Normalize() {
    float sum = x * x + y * y + z * z + w * w;
    if (sum == 0.0f) {
        return *this;  // a zero quaternion has no direction; keep it rather than make NaNs
    }
    float inv = CMath::g_mathObject->InvSqrt(sum);
    x *= inv;
    y *= inv;
    z *= inv;
    w *= inv;
    return *this;
}

void C3DQuat::SetFromAxisAndAngle(float ax, float ay, float az, float degrees) {
    // The factor is pi / 360, degrees to radians and halved: 90 degrees gives 0.7854, so s and c
    // are both about 0.7071.
    float half = (float)(degrees * 0.008726646259971648);
    float s, c;
    CMath::g_mathObject->SinCos(half, s, c);
    w = c;
    x = ax * s;
    y = ay * s;
    z = az * s;
    Normalize();
}
