#pragma once

#include "engine/C3DVector.h"

// 2D tests on the ground plane (x, y) for the terrain, the collision code, obstacle
// avoidance and the cover search, the height of a plane at a point, and a bit helper.
// Stateless free functions; no allocation.
//
// Side tests: a point P passes the edge test of line A-B with reference R when P lies on
// the line, or when R is off the line and P is not on the opposite side. Points on an
// edge therefore count as inside; a degenerate shape holds only points on its line.

bool PointOrientationFromLine(float px, float py, float x0, float y0, float x1, float y1, float rx,
                              float ry);
bool PointInTriangle(float px, float py, float x0, float y0, float x1, float y1, float x2, float y2);
// Inside the convex quadrilateral 0-1-2-3 (corners in order around it).
bool PointInRectangle(float px, float py, float x0, float y0, float x1, float y1, float x2, float y2,
                      float x3, float y3);
// tri: 3 points, quad: 4 points in order; x and y only. Exact for convex shapes.
bool TriangleRectangleIntersecting2D(C3DVector* tri, C3DVector* quad);
// z at (x, y) of the plane through (x0, y0, z0) with normal n; z0 when |nz| < 0.0001.
float GetTriangleHeight(float x, float y, float x0, float y0, float z0, float nx, float ny, float nz);
// Index of the highest set bit (31 for a negative value), -1 for 0.
int GetShift(int v);
