/*
 * Checks segments against planes and polygons, first on small shapes worked by hand and then on a
 * large run of generated boxes. An answer is built in steps: the plane's distance, whether the
 * segment reaches the plane, the point where it does, and a 2D inside test in a projection picked
 * from the normal. The generated run takes those steps one by one and requires the combined
 * functions, with direct and with indexed corners, to give the same hit and the same point.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Geometry2D.h"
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
    // This is the d in n * p + d = 0, so its sign is opposite to the plane's position along the
    // normal: 1 * 5 + d = 0 gives -5.
    EXPECT_FLOAT_EQ(-5.0f, PlaneDistance(&n, &p));

    C3DVector tri[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, out;
    // Corners that run anticlockwise seen from above give a normal pointing down: the z of (0, 10,
    // 0) x (10, 0, 0) is 0 * 0 - 10 * 10 = -100, scaled to -1.
    Normal(tri, &out);
    ExpectNear(C3DVector(0, 0, -1), out);  // (tri2 - tri0) x (tri1 - tri0)
    // Points on one line span no area, so the cross product has length zero. The result must stay
    // zero and not be divided by that length.
    C3DVector line[3] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    Normal(line, &out);
    EXPECT_EQ(C3DVector(0, 0, 0), out);
}

TEST(PlaneCollision, SegmentAgainstPolygons) {
    // A floor triangle, a wall quad in x = 3 (normal along x) and one in y = 3.
    C3DVector floorTri[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    // Floor, x wall and y wall each need a different projection: x and y, y and z, and x and z. A
    // wall projected onto the floor would shrink to a line.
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
        // The point is checked on a miss too. It is zero when the segment does not reach the
        // plane, the crossing point when the plane is reached beside the polygon, and the
        // segment's start when the normal is zero.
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
        // out starts with values that no row expects, so an output left unwritten is noticed.
        C3DVector dir = c.b - c.a, out(9, 9, 9);
        EXPECT_EQ(c.hit, IntersectedPolygon(c.poly, c.normal, segment, &dir, &out, c.count));
        ExpectNear(c.at, out);

        // The indexed form over the same vertices, listed out of order.
        C3DVector* verts[4] = {&c.poly[c.count - 1], &c.poly[0], &c.poly[1], &c.poly[2]};
        // verts holds the last corner first, so indices 1, 2, 3 lead to poly[0], poly[1], poly[2],
        // and a quad's final 0 leads to poly[3]. Code that ignored the indices would see the
        // corners in the wrong order.
        int const indices3[3] = {1, 2, 3};
        int const indices4[4] = {1, 2, 3, 0};
        C3DVector outIndexed;
        EXPECT_EQ(c.hit, IntersectedPolygon(verts, c.count == 4 ? indices4 : indices3, c.normal, segment,
                                            &dir, &outIndexed, c.count));
        ExpectNear(c.at, outIndexed);
    }
}

TEST(PlaneCollision, ParallelLineMeetsThePlaneAtItsStart) {
    // dir has no part along n, so the divisor for the crossing point is zero. The start is
    // returned instead, although it lies 3 above the plane.
    C3DVector n(0, 0, 1), start(1, 2, 3), dir(4, 5, 0), out;
    IntersectionPoint(&n, &start, &dir, 0.0f, &out);
    EXPECT_EQ(start, out);

    C3DVector poly[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    C3DVector both[2] = {{0, 0, 1}, {5, 5, 2}};
    // The distance is written even when the answer is false: both ends lie above the plane, yet d
    // must change from 99 to the plane's 0.
    float d = 99;
    EXPECT_FALSE(IntersectedPlane(poly, &n, both, &d));
    EXPECT_EQ(0.0f, d);
}

// A quadrilateral's answer (hit and crossing point) is that of the plain edge tests in the
// projection the normal picks, for crossings near and far from the face: boxes turned by any
// yaw (a hair off an axis too), tilted or thin, crossed by long sight lines, near-parallel
// ones and ones ending at a face. The indexed form after the plane test gives the same.
TEST(PlaneCollision, QuadAnswersAsItsEdgeTests) {
    // A fixed seed repeats the same boxes and segments on every run of one build, so the box,
    // segment and face numbers in a failure message lead back to the same case.
    unsigned seed = 777u;
    auto random = [&seed](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits divided by 2^24 give a fraction from 0 to just under 1, and a float
        // holds 24 bits exactly. The multiplication above wraps, which is well defined for
        // unsigned.
        return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
    };
    auto edgeTests = [](C3DVector* poly, C3DVector* n, C3DVector* segment, C3DVector* dir, C3DVector* out) {
        float d;
        // Matches what IntersectedPolygon leaves in its output when the plane is not reached, so
        // the points can be compared on misses as well.
        out->Set(0.0f, 0.0f, 0.0f);
        if (!IntersectedPlane(poly, n, segment, &d)) return false;
        IntersectionPoint(n, &segment[0], dir, d, out);
        float C3DVector::*u = &C3DVector::x;
        float C3DVector::*w = &C3DVector::y;
        // The axes are tried in the order z, x, y, and the first one above the threshold is
        // dropped, not the largest: a normal of (0.8, 0, 0.6) still projects onto x and y. The
        // order matters near an edge, where another projection could round to another answer.
        if (std::fabs(n->z) > 0.0001f) {
        } else if (std::fabs(n->x) > 0.0001f) {
            u = &C3DVector::y;
            w = &C3DVector::z;
        } else if (std::fabs(n->y) > 0.0001f) {
            w = &C3DVector::z;
        } else {
            return false;
        }
        return PointInRectangle((*out).*u, (*out).*w, poly[0].*u, poly[0].*w, poly[1].*u, poly[1].*w, poly[2].*u,
                                poly[2].*w, poly[3].*u, poly[3].*w);
    };
    // Degrees. The tiny ones put a normal's small component on either side of the 0.0001 threshold
    // in edgeTests: the sine of 0.001 degrees is about 0.000017, that of 0.01 degrees about
    // 0.00017.
    float const yaws[] = {0.0f, 90.0f, 0.001f, 0.01f, 0.3f, 30.0f, 45.0f, 89.99f};
    int hits = 0, reached = 0;
    for (int box = 0; box < 400; ++box) {
        // Even boxes step through the fixed yaws, so box 2 takes yaws[1], 90 degrees, and the list
        // repeats after 16 boxes. Odd boxes take a random yaw.
        float const yaw = (box % 2 == 0 ? yaws[box / 2 % 8] : random(0, 360)) * 3.14159265f / 180.0f;
        float const tilt = box % 5 == 0 ? random(-0.3f, 0.3f) : 0.0f;
        C3DVector const centre(random(-20000, 20000), random(-20000, 20000), random(-100, 400));
        C3DVector const half(random(0.5f, 600), box % 7 == 0 ? 0.5f : random(0.5f, 600), random(0.5f, 150));
        C3DVector const ax(std::cos(yaw), std::sin(yaw), 0.0f), ay(-std::sin(yaw), std::cos(yaw), 0.0f);
        // The tilt leans the box along ax only, so az stays at right angles to ay. The faces are
        // still flat parallelograms, as the quad test needs.
        C3DVector const az(ax.x * tilt, ax.y * tilt, 1.0f);
        C3DVector corner[8];
        for (int i = 0; i < 8; ++i) {
            // Corners 0 to 3 go round the bottom, and corner i + 4 lies above corner i in the
            // direction of az.
            float const sx = (i == 1 || i == 2 || i == 5 || i == 6) ? 1.0f : -1.0f;
            float const sy = (i == 2 || i == 3 || i == 6 || i == 7) ? 1.0f : -1.0f;
            float const sz = i >= 4 ? 1.0f : -1.0f;
            corner[i] = centre + ax * (sx * half.x) + ay * (sy * half.y) + az * (sz * half.z);
        }
        // Each row goes round its face, so neighbours in a row share an edge. The winding is not
        // the same for all faces: the first normal points one way relative to the box, the second
        // the other, and neither may change the answer.
        int const faces[6][4] = {{0, 1, 5, 4}, {1, 5, 6, 2}, {2, 6, 7, 3}, {0, 3, 7, 4}, {0, 1, 2, 3}, {4, 7, 6, 5}};
        C3DVector* verts[8];
        for (int i = 0; i < 8; ++i) verts[i] = &corner[i];
        for (int s = 0; s < 60; ++s) {
            C3DVector segment[2];
            int const kind = s % 4;
            // Reaches 1.5 half sizes from the centre, so points fall both within the box's extent
            // and just beyond it, which gives hits and near misses.
            C3DVector const near(centre.x + random(-1.5f, 1.5f) * half.x, centre.y + random(-1.5f, 1.5f) * half.y,
                                 centre.z + random(-1.5f, 1.5f) * half.z);
            if (kind == 0) {  // a long sight line through the neighbourhood
                C3DVector const way(random(-1, 1), random(-1, 1), random(-0.1f, 0.1f));
                segment[0] = near - way * random(0, 4000);
                segment[1] = near + way * random(0, 4000);
            } else if (kind == 1) {  // nearly along a face
                // The part along ay is at most 0.0001, so for the faces square to ay the divisor
                // is close to zero and rounding in the crossing point is largest.
                C3DVector const way = ax * random(-1, 1) + az * random(-1, 1) + ay * random(-1e-4f, 1e-4f);
                segment[0] = corner[0] + ay * random(-0.01f, 0.01f) - way * random(0, 3000);
                segment[1] = segment[0] + way * random(0, 6000);
            } else if (kind == 2) {  // ending on or a hair short of a face
                segment[0] = near + C3DVector(random(-3000, 3000), random(-3000, 3000), random(-50, 50));
                // s % 8 is 2 or 6 in this branch, so the end lies on a line from corner 2 to 7 or
                // from 6 to 3, the two diagonals of the face {2, 6, 7, 3}.
                segment[1] = corner[s % 8] + (corner[(s + 5) % 8] - corner[s % 8]) * random(0, 1) + ax * random(-1e-3f, 1e-3f);
            } else {  // from anywhere far to anywhere far
                segment[0] = C3DVector(random(-25000, 25000), random(-25000, 25000), random(-200, 600));
                segment[1] = C3DVector(random(-25000, 25000), random(-25000, 25000), random(-200, 600));
            }
            C3DVector dir = segment[1] - segment[0];
            float const len = std::sqrt(dir * dir);
            // s % 8 < 4 takes in each of the four kinds, and so does the other half, so each kind
            // runs with a unit direction and with a raw one. The length check keeps a zero-length
            // segment from dividing by zero.
            if (s % 8 < 4 && len > 0.0f) dir = dir * (1.0f / len);  // unit, as the level's queries make it
            for (int f = 0; f < 6; ++f) {
                C3DVector poly[4] = {corner[faces[f][0]], corner[faces[f][1]], corner[faces[f][2]], corner[faces[f][3]]};
                C3DVector n;
                C3DVector tri[3] = {poly[0], poly[1], poly[2]};
                Normal(tri, &n);
                C3DVector want, got(9, 9, 9), gotReached(9, 9, 9);
                bool const hit = edgeTests(poly, &n, segment, &dir, &want);
                hits += hit;
                ASSERT_EQ(hit, IntersectedPolygon(poly, &n, segment, &dir, &got, 4)) << box << " " << s << " " << f;
                EXPECT_EQ(want, got);
                // IntersectedPolygonReached relies on the caller having made the plane test, so it
                // is called only after this one says yes.
                if (SegmentReachesPlane(poly[0], n, segment)) {
                    ++reached;
                    EXPECT_EQ(hit, IntersectedPolygonReached(verts, faces[f], &n, segment, &dir, &gotReached, 4));
                    EXPECT_EQ(want, gotReached);
                }
            }
        }
    }
    // The loops make 400 * 60 * 6 = 144000 comparisons, which would also agree if nearly all of
    // them were misses. These two lower bounds make sure that enough segments hit a face or at
    // least reach its plane.
    EXPECT_GT(hits, 2000);
    EXPECT_GT(reached, 40000);
}
