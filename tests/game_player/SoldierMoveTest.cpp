// The soldier's free movement: ground steps, pushes, sliding along walls, the automatic
// reload and the change of an empty weapon.
#include <gtest/gtest.h>

#include "SoldierFixture.h"

namespace {

TEST_F(SoldierTest, AStepIsTakenOntoGroundAtMost100UnitsAwayAndAPushFadesEachFrame) {
    struct Case {
        const char* what;
        float ground;
        bool taken;
    } cases[] = {
        {"level", 0.0f, true},
        {"100 up", 100.0f, true},
        {"100 down", -100.0f, true},
        {"100.5 up", 100.5f, false},
        {"100.5 down", -100.5f, false},
        {"no ground", kNoGround, false},
    };
    for (Case const& c : cases) {
        mc->m_pos->Set(0.0f, 0.0f, 0.0f);
        mc->m_displacement = 0.0f;
        mc->m_push.Set(12.0f, -4.0f, 0.0f);
        mc->ground = c.ground;
        mc->UpdateDefaultTopView();
        EXPECT_FLOAT_EQ(c.taken ? 12.0f : 0.0f, mc->m_pos->x) << c.what;
        EXPECT_FLOAT_EQ(c.taken ? -4.0f : 0.0f, mc->m_pos->y) << c.what;
        EXPECT_FLOAT_EQ(c.taken ? c.ground : 0.0f, mc->m_pos->z) << c.what;
        EXPECT_FLOAT_EQ(12.0f * 150.0f / 256.0f, mc->m_push.x) << c.what;
        EXPECT_FLOAT_EQ(-4.0f * 150.0f / 256.0f, mc->m_push.y) << c.what;
    }
}

TEST_F(SoldierTest, WalksItsStateSpeedAlongYawAndStickOffset) {
    // 150 units per 1000 ms cycle at animation speed 1: 6 units a 40 ms frame.
    Row(8).m_type = ActorState::TYPE_MOVE;
    mc->m_state = 8;
    mc->m_displacement = 150.0f;
    mc->m_displacementFactor = 1.0f;
    mc->m_animSpeed = 1.0f;
    mc->m_yaw = 90.0f;
    mc->m_moveDirOffset = 0.0f;
    mc->m_stickYawOffset = -90.0f;
    mc->UpdateDefaultTopView();
    EXPECT_NEAR(6.0f, mc->m_pos->x, 1e-3f);
    EXPECT_NEAR(0.0f, mc->m_pos->y, 1e-3f);
    EXPECT_NEAR(6.0f, mc->m_travelled, 1e-3f);
}

TEST_F(SoldierTest, ADiagonalStepIntoAWallSlidesAlongItsFaceAtHalfTheStep) {
    // The wall spans y -35..-15; the soldier (radius 10) stands at the origin.
    AddWall(0.0f, -25.0f, 1000.0f, 20.0f);
    mc->m_push.Set(4.0f, -16.0f, 0.0f);
    mc->UpdateDefaultTopView();
    // Along the face in the wanted direction, (|4| + |-16|) / 2 = 10 units.
    EXPECT_NEAR(10.0f, mc->m_pos->x, 1e-3f);
    EXPECT_NEAR(0.0f, mc->m_pos->y, 1e-3f);
    EXPECT_EQ(-1, mc->IsCollidingGeometry(0, -1));
}

TEST_F(SoldierTest, ABlockedStepWithNoWayAroundLeavesTheSoldierInPlace) {
    // Walls ahead and on both sides.
    AddWall(0.0f, 25.0f, 60.0f, 20.0f);
    AddWall(25.0f, 0.0f, 20.0f, 60.0f);
    AddWall(-25.0f, 0.0f, 20.0f, 60.0f);
    mc->m_push.Set(0.0f, 16.0f, 0.0f);
    mc->UpdateDefaultTopView();
    EXPECT_FLOAT_EQ(0.0f, mc->m_pos->x);
    EXPECT_FLOAT_EQ(0.0f, mc->m_pos->y);
}

TEST_F(SoldierTest, ASoldierInsideSolidsStepsOutOfThemButNeverDeeperOrIntoAnother) {
    // The soldier (radius 10) stands at the origin, 5 deep in each wall he is said to be in:
    // the left wall spans x -25..-5, the right one 5..25, a third one (when there) 12..32.
    struct Case {
        const char* what;
        bool left, right, third;
        float pushX, pushY;
        float x, y;  // where he stands after the frame
    } cases[] = {
        {"wedged: out along the gap", true, true, false, 0.0f, 16.0f, 0.0f, 16.0f},
        {"wedged: out the other way", true, true, false, 0.0f, -16.0f, 0.0f, -16.0f},
        {"wedged: deeper into the left wall", true, true, false, -4.0f, 0.0f, 0.0f, 0.0f},
        {"wedged: into the left wall and along it slides", true, true, false, -4.0f, 12.0f, 0.0f, 8.0f},
        {"in one wall: away from it", true, false, false, 3.0f, 0.0f, 3.0f, 0.0f},
        {"in one wall: away and along it", true, false, false, 3.0f, 8.0f, 3.0f, 8.0f},
        {"in one wall: away from it into another", true, false, true, 3.0f, 0.0f, 0.0f, 0.0f},
    };
    for (Case const& c : cases) {
        walls.clear();
        paths->m_collidableCount = 0;
        for (int i = 1; i < kTable; ++i) table[i] = nullptr;
        if (c.left) AddWall(-15.0f, 0.0f, 20.0f, 400.0f);
        if (c.right) AddWall(15.0f, 0.0f, 20.0f, 400.0f);
        if (c.third) AddWall(22.0f, 0.0f, 20.0f, 400.0f);
        mc->m_pos->Set(0.0f, 0.0f, 0.0f);
        mc->m_displacement = 0.0f;
        mc->m_push.Set(c.pushX, c.pushY, 0.0f);
        mc->UpdateDefaultTopView();
        EXPECT_NEAR(c.x, mc->m_pos->x, 1e-3f) << c.what;
        if (c.x == 0.0f && c.y == 0.0f) continue;  // held: a slide along the face may still move him
        EXPECT_NEAR(c.y, mc->m_pos->y, 1e-3f) << c.what;
    }
}

TEST_F(SoldierTest, IdleWithAHalfEmptyClipReloadsAfterTwoSeconds) {
    int const type = ThirtyRoundType();
    ASSERT_GE(type, 0);
    Row(0).m_reloadState = 23;
    Row(23).m_kind = ActorState::KIND_RELOAD;
    struct Case {
        const char* what;
        int clip;
        bool multiplayer, melee;
        bool reloads;
    } cases[] = {
        {"10 of 30", 10, false, false, true},
        {"15 of 30", 15, false, false, true},
        {"16 of 30", 16, false, false, false},
        {"10 of 30 in multiplayer", 10, true, false, false},
    };
    for (Case const& c : cases) {
        mc->m_state = 0;
        mc->m_autoReloadTime = 0;
        game->m_multiplayerMode = c.multiplayer ? 1 : 0;
        GiveWeapons(type, {{c.clip, 100}});
        // 50 frames of 40 ms make 2000 ms: not yet.
        for (int f = 0; f < 50; ++f) mc->UpdateMove();
        EXPECT_EQ(0, mc->m_state) << c.what;
        mc->UpdateMove();
        EXPECT_EQ(c.reloads ? 23 : 0, mc->m_state) << c.what;
        if (c.reloads) {
            EXPECT_EQ(0, Row(23).m_nextState) << c.what << ": the reload returns to idle";
        }
        for (int k = 0; k < mc->m_weaponCount; ++k) delete mc->m_weapons[k];
        delete[] mc->m_weapons;
        mc->m_weapons = nullptr;
        mc->m_weaponCount = 0;
    }
    game->m_multiplayerMode = 0;
}

TEST_F(SoldierTest, AnEmptyWeaponInLowCoverChangesOnlyInItsShootingRows) {
    int const type = ThirtyRoundType();
    ASSERT_GE(type, 0);
    // He is in a low cover (level index 1), facing it in 30 and 31 and turned away in 67 and
    // 68, so the cover frame keeps each of these rows.
    CollisionGeometry& cover = AddWall(0.0f, 200.0f, 400.0f, 100.0f);
    cover.m_templateId = 2;
    cover.m_geometryKind = CollisionGeometry::KIND_LOW_COVER;
    for (int state : {29, 30, 31, 44, 67, 68}) {
        GiveWeapons(type, {{5, 5}, {0, 0}});
        mc->m_currentWeapon = 1;
        mc->m_previousWeapon = 0;
        mc->m_state = state;
        mc->m_coverEntityIdx = 1;
        mc->m_yaw = 90.0f;
        mc->m_coverYaw = state == 67 || state == 68 ? 270.0f : 90.0f;
        mc->UpdateMove();
        bool const changes = state == 30 || state == 31 || state == 67 || state == 68;
        EXPECT_EQ(changes ? 0 : 1, mc->m_currentWeapon) << "state " << state;
        for (int k = 0; k < mc->m_weaponCount; ++k) delete mc->m_weapons[k];
        delete[] mc->m_weapons;
        mc->m_weapons = nullptr;
        mc->m_weaponCount = 0;
    }
}

}  // namespace
