#pragma once

#include "engine/CMath.h"

class C3DMatrix44;

// Scalar helpers in DEGREES over the CMath tables: angle normalisation and
// interpolation, distances, Bezier curves, 2D projections and intersections, quaternion
// interpolation. Stateless free functions.
namespace Math {

inline constexpr float kDegToRad = 0.017453292f;

float Sin(float d);
float Cos(float d);
float Tan(float d);
// Inline: the particles and the 2D layer's turns take several a frame each.
inline void SinCos(float d, float& s, float& c) { CMath::g_mathObject->SinCos(d * kDegToRad, s, c); }
float Asin(float x);  // degrees, within about +-82
float Acos(float x);
float Sqrt(float x);
float InvSqrt(float x);
// Direction angle of the vector (x, y): atan2(y, x) in degrees. x is passed FIRST.
float Atan2(float x, float y);

// Into [-180, 180] (both ends kept). A non-finite angle gives 0.
float NormAngle(float a);
// Into [0, 360] (both ends kept). A non-finite angle gives 0. An angle already there is
// returned at once (inline); NormAngle360Outside brings any other into it.
float NormAngle360Outside(float a);
inline float NormAngle360(float a) { return a >= 0.0f && a <= 360.0f ? a : NormAngle360Outside(a); }
// a moved by whole turns until a - center lies in [-180, 180].
float NormAngleCenter(float a, float center);
float AddAngle(float a, float b);
float SubAngle(float a, float b);
float SubAngleDistance(float a, float b);
float AverageNormed(float a, float b, float period);

int InterpolateInt(int a, int b, int percent);
float InterpolateFloat(float a, float b, int percent);
// Along the shorter arc; percent 0 gives a, 100 or more gives b.
float InterpolateAngle(float a, float b, int percent);
// Steps angle toward target by speed; true (and angle = target) once within speed.
bool InterpolateAngleWithSpeed(float& angle, float target, float speed);
void InterpolateVect(float* a, float* b, float* out, float t);

void BezierLinear(float* p0, float* p1, float* out, float t);
void BezierQuadratic(float* p0, float* p1, float* p2, float* out, float t);
void BezierCubic(float* p0, float* p1, float* p2, float* p3, float* out, float t);
// count control points of 3 floats; does nothing unless 1 <= count <= 16.
void Bezier(float* points, int count, float* out, float t);

float GetDistance2(float x1, float y1, float x2, float y2);
float GetDistance2(float x1, float y1, float z1, float x2, float y2, float z2);
float GetDistance(float x1, float y1, float x2, float y2);
float GetDistance(float x1, float y1, float z1, float x2, float y2, float z2);
bool GetPointOnSegmentAtDist(float x0, float y0, float z0, float dx, float dy, float dz, float dist,
                             float* ox, float* oy, float* oz);
// Returns t; -1 (o untouched) outside [0, 1] without clamp; 0 with o = p1 for a point segment.
float GetProjectedPointOnSegment(float x1, float y1, float x2, float y2, float px, float py,
                                 float* ox, float* oy, bool clamp);
float GetProjectedPointOnLine(float x1, float y1, float x2, float y2, float px, float py,
                              float* ox, float* oy);
bool GetLinesIntersectingPoint(float x1, float y1, float x2, float y2, float x3, float y3,
                               float x4, float y4, float& x, float& y);
bool GetSegsIntersectingPoint(float x1, float y1, float x2, float y2, float x3, float y3,
                              float x4, float y4, float& x, float& y);
// Segment p1-p2 against the line p3-p4: -2 parallel, -1 before p1, 1 past p2, 0 crossing.
int GetLineSegIntersectingPoint(float x1, float y1, float x2, float y2, float x3, float y3,
                                float x4, float y4, float& x, float& y);
// r2 is the radius squared.
bool IsSegmentIntersectingCircle(float x1, float y1, float x2, float y2, float cx, float cy, float r2);

// Spherical interpolation of quaternions (x, y, z, w); the result is not normalised.
void InterpolateQuat(float* a, float* b, float* out, float t);
void GetAnglesFromMatrix(C3DMatrix44* m, float& a, float& b, float& c);

}
