#pragma once

#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"

// World points to the 480 x 320 landscape screen and back, through the camera's combined
// view-projection matrix and the screen orientation (GameLinkCameraProjection). Screen x
// runs 0..480 and y 0..320, the frame touch input uses. Projectf gives the normalised
// depth -1..1 as screen z; Unprojectf takes a depth 0..1.
// Stateless free functions; no allocation.

// True when the point lies at least 100 units in front of the camera. Clip w of 0: false,
// screen left untouched. Closer or behind: false, x and y set, z = -32000.
bool Projectf(C3DVector* world, C3DVector* screen);
// The camera's matrix and orientation as Projectf reads them, taken once for many points.
struct ScreenCamera {
    C3DMatrix44 viewProjection;
    int orientation;
};
ScreenCamera CurrentScreenCamera();
// Projectf with the camera given.
bool ProjectWith(ScreenCamera const& camera, C3DVector const& world, C3DVector* screen);
// True when every corner of the world box lo..hi projects (ProjectWith) and (x, y) lies
// more than grow beyond the screen box of those corners on some side: then no point within
// the world box projects within grow of (x, y). False says nothing.
bool ScreenPointBeyondBox(ScreenCamera const& camera, C3DVector const& lo, C3DVector const& hi, float x, float y,
                          float grow);
// Screen (x, y, depth 0..1) back to world space, without the orientation mirror: depth 0
// and 1 give the near and far ends of the ray through the point. False (world untouched)
// when the matrix cannot be inverted (|det| < 0.0001) or the point maps to w = 0.
bool Unprojectf(C3DVector* screen, C3DVector* world);
// Per-axis screen bounds (depth included) of the eight corners of centre +- halfSize,
// each projected whatever Projectf answers. Always true.
bool GetScreenProjection(C3DVector* centre, C3DVector* halfSize, C3DVector* min, C3DVector* max);
