/*
 * Checks ground-plane segments that guide movement, and the bounded path that strings them
 * together. Single segments are tested first: measuring, snapping to a side offset, moving along,
 * and changing then restoring their ends. The path tests then add and remove segments while
 * tracking which one is current, since the path's move and snap results come from that segment.
 * Each path test starts from a new fixture, but inside a test the calls build on one another, so
 * their order matters.
 */
#include <vector>

#include <gtest/gtest.h>

#include "engine/SegmentPathConstraint.h"

namespace {

// The tolerance absorbs rounding from the trigonometry; results expected to be plain copies are
// compared exactly with EXPECT_EQ instead.
void ExpectNear(C3DVector const& want, C3DVector const& got) {
    EXPECT_NEAR(want.x, got.x, 1e-4f);
    EXPECT_NEAR(want.y, got.y, 1e-4f);
    EXPECT_NEAR(want.z, got.z, 1e-4f);
}

// Both ends lie at height 0, which is why the snap tests expect z = 0 whatever height goes in.
SegmentConstraint Segment(float x0, float y0, float x1, float y1, float side, int entity = -1) {
    SegmentConstraint s;
    s.Set(C3DVector(x0, y0, 0), C3DVector(x1, y1, 0), side);
    s.AttachToEntity(entity);
    return s;
}

}

TEST(SegmentConstraint, SetMeasuresTheGroundSegment) {
    SegmentConstraint s;
    // The x and y differences are 3 and 4, giving length 5 and atan2(4, 3) = 53.13 degrees. The
    // height difference of 4 must not count; with it the length would be about 6.4.
    s.Set(C3DVector(1, 1, 5), C3DVector(4, 5, 9), 2);
    EXPECT_FLOAT_EQ(5.0f, s.m_length);
    EXPECT_NEAR(53.130102f, s.m_angle, 1e-4f);
    EXPECT_EQ(C3DVector(1, 1, 5), s.m_refStart);
    EXPECT_EQ(-1, s.m_entityIdx);
}

TEST(SegmentConstraint, SnapClampsToTheEndsAndPushesRight) {
    SegmentConstraint east = Segment(0, 0, 10, 0, 2);
    SegmentConstraint north = Segment(0, 0, 0, 10, 2);
    struct Case {
        SegmentConstraint* seg;
        C3DVector pos, want;
    } cases[] = {
        {&east, {5, 7, 3}, {5, -2, 0}},   // heights come from the segment
        {&east, {-3, 1, 0}, {0, -2, 0}},  // behind the start
        {&east, {15, -4, 0}, {10, -2, 0}},
        {&north, {-5, 5, 0}, {2, 5, 0}},  // right of north is +x
    };
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x << "," << c.pos.y);
        C3DVector out;
        c.seg->SnapToConstraint(c.pos, out);
        ExpectNear(c.want, out);
    }
}

// Positions start at y = 1, z = 4 and must keep both: moving advances along the segment but
// doesn't snap to it. At 45 degrees, speed 2 contributes 2 * cos 45 = 1.414, so x goes from 5 to
// 6.414.
TEST(SegmentConstraint, MoveAlongReportsPassingAnEnd) {
    SegmentConstraint s = Segment(0, 0, 10, 0, 2);
    struct Case {
        float fromX, angle, speed;
        bool stop;
        int result;
        float toX;
    } cases[] = {
        {9, 0, 2, true, 1, 9},  // would pass the end: no move
        {9, 0, 2, false, 1, 11},
        {1, 180, 2, true, -1, 1},
        {1, 180, 2, false, -1, -1},
        {5, 0, 2, true, 0, 7},
        {5, 45, 2, true, 0, 6.4142136f},  // only the part along the segment
        {5, 90, 2, true, 0, 5},  // square to it: nothing
        {9, 0, 1, true, 0, 10},  // landing on the end is not passing it
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.fromX << " angle " << c.angle << " stop " << c.stop);
        C3DVector out;
        EXPECT_EQ(c.result, s.MoveWithConstraint(C3DVector(c.fromX, 1, 4), c.angle, c.speed, out, c.stop));
        ExpectNear(C3DVector(c.toX, 1, 4), out);
    }
}

TEST(SegmentConstraint, CutExpandAndReset) {
    SegmentConstraint s = Segment(0, 0, 10, 0, 0);
    C3DVector nearEnd(12, 0, 0), nearStart(3, 4, 0), farBehind(-20, 0, 0);
    s.Expand(nearEnd);
    EXPECT_FLOAT_EQ(12.0f, s.m_end.x);
    EXPECT_FLOAT_EQ(12.0f, s.m_length);
    // The cut uses the straight-line distance from the start, sqrt(9 + 16) = 5, not the point's x
    // of 3. The end stays at 12, leaving length 7.
    s.Cut(nearStart);  // 5 from the start
    EXPECT_NEAR(5.0f, s.m_start.x, 1e-4f);
    EXPECT_NEAR(7.0f, s.m_length, 1e-4f);
    s.Cut(farBehind);  // never past the other end
    EXPECT_NEAR(12.0f, s.m_start.x, 1e-4f);
    EXPECT_NEAR(0.0f, s.m_length, 1e-4f);
    // Undoes the expansion and both cuts together, even from zero length.
    s.ResetExpand();
    EXPECT_EQ(C3DVector(0, 0, 0), s.m_start);
    EXPECT_EQ(C3DVector(10, 0, 0), s.m_end);
    EXPECT_FLOAT_EQ(10.0f, s.m_length);
}

