/*
 * Vector length, scaling to unit length and turns in the xy plane, with roots and sines taken from
 * CMath::g_mathObject, which must be set before these run.
 */
#include "engine/C3DVector.h"

#include "engine/CMath.h"

float C3DVector::Length() const {
    float sum = x * x + y * y + z * z;
    if (sum == 0.0f) {
        return 0.0f;
    }
    return CMath::g_mathObject->Sqrt(sum);
}

void C3DVector::Normalize() {
    float len = Length();
    // A zero vector stays zero here, which keeps the division below defined.
    if (len == 0.0f || len == 1.0f) {
        return;
    }
    float inv = 1.0f / len;
    x *= inv;
    y *= inv;
    z *= inv;
}

void C3DVector::Rotate2D(float degrees) {
    float s, c;
    CMath::g_mathObject->SinCos(degrees * 0.017453292f, s, c);
    float nx = x * c - y * s;
    float ny = x * s + y * c;
    x = nx;
    y = ny;
}

void C3DVector::SetAngle2D(float degrees) {
    float s, c;
    CMath::g_mathObject->SinCos(degrees * 0.017453292f, s, c);
    x = c;
    y = s;
    z = 0.0f;
}
