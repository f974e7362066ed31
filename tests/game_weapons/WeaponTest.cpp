// One weapon driven frame by frame as its owner drives it (trigger flag, pull, update): the
// firing cadence, the heat of a player's machine gun, the clip and reserve, and the
// checkpoint record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "game/gui/CMessageSystem.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "support/MainFixture.h"

namespace {

// Steps a single weapon through simulated frames and compares its counters with values worked out
// from the weapon table row it was built on. The constants below are row numbers in that table,
// with the figures the expected values rest on. The fixture supplies a seeded game object and a
// message system, and its frame helper sets the clock and trigger flags before the optional pull
// and the update. The weapons have no owning actor, so the tests depend on the row, the owner kind
// and the game mode. Later tests cover bullet bookkeeping and the saved record.
const int kRifle = 0;       // burst 1, cooldown 110, clip 30
const int kHeavyGun = 9;    // overheats: 5000 heat, cools 5 per msec, threshold 70 %
const int kTankCannon = 28; // cooldown 300, interval 1500, clip 1 from an unlimited reserve
const int kGrenade = 7;     // clip 4, reserve 0
const int kMpGrenade = 33;  // unlimited clip and reserve
const int kPistol = 1;      // unlimited reserve

class WeaponTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game.reset(new RecordingMain());
        game->SRand(1234);
        // The game only borrows this fixture member, so TearDown clears the pointer before
        // destroying the game.
        game->m_messageSystem = &messages;
    }
    void TearDown() override {
        game->m_messageSystem = nullptr;
        game.reset();
        MainTest::TearDown();
    }

    // One owner frame: the trigger flag, a pull when asked, then the weapon's update. True
    // when a bullet left the clip this frame.
    bool Frame(Weapon& w, int dt, bool held, bool pull) {
        game->m_frameTime = dt;
        w.m_triggerHeld = held;
        // Read before the pull, so a bullet spent by either FireWeapon or Update counts as a shot.
        // Only a clip that counts down can show one.
        const int before = w.m_bulletsInClip;
        w.m_isFiring = held;
        if (pull) w.FireWeapon();
        w.Update();
        return w.m_bulletsInClip < before;
    }

    std::unique_ptr<RecordingMain> game;
    CMessageSystem messages;
};

// Ten frames of 40 ms outlast the 110 ms cooldown, so it is the missing pull, not the timer, that
// keeps all 30 bullets in the clip.
TEST_F(WeaponTest, NoShotLeavesBeforeTheFirstPull) {
    Weapon w(nullptr, kRifle, Weapon::OWNER_PLAYER, 0);
    for (int frame = 0; frame < 10; ++frame) EXPECT_FALSE(Frame(w, 40, true, false)) << frame;
    EXPECT_EQ(30, w.m_bulletsInClip);
}

TEST_F(WeaponTest, RiflePulledEveryFrameFiresEveryThirdFrameAt25Fps) {
    Weapon w(nullptr, kRifle, Weapon::OWNER_PLAYER, 0);
    std::vector<int> shots;
    for (int frame = 1; frame <= 9; ++frame)
        if (Frame(w, 40, true, true)) shots.push_back(frame);
    // After the shot in frame 1, two frames give only 80 ms; the third brings 120 ms, past the 110
    // ms cooldown. So the next shots fall in frames 4 and 7.
    EXPECT_EQ((std::vector<int>{1, 4, 7}), shots);
}

TEST_F(WeaponTest, TankCannonShotsAreAtLeastCooldownPlusIntervalApart) {
    Weapon w(nullptr, kTankCannon, Weapon::OWNER_PLAYER, 0);
    std::vector<int> times;
    for (int t = 0; t < 6000; t += 16) {
        if (Frame(w, 16, true, true)) times.push_back(t);
        if (w.m_bulletsInClip == 0) {
            // The clip holds one shell, so without a reload after each shot there would be no
            // second shot to measure.
            ASSERT_TRUE(w.ReloadWeapon());
        }
    }
    // Without this minimum, an empty or one-shot list would pass the gap check below without
    // comparing anything. The gap is 300 + 1500 = 1800 ms.
    ASSERT_GE(times.size(), 3u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 1800) << i;
}

