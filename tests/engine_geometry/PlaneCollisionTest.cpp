#include <gtest/gtest.h>

#include "engine/PlaneCollision.h"

namespace {

void ExpectNear(C3DVector const& want, C3DVector const& got) {
    EXPECT_NEAR(want.x, got.x, 1e-4f);
    EXPECT_NEAR(want.y, got.y, 1e-4f);
    EXPECT_NEAR(want.z, got.z, 1e-4f);
}

}

TEST(PlaneCollision, PlaneDistanceAndNormal) {
    C3DVector n(0, 0, 1), p(3, 4, 5);
    EXPECT_FLOAT_EQ(-5.0f, PlaneDistance(&n, &p));

    C3DVector tri[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, out;
    Normal(tri, &out);
    ExpectNear(C3DVector(0, 0, -1), out);  // (tri2 - tri0) x (tri1 - tri0)
    C3DVector line[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    Normal(line, &out);
    EXPECT_EQ(C3DVector(0, 0, 0), out);
}

TEST(PlaneCollision, SegmentAgainstPolygons) {
    // A floor triangle, a wall quad in x = 3 (normal along x) and one in y = 3.
    C3DVector floorTri[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    C3DVector wallX[4] = {{3, 0, 0}, {3, 10, 0}, {3, 10, 10}, {3, 0, 10}};
    C3DVector wallY[4] = {{0, 3, 0}, {10, 3, 0}, {10, 3, 10}, {0, 3, 10}};
    C3DVector up(0, 0, 1), alongX(1, 0, 0), alongY(0, 1, 0), zero(0, 0, 0);
    struct Case {
        char const* what;
        C3DVector* poly;
        C3DVector* normal;
        int count;
        C3DVector a, b;
        bool hit;
        C3DVector at;
    } cases[] = {
        {"through the floor", floorTri, &up, 3, {2, 2, 5}, {2, 2, -5}, true, {2, 2, 0}},
        {"ends on the floor", floorTri, &up, 3, {2, 2, 5}, {2, 2, 0}, true, {2, 2, 0}},
        {"above the floor", floorTri, &up, 3, {2, 2, 5}, {2, 2, 1}, false, {0, 0, 0}},
        {"through the plane beside the triangle", floorTri, &up, 3, {8, 8, 5}, {8, 8, -5}, false,
         {8, 8, 0}},
        {"on the triangle's long edge", floorTri, &up, 3, {5, 5, 5}, {5, 5, -5}, true, {5, 5, 0}},
        {"lying in the plane: the start", floorTri, &up, 3, {1, 1, 0}, {3, 1, 0}, true, {1, 1, 0}},
        {"through the x wall", wallX, &alongX, 4, {0, 5, 5}, {6, 5, 5}, true, {3, 5, 5}},
        {"past the x wall's side", wallX, &alongX, 4, {0, 15, 5}, {6, 15, 5}, false, {3, 15, 5}},
        {"over the x wall", wallX, &alongX, 4, {0, 5, 12}, {6, 5, 12}, false, {3, 5, 12}},
        {"on the x wall's top edge", wallX, &alongX, 4, {0, 5, 10}, {6, 5, 10}, true, {3, 5, 10}},
        {"through the y wall", wallY, &alongY, 4, {5, 0, 5}, {5, 6, 5}, true, {5, 3, 5}},
        {"past the y wall", wallY, &alongY, 4, {15, 0, 5}, {15, 6, 5}, false, {15, 3, 5}},
        {"zero normal", floorTri, &zero, 3, {2, 2, 5}, {2, 2, -5}, false, {2, 2, 5}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        C3DVector segment[2] = {c.a, c.b};
        C3DVector dir = c.b - c.a, out(9, 9, 9);
        EXPECT_EQ(c.hit, IntersectedPolygon(c.poly, c.normal, segment, &dir, &out, c.count));
        ExpectNear(c.at, out);

        // The indexed form over the same vertices, listed out of order.
        C3DVector* verts[4] = {&c.poly[c.count - 1], &c.poly[0], &c.poly[1], &c.poly[2]};
        int const indices3[3] = {1, 2, 3};
        int const indices4[4] = {1, 2, 3, 0};
        C3DVector outIndexed;
        EXPECT_EQ(c.hit, IntersectedPolygon(verts, c.count == 4 ? indices4 : indices3, c.normal, segment,
                                            &dir, &outIndexed, c.count));
        ExpectNear(c.at, outIndexed);
    }
}

TEST(PlaneCollision, ParallelLineMeetsThePlaneAtItsStart) {
    C3DVector n(0, 0, 1), start(1, 2, 3), dir(4, 5, 0), out;
    IntersectionPoint(&n, &start, &dir, 0.0f, &out);
    EXPECT_EQ(start, out);

    C3DVector poly[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    C3DVector both[2] = {{0, 0, 1}, {5, 5, 2}};
    float d = 99;
    EXPECT_FALSE(IntersectedPlane(poly, &n, both, &d));
    EXPECT_EQ(0.0f, d);
}
