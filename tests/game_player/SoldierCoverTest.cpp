// The soldier's covers: entry, the low- and high-cover frames, leaving, moving along the
// faces, the hand-over to the next face or cover, and the vaults.
#include <gtest/gtest.h>

#include <cmath>

#include "SoldierFixture.h"
#include "engine/SegmentPathConstraint.h"
#include "engine/Math.h"

namespace {

// Covers are boxes 400 wide and 100 deep whose face 0 runs along y = 150 (from x - 200 to
// x + 200, cover yaw 90); the soldier stands in front of it, below y = 150.
class CoverTest : public SoldierTest {
protected:
    // The table is cleared before the base SetUp, so whatever that call registers survives; slot 0
    // is the soldier's, and the first cover a test adds gets index 1. The soldier ends up at (0,
    // 100), 50 in front of the default face at y = 150.
    void SetUp() override {
        for (Entity*& e : table) e = nullptr;  // no slot of an earlier round survives
        SoldierTest::SetUp();
        for (int i = 0; i < kStates; ++i) Row(i).m_side = 1;  // faces are appended to the path
        Row(16).m_type = ActorState::TYPE_PATH;
        Row(184).m_type = ActorState::TYPE_PATH;
        Row(184).m_dirOffset = 180.0f;  // the backward vault moves against the yaw
        mc->m_displacementFactor = 1.0f;
        mc->m_animSpeed = 1.0f;
        mc->m_moveDirOffset = 0.0f;
        mc->m_stickYawOffset = 0.0f;
        mc->m_pos->Set(0.0f, 100.0f, 0.0f);
        mc->m_yaw = mc->m_bodyYaw = 90.0f;  // the vault probes along the body yaw
        mc->m_state = 0;
    }

    // Covers take table indices in the order they are added: 1, 2, 3. The near face lies at y -
    // depth / 2, so the defaults give 200 - 50 = 150. Only KIND_HIGH_COVER gets a box 200 high;
    // the other kinds get 100, and the box is rebuilt here with that height.
    CollisionGeometry& AddCover(int kind, float x, float width = 400.0f, float y = 200.0f, float depth = 100.0f) {
        CollisionGeometry& g = AddWall(x, y, width, depth);
        g.m_templateId = 2;
        g.m_geometryKind = kind;
        C3DVector size(width, depth, kind == CollisionGeometry::KIND_HIGH_COVER ? 200.0f : 100.0f);
        g.InitCollisionData(Entity::COLLISION_BOX, g.m_pos, &size, 0.0f);
        return g;
    }