TEST_F(WeaponTest, HeavyGunOverheatsAtFullHeatSlowsDownAndHintsOnce) {
    game->m_overheatHintPending = true;
    Weapon w(nullptr, kHeavyGun, Weapon::OWNER_PLAYER, 0);
    // One pull starts the fire; the frames after it pass no pull, so the held trigger alone builds
    // the heat. 49 frames of 100 ms give 4900 of 5000, which is 98 %.
    w.FireWeapon();
    for (int frame = 0; frame < 49; ++frame) Frame(w, 100, true, false);
    EXPECT_EQ(98, w.m_heatPercent);
    EXPECT_FALSE(w.m_isOverheated);
    EXPECT_TRUE(w.m_isHot);
    EXPECT_EQ(0, w.m_nextShotTimer);  // column 7: no extra interval while not overheated

    Frame(w, 100, true, false);  // 5000 msec held
    EXPECT_EQ(100, w.m_heatPercent);
    EXPECT_TRUE(w.m_isOverheated);
    EXPECT_FALSE(w.m_isHot);
    EXPECT_FALSE(game->m_overheatHintPending);
    EXPECT_EQ(3500, messages.m_time);
    // Called directly rather than through a frame, so the timer is read before an update can count
    // it down.
    EXPECT_TRUE(w.FireNewBullet());
    EXPECT_EQ(1000, w.m_nextShotTimer);  // every overheated shot waits 1000 msec more

    // Released: overheated while cooling above 70 %, at 5 per msec; then cold again.
    w.m_triggerHeld = false;
    w.m_isFiring = false;
    int frames = 0;
    // The limit of 1000 frames ends the test with a failure, not a hang, should the gun fail to
    // cool.
    while (w.m_isOverheated && frames < 1000) {
        Frame(w, 10, false, false);
        ++frames;
    }
    EXPECT_EQ(70, w.m_heatPercent);
    EXPECT_EQ(30, frames);  // 1500 heat off at 50 per frame

    // A second overheat shows no second hint.
    messages.m_time = 2000;
    for (int frame = 0; frame < 30; ++frame) Frame(w, 100, true, false);
    EXPECT_TRUE(w.m_isOverheated);
    EXPECT_EQ(2000, messages.m_time);
}

TEST_F(WeaponTest, ReleasingTheHeavyGunAboveTheThresholdOverheatsIt) {
    Weapon w(nullptr, kHeavyGun, Weapon::OWNER_PLAYER, 0);
    // 40 frames of 100 ms make 4000 heat, or 80 %: over the 70 % threshold but short of full, so
    // the gun is not overheated while still held.
    for (int frame = 0; frame < 40; ++frame) Frame(w, 100, true, false);
    ASSERT_EQ(80, w.m_heatPercent);
    ASSERT_FALSE(w.m_isOverheated);
    std::vector<bool> overheated;
    for (int frame = 0; frame < 12; ++frame) {
        // 10 ms at 5 per msec removes 50 heat, exactly one percent a frame.
        Frame(w, 10, false, false);
        overheated.push_back(w.m_isOverheated);
    }
    // 79 % down to 71 % overheated (nine frames), then 70 % and below not.
    EXPECT_EQ((std::vector<bool>{true, true, true, true, true, true, true, true, true, false, false, false}),
              overheated);
}

TEST_F(WeaponTest, PlanesAndComputerOwnersNeverHeat) {
    for (auto [type, kind] : {std::pair<int, int>{48, Weapon::OWNER_PLAYER}, {kHeavyGun, Weapon::OWNER_NPC}}) {
        SCOPED_TRACE(type);
        Weapon w(nullptr, type, static_cast<unsigned char>(kind), -1);
        // 6000 ms of held fire is longer than the 5000 ms that overheats a player's heavy gun, so
        // zero heat here comes from the type or the owner.
        for (int frame = 0; frame < 60; ++frame) Frame(w, 100, true, true);
        EXPECT_EQ(0.0f, w.m_heat);
        EXPECT_EQ(0, w.m_heatPercent);
        EXPECT_FALSE(w.m_isOverheated);
    }
}