// Segments are told apart by their entity index; the current one through
// GetAttachedEntityIdx.
class SegmentPath : public ::testing::Test {
protected:
    // Reads just the first m_count slots, so leftovers beyond the count don't affect the order
    // checks.
    static std::vector<int> Entities(SegmentPathConstraint const& path) {
        std::vector<int> ids;
        for (int i = 0; i < path.m_count; ++i) ids.push_back(path.m_segments[i].m_entityIdx);
        return ids;
    }
    SegmentConstraint s[5] = {Segment(0, 0, 1, 0, 0, 0), Segment(0, 0, 1, 0, 0, 1), Segment(0, 0, 1, 0, 0, 2),
                              Segment(0, 0, 1, 0, 0, 3), Segment(0, 0, 1, 0, 0, 4)};
};

TEST_F(SegmentPath, AddingMovesTheCurrentIndexTowardsTheNewPiece) {
    SegmentPathConstraint path(3);
    path.AddSegment(s[1], 1);
    EXPECT_EQ(0, path.m_current);  // appending to an empty path
    path.AddSegment(s[2], 1);
    EXPECT_EQ(2, path.GetAttachedEntityIdx());
    // Stepping back first shows that an append moves the index by one, from entity 1 to 2, rather
    // than jumping to the new last segment.
    path.NextSegment(-1);  // [s1, s2], current s1
    path.AddSegment(s[3], 1);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Entities(path));
    EXPECT_EQ(2, path.GetAttachedEntityIdx());
    path.AddSegment(s[4], 1);  // full: the first is dropped
    EXPECT_EQ((std::vector<int>{2, 3, 4}), Entities(path));
    EXPECT_EQ(3, path.GetAttachedEntityIdx());

    // Entity 3 shifts to index 2 when the front is filled, then the current index steps back to 1,
    // which is entity 2.
    path.AddSegment(s[0], -1);  // full, to the front: the last is dropped
    EXPECT_EQ((std::vector<int>{0, 2, 3}), Entities(path));
    EXPECT_EQ(2, path.GetAttachedEntityIdx());
    path.AddSegment(s[4], 0);  // full, no direction: emptied first
    EXPECT_EQ((std::vector<int>{4}), Entities(path));
    EXPECT_EQ(0, path.m_current);
}

TEST_F(SegmentPath, RemoveStepAndEmptyPath) {
    SegmentPathConstraint path(4);
    for (int i = 0; i < 4; ++i) path.AddSegment(s[i], 1);  // current 3
    // Direction -1 from index 0 removes that segment alone. The current index drops from 3 to 2
    // and so stays on entity 3.
    path.RemoveSegment(0, -1);
    EXPECT_EQ((std::vector<int>{1, 2, 3}), Entities(path));
    EXPECT_EQ(2, path.m_current);
    // Direction 1 removes index 1 and everything after it. The current segment goes too, so the
    // index falls back to the remaining one.
    path.RemoveSegment(1, 1);
    EXPECT_EQ((std::vector<int>{1}), Entities(path));
    EXPECT_EQ(0, path.m_current);
    path.RemoveSegment(5, -1);  // outside the path: nothing
    path.RemoveSegment(-1, 1);
    EXPECT_EQ((std::vector<int>{1}), Entities(path));

    // The argument is an offset from the current segment, not an index, and offset 0 gives false
    // even on a filled path.
    EXPECT_FALSE(path.HasSegment(1));
    path.AddSegment(s[2], 1);
    EXPECT_TRUE(path.HasSegment(-1));
    EXPECT_FALSE(path.HasSegment(0));
    path.NextSegment(-1);
    path.NextSegment(-1);  // no further back
    EXPECT_EQ(0, path.m_current);

    path.RemoveSegment(0, 1);
    EXPECT_EQ(0, path.m_count);
    EXPECT_EQ(0, path.m_current);
    // An empty path passes the position through unchanged and reports no end passed.
    C3DVector pos(3, 4, 5), out;
    EXPECT_EQ(0, path.MoveWithConstraint(pos, 0, 10, out, true));
    EXPECT_EQ(pos, out);
    path.SnapToConstraint(pos, out);
    EXPECT_EQ(pos, out);
    EXPECT_EQ(-1, path.GetAttachedEntityIdx());
}

TEST_F(SegmentPath, MovesOnTheCurrentSegment) {
    SegmentPathConstraint path(2);
    path.AddSegment(s[0], 1);
    SegmentConstraint north = Segment(0, 0, 0, 10, 2, 7);
    path.AddSegment(north, 1);
    EXPECT_FLOAT_EQ(90.0f, path.GetSegmentAngle());
    EXPECT_FLOAT_EQ(10.0f, path.GetSementLength());
    C3DVector out;
    // 9 + 3 = 12 passes the end at 10, hence 1. The snap afterwards still uses this segment.
    EXPECT_EQ(1, path.MoveWithConstraint(C3DVector(0, 9, 0), 90, 3, out, true));
    path.SnapToConstraint(C3DVector(-5, 5, 0), out);
    ExpectNear(C3DVector(2, 5, 0), out);
}

// A capacity of 0 makes the path full while empty, so making room by dropping a segment cannot
// work in either direction.
TEST_F(SegmentPath, WithoutCapacityNothingIsAdded) {
    SegmentPathConstraint path(0);
    path.AddSegment(s[1], 1);
    path.AddSegment(s[1], -1);
    EXPECT_EQ(0, path.m_count);
}
