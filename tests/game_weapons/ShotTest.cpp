// One shot: close-range and far-target damage, the grenade lob, and what a shot does when
// the clip is empty, when the projectile range is full and when a plane fires.
#include <cmath>

#include "engine/Math.h"
#include "game/entities/Actor.h"
#include "tests/game_weapons/PoolFixture.h"

namespace {

TEST(ShotDamage, CloseRangeAddsUpToTheDamageAgainTruncatedTowardZero) {
    struct Case { int damage; float d2; int expected; } const cases[] = {
        {-15, 250000.0f, -26},   // 500 units: 1.75 times, the added -11.25 truncated
        {-15, 0.0f, -30},        // point-blank: double
        {-15, 1000000.0f, -15},  // 1000 units and beyond: as the table says
        {-15, 4000000.0f, -15},
        {-300, 999999.0f, -300}, // the added part truncates to 0
        {0, 0.0f, 0}};
    for (Case const& c : cases) EXPECT_EQ(c.expected, Weapon::CloseRangeDamage(c.damage, c.d2)) << c.d2;
}

TEST(ShotDamage, FarTargetChanceFallsWithTheAimRange) {
    struct Case { float aim, autoRange; bool zoomed; int chance; } const cases[] = {
        {1500, 1000, false, 75},  // rolls 0..75 keep the damage: 76 in 100
        {1500, 1000, true, 95},
        {1000, 1000, false, 100}, {500, 1000, false, 100},  // ratio kept at 1 or more
        {2000, 1000, false, 50},  {9000, 1000, true, 90},   // and at 2 or less
        {1500, 0, false, 50}};                              // no auto-target range: the farthest
    for (Case const& c : cases)
        EXPECT_EQ(c.chance, Weapon::FarShotChance(c.aim, c.autoRange, c.zoomed)) << c.aim << " " << c.zoomed;
}

TEST(GrenadeThrow, PitchDistanceAndReach) {
    const C3DVector start(100, 200, 50);
    const float range = 3000.0f;
    // No target: the angle is minus the muzzle pitch, at most 45; 1.5 times the distance.
    struct Case { float pitch; float angle; } const untargeted[] = {{-30, 30}, {-60, 45}, {-45, 45}, {-10, 10}};
    for (auto const& c : untargeted) {
        Weapon::Throw t = Weapon::ComputeThrow(start, C3DVector(1100, 200, 0), 0.0f, c.pitch, range, false, 0, 0, 0);
        EXPECT_NEAR(c.angle, t.angle, 0.001f) << c.pitch;
        EXPECT_NEAR(1500.0f, t.distance, 0.01f);
        EXPECT_NEAR(1600.0f, t.aim.x, 0.1f);
        EXPECT_NEAR(50.0f + Math::Tan(c.angle) * 1500.0f, t.aim.z, 0.5f);
        EXPECT_GE(t.speed, 100.0f);
    }
    // 1.5 times a far aim is kept within the range.
    Weapon::Throw capped = Weapon::ComputeThrow(start, C3DVector(100, 4200, 50), 90.0f, -30, range, false, 0, 0, 0);
    EXPECT_NEAR(range, capped.distance, 0.01f);
    EXPECT_NEAR(200.0f + range, capped.aim.y, 0.5f);

    // A target out of reach (squared distances): the full range along the yaw at 45 degrees.
    Weapon::Throw far = Weapon::ComputeThrow(start, C3DVector(5000, 200, 0), 0.0f, -10, range, true, 0.0f,
                                             range * range, 0);
    EXPECT_FLOAT_EQ(45.0f, far.angle);
    EXPECT_FLOAT_EQ(range, far.distance);
    EXPECT_NEAR(100.0f + range, far.aim.x, 0.5f);
    EXPECT_NEAR(50.0f + range, far.aim.z, 0.5f);

    // A target in reach: the angle grows with the share of the range, the height follows it.
    Weapon::Throw half = Weapon::ComputeThrow(start, C3DVector(1600, 200, 50), 0.0f, -10, range, true, 50.0f,
                                              1500.0f * 1500.0f, 0);
    EXPECT_NEAR(Math::InterpolateAngle(0, 45, 50), half.angle, 0.001f);
    EXPECT_NEAR(1500.0f * std::sqrt(4.9f / (1500.0f * Math::Sin(half.angle))), half.speed, 0.5f);
    Weapon::Throw shortened = Weapon::ComputeThrow(start, C3DVector(1600, 200, 50), 0.0f, -10, range, true, 50.0f,
                                                   1500.0f * 1500.0f, -70);
    EXPECT_NEAR(1430.0f, shortened.distance, 0.01f);
    EXPECT_NEAR(1530.0f, shortened.aim.x, 0.1f);
    // No height to climb: the fixed launch speed.
    Weapon::Throw flat = Weapon::ComputeThrow(start, start, 0.0f, -10, range, true, 50.0f, 0.0f, 0);
    EXPECT_FLOAT_EQ(1000.0f, flat.speed);
}

class ShotTest : public PoolTest {
protected:
    // A non-grenade weapon of the owner kind held by the owner.
    void Arm(Weapon& w, Actor* owner, int ownerKind, int clip) {
        w.m_owner = owner;
        w.m_type = 0;
        for (int r = 0; r < kWeaponTypes; ++r)
            if (!Bullet::IsGrenadeType(r) && WEAPON_TYPE[r][7] == 0) {
                w.m_type = r;
                break;
            }
        w.m_ownerKind = static_cast<uint8_t>(ownerKind);
        w.m_bulletsInClip = clip;
    }
};

TEST_F(ShotTest, EmptyClipAndFullRangeFireNothing) {
    TestPlayer player;
    game->m_player = &player;
    Weapon w;
    Arm(w, &player, 0, 0);
    EXPECT_FALSE(w.FireNewBullet());
    EXPECT_EQ(0, w.m_bulletsInClip);
    EXPECT_EQ(1, w.m_burstShots) << "the pull counts in the burst";

    w.m_bulletsInClip = 5;
    for (int i = 0; i < Bullet::kFirstRangeEnd; ++i) ASSERT_GE(Bullet::GetBulletPoolFreeSlot(1), 0);
    EXPECT_FALSE(w.FireNewBullet());
    EXPECT_EQ(4, w.m_bulletsInClip) << "the bullet is spent";
    EXPECT_EQ(0, w.m_flashTimer);
    EXPECT_EQ(0, w.m_muzzle.m_time);
    EXPECT_EQ(0, w.m_nextShotTimer);
    EXPECT_TRUE(fx->started.empty());

    Bullet::FreeBulletPoolSlot(30);
    ASSERT_TRUE(w.FireNewBullet());
    EXPECT_EQ(3, w.m_bulletsInClip);
    EXPECT_EQ(100, w.m_flashTimer);
    EXPECT_TRUE(Bullet::m_bulletPool[30].m_alive);
    EXPECT_EQ(30, Bullet::m_bulletPool[30].m_poolSlot);
    EXPECT_EQ(&player, Bullet::m_bulletPool[30].m_owner);
}

TEST_F(ShotTest, APlaneShotTakesASecondRangeSlotAndFliesAsAnNPCShot) {
    Actor plane(4);
    plane.m_definition = 15;
    Actor soldier(5);
    soldier.m_definition = 12;
    Weapon planeGun, rifle;
    Arm(planeGun, &plane, 1, -1);
    Arm(rifle, &soldier, 1, -1);
    ASSERT_TRUE(planeGun.FireNewBullet());
    ASSERT_TRUE(rifle.FireNewBullet());
    EXPECT_TRUE(Bullet::m_bulletPoolFullSlot[65]);
    EXPECT_EQ(1, Bullet::m_bulletPool[65].m_ownerKind);
    EXPECT_EQ(&plane, Bullet::m_bulletPool[65].m_owner);
    EXPECT_TRUE(Bullet::m_bulletPoolFullSlot[0]);
    EXPECT_EQ(&soldier, Bullet::m_bulletPool[0].m_owner);
    EXPECT_EQ(-1, planeGun.m_bulletsInClip) << "an unlimited clip stays unlimited";
}

}  // namespace
