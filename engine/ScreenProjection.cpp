/*
 * Maps world points to the screen and screen points back to the world through the camera's
 * view-projection matrix. ProjectWith does the forward work: it multiplies, divides by w, swaps
 * the axes for the turned screen and marks points too close as hidden. Projectf fetches the camera
 * anew at each call, while the box functions run ProjectWith over eight corners with one camera,
 * so their corners share one matrix. Unprojectf inverts the matrix and divides by w again.
 */
#include "engine/ScreenProjection.h"

#include <cmath>

#include "engine/C3DMatrix44.h"
#include "engine/C3DVec4D.h"
#include "engine/GameLink.h"

namespace {

const float kNearestShown = 100.0f;      // clip w below this is too close or behind
// Far below -1, the near end of the normalised depth range, so a hidden point can be told from a
// shown one by z alone.
const float kHiddenDepth = -32000.0f;
const float kSingularDeterminant = 0.0001f;

// Full 4 x 4 inverse by cofactors; false when |det| is below the singular threshold.
bool InvertByCofactors(float const* m, float* inv) {
    // Each entry is a signed 3 x 3 minor stored already transposed, so only the division by the
    // determinant is left for the end. On failure inv holds these unscaled values and must not be
    // used.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
             m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
             m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
             m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
              m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
             m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
             m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
             m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
              m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
             m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
             m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
              m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
              m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
             m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
             m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
              m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
              m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];

    // Expansion along the first four elements, whose cofactors sit at 0, 4, 8 and 12 because of
    // the transposed storage.
    float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Written as a negated >= so that a NaN determinant is refused too.
    if (!(std::fabs(det) >= kSingularDeterminant)) {
        return false;
    }
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i) inv[i] *= invDet;
    return true;
}

}

ScreenCamera CurrentScreenCamera() {
    ScreenCamera camera;
    // ProjectWith mirrors for orientation 2 only, so 4 stands for the unmirrored screen.
    camera.orientation = 4;
    GameLinkCameraProjection(camera.viewProjection, camera.orientation);
    return camera;
}

bool Projectf(C3DVector* world, C3DVector* screen) { return ProjectWith(CurrentScreenCamera(), *world, screen); }

bool ProjectWith(ScreenCamera const& camera, C3DVector const& world, C3DVector* screen) {
    C3DVec4D c;
    camera.viewProjection.Mul(world, c);
    if (c.w == 0.0f) {
        return false;
    }
    float nx = c.x / c.w, ny = c.y / c.w, nz = c.z / c.w;
    // The screen is turned against the projection: x comes from its y, y from its x.
    screen->x = 240.0f - 240.0f * ny;
    // The centre of the view, nx = ny = 0, lands on (240, 160); ny = 1 gives x = 0 and ny = -1
    // gives x = 480.
    screen->y = 160.0f - 160.0f * nx;
    screen->z = nz;
    // A half turn about the screen's centre: (100, 50) becomes (380, 270).
    if (camera.orientation == 2) {
        screen->x = 480.0f - screen->x;
        screen->y = 320.0f - screen->y;
    }
    // Tested after x and y are stored, because GetScreenProjection uses the position even of a
    // corner that fails here.
    if (c.w >= kNearestShown) {
        return true;
    }
    screen->z = kHiddenDepth;
    return false;
}

bool ScreenPointBeyondBox(ScreenCamera const& camera, C3DVector const& lo, C3DVector const& hi, float x, float y,
                          float grow) {
    // Clip coordinates are affine in the world point: with w positive at every corner, a
    // point within the box projects to a blend of the corners' screen points.
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    // The bits of k choose the corner: k = 5 takes hi.x, lo.y and hi.z. Corner 0 also seeds the
    // bounds.
    for (int k = 0; k < 8; ++k) {
        C3DVector const corner((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z);
        C3DVector s;
        // A corner too close or behind breaks the blend argument, since w might pass through zero
        // inside the box, so nothing can be concluded.
        if (!ProjectWith(camera, corner, &s)) return false;
        x0 = k == 0 || s.x < x0 ? s.x : x0;
        x1 = k == 0 || s.x > x1 ? s.x : x1;
        y0 = k == 0 || s.y < y0 ? s.y : y0;
        y1 = k == 0 || s.y > y1 ? s.y : y1;
    }
    // A pixel and a share of the coordinates' size more: far beyond what rounding moves a
    // projected point.
    float const slack =
        grow + 1.0f + (std::fabs(x0) + std::fabs(x1) + std::fabs(y0) + std::fabs(y1)) * (1.0f / 4096.0f);
    // With screen bounds 100..200 by 50..150 and grow 10, slack is about 11.12, so x = 212 is
    // beyond the box and x = 211 is not.
    return x < x0 - slack || x > x1 + slack || y < y0 - slack || y > y1 + slack;
}

bool Unprojectf(C3DVector* screen, C3DVector* world) {
    C3DMatrix44 viewProjection;
    int orientation = 4;
    GameLinkCameraProjection(viewProjection, orientation);

    // Screen y feeds clip x and screen x feeds clip y, the same swap of axes as in ProjectWith.
    // Depth 0..1 is stretched to -1..1, so (240, 160, 0.5) becomes (0, 0, 0).
    C3DVec4D v(2.0f * screen->y / 320.0f - 1.0f, 2.0f * screen->x / 480.0f - 1.0f,
               2.0f * screen->z - 1.0f, 1.0f);
    C3DMatrix44 inverse;
    if (!InvertByCofactors(viewProjection.m, inverse.m)) {
        return false;
    }
    C3DVec4D r;
    inverse.Mul(v, r);
    // The inverse gives a homogeneous point; with w = 0 it lies at infinity and has no world
    // position to return.
    if (r.w == 0.0f) {
        return false;
    }
    world->Set(r.x / r.w, r.y / r.w, r.z / r.w);
    return true;
}

bool GetScreenProjection(C3DVector* centre, C3DVector* halfSize, C3DVector* min, C3DVector* max) {
    static const float kSigns[8][3] = {
        {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
        {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1},
    };
    // The bounds start inside out, so the first corner within +-320000 replaces both ends.
    min->Set(320000.0f, 320000.0f, 320000.0f);
    max->Set(-320000.0f, -320000.0f, -320000.0f);
    ScreenCamera const camera = CurrentScreenCamera();
    for (auto const& s : kSigns) {
        C3DVector corner(centre->x + s[0] * halfSize->x, centre->y + s[1] * halfSize->y,
                         centre->z + s[2] * halfSize->z);
        // ProjectWith leaves its output alone when w is 0, so such a corner counts as (0, 0, 0)
        // instead of an unset value.
        C3DVector p(0.0f, 0.0f, 0.0f);
        ProjectWith(camera, corner, &p);  // a corner too close or behind still counts
        // One corner nearer than the limit pulls the minimum depth down to -32000, which tells the
        // caller that the box reaches too close to the camera or behind it.
        min->Set(std::fmin(min->x, p.x), std::fmin(min->y, p.y), std::fmin(min->z, p.z));
        max->Set(std::fmax(max->x, p.x), std::fmax(max->y, p.y), std::fmax(max->z, p.z));
    }
    return true;
}