TEST_F(WeaponTest, ClipAndReserve) {
    // A reload moves only what the clip lacks: 10 of 30 with 100 in reserve takes 20 and leaves
    // 80. Adding 100 to 260 stops at 270. A count of -1 means unlimited and is left alone.
    enum Op { RELOAD, ADD, RESET };
    struct Case {
        char const* name;
        int type;
        bool multiplayer;
        int clip, reserve;
        Op op;
        int count;
        bool result;
        int expectClip, expectReserve;
    } const cases[] = {
        {"reload takes what the reserve has", kRifle, false, 10, 5, RELOAD, 0, true, 15, 0},
        {"reload from an empty reserve", kRifle, false, 10, 0, RELOAD, 0, false, 10, 0},
        {"reload fills the clip", kRifle, false, 10, 100, RELOAD, 0, true, 30, 80},
        {"add is capped by the maximum", kRifle, false, 30, 260, ADD, 100, true, 30, 270},
        {"add below the maximum", kRifle, false, 30, 10, ADD, 5, true, 30, 15},
        {"add to an unlimited reserve", kPistol, false, 8, -1, ADD, 100, true, 8, -1},
        {"multiplayer grenades: half", kGrenade, true, 0, 0, RESET, 0, true, 2, 0},
        {"single player grenades", kGrenade, false, 0, 0, RESET, 0, true, 4, 0},
        {"unlimited stays unlimited", kMpGrenade, true, 0, 0, RESET, 0, true, -1, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        game->m_multiplayerMode = c.multiplayer ? 1 : 0;
        Weapon w(nullptr, c.type, Weapon::OWNER_PLAYER, 0);
        w.m_bulletsInClip = c.clip;
        w.m_bullets = c.reserve;
        // Only a reload has a result to check, so the other two operations keep true.
        bool result = true;
        if (c.op == RELOAD) result = w.ReloadWeapon();
        if (c.op == ADD) w.AddBullets(c.count);
        if (c.op == RESET) w.ResetBullets();
        EXPECT_EQ(c.result, result);
        EXPECT_EQ(c.expectClip, w.m_bulletsInClip);
        EXPECT_EQ(c.expectReserve, w.m_bullets);
    }
}

// Type -1 stands for no table row, so each call must return without starting a burst.
TEST_F(WeaponTest, AWeaponOfNoTypeDoesNothing) {
    Weapon w(nullptr, -1, Weapon::OWNER_NPC, -1);
    EXPECT_EQ(-1, w.m_type);
    EXPECT_FALSE(w.FireWeapon());
    for (int frame = 0; frame < 3; ++frame) Frame(w, 40, true, true);
    w.StopCurrentFire();
    EXPECT_FALSE(w.IsGrenade());
    EXPECT_EQ(0, w.m_burstShots);
}

TEST_F(WeaponTest, CheckpointRecordByteForByte) {
    Weapon w(nullptr, kHeavyGun, Weapon::OWNER_PLAYER, 0);
    // Each field gets a different value, so two fields swapped in the record would show in the
    // bytes.
    w.m_burstShots = 1;
    w.m_nextShotTimer = 2;
    w.m_cooldown = -3;
    w.m_bulletsInClip = 4;
    w.m_slot = 5;
    w.m_bullets = 6;
    w.m_heat = 1.5f;
    unsigned char block[64] = {};
    BufferStream out(2, sizeof block, block);
    w.SaveState(&out);
    // Seven little-endian four-byte fields: -3 becomes FD FF FF FF and 1.5f, 0x3FC00000, becomes
    // 00 00 C0 3F.
    const unsigned char expected[Weapon::kStateRecordSize] = {
        1, 0, 0, 0, 2, 0, 0, 0, 0xFD, 0xFF, 0xFF, 0xFF, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0xC0, 0x3F};
    ASSERT_EQ(Weapon::kStateRecordSize, out.Tell());
    EXPECT_EQ(0, memcmp(expected, block, sizeof expected));

    // The bytes can match again only if LoadState replaces what the constructor set. The type must
    // be one that heats, since a rifle would load its heat as 0.
    Weapon back(nullptr, kHeavyGun, Weapon::OWNER_PLAYER, 3);
    BufferStream in(1, sizeof expected, const_cast<unsigned char*>(expected));
    back.LoadState(&in);
    unsigned char again[64] = {};
    BufferStream out2(2, sizeof again, again);
    back.SaveState(&out2);
    EXPECT_EQ(0, memcmp(expected, again, sizeof expected));
}

// Finite heat is clamped to 0 through 5000, so 9e9 loads as 5000, while infinity and NaN load as
// 0. NaN needs its own case because every ordered comparison with it is false. A rifle has no heat
// capacity and loads 0.
TEST_F(WeaponTest, LoadedHeatIsKeptWithinTheCapacity) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        int type;
        float saved, loaded;
    } const cases[] = {{kHeavyGun, 2500.0f, 2500.0f}, {kHeavyGun, nan, 0.0f}, {kHeavyGun, inf, 0.0f},
                       {kHeavyGun, -4.0f, 0.0f},      {kHeavyGun, 9e9f, 5000.0f}, {kRifle, 10.0f, 0.0f}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.saved);
        Weapon src(nullptr, c.type, Weapon::OWNER_PLAYER, 0);
        src.m_heat = c.saved;
        unsigned char block[Weapon::kStateRecordSize] = {};
        BufferStream out(2, sizeof block, block);
        src.SaveState(&out);
        Weapon w(nullptr, c.type, Weapon::OWNER_PLAYER, 0);
        BufferStream in(1, sizeof block, block);
        w.LoadState(&in);
        EXPECT_EQ(c.loaded, w.m_heat);
        Frame(w, 16, false, false);  // the HUD percent follows without overflow
        EXPECT_GE(w.m_heatPercent, 0);
        EXPECT_LE(w.m_heatPercent, 100);
    }
}

}  // namespace
