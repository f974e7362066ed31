// The projectile pool: slot ranges and cursors, the reset, closed-form flight with integer
// acceleration steps, the reached tests, player grenades meeting geometry, the enemy
// grenade's fuse and throw-back window, the long-range lifetime and peer grenade data.
#include <cmath>
#include <limits>

#include "engine/Math.h"

#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/scripting/PathManager.h"
#include "platform/BufferStream.h"
#include "tests/game_weapons/PoolFixture.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"

namespace {

// A live bullet of the type in a pool slot, flying from start along +x with no spread.
Bullet& Place(int slot, int type, int ownerKind, C3DVector start, C3DVector target, float speed) {
    // The slot flag and the bullet object are separate statics, so both are set by hand here; the
    // pool's own slot search is bypassed and its cursors do not move.
    Bullet::m_bulletPoolFullSlot[slot] = true;
    Bullet& b = Bullet::m_bulletPool[slot];
    // Assigning a fresh Bullet wipes whatever an earlier case left in the slot, so a test may
    // place into the same slot again, as the long-range loop does.
    b = Bullet();
    b.m_weaponType = type;
    b.m_ownerKind = static_cast<uint8_t>(ownerKind);
    b.m_startPos = b.m_pos = start;
    b.m_targetPos = target;
    b.m_speed = speed;
    b.m_yaw = 0.0f;
    b.m_pitch = 0.0f;
    // Flight reads these cached sines and cosines, not the angles. They match yaw 0 and pitch 0,
    // so a test that changes m_yaw must refresh them too.
    b.m_sinYaw = 0.0f;
    b.m_cosYaw = 1.0f;
    b.m_sinPitch = 0.0f;
    b.m_cosPitch = 1.0f;
    b.m_alive = true;
    // The slot number must equal the array index, because a grenade offers itself for a throw-back
    // under this number.
    b.m_poolSlot = slot;
    return b;
}

// One collision-geometry record (template 2): a box of the given size with its bottom at z.
std::unique_ptr<CollisionGeometry> Box(int index, float x, float y, float z, float sx, float sy, float sz,
                                       int kind = CollisionGeometry::KIND_OBSTACLE) {
    // The fields are written in the order the template below declares them, so the writes and the
    // template must change together.
    datakit::ByteWriter w;
    w.I32(0).I32(0).I32(0).I32(1);
    w.F32(x).F32(y).F32(z).F32(0.0f);
    w.I32(0).I32(0).I32(kind).I32(0).I32(0).I32(0).I32(1);
    w.I32(0).I32(0).I32(0);
    w.F32(sx).F32(sy).F32(sz);
    auto const tmpl = datakit::KeldaTemplate::Packed({2, 2, 2, 1, 1024, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1024});
    // Two empty templates come first so that the record's template lands at index 2, the number
    // the record names.
    auto bytes = datakit::KeldaFileBytes(
        {datakit::KeldaTemplate::Packed({}), datakit::KeldaTemplate::Packed({}), tmpl}, {{2, w.bytes()}}, {});
    BufferStream s(1, static_cast<int>(bytes.size()), bytes.data());
    KeldaFile file;
    EXPECT_TRUE(file.Load(s));
    std::unique_ptr<CollisionGeometry> g(new CollisionGeometry(&file, 0));
    // The index has to match the position the caller gives the box in the game's entity table.
    g->m_levelIndex = index;
    return g;
}

TEST_F(PoolTest, RangesCursorsAndAFullFirstRange) {
    // Kinds 0 and 1 draw from slots 0 to 64, kinds 2 and 3 from 65 to 127. Each range has its own
    // cursor, so the second call starts at 65 although only one slot has been taken.
    EXPECT_EQ(0, Bullet::GetBulletPoolFreeSlot(0));
    EXPECT_EQ(65, Bullet::GetBulletPoolFreeSlot(2));
    EXPECT_EQ(66, Bullet::GetBulletPoolFreeSlot(3)) << "planes share the generators' range";
    // Alternating kinds 0 and 1 still gives consecutive slots, which shows that they share one
    // cursor. With slot 0 taken above, this fills the range up to 64.
    for (int i = 1; i < 65; ++i) ASSERT_EQ(i, Bullet::GetBulletPoolFreeSlot(i % 2));
    EXPECT_EQ(-1, Bullet::GetBulletPoolFreeSlot(0)) << "the 66th player or NPC bullet";
    EXPECT_EQ(-1, Bullet::GetBulletPoolFreeSlot(1));
    EXPECT_EQ(67, Bullet::GetBulletPoolFreeSlot(2)) << "generator slots are still free";

    // Slot 10 is freed before slot 3, yet 3 is handed out first: the search follows slot order
    // from the cursor, not the order of freeing.
    Bullet::FreeBulletPoolSlot(10);
    Bullet::FreeBulletPoolSlot(3);
    EXPECT_EQ(3, Bullet::GetBulletPoolFreeSlot(1)) << "probing goes on from the wrapped cursor";
    EXPECT_EQ(10, Bullet::GetBulletPoolFreeSlot(0));

    // The last generator slot wraps back to the range's start.
    Bullet::ResetBulletPool();
    // All 63 slots of the second range are taken in order, so the next request has to fail and not
    // spill into the first range.
    for (int i = 65; i < 128; ++i) ASSERT_EQ(i, Bullet::GetBulletPoolFreeSlot(2));
    EXPECT_EQ(-1, Bullet::GetBulletPoolFreeSlot(2));
    Bullet::FreeBulletPoolSlot(65);
    EXPECT_EQ(65, Bullet::GetBulletPoolFreeSlot(2));
    EXPECT_EQ(0, Bullet::GetBulletPoolFreeSlot(0)) << "the first range was untouched";
}

TEST_F(PoolTest, ResetStopsTheTrailsOfAbandonedBulletsOnly) {
    // Slot 5 is marked as taken and has a trail, while slot 9 below gets a trail id without being
    // marked. The reset must go by the slot flag, or it would stop an effect that the bullet no
    // longer owns.
    Place(5, 0, 0, C3DVector(), C3DVector(1000, 0, 0), 10).m_trailEffect = 7;
    Bullet::m_bulletPool[9].m_trailEffect = 8;  // a freed slot's stale trail id
    Bullet::ResetBulletPool();
    EXPECT_EQ(std::vector<int>{7}, fx->stopped);
    EXPECT_FALSE(Bullet::m_bulletPoolFullSlot[5]);
    // Clearing the id keeps a later reset from stopping effect 7 again, when that id could already
    // belong to another effect.
    EXPECT_EQ(-1, Bullet::m_bulletPool[5].m_trailEffect);
    Bullet::ResetBulletPool();
    EXPECT_EQ(std::vector<int>{7}, fx->stopped) << "stopped once";
}

TEST_F(PoolTest, AccelerationAddsWholeStepsAndPositionsFollowFromTheLegStart) {
    const int type = RowWith(14, 30);
    ASSERT_TRUE(type >= 0 && !Bullet::IsGrenadeType(type)) << "a bullet row accelerating by 30 per second";
    // The target lies far beyond the distance flown here, so reaching it cannot interfere with the
    // positions.
    Bullet& b = Place(0, type, 2, C3DVector(10, 0, 5), C3DVector(100000, 0, 5), 1000);
    C3DVector prev;
    // The speed gain is 30 x dt / 1000 cut to a whole number, and the remainder is not carried
    // over: 16 gives 0.48 and 33 gives 0.99, so both add 0, while 100 adds 3. Flight time grows by
    // dt / 100, so the four steps end at 0.16, 0.49, 1.49 and 2.49. The last position is 2.49 x
    // 1003 from the start, the whole time multiplied by the current speed, not 1490 plus another
    // 1003.
    struct Step { int dt; float speedAfter; float x; };
    // Each step places the bullet with the speed it had before the step, from the start.
    const Step steps[] = {{16, 1000, 10 + 0.16f * 1000}, {33, 1000, 10 + 0.49f * 1000},
                          {100, 1003, 10 + 1.49f * 1000}, {100, 1006, 10 + 2.49f * 1003}};
    for (Step const& s : steps) {
        C3DVector before = b.m_pos;
        b.UpdateTrajectory(&prev, s.dt);
        // The caller gets the position from before the step, which together with the new position
        // gives the stretch flown.
        EXPECT_EQ(before, prev);
        EXPECT_FLOAT_EQ(s.speedAfter, b.m_speed) << "dt " << s.dt;
        EXPECT_NEAR(s.x, b.m_pos.x, 0.01f) << "dt " << s.dt;
        EXPECT_FLOAT_EQ(5.0f, b.m_pos.z);
    }
    b.m_stopped = true;
    C3DVector at = b.m_pos;
    b.UpdateTrajectory(&prev, 100);
    EXPECT_EQ(at, b.m_pos) << "a stopped bullet stays";
}

TEST_F(PoolTest, BulletTargetReachedOncePastTheTargetHorizontally) {
    Bullet b;
    b.m_weaponType = -1;
    b.m_startPos = C3DVector(0, 0, 0);
    b.m_targetPos = C3DVector(100, 0, 50);
    // Height is ignored: in three dimensions the target is about 111.8 from the start, and (100.5,
    // 0, 0) would still fall short of it. Off the line, (99, 5) is about 99.1 from the start and
    // not reached, while (99, 20) is about 101 away and reached.
    struct Case { C3DVector pos; bool reached; } const cases[] = {
        {{0, 0, 70}, false}, {{50, 0, 0}, false}, {{100, 0, -30}, true}, {{100.5f, 0, 0}, true},
        {{99, 5, 0}, false}, {{99, 20, 0}, true}};  // off the line: past once beyond the perpendicular
    for (Case const& c : cases) {
        b.m_pos = c.pos;
        EXPECT_EQ(c.reached, b.IsTargetReached(&b.m_pos)) << c.pos.x << "," << c.pos.y;
    }
    b.m_pos = C3DVector(1, 0, 0);
    // One unit from the start the target is far off, so only the stopped flag can make this true.
    b.m_stopped = true;
    EXPECT_TRUE(b.IsTargetReached(&b.m_pos));
}

TEST_F(PoolTest, PlayerGrenadeStopsOnGeometryEarlyAndBouncesLater) {
    const int grenade = RowWith(0, 8);
    ASSERT_GE(grenade, 0) << "a grenade row";
    PathManager paths;
    game->m_pathManager = &paths;
    auto wall = Box(1, 300, 0, -100, 20, 400, 400);
    // The wall is registered twice: in the path manager's collidables and in the entity table,
    // where position 1 matches the index passed to Box.
    paths.m_collidables[paths.m_collidableCountAll++] = wall.get();
    paths.m_collidableCount = paths.m_collidableCountAll;
    Entity* table[2] = {nullptr, wall.get()};
    game->m_entities = table;
    game->m_entityTableSize = 2;
    TestPlayer owner;

    // Thrown fast at the wall: it meets it within the first second of flight time (t <= 1).
    Bullet& early = Place(0, grenade, 0, C3DVector(0, 0, 0), C3DVector(1000, 0, 0), 400);
    early.m_owner = &owner;
    C3DVector prev;
    // In this one step the grenade would go from x 0 to x 400, right across the wall at 300, at
    // flight time 1.
    early.UpdateTrajectory(&prev, 100);
    EXPECT_TRUE(early.m_stopped);
    // Stopping leaves the speed as it was; the loss of speed belongs to the bounce below.
    EXPECT_FLOAT_EQ(400.0f, early.m_speed);

    // Slower: it reaches the wall after t = 1 and bounces back with the heading mirrored.
    Bullet& late = Place(1, grenade, 0, C3DVector(0, 0, 0), C3DVector(1000, 0, 0), 200);
    late.m_owner = &owner;
    late.m_yaw = 30.0f;
    // Place cached the values for yaw 0, so without this the grenade would fly straight along +x
    // and meet the wall head on.
    Math::SinCos(30.0f, late.m_sinYaw, late.m_cosYaw);
    late.UpdateTrajectory(&prev, 100);  // t = 1: x 173
    ASSERT_FALSE(late.m_stopped);
    C3DVector before = late.m_pos;
    late.UpdateTrajectory(&prev, 100);  // t = 2: x 346, through the wall
    EXPECT_FALSE(late.m_stopped);
    EXPECT_EQ(before, late.m_startPos) << "the new leg starts where the last step began";
    // Positions are computed from the start of the leg and its flight time. If either were kept,
    // the new heading would be applied to the whole path flown so far and the grenade would jump.
    EXPECT_FLOAT_EQ(0.0f, late.m_flightTime);
    // The wall faces along x, so the mirrored heading is 180 - 30 = 150. It is normalised first
    // because the stored yaw may be an equal angle outside 0 to 360.
    EXPECT_NEAR(150.0f, Math::NormAngle360(late.m_yaw), 0.01f);
    EXPECT_FLOAT_EQ(-15.0f, late.m_pitch);
    // 30 degrees between the wall's normal and the reversed heading: speed x sin 30 x 0.5.
    EXPECT_NEAR(50.0f, late.m_speed, 0.1f);  // the sine comes from a table
    // The cached cosine has to turn with the yaw, or the next step would carry the grenade on
    // through the wall.
    EXPECT_LT(late.m_cosYaw, 0.0f);
}

TEST_F(PoolTest, EnemyGrenadeFuseAndThrowBackWindow) {
    const int grenade = RowWith(0, 8);
    ASSERT_GE(grenade, 0) << "a grenade row";
    TestPlayer player;
    // Thousands of units away from the grenade, so the offer under test is the one set by hand
    // below.
    player.m_pos->Set(5000, 5000, 0);
    game->m_player = &player;
    Weapon w;
    C3DVector from(0, 0, 100), to(400, 0, 0);
    const int slot = Bullet::GetBulletPoolFreeSlot(1);
    Bullet& b = Bullet::m_bulletPool[slot];
    b.m_speed = 300;
    b.Init(nullptr, &w, &from, &to, grenade, 1, -1, -300, false);
    // Init is not passed the slot, so it is set here; it must equal the player's m_throwBackBullet
    // for the grenade to recognise the offer as its own.
    b.m_poolSlot = slot;
    EXPECT_EQ(Bullet::kEnemyGrenadeFuse, b.m_fuseTimer);

    player.m_throwBackBullet = slot;
    player.m_throwBackAllowed = true;
    b.m_stopped = true;  // landed
    game->m_frameTime = 100;
    int frames = 0;
    while (b.m_fuseTimer > 900) {
        b.Update();
        ++frames;
    }
    // At 100 ms a frame, 41 frames mean the fuse starts above 4900 and at most at 5000.
    EXPECT_EQ(41, frames);
    EXPECT_TRUE(player.m_throwBackAllowed) << "still allowed while more than 900 ms were left";
    // The window is checked before the fuse counts down. The 41st update still saw more than 900
    // ms and left the offer open, although it ended at 900 or less; this one starts there and
    // closes it.
    b.Update();
    EXPECT_FALSE(player.m_throwBackAllowed) << "900 ms or less left";
    // The frame limit makes a fuse that never runs out fail the test instead of hanging it.
    while (b.m_alive && frames < 200) {
        b.Update();
        ++frames;
    }
    EXPECT_FALSE(b.m_alive);
    EXPECT_EQ(-1, player.m_throwBackBullet) << "the exploded grenade is no longer on offer";
}

TEST_F(PoolTest, EnemyGrenadeWarnsNearItsTargetAndIsOfferedForThrowBackOnceLanded) {
    const int grenade = RowWith(0, 8);
    ASSERT_TRUE(grenade >= 0 && WEAPON_TYPE[grenade][31] > 0) << "a grenade row with a blast radius";
    const float r = static_cast<float>(WEAPON_TYPE[grenade][31]);
    TestPlayer player;
    game->m_player = &player;
    player.m_cameraYaw = 0.0f;
    Bullet& b = Place(3, grenade, 1, C3DVector(0, 0, 0), C3DVector(1000, 0, 0), 100);
    // The grenade is kept well away from its target so that the two can be told apart: in flight
    // the warning goes by the distance to the target, after landing the offer goes by the distance
    // to the grenade.
    b.m_pos = C3DVector(0, 500, 0);

    player.m_pos->Set(1000, r * 1.1f, 0);  // outside r, inside 1.25 r
    b.UpdateGrenade();
    // Bit 0 is this frame's warning. At 1.1 r from the target the plain radius does not reach the
    // player.
    EXPECT_EQ(0, game->m_grenadeWarning & 1);
    // Bit 1 stands for the previous frame's warning. With it the limit is 1.25 r, so the same
    // position at 1.1 r now counts, and a player at the edge keeps the warning.
    game->m_grenadeWarning = 2;  // raised in the previous frame: the radius grows by a quarter
    b.UpdateGrenade();
    EXPECT_EQ(1, game->m_grenadeWarning & 1);
    EXPECT_EQ(-1, player.m_throwBackBullet) << "still in flight";

    // Landed within r of the player: offered for a throw-back.
    player.m_pos->Set(0, 500 + r * 0.5f, 0);
    b.m_stopped = true;
    // Cleared first to show that a new offer opens the window itself.
    player.m_throwBackAllowed = false;
    b.UpdateGrenade();
    EXPECT_EQ(3, player.m_throwBackBullet);
    EXPECT_TRUE(player.m_throwBackAllowed);

    // The player's own grenades raise no warning.
    game->m_grenadeWarning = 0;
    player.m_throwBackBullet = -1;
    // Position and landed state stay as they were when the offer was made, so the owner kind alone
    // makes the difference.
    b.m_ownerKind = 0;
    b.UpdateGrenade();
    EXPECT_EQ(0, game->m_grenadeWarning);
    EXPECT_EQ(-1, player.m_throwBackBullet);
}

TEST_F(PoolTest, LongRangeBulletsFlyTwiceTheirRange) {
    // Without acceleration the speed stays at 1000, which keeps the frame counts below exact.
    const int bulletType = RowWith(14, 0);
    ASSERT_TRUE(bulletType >= 0 && !Bullet::IsGrenadeType(bulletType)) << "a steady bullet row";
    TestPlayer owner;
    owner.m_pos->Set(0, 0, 0);
    for (bool longRange : {false, true}) {
        Bullet& b = Place(0, bulletType, 0, C3DVector(0, 0, 0), C3DVector(100000, 0, 0), 1000);
        b.m_owner = &owner;
        b.m_range = 480;
        b.m_longRange = longRange;
        b.m_targetId = -1;
        int frames = 0;
        game->m_frameTime = 10;  // 100 units a frame
        while (b.m_alive && frames < 50) {
            b.Update();
            ++frames;
        }
        // With a range of 480 the bullet has flown 400 after four frames and 500 after five, so it
        // dies in the fifth. Doubled to 960, the limit is passed in the tenth frame, at 1000.
        EXPECT_EQ(longRange ? 10 : 5, frames) << (longRange ? "long range" : "normal range");
    }
    // m_owner stays null here, and at speed 10 the target is far from reached, so neither distance
    // nor range can explain the death.
    Bullet& orphan = Place(1, bulletType, 0, C3DVector(), C3DVector(100, 0, 0), 10);
    orphan.Update();
    EXPECT_FALSE(orphan.m_alive) << "a player bullet without an owner dies at once";
}

TEST(PeerGrenade, OnlyFiniteDataWithAPositiveSpeedAndAKnownTarget) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Checked against a table size of 10, target ids run from 0 to 9, with -1 also accepted for no
    // target. Finiteness needs its own check: infinity passes a test for a positive speed, and NaN
    // makes every ordered comparison false.
    struct Case { C3DVector start, target; float speed; int targetId; bool ok; } const cases[] = {
        {{0, 0, 0}, {10, 10, 0}, 300, -1, true},
        {{0, 0, 0}, {10, 10, 0}, 300, 9, true},
        {{0, 0, 0}, {10, 10, 0}, 300, 10, false},
        {{0, 0, 0}, {10, 10, 0}, 300, -2, false},
        {{0, 0, 0}, {10, 10, 0}, 0, -1, false},
        {{0, 0, 0}, {10, 10, 0}, -5, -1, false},
        {{0, 0, 0}, {10, 10, 0}, inf, -1, false},
        {{nan, 0, 0}, {10, 10, 0}, 300, -1, false},
        {{0, 0, 0}, {10, inf, 0}, 300, -1, false},
        {{0, 0, 0}, {10, 10, nan}, nan, -1, false}};
    for (Case const& c : cases) {
        Bullet::PeerGrenade g;
        g.start = c.start;
        g.target = c.target;
        g.speed = c.speed;
        g.targetId = c.targetId;
        EXPECT_EQ(c.ok, Bullet::IsPeerGrenadeValid(g, 10)) << c.speed << " " << c.targetId;
    }
}

}  // namespace
