/*
 * Provides trigonometry in degrees, angle wrapping and interpolation, Bezier curves, distances,
 * and 2D line and segment tests. Sines, arcs and roots go through the object at
 * CMath::g_mathObject, which must be set before they are called, and also before the distance,
 * quaternion and matrix functions built on them; Atan2 uses the standard library instead. The
 * functions keep no state of their own. Several geometric ones leave their outputs untouched on
 * failure, so the return value has to be tested first.
 */
#include "engine/Math.h"

#include <cmath>

#include "engine/C3DMatrix44.h"
#include "engine/CMath.h"

namespace Math {

namespace {
const float kRadToDeg = 57.295776f;
// Beyond this many degrees whole turns are taken off at once instead of one by one.
const float kLoopLimit = 36000.0f;

inline CMath const& Tables() { return *CMath::g_mathObject; }
}

float Sin(float d) { return Tables().Sin(d * kDegToRad); }
float Cos(float d) { return Tables().Cos(d * kDegToRad); }
float Tan(float d) { return Tables().Tan(d * kDegToRad); }
float Asin(float x) { return Tables().Asin(x) * kRadToDeg; }
float Acos(float x) { return Tables().Acos(x) * kRadToDeg; }
float Sqrt(float x) { return Tables().Sqrt(x); }
float InvSqrt(float x) { return Tables().InvSqrt(x); }

// Takes x before y, the reverse of the standard atan2: Atan2(0, 1) is 90.
float Atan2(float x, float y) {
    return (float)(atan2((double)y, (double)x) * 57.29577951308232);
}

// Wraps into -180..180 and keeps both ends: 540 becomes 180, -540 becomes -180. Infinity and NaN
// give 0, so that no NaN reaches the caller.
float NormAngle(float a) {
    if (!std::isfinite(a)) {
        return 0.0f;
    }
    // Needed for more than speed: near 1e12 neighbouring floats are 65536 apart, so subtracting
    // 360 would change nothing and the loop would not end.
    if (fabsf(a) > kLoopLimit) {
        a = fmodf(a, 360.0f);
    }
    while (a < -180.0f) a += 360.0f;
    while (a > 180.0f) a -= 360.0f;
    return a;
}

// Wraps into 0..360 with both ends kept, so 720 becomes 360, not 0, and -90 becomes 270.
float NormAngle360Outside(float a) {
    if (!std::isfinite(a)) {
        return 0.0f;
    }
    if (fabsf(a) > kLoopLimit) {
        a = fmodf(a, 360.0f);
    }
    while (a < 0.0f) a += 360.0f;
    while (a > 360.0f) a -= 360.0f;
    return a;
}

// Gives the equivalent of a that lies within 180 degrees of center, so the two can be compared as
// plain numbers: -170 about a center of 170 becomes 190.
float NormAngleCenter(float a, float center) {
    if (!std::isfinite(a) || !std::isfinite(center)) {
        return 0.0f;
    }
    float d = a - center;
    if (fabsf(d) > kLoopLimit) {
        a = center + fmodf(d, 360.0f);
    }
    while (a - center < -180.0f) a += 360.0f;
    while (a - center > 180.0f) a -= 360.0f;
    return a;
}

float AddAngle(float a, float b) { return NormAngle(a + b); }
float SubAngle(float a, float b) { return NormAngle(a - b); }

float SubAngleDistance(float a, float b) {
    float d = NormAngle(a - b);
    return d > 180.0f ? 360.0f - d : d;
}

// The midpoint of the way upwards from a to b, wrapping at period, so the order of the arguments
// matters. With period 360, (350, 10) gives (370 + 350) / 2 = 360, wrapped to 0, while (10, 350)
// gives 180.
float AverageNormed(float a, float b, float period) {
    if (a == b) {
        return a;
    }
    float m = ((b > a ? b : b + period) + a) / 2.0f;
    if (m > period - 1.0f) m -= period;
    if (m < 0.0f) m += period;
    return m;
}

int InterpolateInt(int a, int b, int percent) {
    int s = percent * (b - a) / 100;
    // Integer division can cut a small step to 0; the result then jumps straight to b, so repeated
    // calls cannot stall short of it. From 0 to 5 at 10 percent: 50 / 100 = 0, hence 5.
    if (s == 0 && percent >= 1 && a != b) {
        s = b - a;
    }
    return a + s;
}

float InterpolateFloat(float a, float b, int percent) {
    float s = (float)percent * (b - a) * 0.01f;
    if (s == 0.0f && percent >= 1 && a != b) {
        return a + (b - a);
    }
    return a + s;
}

// Takes the shorter way round, measuring from the lower angle. From 170 to -170 at 25 percent: the
// gap of 340 becomes 20 with the sign reversed, the percentage flips to 75 because a is the higher
// one, and -170 - 15 = -185 wraps to 175. Both inputs should already be normalised, since the gap
// is folded only once.
float InterpolateAngle(float a, float b, int percent) {
    float hi = a > b ? a : b;
    float lo = a > b ? b : a;
    float d = hi - lo;
    bool wrap = d > 180.0f;
    if (wrap) d = 360.0f - d;
    int p = percent < 100 ? percent : 100;
    if (a == hi && a != b) p = 100 - p;
    float sign = wrap ? -1.0f : 1.0f;
    float step = sign * d * (float)p * 0.01f;
    if (d != 0.0f && step == 0.0f && p != 0) {
        step = sign;
    }
    return NormAngle(lo + step);
}

// Turns by speed along the shorter way, judged on c, the equivalent of angle nearest to target.
// From 170 to -170 at speed 5, c is -190, below the target, so angle rises to 175. The test is
// strict: a gap equal to speed is stepped but still returns false, and a speed of 0 never returns
// true.
bool InterpolateAngleWithSpeed(float& angle, float target, float speed) {
    float c = NormAngleCenter(angle, target);
    float e = c - target;
    if (fabsf(e) < speed) {
        angle = target;
        return true;
    }
    if (c < target) {
        angle += speed;
    } else if (c > target) {
        angle -= speed;
    }
    angle = NormAngle(angle);
    return false;
}

void InterpolateVect(float* a, float* b, float* out, float t) {
    for (int i = 0; i < 3; ++i) out[i] = a[i] + (b[i] - a[i]) * t;
}

void BezierLinear(float* p0, float* p1, float* out, float t) {
    for (int i = 0; i < 3; ++i) out[i] = p0[i] * (1.0f - t) + p1[i] * t;
}

void BezierQuadratic(float* p0, float* p1, float* p2, float* out, float t) {
    float u = 1.0f - t;
    for (int i = 0; i < 3; ++i) out[i] = 2.0f * t * u * p1[i] + (u * u * p0[i] + t * t * p2[i]);
}

void BezierCubic(float* p0, float* p1, float* p2, float* p3, float* out, float t) {
    float u = 1.0f - t;
    for (int i = 0; i < 3; ++i) {
        out[i] = 3.0f * (u * u * t * p1[i] + u * t * t * p2[i]) + (u * u * u * p0[i] + t * t * t * p3[i]);
    }
}

// Blends neighbouring points at t, level by level, until one is left. The work copy keeps points
// unchanged and lets out overlap it; a count outside 1..16 leaves out unwritten.
void Bezier(float* points, int count, float* out, float t) {
    if (count < 1 || count > 16) {
        return;
    }
    float work[16 * 3];
    for (int i = 0; i < count * 3; ++i) work[i] = points[i];
    for (int level = count - 1; level > 0; --level) {
        for (int i = 0; i < level; ++i) {
            for (int k = 0; k < 3; ++k) {
                work[i * 3 + k] = work[i * 3 + k] * (1.0f - t) + work[(i + 1) * 3 + k] * t;
            }
        }
    }
    for (int k = 0; k < 3; ++k) out[k] = work[k];
}

float GetDistance2(float x1, float y1, float x2, float y2) {
    float dx = x2 - x1, dy = y2 - y1;
    return dx * dx + dy * dy;
}
float GetDistance2(float x1, float y1, float z1, float x2, float y2, float z2) {
    float dx = x2 - x1, dy = y2 - y1, dz = z2 - z1;
    return dx * dx + dy * dy + dz * dz;
}
float GetDistance(float x1, float y1, float x2, float y2) { return Sqrt(GetDistance2(x1, y1, x2, y2)); }
float GetDistance(float x1, float y1, float z1, float x2, float y2, float z2) {
    return Sqrt(GetDistance2(x1, y1, z1, x2, y2, z2));
}

bool GetPointOnSegmentAtDist(float x0, float y0, float z0, float dx, float dy, float dz, float dist,
                             float* ox, float* oy, float* oz) {
    // (dx, dy, dz) is a direction of any non-zero length, not an end point, and the result may lie
    // beyond it. Squaring dist drops its sign. For (0, 0, 2) and dist 5, k is sqrt(25 / 4) = 2.5,
    // which moves z by 5.
    float k = Sqrt(dist * dist / (dx * dx + dy * dy + dz * dz));
    *ox = x0 + k * dx;
    *oy = y0 + k * dy;
    *oz = z0 + k * dz;
    return true;
}

float GetProjectedPointOnSegment(float x1, float y1, float x2, float y2, float px, float py,
                                 float* ox, float* oy, bool clamp) {
    float dx = x2 - x1, dy = y2 - y1;
    float len = dx * dx + dy * dy;
    if (len == 0.0f) {
        *ox = x1;
        *oy = y1;
        return 0.0f;
    }
    // The fraction along the segment, as len is the squared length: from (0, 0) to (10, 0) with
    // the point (4, 3), t is 40 / 100 = 0.4. Without clamp, a foot outside the segment returns -1
    // and writes no point.
    float t = -(dx * (x1 - px) + dy * (y1 - py)) / len;
    if (clamp) {
        if (t < 0.0f) t = 0.0f;
        if (t > 1.0f) t = 1.0f;
    } else if (t < 0.0f || t > 1.0f) {
        return -1.0f;
    }
    *ox = x1 + t * dx;
    *oy = y1 + t * dy;
    return t;
}

float GetProjectedPointOnLine(float x1, float y1, float x2, float y2, float px, float py,
                              float* ox, float* oy) {
    float dx = x2 - x1, dy = y2 - y1;
    float len = dx * dx + dy * dy;
    if (len == 0.0f) {
        *ox = x1;
        *oy = y1;
        return 0.0f;
    }
    float t = -(dx * (x1 - px) + dy * (y1 - py)) / len;
    *ox = x1 + t * dx;
    *oy = y1 + t * dy;
    return t;
}

bool GetLinesIntersectingPoint(float x1, float y1, float x2, float y2, float x3, float y3,
                               float x4, float y4, float& x, float& y) {
    float det = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4);
    // The determinant scales with both lengths, so very short segments count as parallel too: two
    // perpendicular ones of length 0.03 give only 0.0009.
    if (fabsf(det) < 0.001f) {
        return false;
    }
    float inv = 1.0f / det;
    float a = x1 * y2 - y1 * x2;
    float b = x3 * y4 - y3 * x4;
    x = ((x3 - x4) * a - (x1 - x2) * b) * inv;
    y = ((y3 - y4) * a - (y1 - y2) * b) * inv;
    return true;
}

