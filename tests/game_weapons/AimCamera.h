#pragma once
// A view-projection for screen-space aiming tests: an eye at (eyeX, 0, eyeZ) looking along
// +x, one screen pixel of 240 per unit of y / depth to the left and 160 per unit of z / depth
// upwards, so a point straight ahead lands on (240, 160). Points less than 100 units ahead
// do not project, as with the game's camera.
#include "engine/C3DMatrix44.h"
#include "engine/GameLink.h"

struct AimCamera {
    static C3DMatrix44& Matrix() {
        static C3DMatrix44 m;
        return m;
    }
    static void Projection(C3DMatrix44* viewProjection, int* orientation) {
        *viewProjection = Matrix();
        *orientation = 4;
    }
    static void Install(float eyeX, float eyeZ) {
        C3DMatrix44& m = Matrix();
        m.SetZero();
        m.m[8] = 1.0f;            // clip x from z: up on screen
        m.m[12] = -eyeZ;
        m.m[5] = 1.0f;            // clip y from y: left on screen
        m.m[2] = 0.5f;            // depth
        m.m[3] = 1.0f;            // w: the distance ahead
        m.m[15] = -eyeX;
        g_gameLink.cameraProjection = &AimCamera::Projection;
    }
    static void Remove() { g_gameLink.cameraProjection = nullptr; }
};
