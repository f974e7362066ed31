// Collision volumes of the entity base: corners, refresh, and the volume, point, circle
// and segment tests.
#include <gtest/gtest.h>

#include "game/entities/Entity.h"

namespace {

// For a cylinder the size holds the radius in x and the height in z; y plays no part. The position
// is the centre of the base, not of the volume.
void MakeCylinder(Entity& e, float x, float y, float z, float radius, float height) {
    e.m_pos->Set(x, y, z);
    C3DVector size(radius, 0.0f, height);
    e.InitCollisionData(Entity::COLLISION_CYLINDER, e.m_pos, &size, 0.0f);
}

// The sizes are full lengths and the position is the centre of the base. The yaw goes into both
// the entity and the volume, so a later refresh does not take the box for turned.
void MakeBox(Entity& e, float x, float y, float z, float sx, float sy, float sz, float yaw = 0.0f,
             int kind = Entity::COLLISION_BOX) {
    e.m_pos->Set(x, y, z);
    e.m_yaw = yaw;
    C3DVector size(sx, sy, sz);
    e.InitCollisionData(kind, e.m_pos, &size, yaw);
}

void ExpectNear(C3DVector const& want, C3DVector const& got, const char* what) {
    EXPECT_NEAR(want.x, got.x, 1e-3f) << what;
    EXPECT_NEAR(want.y, got.y, 1e-3f) << what;
    EXPECT_NEAR(want.z, got.z, 1e-3f) << what;
}

// The base ring starts at the lowest x and y and runs counter-clockwise, and corner i + 4 lies
// above corner i. Edge numbers in the other tests follow this order.
TEST(EntityCollision, BoxCornersRunInRingOrderWithTheTopAbove) {
    Entity box;
    MakeBox(box, 100.0f, 50.0f, 2.0f, 10.0f, 6.0f, 3.0f);
    ASSERT_EQ(8, box.m_cornerCount);
    const C3DVector ring[4] = {{95, 47, 2}, {105, 47, 2}, {105, 53, 2}, {95, 53, 2}};
    for (int i = 0; i < 4; ++i) {
        ExpectNear(ring[i], *box.m_corners[i], "base");
        ExpectNear(ring[i] + C3DVector(0, 0, 3), *box.m_corners[i + 4], "top");
    }
    // The squares of the full sizes, 100 + 36, and not those of the half sizes, which would give
    // 34.
    EXPECT_FLOAT_EQ(136.0f, box.m_radius2);  // full diagonal

    // Turned by 90: the unturned box with the sizes exchanged, one step along the ring.
    Entity turned, swapped;
    MakeBox(turned, 100.0f, 50.0f, 2.0f, 10.0f, 6.0f, 3.0f, 90.0f);
    MakeBox(swapped, 100.0f, 50.0f, 2.0f, 6.0f, 10.0f, 3.0f);
    // A quarter turn takes corner 0 from (-5, -3) off the centre to (3, -5), which is corner 1 of
    // the box with exchanged sizes.
    for (int i = 0; i < 4; ++i) ExpectNear(*swapped.m_corners[(i + 1) % 4], *turned.m_corners[i], "turned");

    // The static helper writes the same base ring.
    C3DVector out[4];
    C3DVector center(100, 50, 2), size(10, 6, 3);
    Entity::SetCorners(out, &center, &size, 0.0f);
    // The helper's corners are flat: z is expected to be 0 although the centre lies at 2.
    for (int i = 0; i < 4; ++i) ExpectNear(C3DVector(ring[i].x, ring[i].y, 0), out[i], "SetCorners");
}

TEST(EntityCollision, RefreshRecomputesOnlyAfterAMoveOrTurn) {
    Entity box;
    MakeBox(box, 0.0f, 0.0f, 0.0f, 4.0f, 4.0f, 1.0f);
    // A value no recomputation would produce: if it survives the refresh, the corners were left
    // alone.
    box.m_corners[0]->Set(7.0f, 7.0f, 7.0f);  // marker
    box.RefreshCollisionData();
    EXPECT_EQ(C3DVector(7.0f, 7.0f, 7.0f), *box.m_corners[0]);
    // Even this tiny move must trigger the refresh, so the change is not held against a tolerance.
    // The shift itself disappears in the 1e-3 allowed by ExpectNear.
    box.m_pos->x = 0.0001f;
    box.RefreshCollisionData();
    ExpectNear(C3DVector(-2.0f, -2.0f, 0.0f), *box.m_corners[0], "moved");
    box.m_corners[0]->Set(7.0f, 7.0f, 7.0f);
    box.m_yaw = 180.0f;
    box.RefreshCollisionData();
    ExpectNear(C3DVector(2.0f, 2.0f, 0.0f), *box.m_corners[0], "turned");
}

// Radii count inclusively: 3 + 4 collides at a distance of 7 but not at 7.001. Heights count
// strictly, so an entity standing exactly on top of another does not collide with it unless the
// height is ignored.
TEST(EntityCollision, CylindersTouchingCollideAndStackedOnesDoNotWithHeight) {
    Entity a, b;
    MakeCylinder(a, 0.0f, 0.0f, 0.0f, 3.0f, 10.0f);
    MakeCylinder(b, 7.0f, 0.0f, 0.0f, 4.0f, 10.0f);
    EXPECT_TRUE(a.IsColliding(&b, true));  // exactly r1 + r2 apart
    b.m_pos->x = 7.001f;
    EXPECT_FALSE(a.IsColliding(&b, true));

    b.m_pos->Set(1.0f, 0.0f, 10.0f);  // standing on top of a
    EXPECT_FALSE(a.IsColliding(&b, true));
    EXPECT_FALSE(b.IsColliding(&a, true));
    EXPECT_TRUE(a.IsColliding(&b, false));
    b.m_pos->z = 9.9f;
    EXPECT_TRUE(a.IsColliding(&b, true));

    Entity none;
    none.m_pos->Set(0.0f, 0.0f, 0.0f);
    // An entity that never got a volume collides with nothing, whichever side asks.
    EXPECT_FALSE(a.IsColliding(&none, false));
    EXPECT_FALSE(none.IsColliding(&a, false));
}

TEST(EntityCollision, CylinderAgainstBoxEdgesAndCorners) {
    // Box 10 x 20 at the origin: edge 1 runs along x = 5 from y = -10 to y = 10.
    struct Case {
        const char* what;
        float x, y, radius;
        bool hit;
    };
    // Past an edge's end, t is the position along its length: y = 10.1 gives 20.1 / 20 = 1.005. At
    // (6, 11) the corner is 1.41 away, yet radius 1.2 hits, because the lines of both neighbouring
    // edges are just 1 away.
    const Case cases[] = {
        {"just past the edge end (t = 1.005) counts as on it", 5.05f, 10.1f, 0.08f, true},
        {"further past (t = 1.01) does not", 5.05f, 10.2f, 0.08f, false},
        {"corner only: both neighbouring edges within reach", 6.0f, 11.0f, 1.2f, true},
        {"corner only, out of reach", 6.0f, 11.0f, 0.9f, false},
        {"beside edge 1", 6.0f, 0.0f, 1.0f, true},
        {"inside the ring", 0.0f, 0.0f, 0.5f, true},
        {"clear of the box", 7.0f, 0.0f, 1.0f, false},
    };
    Entity box;
    MakeBox(box, 0.0f, 0.0f, 0.0f, 10.0f, 20.0f, 5.0f);
    for (Case const& c : cases) {
        Entity cyl;
        MakeCylinder(cyl, c.x, c.y, 0.0f, c.radius, 2.0f);
        EXPECT_EQ(c.hit, cyl.IsColliding(&box, false)) << c.what;
        // The answer must not depend on which of the two entities is asked.
        EXPECT_EQ(c.hit, box.IsColliding(&cyl, false)) << c.what << " (box first)";
    }
    Entity cyl;
    MakeCylinder(cyl, 6.0f, 0.0f, 0.0f, 1.0f, 2.0f);
    ASSERT_TRUE(cyl.IsColliding(&box, true));
    // The hit is recorded on the entity that asked: the edge number and the nearest point on that
    // edge.
    EXPECT_EQ(1, cyl.m_hitEdge);
    EXPECT_FLOAT_EQ(5.0f, cyl.m_hitPointX);
    EXPECT_FLOAT_EQ(0.0f, cyl.m_hitPointY);
    cyl.m_pos->z = 5.5f;  // above the box top
    EXPECT_FALSE(cyl.IsColliding(&box, true));
}

TEST(EntityCollision, BoxAgainstBox) {
    Entity a, b;
    MakeBox(a, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 5.0f);
    MakeBox(b, 8.0f, 8.0f, 0.0f, 10.0f, 10.0f, 5.0f, 45.0f);
    // No corner of the turned box lies inside the other one, since its nearest tips are at about
    // (0.93, 8) and (8, 0.93). The overlap shows in the other direction: corner (5, 5) of the
    // first box lies within the second.
    EXPECT_TRUE(a.IsColliding(&b, true));
    b.m_pos->z = 6.0f;
    EXPECT_FALSE(a.IsColliding(&b, true));
    EXPECT_TRUE(a.IsColliding(&b, false));
    b.m_pos->Set(20.0f, 0.0f, 0.0f);
    EXPECT_FALSE(a.IsColliding(&b, false));
}

TEST(EntityCollision, PointCircleAndRectangleTests) {
    Entity box;
    MakeBox(box, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 5.0f);
    C3DVector in(4.0f, 4.0f, 2.0f), above(4.0f, 4.0f, 5.1f), out(5.5f, 0.0f, 2.0f);
    EXPECT_TRUE(box.IsColliding(&in));
    EXPECT_FALSE(box.IsColliding(&above));
    EXPECT_FALSE(box.IsColliding(&out));
    EXPECT_TRUE(box.IsPointInsideXY(5.0f, 5.0f));  // edges count as inside
    EXPECT_FALSE(box.IsPointInsideXY(5.1f, 0.0f));
    EXPECT_TRUE(box.IsAxisColliding(&in));
    EXPECT_FALSE(box.IsAxisColliding(&above));

    C3DVector nearEdge(6.0f, 0.0f, 1.0f), nearAbove(6.0f, 0.0f, 6.0f);
    EXPECT_TRUE(box.IsColliding(&nearEdge, 1.0f));
    EXPECT_FALSE(box.IsColliding(&nearEdge, 0.9f));
    // The radius works in the plane only: 5 units would easily bridge the single unit of height
    // above the top.
    EXPECT_FALSE(box.IsColliding(&nearAbove, 5.0f));

    C3DVector ra(4.0f, 4.0f, 0.0f), rb(20.0f, 20.0f, 0.0f), rc(-20.0f, -3.0f, 0.0f), rd(20.0f, 3.0f, 0.0f),
        re(6.0f, 6.0f, 0.0f);
    EXPECT_TRUE(box.IsColliding(&ra, &rb, 0));   // a corner inside
    // This rectangle is a long strip through the box. None of its corners is in the box and none
    // of the box's is in the strip, so a test of corners alone would miss it.
    EXPECT_TRUE(box.IsColliding(&rc, &rd, 0));   // only the centre inside
    EXPECT_FALSE(box.IsColliding(&re, &rb, 0));

    C3DVector far(30.0f, 0.0f, 0.0f);
    EXPECT_FALSE(box.IsCollidingFastCheck(&far, 0.0f, 0.0f));
    // The second argument is added to the box's squared radius, 10 * 10 + 10 * 10 = 200. The
    // squared distance is 900, so 700 is just enough and the limit itself counts.
    EXPECT_TRUE(box.IsCollidingFastCheck(&far, 900.0f - 200.0f, 0.0f));

    Entity cyl;
    MakeCylinder(cyl, 0.0f, 0.0f, 0.0f, 3.0f, 4.0f);
    C3DVector top(0.0f, 0.0f, 4.0f), mid(1.0f, 1.0f, 2.0f);
    EXPECT_FALSE(cyl.IsColliding(&top));  // strict at the top
    EXPECT_TRUE(cyl.IsColliding(&mid));

    // Inside another volume: position only, height inclusive.
    Entity probe;
    probe.m_pos->Set(2.0f, 2.0f, 4.0f);
    // The same height of 4 that the point test rejects is accepted here.
    EXPECT_TRUE(probe.IsInsideCollisionBox(&cyl));
    EXPECT_TRUE(probe.IsInsideCollisionBox(&box));
    probe.m_pos->Set(2.5f, 2.5f, 2.0f);  // beyond the cylinder's radius, inside the box
    EXPECT_FALSE(probe.IsInsideCollisionBox(&cyl));
    EXPECT_TRUE(probe.IsInsideCollisionBox(&box));
    probe.m_pos->z = 5.5f;
    EXPECT_FALSE(probe.IsInsideCollisionBox(&box));
    Entity slab;  // kind 3: height only
    // The probe at (2.5, 2.5) is well outside this 1 x 1 base, so the hit comes from its height of
    // 5.5 lying within 6.
    MakeBox(slab, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 6.0f, 0.0f, Entity::COLLISION_FLAT_BOX);
    EXPECT_TRUE(probe.IsInsideCollisionBox(&slab));
}

TEST(EntityCollision, SegmentAgainstCylinder) {
    Entity cyl;
    MakeCylinder(cyl, 0.0f, 0.0f, 0.0f, 5.0f, 10.0f);
    struct Case {
        const char* what;
        C3DVector a, b;
        bool hit;
        C3DVector out;
    };
    // On a hit the result is the segment's point closest to the axis, not where it enters the
    // surface: a segment through the middle gives (0, 0, 5) and not (-5, 0, 5).
    const Case cases[] = {
        {"both ends inside: the nearer end", {3, 0, 2}, {1, 0, 4}, true, {1, 0, 4}},
        {"crossing the axis", {-10, 0, 5}, {10, 0, 5}, true, {0, 0, 5}},
        {"passing beside", {-10, 6, 5}, {10, 6, 5}, false, {}},
        {"passing above", {-10, 0, 20}, {10, 0, 20}, false, {}},
        {"leaving from inside", {2, 0, 5}, {20, 0, 5}, true, {2, 0, 5}},
        {"ending short of it", {-20, 0, 5}, {-6, 0, 5}, false, {}},
    };
    for (Case const& c : cases) {
        C3DVector out;
        EXPECT_EQ(c.hit, cyl.IsSegmentColliding(c.a, c.b, out)) << c.what;
        if (c.hit) ExpectNear(c.out, out, c.what);
    }
}

// The line y = 1 crosses both edge 3 at x = -5 and edge 1 at x = 5. The one nearer to the
// segment's start wins, so reversing the segment changes the answer. A miss sets the edge to -1.
TEST(EntityCollision, NearestEdgeCrossedBySegment) {
    Entity box;
    MakeBox(box, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 5.0f);
    int edge = 9;
    float x = 0.0f, y = 0.0f;
    ASSERT_TRUE(box.GetCloserPolySegIntersectedWithSeg(C3DVector(-20, 1, 0), C3DVector(20, 1, 0), edge, x, y));
    EXPECT_EQ(3, edge);
    EXPECT_NEAR(-5.0f, x, 1e-4f);
    EXPECT_NEAR(1.0f, y, 1e-4f);
    ASSERT_TRUE(box.GetCloserPolySegIntersectedWithSeg(C3DVector(20, 1, 0), C3DVector(-20, 1, 0), edge, x, y));
    EXPECT_EQ(1, edge);
    EXPECT_FALSE(box.GetCloserPolySegIntersectedWithSeg(C3DVector(-20, 8, 0), C3DVector(20, 8, 0), edge, x, y));
    EXPECT_EQ(-1, edge);
}

// Covers entities with no volume and flat boxes, which have four corners and no top ring. Tests
// that need the upper corners have to answer false instead of reading past the four.
TEST(EntityCollision, VolumesWithoutATopRingAnswerFalseAndAChangeOfKindStaysInBounds) {
    Entity none;
    none.m_pos->Set(0.0f, 0.0f, 0.0f);
    C3DVector p(0.0f, 0.0f, 0.0f), out;
    EXPECT_FALSE(none.IsColliding(&p));
    EXPECT_FALSE(none.IsPointInsideXY(0.0f, 0.0f));
    EXPECT_FALSE(none.IsSegmentColliding(C3DVector(-1, 0, 0), C3DVector(1, 0, 0), out));
    EXPECT_FALSE(none.IsCollidingFastCheck(&p, 100.0f, 0.0f));

    Entity flat;
    MakeBox(flat, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 5.0f, 0.0f, Entity::COLLISION_FLAT_BOX);
    EXPECT_EQ(4, flat.m_cornerCount);
    C3DVector c(6.0f, 0.0f, 0.0f);
    // The circle reaches well into the base, so the refusal comes from the kind of volume and not
    // from the distance.
    EXPECT_FALSE(flat.IsColliding(&c, 5.0f));
    int edge = 0;
    float x, y;
    EXPECT_FALSE(flat.GetCloserPolySegIntersectedWithSeg(C3DVector(-20, 1, 0), C3DVector(20, 1, 0), edge, x, y));
    EXPECT_FALSE(flat.IsInFrustum());
    Entity other;
    MakeBox(other, 1.0f, 1.0f, 0.0f, 10.0f, 10.0f, 5.0f);
    EXPECT_FALSE(flat.IsColliding(&other, false));  // kind 3 never collides with a volume

    // The same entity becoming an eight-corner box keeps working (and frees cleanly).
    MakeBox(flat, 0.0f, 0.0f, 0.0f, 10.0f, 10.0f, 5.0f);
    EXPECT_EQ(8, flat.m_cornerCount);
    // Corner 6 is the one above base corner 2, so it exists only if the ring of four was replaced
    // by a full set of eight.
    ExpectNear(C3DVector(5.0f, 5.0f, 5.0f), *flat.m_corners[6], "top corner");
    EXPECT_TRUE(flat.IsColliding(&c, 1.0f));
}

TEST(EntityCollision, ExpandGrowsOnlyCylinders) {
    Entity cyl, box;
    MakeCylinder(cyl, 0.0f, 0.0f, 0.0f, 3.0f, 2.0f);
    MakeBox(box, 0.0f, 0.0f, 0.0f, 3.0f, 4.0f, 2.0f);
    C3DVector d(1.0f, 0.0f, 0.0f);
    cyl.ExpandCollision(&d);
    box.ExpandCollision(&d);
    EXPECT_FLOAT_EQ(4.0f, cyl.m_radius);
    // The box keeps its radius, the full diagonal of its 3 x 4 base, while the cylinder's grows
    // from 3 to 4 by the length of the move.
    EXPECT_FLOAT_EQ(5.0f, box.m_radius);
}

}  // namespace
