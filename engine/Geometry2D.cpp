#include "engine/Geometry2D.h"

#include <cmath>

#include "engine/Math.h"

namespace {

// Which side of the line A-B the point Q lies on: the sign of the 2D cross product.
inline float Side(float qx, float qy, float ax, float ay, float bx, float by) {
    return (bx - ax) * (qy - ay) - (by - ay) * (qx - ax);
}

inline bool EdgeTest(float px, float py, float ax, float ay, float bx, float by, float rx, float ry) {
    float sp = Side(px, py, ax, ay, bx, by);
    if (sp == 0.0f) {
        return true;
    }
    float sr = Side(rx, ry, ax, ay, bx, by);
    if (sr == 0.0f) {
        return false;
    }
    return (sp > 0.0f) == (sr > 0.0f);
}

}

bool PointOrientationFromLine(float px, float py, float x0, float y0, float x1, float y1, float rx,
                              float ry) {
    return EdgeTest(px, py, x0, y0, x1, y1, rx, ry);
}

bool PointInTriangle(float px, float py, float x0, float y0, float x1, float y1, float x2, float y2) {
    return EdgeTest(px, py, x0, y0, x1, y1, x2, y2) && EdgeTest(px, py, x0, y0, x2, y2, x1, y1) &&
           EdgeTest(px, py, x2, y2, x1, y1, x0, y0);
}

bool PointInRectangle(float px, float py, float x0, float y0, float x1, float y1, float x2, float y2,
                      float x3, float y3) {
    return EdgeTest(px, py, x0, y0, x1, y1, x2, y2) && EdgeTest(px, py, x1, y1, x2, y2, x3, y3) &&
           EdgeTest(px, py, x2, y2, x3, y3, x0, y0) && EdgeTest(px, py, x3, y3, x0, y0, x1, y1);
}

bool TriangleRectangleIntersecting2D(C3DVector* tri, C3DVector* quad) {
    for (int i = 0; i < 4; ++i) {
        if (PointInTriangle(quad[i].x, quad[i].y, tri[0].x, tri[0].y, tri[1].x, tri[1].y, tri[2].x,
                            tri[2].y)) {
            return true;
        }
    }
    if (PointInRectangle(tri[0].x, tri[0].y, quad[0].x, quad[0].y, quad[1].x, quad[1].y, quad[2].x,
                         quad[2].y, quad[3].x, quad[3].y)) {
        return true;
    }
    // A triangle corner inside the quad is either tri[0] or ends an edge from tri[0] that
    // crosses the quad's boundary, so the two edges from tri[0] suffice.
    float x, y;
    for (int i = 0; i < 4; ++i) {
        C3DVector const& a = quad[i];
        C3DVector const& b = quad[(i + 1) % 4];
        if (Math::GetSegsIntersectingPoint(tri[0].x, tri[0].y, tri[1].x, tri[1].y, a.x, a.y, b.x, b.y, x,
                                           y) ||
            Math::GetSegsIntersectingPoint(tri[0].x, tri[0].y, tri[2].x, tri[2].y, a.x, a.y, b.x, b.y, x,
                                           y)) {
            return true;
        }
    }
    return false;
}

float GetTriangleHeight(float x, float y, float x0, float y0, float z0, float nx, float ny, float nz) {
    if (std::fabs(nz) < 0.0001f) {
        return z0;
    }
    return ((x0 - x) * nx + (y0 - y) * ny) / nz + z0;
}

int GetShift(int v) {
    // Shift as unsigned: an arithmetic shift of a negative value never reaches 0.
    unsigned int bits = (unsigned int)v;
    int shift = -1;
    while (bits != 0) {
        bits >>= 1;
        ++shift;
    }
    return shift;
}
