#include "engine/PlaneCollision.h"

#include <cmath>

#include "engine/Geometry2D.h"

namespace {

const float kAxisEpsilon = 0.0001f;
// The share of a quadrilateral's coordinates a point may lie beyond its corners' box and still
// be taken through the edge tests (rounding puts a point found inside within far less).
const float kOutsideMarginShare = 1.0f / 4096.0f;

// The crossing point's inside test, in the coordinate plane the normal faces most
// plainly: x-y unless the polygon is vertical, then y-z, then x-z.
bool PointInPolygonProjected(C3DVector const& p, C3DVector const* const* v, C3DVector const& n, int count) {
    float C3DVector::*u;
    float C3DVector::*w;
    if (std::fabs(n.z) > kAxisEpsilon) {
        u = &C3DVector::x;
        w = &C3DVector::y;
    } else if (std::fabs(n.x) > kAxisEpsilon) {
        u = &C3DVector::y;
        w = &C3DVector::z;
    } else if (std::fabs(n.y) > kAxisEpsilon) {
        u = &C3DVector::x;
        w = &C3DVector::z;
    } else {
        return false;
    }
    if (count == 4) {
        // Beyond the box of the corners by more than the edge tests' rounding could reach
        // (a share of the coordinates' size): outside, without the four edge tests. Most
        // planes a long segment crosses are met far from their face.
        float const pu = p.*u, pw = p.*w;
        float ulo = v[0]->*u, uhi = ulo, wlo = v[0]->*w, whi = wlo;
        for (int i = 1; i < 4; ++i) {
            float const cu = v[i]->*u, cw = v[i]->*w;
            ulo = cu < ulo ? cu : ulo;
            uhi = cu > uhi ? cu : uhi;
            wlo = cw < wlo ? cw : wlo;
            whi = cw > whi ? cw : whi;
        }
        float const margin =
            (std::fabs(ulo) + std::fabs(uhi) + std::fabs(wlo) + std::fabs(whi)) * kOutsideMarginShare;
        if (pu < ulo - margin || pu > uhi + margin || pw < wlo - margin || pw > whi + margin) return false;
        return PointInRectangle(p.*u, p.*w, v[0]->*u, v[0]->*w, v[1]->*u, v[1]->*w, v[2]->*u, v[2]->*w,
                                v[3]->*u, v[3]->*w);
    }
    return PointInTriangle(p.*u, p.*w, v[0]->*u, v[0]->*w, v[1]->*u, v[1]->*w, v[2]->*u, v[2]->*w);
}

bool SegmentAgainstPolygon(C3DVector const* const* v, C3DVector* normal, C3DVector* segment,
                           C3DVector* dir, C3DVector* out, int count) {
    out->Set(0.0f, 0.0f, 0.0f);
    float d;
    if (!IntersectedPlane(const_cast<C3DVector*>(v[0]), normal, segment, &d)) {
        return false;
    }
    IntersectionPoint(normal, &segment[0], dir, d, out);
    return PointInPolygonProjected(*out, v, *normal, count);
}

}

float PlaneDistance(C3DVector* normal, C3DVector* point) {
    return -(*normal * *point);
}

bool IntersectedPlane(C3DVector* poly, C3DVector* normal, C3DVector* segment, float* d) {
    *d = PlaneDistance(normal, &poly[0]);
    return SegmentReachesPlane(poly[0], *normal, segment);
}

void IntersectionPoint(C3DVector* normal, C3DVector* start, C3DVector* dir, float d, C3DVector* out) {
    out->Set(0.0f, 0.0f, 0.0f);
    float s = *normal * *dir;
    if (s == 0.0f) {
        *out = *start;
        return;
    }
    float t = -(*normal * *start + d) / s;
    *out = *start + *dir * t;
}

bool IntersectedPolygon(C3DVector* poly, C3DVector* normal, C3DVector* segment, C3DVector* dir,
                        C3DVector* out, int count) {
    C3DVector const* v[4] = {&poly[0], &poly[1], &poly[2], count == 4 ? &poly[3] : &poly[2]};
    return SegmentAgainstPolygon(v, normal, segment, dir, out, count);
}

bool IntersectedPolygon(C3DVector** verts, int const* indices, C3DVector* normal, C3DVector* segment,
                        C3DVector* dir, C3DVector* out, int count) {
    C3DVector const* v[4] = {verts[indices[0]], verts[indices[1]], verts[indices[2]],
                             count == 4 ? verts[indices[3]] : verts[indices[2]]};
    return SegmentAgainstPolygon(v, normal, segment, dir, out, count);
}

bool IntersectedPolygonReached(C3DVector** verts, int const* indices, C3DVector* normal, C3DVector* segment,
                               C3DVector* dir, C3DVector* out, int count) {
    C3DVector const* v[4] = {verts[indices[0]], verts[indices[1]], verts[indices[2]],
                             count == 4 ? verts[indices[3]] : verts[indices[2]]};
    IntersectionPoint(normal, &segment[0], dir, PlaneDistance(normal, const_cast<C3DVector*>(v[0])), out);
    return PointInPolygonProjected(*out, v, *normal, count);
}

void Normal(C3DVector* tri, C3DVector* out) {
    *out = (tri[2] - tri[0]) ^ (tri[1] - tri[0]);
    out->Normalize();
}
