#pragma once

#include "engine/C3DVector.h"

// A segment against a flat triangle or quadrilateral in 3D, for the level's segment and
// triangle queries, the terrain and the collision geometry. A plane is a normal n and
// d = -(n . p) for a point p of it (n . x + d = 0 on the plane); a segment is its two
// ends plus its direction (end - start). Stateless free functions; no allocation.

// -(normal . point)
float PlaneDistance(C3DVector* normal, C3DVector* point);
// Below this product of the ends' signed distances a segment counts as crossing a plane.
constexpr float kPlaneSameSideMargin = 0.001f;
// The plane test of IntersectedPlane for the plane through p with normal n, the same sums in
// the same order: a caller with many polygons rejects most of them with it before making
// their vertex lists.
inline bool SegmentReachesPlane(C3DVector const& p, C3DVector const& n, C3DVector const* segment) {
    float const d = -(n * p);
    float const a = n * segment[0] + d;
    float const b = n * segment[1] + d;
    return a * b < kPlaneSameSideMargin;
}
// Stores d of the plane through poly[0]. True unless segment[0] and segment[1] lie
// clearly on the same side (an end on the plane, or both very near it, count as a cross).
bool IntersectedPlane(C3DVector* poly, C3DVector* normal, C3DVector* segment, float* d);
// Where the line start + t * dir meets the plane; start itself when the line is parallel.
void IntersectionPoint(C3DVector* normal, C3DVector* start, C3DVector* dir, float d, C3DVector* out);
// The segment against the polygon of count vertices in order (4: a convex quadrilateral,
// otherwise a triangle). out = the crossing point of the plane ((0, 0, 0) when the
// segment does not reach it). Points on an edge hit; a zero normal never does.
bool IntersectedPolygon(C3DVector* poly, C3DVector* normal, C3DVector* segment, C3DVector* dir,
                        C3DVector* out, int count);
// The same with the vertices verts[indices[0]], verts[indices[1]], ...
bool IntersectedPolygon(C3DVector** verts, int const* indices, C3DVector* normal, C3DVector* segment,
                        C3DVector* dir, C3DVector* out, int count);
// The indexed form for a segment SegmentReachesPlane has found reaching the plane through
// verts[indices[0]]: the same answer and out, without the plane test made again.
bool IntersectedPolygonReached(C3DVector** verts, int const* indices, C3DVector* normal, C3DVector* segment,
                               C3DVector* dir, C3DVector* out, int count);
// Unit normal (tri[2] - tri[0]) x (tri[1] - tri[0]); zero for a degenerate triangle.
void Normal(C3DVector* tri, C3DVector* out);