bool GetSegsIntersectingPoint(float x1, float y1, float x2, float y2, float x3, float y3,
                              float x4, float y4, float& x, float& y) {
    float d1x = x2 - x1, d1y = y2 - y1, d2x = x4 - x3, d2y = y4 - y3;
    float det = d1x * d2y - d2x * d1y;
    if (fabsf(det) < 0.001f) {
        return false;
    }
    float inv = 1.0f / det;
    float ex = x3 - x1, ey = y3 - y1;
    float t = (ex * d2y - d2x * ey) * inv;
    float u = (ex * d1y - d1x * ey) * inv;
    // t and u are the fractions along the first and second segment; the ends are included, so
    // segments that just touch do intersect.
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) {
        return false;
    }
    x = x1 + t * d1x;
    y = y1 + t * d1y;
    return true;
}

// Treats the second pair of points as an endless line and tells where it meets the first segment:
// 0 within it, -1 before its start, 1 past its end, -2 when parallel. The point is written only
// for 0. A segment from (0, 0) to (10, 0) against the vertical line x = 15 has t = 1.5 and returns
// 1.
int GetLineSegIntersectingPoint(float x1, float y1, float x2, float y2, float x3, float y3,
                                float x4, float y4, float& x, float& y) {
    float d1x = x2 - x1, d1y = y2 - y1, d2x = x4 - x3, d2y = y4 - y3;
    float det = d1x * d2y - d2x * d1y;
    if (fabsf(det) < 0.001f) {
        return -2;
    }
    float inv = 1.0f / det;
    float ex = x3 - x1, ey = y3 - y1;
    float t = (ex * d2y - d2x * ey) * inv;
    if (t < 0.0f) return -1;
    if (t > 1.0f) return 1;
    x = x1 + t * d1x;
    y = y1 + t * d1y;
    return 0;
}