    // A new game, soldier and state table for the next case of a table.
    void Fresh() {
        // SetUp empties the entity table, so covers of the previous case are gone and each case
        // has to add its own again before it enters one.
        TearDown();
        SetUp();
    }
    // The faces he has entered, in order of entry, with m_current as the index of the one he is
    // on. Out of cover the count is 0.
    SegmentPathConstraint& Path() { return *mc->m_coverPath; }
    // Held keys as the covers read them: 0x1000 forward, 0x2000 left, 0x4000 right, 0x8000 back.
    // They stay held over later updates until the next call.
    void Keys(int bits) { mc->m_input.keysHeld = bits; }
};

// Both facing limits are exclusive: under 60 degrees off for the low kinds 4 and 6, under 45 for
// high kind 3. The shortest low face is 90 long, while a high face of 80 still serves. A low entry
// pulls him to y = 80, 70 off the face; a high one keeps him at 100, 50 off.
TEST_F(CoverTest, EntryAcceptsFacingWithinTheLimitOfItsHeightClassAndFacesLongEnough) {
    struct Case {
        const char* what;
        int kind;
        float width;
        float facing;  // off the cover yaw
        bool enters;
        int state;
        float snappedY;
    } cases[] = {
        {"low at 59", 4, 400, 59, true, 39, 80},  // turned left of the cover: its left end
        {"low at 60", 4, 400, 60, false, 0, 100},
        {"kind 6 at -59", 6, 400, -59, true, 40, 80},
        {"high at 44", 3, 400, 44, true, 102, 100},
        {"high at 45", 3, 400, 45, false, 0, 100},
        {"high face 80", 3, 80, 0, true, 103, 100},
        {"low face 89", 4, 89, 0, false, 0, 100},
        {"low face 90", 4, 90, 0, true, 40, 80},
    };
    // A refused case must leave no trace: state 0, cover index -1, an empty path and y still 100.
    // The expectations after the call therefore check both outcomes, not just the returned value.
    for (Case const& c : cases) {
        Fresh();
        AddCover(c.kind, 0.0f, c.width);
        mc->m_yaw = mc->m_bodyYaw = 90.0f + c.facing;
        EXPECT_EQ(c.enters, mc->CheckEnterCover(1, false, 0, -1)) << c.what;
        EXPECT_EQ(c.state, mc->m_state) << c.what;
        EXPECT_EQ(c.enters ? 1 : -1, mc->m_coverEntityIdx) << c.what;
        EXPECT_EQ(c.enters ? 1 : 0, Path().m_count) << c.what;
        EXPECT_NEAR(c.snappedY, mc->m_pos->y, 1e-3f) << c.what;
        if (c.enters) {
            EXPECT_FLOAT_EQ(90.0f, mc->m_coverYaw) << c.what;
        }
    }
}

// The snap goes to the nearest point of the cut face, which ends 30 short of each corner: the box
// reaches from -200 to 200, the cut face from -170 to 170. So x = 500 becomes 170 and x = -500
// becomes -170.
TEST_F(CoverTest, AForcedEntrySnapsToTheFaceFromBehindOrPastAnEnd) {
    struct Case {
        const char* what;
        int kind;
        float x, yaw;
        float snapX, snapY;
    } cases[] = {
        {"low, back turned", 4, 0, 270, 0, 80},
        {"low, past the right end", 4, 500, 90, 170, 80},
        {"high, past the left end", 3, -500, 90, -170, 100},
    };
    for (Case const& c : cases) {
        Fresh();
        AddCover(c.kind, 0.0f);
        mc->m_pos->x = c.x;
        mc->m_yaw = c.yaw;
        // The unforced call shows that the case really needs force. It runs on the same soldier,
        // so the forced call after it also relies on the refusal having changed nothing.
        EXPECT_FALSE(mc->CheckEnterCover(1, false, 0, 0)) << c.what;
        EXPECT_TRUE(mc->CheckEnterCover(1, true, 0, 0)) << c.what;
        EXPECT_NEAR(c.snapX, mc->m_pos->x, 1e-3f) << c.what;
        EXPECT_NEAR(c.snapY, mc->m_pos->y, 1e-3f) << c.what;
    }
}

TEST_F(CoverTest, ABlockerOfTheOtherHeightClassRefusesEntryAndMovesNothing) {
    AddCover(4, 0.0f);
    // This box covers x -15 to 15 and y 65 to 95, right around the low snap point (0, 80). As high
    // cover it differs in class from the low cover being entered, which is what makes it block.
    CollisionGeometry& blocker = AddCover(3, 0.0f, 30.0f, 80.0f, 30.0f);  // where the snap would put him
    EXPECT_FALSE(mc->CheckEnterCover(1, false, 0, -1));
    EXPECT_EQ(0, mc->m_state);
    EXPECT_EQ(-1, mc->m_coverEntityIdx);
    EXPECT_EQ(0, Path().m_count);
    EXPECT_FLOAT_EQ(100.0f, mc->m_pos->y);
    // A low blocker belongs to the same class.
    blocker.m_geometryKind = 6;
    EXPECT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
}

TEST_F(CoverTest, RefusesIndicesOutsideTheTableOrOfAnotherClassAndDisabledOrDestroyedCovers) {
    CollisionGeometry& g = AddCover(4, 0.0f);
    // Below the table, the soldier's own slot, an empty slot, one past the end and far past it.
    // Entry is forced, so facing or place cannot be what refuses it.
    for (int index : {-1, 0, 7, kTable, 1000}) EXPECT_FALSE(mc->CheckEnterCover(index, true, 0, -1)) << index;
    EXPECT_FALSE(mc->CheckJumpOverLowCover(kTable + 3, -1, true));
    g.m_enabled = false;
    EXPECT_FALSE(mc->CheckEnterCover(1, true, 0, -1));
    g.m_enabled = true;
    g.m_meshBase = 5;  // destroyable, last stage reached
    g.m_stage = 3;
    EXPECT_FALSE(mc->CheckEnterCover(1, true, 0, -1));
    EXPECT_EQ(0, Path().m_count);
}

// A fresh low entry would put him in 39 or 40. Already being in a low-cover state, he keeps 35,
// and only the camera is given 3000 ms to follow.
TEST_F(CoverTest, ReenteringTheSameKindKeepsTheStateAndBlendsTheCamera) {
    AddCover(4, 0.0f);
    mc->m_state = 35;
    mc->m_cameraFollowTime = 0;
    EXPECT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
    EXPECT_EQ(35, mc->m_state);
    EXPECT_EQ(3000, mc->m_cameraFollowTime);
}

// The posture flips only beyond 90 degrees: 31 at 91 off becomes 66, while 30 at exactly 90 stays.
// Turning back does not simply reverse the first mapping: 53 goes to 67, but 67 returns as 71. A
// posture already matching the facing, such as 65 at 180, is left alone.
TEST_F(CoverTest, TurningAwayFromALowCoverAndBackRemapsThePosture) {
    struct Case {
        int from;
        float facing;
        int to;
    } cases[] = {{30, 180, 65}, {31, 91, 66}, {53, -120, 67}, {30, 90, 30}, {70, 0, 46}, {67, 45, 71}, {65, 180, 65}};
    for (Case const& c : cases) {
        Fresh();
        AddCover(4, 0.0f);
        ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
        mc->m_state = c.from;
        mc->m_yaw = 90.0f + c.facing;
        mc->UpdateLowCoverTopView();
        EXPECT_EQ(c.to, mc->m_state) << c.from << " facing " << c.facing;
    }
}

// Back leaves from mid-face, but a sideways key counts as leaving only at the end it points to.
// Location 1 is the left end, 2 the right end and 0 anywhere between.
TEST_F(CoverTest, LowCoverKeysLeaveAfter500MsOnlyAtTheMatchingEnd) {
    struct Case {
        const char* what;
        int keys;
        int location;
        bool leaves;
    } cases[] = {
        {"back", 0x8000, 0, true},
        {"left at the left end", 0x2000, 1, true},
        {"left mid-face", 0x2000, 0, false},
        {"left at the right end", 0x2000, 2, false},
        {"right at the right end", 0x4000, 2, true},
    };
    for (Case const& c : cases) {
        Fresh();
        AddCover(4, 0.0f);
        ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
        mc->m_state = 35;
        Keys(c.keys);
        // One update stands for a 499 ms frame. The first hold stops at 499, the release clears
        // the count, the second hold reaches 499 again, and the 1 ms frame brings it to 500, where
        // he leaves. Without the reset the second hold would already be at 998.
        game->m_frameTime = 499;
        mc->m_coverLocation = c.location;
        mc->UpdateLowCoverState();
        EXPECT_EQ(1, mc->m_coverEntityIdx) << c.what;
        Keys(0);  // released at 499: the count starts again
        mc->UpdateLowCoverState();
        EXPECT_EQ(0, mc->m_coverKeyTime) << c.what;
        Keys(c.keys);
        mc->UpdateLowCoverState();
        EXPECT_EQ(1, mc->m_coverEntityIdx) << c.what;
        game->m_frameTime = 1;
        mc->UpdateLowCoverState();
        EXPECT_EQ(c.leaves ? -1 : 1, mc->m_coverEntityIdx) << c.what;
        EXPECT_EQ(c.leaves ? 99 : 35, mc->m_state) << c.what;
    }
}

// No key is held here: the cover's own flag ends the stay on the next update. The exit is the same
// as by key, state 99 with the cover index and the path cleared.
TEST_F(CoverTest, ADisabledLowCoverIsLeft) {
    CollisionGeometry& g = AddCover(4, 0.0f);
    ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
    mc->m_state = 35;
    g.m_enabled = false;
    mc->UpdateLowCoverState();
    EXPECT_EQ(99, mc->m_state);
    EXPECT_EQ(-1, mc->m_coverEntityIdx);
    EXPECT_EQ(0, Path().m_count);
}

// The step goes along yaw 90 + 180 = 270, so y drops from 100 to 90. A rise of exactly 100 is
// still taken and 101 is not. An undone step restores the height as well as the place, hence z = 0
// in the refused cases.
TEST_F(CoverTest, ALeavingStepOffTheGroundTooHighOrIntoAWallIsUndone) {
    struct Case {
        const char* what;
        float ground;
        bool wall;
        bool taken;
    } cases[] = {
        {"level", 0.0f, false, true},
        {"100 up", 100.0f, false, true},
        {"no ground", kNoGround, false, false},
        {"101 up", 101.0f, false, false},
        {"into a wall", 0.0f, true, false},
    };
    for (Case const& c : cases) {
        Fresh();
        AddCover(3, 0.0f);
        ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
        if (c.wall) AddWall(0.0f, 82.0f, 40.0f, 10.0f);  // behind him, in the way out
        mc->m_state = 144;
        mc->m_displacement = 250.0f;  // 10 units a 40 ms frame
        mc->m_moveDirOffset = 180.0f;
        mc->m_yaw = 90.0f;
        mc->ground = c.ground;
        const float y = mc->m_pos->y;
        mc->UpdateHighCoverTransition(-1);
        EXPECT_NEAR(c.taken ? y - 10.0f : y, mc->m_pos->y, 1e-3f) << c.what;
        EXPECT_FLOAT_EQ(c.taken ? c.ground : 0.0f, mc->m_pos->z) << c.what;
    }
}

TEST_F(CoverTest, EnteringHighCoverTurnsTheRowTowardItsFollowUpThenEntersIt) {
    AddCover(3, 0.0f);
    ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
    ASSERT_EQ(103, mc->m_state);
    Row(103).m_nextState = 107;
    Row(103).m_displayYawOffset = 180.0f;
    Row(107).m_displayYawOffset = 0.0f;
    mc->UpdateHighCoverTopView();
    EXPECT_NEAR(153.0f, Row(103).m_displayYawOffset, 1e-3f);  // 15 % of the way
    EXPECT_EQ(103, mc->m_state);
    // The bound makes a row that never comes round fail the next expectation instead of hanging
    // the test.
    for (int i = 0; i < 20 && mc->m_state == 103; ++i) mc->UpdateHighCoverTopView();
    EXPECT_EQ(107, mc->m_state);
    EXPECT_LT(std::fabs(Row(103).m_displayYawOffset), 90.0f);
}

TEST_F(CoverTest, LeavingAVehiclesBoxBacksHimOffAndAnyHighCoverIsForgotten) {
    // Level entities 0..2, no actor pool: index 3 and beyond are the vehicles' boxes.
    game->m_fileEntityCount = 3;
    game->m_npcPoolSize = 0;
    AddCover(3, 0.0f);
    AddCover(4, 1000.0f);
    AddCover(3, 0.0f, 400.0f, 200.0f);  // index 3
    // walls[0] is table index 1 and occupies the same place as index 3. Only one of the two may be
    // enabled at a time, or the other would stand where he enters.
    walls[0]->m_enabled = false;
    ASSERT_TRUE(mc->CheckEnterCover(3, false, 0, -1));
    mc->m_state = 107;
    mc->ExitHighCover();
    EXPECT_EQ(145, mc->m_state);  // the rows are on the right side
    EXPECT_FLOAT_EQ(100.0f, mc->m_displacement);
    EXPECT_FLOAT_EQ(180.0f, mc->m_moveDirOffset);
    EXPECT_EQ(-1, mc->m_coverEntityIdx);

    // The roles are swapped: the same place is now held by index 1, below the level's entity count
    // of 3, so leaving it must not push him backward.
    walls[0]->m_enabled = true;
    walls[2]->m_enabled = false;
    mc->m_state = 0;
    mc->m_pos->Set(0.0f, 100.0f, 0.0f);
    mc->m_yaw = 90.0f;
    ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
    mc->m_state = 107;
    // Leaving the vehicle's box set these to 180 and 100. They are cleared so that the final check
    // sees only what the second exit writes.
    mc->m_moveDirOffset = 0.0f;
    mc->m_displacement = 0.0f;
    mc->ExitHighCover();
    EXPECT_FLOAT_EQ(0.0f, mc->m_moveDirOffset);
}

// Low cover 1 (kind a) from x -600 to -200 and cover 2 (kind b) from -200 to 200, end to end;
// the soldier enters 1 and then 2, so the path is [1, 2] with 2 current.
class PathTest : public CoverTest {
protected:
    // He has to enter through the real calls in this order, since the path records entries. The
    // second entry is forced because he still belongs to cover 1.
    void Build(int kindA, int kindB) {
        AddCover(kindA, -400.0f);
        AddCover(kindB, 0.0f);
        mc->m_pos->Set(-400.0f, 100.0f, 0.0f);
        ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
        mc->m_pos->Set(0.0f, 100.0f, 0.0f);
        ASSERT_TRUE(mc->CheckEnterCover(2, true, 0, 0));
        ASSERT_EQ(2, Path().m_count);
        ASSERT_EQ(1, Path().m_current);
    }
};

TEST_F(PathTest, StepsToTheNeighbouringFaceChangingHeightClassExceptOntoKind6) {
    struct Case {
        int kindA, kindB, from, dir, to;
    } cases[] = {
        {4, 3, 35, 1, 56},    // low -> high, right
        {3, 4, 35, -1, 55},   // low -> high, left
        {4, 3, 107, -1, 118}, // high -> low, left
        {3, 4, 107, 1, 119},  // high -> low, right
        {6, 3, 107, -1, 107}, // onto kind 6: no change
        {3, 6, 107, 1, 107},
        {4, 6, 35, 1, 35},
    };
    for (Case const& c : cases) {
        Fresh();
        Build(c.kindA, c.kindB);
        // Build leaves him on the last face, which suits only a step to the left; for a step to
        // the right the path is put back to its first face.
        if (c.dir > 0) Path().m_current = 0;
        const int target = c.dir > 0 ? 2 : 1;
        mc->m_state = c.from;
        // A wrong yaw beforehand, so that 90 afterwards proves the step turned him to the new
        // face.
        mc->m_yaw = 0.0f;
        EXPECT_TRUE(mc->CheckEnterNextCoverSegment(c.dir)) << c.from << " " << c.dir;
        EXPECT_EQ(c.to, mc->m_state) << c.kindA << c.kindB << " " << c.from;
        EXPECT_EQ(target, mc->m_coverEntityIdx);
        EXPECT_FLOAT_EQ(90.0f, mc->m_yaw);
        EXPECT_EQ(3000, mc->m_cameraFollowTime);
        EXPECT_FALSE(mc->CheckEnterNextCoverSegment(c.dir));  // the end of the path
    }
}

// Only the step toward a dead face trims the path. From [1, 2, 3] on 2, the step left drops 1 and
// leaves [2, 3]; the step right then drops 3 and leaves [2]. Face 2 has moved from second to first
// place, yet must remain the attached one.
TEST_F(PathTest, ADeadFaceIsDroppedWithThoseBeyond) {
    Build(4, 4);
    AddCover(4, 800.0f);
    mc->m_pos->Set(800.0f, 100.0f, 0.0f);
    ASSERT_TRUE(mc->CheckEnterCover(3, true, 0, 0));  // path [1, 2, 3], 3 current
    mc->m_pos->Set(0.0f, 80.0f, 0.0f);
    ASSERT_TRUE(mc->CheckEnterNextCoverSegment(-1));  // on 2
    walls[0]->m_enabled = false;
    EXPECT_FALSE(mc->CheckEnterNextCoverSegment(-1));
    EXPECT_EQ(2, Path().m_count);
    EXPECT_EQ(2, Path().GetAttachedEntityIdx());
    EXPECT_EQ(2, mc->m_coverEntityIdx);
    // Destroyed counts the same, toward the end.
    walls[2]->m_meshBase = 5;
    walls[2]->m_stage = 3;
    EXPECT_FALSE(mc->CheckEnterNextCoverSegment(1));
    EXPECT_EQ(1, Path().m_count);
    EXPECT_EQ(2, Path().GetAttachedEntityIdx());
}

// He stands at (170, 80), so the probes lie 60 past him, one 120 deeper and one 20 deeper. The
// second neighbour covers y 95 to 195: it misses y = 200 and is found only at y = 100.
TEST_F(CoverTest, AtAFaceEndTheStepHandsOverToAProbedCover) {
    struct Case {
        const char* what;
        float x, y, w, d;  // the neighbour
        bool atIndexZero;
        bool entered;
    } cases[] = {
        {"past the line", 400.0f, 200.0f, 400.0f, 100.0f, false, true},      // probe 1: (230, 200)
        {"short of the line", 410.0f, 145.0f, 400.0f, 100.0f, false, true},  // probe 2 only: (230, 100)
        {"nothing there", 1000.0f, 200.0f, 400.0f, 100.0f, false, false},
        {"index 0", 400.0f, 200.0f, 400.0f, 100.0f, true, false},
    };
    for (Case const& c : cases) {
        Fresh();
        AddCover(4, 0.0f);
        CollisionGeometry& n = AddCover(4, c.x, c.w, c.y, c.d);
        // The same neighbour under index 0 is found by the probe but must not be taken as a cover.
        if (c.atIndexZero) {
            n.m_levelIndex = 0;
            table[0] = &n;
        }
        mc->m_pos->x = 170.0f;  // the right end of the cut face
        ASSERT_TRUE(mc->CheckEnterCover(1, true, 0, 0)) << c.what;
        mc->m_state = 35;
        mc->m_coverLocation = 2;
        mc->UpdateCoverMovement(0.0f, 0.0f, true);
        EXPECT_EQ(c.entered ? 2 : 1, mc->m_coverEntityIdx) << c.what;
        EXPECT_FALSE(mc->m_coverSafePos) << c.what;
        // Slot 0 goes back to the soldier before the next round takes the fixture down.
        if (c.atIndexZero) table[0] = mc.get();
    }
}

// The armed point has a position and a direction, here +y. With the point at y = 60 the snap to 80
// lies 20 ahead and even a forced entry is refused; with it at 90 the snap lies 10 behind and
// passes.
TEST_F(CoverTest, TheSafePositionTestRefusesASnapAheadOfTheArmedPoint) {
    AddCover(4, 0.0f);
    mc->SetCoverSafePositionParams(0.0f, 60.0f, 90.0f);  // the snap to y = 80 lies ahead
    EXPECT_FALSE(mc->CheckEnterCover(1, true, 0, -1));
    EXPECT_FLOAT_EQ(100.0f, mc->m_pos->y);
    EXPECT_EQ(0, Path().m_count);
    mc->SetCoverSafePositionParams(0.0f, 90.0f, 90.0f);  // behind the armed point: fine
    EXPECT_TRUE(mc->CheckEnterCover(1, true, 0, -1));
    mc->ResetCoverSafePositionParams();
}

// A blocked step is treated like reaching the end of the face: x stays and the location becomes 2,
// although he is in the middle. The obstacle is no cover, so there is no hand-over and he remains
// on cover 1.
TEST_F(CoverTest, ASidewaysStepIntoAnotherGeometryStopsAtTheFaceEnd) {
    AddCover(4, 0.0f);
    ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
    AddWall(20.0f, 80.0f, 10.0f, 40.0f);  // an obstacle, no cover, beside him on the right
    mc->m_state = 35;
    const float x = mc->m_pos->x;
    mc->UpdateCoverMovement(8.0f, 0.0f, true);
    EXPECT_FLOAT_EQ(x, mc->m_pos->x);
    EXPECT_EQ(2, mc->m_coverLocation);
    EXPECT_EQ(1, mc->m_coverEntityIdx);
    Keys(0x2000);
    // The blocked step left him marked as at the right end; back to mid-face before trying the
    // other direction.
    mc->SetCoverLocation(0);
    mc->UpdateCoverMovement(-8.0f, 0.0f, true);  // the other way is free
    EXPECT_FLOAT_EQ(x - 8.0f, mc->m_pos->x);
}

TEST_F(CoverTest, PushingIntoAVaultableCoverVaultsOnTheCallAfter499Ms) {
    AddCover(4, 0.0f);
    int calls = 0;
    while (!mc->CheckJumpOverLowCover(1, -1, true) && calls < 30) ++calls;
    EXPECT_EQ(13, calls);  // 13 frames of 40 ms count 520 ms; the 14th call vaults
    EXPECT_EQ(16, mc->m_state);
    EXPECT_FLOAT_EQ(90.0f, mc->m_coverYaw);
    EXPECT_EQ(0, mc->m_coverKeyTime);
}

// Forward (16) needs a facing under 60 off, backward (184) one over 150 off; between them nothing
// happens. The vaultState argument -1 allows either, while 16 or 184 allows just that one. Kind 6
// is not vaulted.
TEST_F(CoverTest, VaultsForwardOrBackwardByFacingKindStateAndPlaceOnTheFace) {
    struct Case {
        const char* what;
        int kind;
        float x, facing;
        int vaultState;
        bool vaults;
        int state;
    } cases[] = {
        {"kind 6", 6, 0, 0, -1, false, 0},
        {"back turned, either", 4, 0, 180, -1, true, 184},
        {"back turned, 184", 4, 0, 180, 184, true, 184},
        {"back turned, 16 only", 4, 0, 180, 16, false, 0},
        {"150 off is not the back", 4, 0, 150, -1, false, 0},
        {"151 off is", 4, 0, 151, -1, true, 184},
        {"forward, 184 only", 4, 0, 0, 184, false, 0},
        {"59 off", 4, 0, 59, -1, true, 16},
        {"60 off", 4, 0, 60, -1, false, 0},
        {"before the cut start", 4, -175, 0, -1, true, 16},
        {"at the cut start", 4, -170, 0, -1, false, 0},
    };
    for (Case const& c : cases) {
        Fresh();
        AddCover(c.kind, 0.0f);
        mc->m_pos->x = c.x;
        mc->m_yaw = mc->m_bodyYaw = Math::AddAngle(90.0f, c.facing);
        // The wait is already served, so each result depends on facing, kind, requested state and
        // place alone.
        mc->m_coverKeyTime = 500;
        EXPECT_EQ(c.vaults, mc->CheckJumpOverLowCover(1, c.vaultState, true)) << c.what;
        EXPECT_EQ(c.state, mc->m_state) << c.what;
    }
}

// The refusals treat the count differently: a bad place or an index below 1 leaves the 300 ms
// standing, while a cover of the wrong kind sets it to 0.
TEST_F(CoverTest, AVaultAtTheCutStartKeepsTheCountAndAWrongKindResetsIt) {
    CollisionGeometry& g = AddCover(4, 0.0f);
    mc->m_pos->x = -170.0f;
    mc->m_coverKeyTime = 300;
    EXPECT_FALSE(mc->CheckJumpOverLowCover(1, -1, true));
    EXPECT_EQ(300, mc->m_coverKeyTime);
    EXPECT_FALSE(mc->CheckJumpOverLowCover(0, -1, true));  // below 1: not touched either
    EXPECT_EQ(300, mc->m_coverKeyTime);
    g.m_geometryKind = 6;
    EXPECT_FALSE(mc->CheckJumpOverLowCover(1, -1, true));
    EXPECT_EQ(0, mc->m_coverKeyTime);
}

TEST_F(CoverTest, HoldingForwardInLowCoverVaultsItAndTheBackwardVaultEntersTheCoverBehind) {
    AddCover(4, 0.0f);
    ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
    mc->m_state = 35;
    Keys(0x1000);
    // Twelve frames of 40 ms give 480, still short of 500. The thirteenth update vaults at once,
    // one call sooner than direct calls to CheckJumpOverLowCover, where the frame that passes the
    // limit still returns false.
    for (int i = 0; i < 12; ++i) mc->UpdateLowCoverState();  // 480 ms
    EXPECT_EQ(35, mc->m_state);
    mc->UpdateLowCoverState();
    EXPECT_EQ(16, mc->m_state);
    EXPECT_EQ(-1, mc->m_coverEntityIdx);
    EXPECT_EQ(0, Path().m_count);
}

// Two conditions must hold together: a nonzero m_meshBase and a low-cover state. Setting state 107
// alone turns both answers off, though he is still attached to the same cover.
TEST_F(CoverTest, DestroyableCoverQueriesAnswerOnlyInLowCover) {
    CollisionGeometry& g = AddCover(4, 0.0f);
    ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
    mc->m_state = 35;
    EXPECT_EQ(nullptr, mc->GetDestroyableCover());
    EXPECT_FALSE(mc->IsBehindDestroyableCover());
    g.m_meshBase = 5;
    EXPECT_EQ(&g, mc->GetDestroyableCover());
    EXPECT_TRUE(mc->IsBehindDestroyableCover());
    mc->m_state = 107;
    EXPECT_EQ(nullptr, mc->GetDestroyableCover());
    EXPECT_FALSE(mc->IsBehindDestroyableCover());
}

TEST_F(CoverTest, LeaningOutOfHighCoverNeedsTheUpperBoxFree) {
    AddCover(3, 0.0f);
    mc->m_pos->x = -170.0f;  // at the left end of the cut face
    ASSERT_TRUE(mc->CheckEnterCover(1, false, 0, -1));
    mc->m_state = 107;
    // From (-170, 100) the lean ends at (-270, 200), exactly where the crate is centred below. Its
    // height alone decides: 120 leaves the upper part of his 180 high box free, 200 does not.
    Row(110).m_dirOffset = 90.0f;  // leans out to the left: 100 along 180, then 100 along 90
    EXPECT_TRUE(mc->CheckShootFromHighCover(110));
    // A low crate there does not reach the upper part of his box; a high wall does.
    CollisionGeometry& crate = AddWall(-270.0f, 200.0f, 40.0f, 40.0f);
    crate.m_size->z = 120.0f;
    crate.InitCollisionData(Entity::COLLISION_BOX, crate.m_pos, crate.m_size, 0.0f);
    EXPECT_TRUE(mc->CheckShootFromHighCover(110));
    crate.m_size->z = 200.0f;
    crate.InitCollisionData(Entity::COLLISION_BOX, crate.m_pos, crate.m_size, 0.0f);
    EXPECT_FALSE(mc->CheckShootFromHighCover(110));
    // The check is a query: even after a refusal his place and his full height must be as before.
    EXPECT_FLOAT_EQ(100.0f, mc->m_pos->y);
    EXPECT_FLOAT_EQ(180.0f, mc->m_size->z);
}

}  // namespace