// r2 is the squared radius, so pass 25 for a radius of 5. The circle's nearest point on the
// segment decides: a segment wholly inside counts, one that only touches the rim does not.
bool IsSegmentIntersectingCircle(float x1, float y1, float x2, float y2, float cx, float cy, float r2) {
    float ox = x1, oy = y1;
    GetProjectedPointOnSegment(x1, y1, x2, y2, cx, cy, &ox, &oy, true);
    return GetDistance2(ox, oy, cx, cy) < r2;
}

void InterpolateQuat(float* a, float* b, float* out, float t) {
    if (t <= 0.0f) {
        for (int i = 0; i < 4; ++i) out[i] = a[i];
        return;
    }
    if (t >= 1.0f) {
        for (int i = 0; i < 4; ++i) out[i] = b[i];
        return;
    }
    float cosv = a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3];
    float sign = 1.0f;
    // A quaternion and its negative are the same rotation; negating a's weight makes the blend
    // take the shorter arc.
    if (cosv < 0.0f) {
        sign = -1.0f;
        cosv = -cosv;
    }
    float w0, w1;
    // For nearly equal rotations the sine below approaches 0 and the division loses precision, so
    // linear weights are used. The result is not renormalised: unit inputs at this limit give a
    // length of about 0.995 halfway.
    if (cosv > 0.98f) {
        w0 = sign * (1.0f - t);
        w1 = t;
    } else {
        float theta = Acos(cosv);
        float s = Sin(theta);
        w0 = sign * Sin((1.0f - t) * theta) / s;
        w1 = Sin(t * theta) / s;
    }
    for (int i = 0; i < 4; ++i) out[i] = a[i] * w0 + b[i] * w1;
}

void GetAnglesFromMatrix(C3DMatrix44* m, float& a, float& b, float& c) {
    float const* e = m->m;
    float cc = Asin(e[8]);
    float k = Cos(cc);
    float aa, bb;
    // Near c = 90 or -90 degrees the divisor k vanishes and the other two angles turn about the
    // same axis, so b is fixed at 0 and a carries the whole turn.
    if (fabsf(k) > 0.005f) {
        bb = Atan2(e[10] / k, -e[9] / k);
        aa = Atan2(e[0] / k, -e[4] / k);
    } else {
        bb = 0.0f;
        aa = Atan2(e[5], e[1]);
    }
    a = NormAngle(aa);
    b = NormAngle(bb);
    c = NormAngle(cc);
}

}
