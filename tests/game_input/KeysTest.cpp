// Key bits with their press history, the key-mask direction, the accelerometer mapping,
// shake detection and the glider's tilt steering.
#include <gtest/gtest.h>

#include <cmath>

#include "game/entities/MCGlider.h"
#include "game/weapons/Weapon.h"
#include "tests/game_input/InputFixture.h"

namespace {

// Feeds key events and accelerometer readings to the game and checks what its update calls make of
// them. Key tests queue presses and releases with keyPressed and keyReleased, then read the bit
// masks after PreProcessKeys has run at a chosen game time. Sensor tests set the g_accel globals,
// which ProcessPhoneGestures turns into a tilt pitch and yaw; the glider test writes those two
// angles itself and lets UpdateMCGliderInput steer by them. Loops over values on both sides of a
// threshold reuse one game, so each pass has to clear its state before the next.
const int kForward = 0x1000;

class KeysTest : public InputTest {
protected:
    // One key update at game time t.
    void KeysAt(int t) {
        // The clock is set first because press lengths and gaps are judged by the game time of the
        // update, not by when the key event came in.
        game->m_gameTime = t;
        game->PreProcessKeys();
    }
    int Bit(int mask) const { return mask & kForward; }
};

TEST_F(KeysTest, LongPressAfter400Ms) {
    for (int held : {399, 400}) {
        SCOPED_TRACE(held);
        game->keyPressed(kForward);
        KeysAt(1000);
        EXPECT_TRUE(Bit(game->m_keysPressedThisFrame));
        EXPECT_TRUE(Bit(game->m_keysNew));
        // With the key still down, 399 ms counts as a single press; at 400 ms the long bit takes
        // its place.
        KeysAt(1000 + held);
        EXPECT_EQ(held >= 400, Bit(game->m_keysLong) != 0);
        EXPECT_EQ(held < 400, Bit(game->m_keysSingle) != 0);
        game->keyReleased(kForward);
        KeysAt(5000);
        EXPECT_TRUE(Bit(game->m_keysReleasedThisFrame));
        // Updates well after the release let the press history run out. The next pass goes back to
        // time 1000 and must not find an old press.
        KeysAt(6000);
        KeysAt(7000);
        EXPECT_EQ(0, game->m_keysSingle | game->m_keysDouble | game->m_keysLong);
    }
}

TEST_F(KeysTest, DoublePressWithin150Ms) {
    for (int gap : {149, 150}) {
        SCOPED_TRACE(gap);
        game->keyPressed(kForward);
        KeysAt(10000);
        game->keyReleased(kForward);
        KeysAt(10100);
        EXPECT_TRUE(Bit(game->m_keysReleasedThisFrame));
        game->keyPressed(kForward);
        // The gap runs from the update that saw the release to the one that sees the new press:
        // 10100 to 10249 is a double press, 10100 to 10250 is not. The single bit is set in both
        // cases.
        KeysAt(10100 + gap);
        EXPECT_TRUE(Bit(game->m_keysPressedThisFrame));
        EXPECT_TRUE(Bit(game->m_keysSingle));
        EXPECT_EQ(gap < 150, Bit(game->m_keysDouble) != 0);
        game->keyReleased(kForward);
        KeysAt(20000);
        KeysAt(20100);
        KeysAt(30000);
        EXPECT_EQ(0, game->m_keysSingle | game->m_keysDouble | game->m_keysLong);
    }
}

// A tap shorter than one update is not lost: the first update reports the key as held, and the
// release is reported by the next.
TEST_F(KeysTest, PressAndReleaseInOneUpdateIsHeldForOneUpdate) {
    game->keyPressed(kForward);
    game->keyReleased(kForward);
    KeysAt(1000);
    EXPECT_TRUE(Bit(game->m_keysHeld));
    KeysAt(1040);
    EXPECT_FALSE(Bit(game->m_keysHeld));
    EXPECT_TRUE(Bit(game->m_keysReleasedThisFrame));
}

TEST_F(KeysTest, KeyAngleAndBindings) {
    struct Case {
        int mask, angle;
    };
    // Two direction bits give the angle halfway between them, as 90 and 180 give 135. An empty
    // mask and 0x10000 both give 0, the same as 0x4000, so the angle alone doesn't tell whether a
    // direction is pressed.
    Case const cases[] = {{0, 0},          {0x1000, 90},  {0x1000 | 0x2000, 135}, {0x1000 | 0x4000, 45},
                          {0x2000, 180},   {0x4000, 0},   {0x8000, -90},          {0x8000 | 0x2000, -135},
                          {0x8000 | 0x4000, -45}, {0x10000, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(c.angle, Main::GetKeyAngle(c.mask));
    }
    // The incoming bits stay in the result: 0x3000 gains 0x80, 0x1C000 gains 0x08, and 0x10000
    // alone gains nothing.
    EXPECT_EQ(0x3080, Main::GetKeyBindings(0x1000 | 0x2000));
    EXPECT_EQ(0xC008 | 0x10000, Main::GetKeyBindings(0x8000 | 0x4000 | 0x10000));
    EXPECT_EQ(0x10000, Main::GetKeyBindings(0x10000));
}

TEST_F(KeysTest, AccelerometerAxesByOrientation) {
    g_accelX = 100;
    g_accelY = -200;
    g_accelZ = 300;
    float x, y, z;
    // Orientation 4 flips the sign of y and orientation 2 that of x; z passes through in both.
    GetAccelerometerMove(4, x, y, z);
    EXPECT_EQ(100.0f, x);
    EXPECT_EQ(200.0f, y);
    EXPECT_EQ(300.0f, z);
    GetAccelerometerMove(2, x, y, z);
    EXPECT_EQ(-100.0f, x);
    EXPECT_EQ(-200.0f, y);
    EXPECT_EQ(300.0f, z);

    game->ProcessPhoneGestures();  // orientation 4, negated
    EXPECT_EQ(-100.0f, game->m_accel.x);
    EXPECT_EQ(-200.0f, game->m_accel.y);
    EXPECT_EQ(-300.0f, game->m_accel.z);
    // With the negated vector (-100, -200, -300), pitch is the angle of y against -z, about -33.7
    // degrees, and yaw that of z against x, about -108.4.
    EXPECT_NEAR(std::atan2(-200.0, 300.0) * 180.0 / M_PI, game->m_tiltPitch, 1e-3);
    EXPECT_NEAR(std::atan2(-300.0, -100.0) * 180.0 / M_PI, game->m_tiltYaw, 1e-3);
}

TEST_F(KeysTest, NeutralReadingKeepsTheLevelPose) {
    game->InitPhoneGesturesInGame();
    game->ProcessPhoneGestures();
    EXPECT_FLOAT_EQ(0.0f, game->m_tiltPitch);
    EXPECT_FLOAT_EQ(45.0f, game->m_tiltYaw);
    g_accelY = 8000;
    g_accelZ = -8000;
    game->ProcessPhoneGestures();
    float pitch = game->m_tiltPitch;
    // The pitch has to be away from 0 here, or the check below couldn't tell a kept pitch from one
    // reset to level.
    EXPECT_NE(0.0f, pitch);
    g_accelY = 0;  // flat: y within +-0.1 keeps the last pitch
    game->ProcessPhoneGestures();
    EXPECT_FLOAT_EQ(pitch, game->m_tiltPitch);
}

TEST_F(KeysTest, ShakeNeedsTwoJoltsAbove3000) {
    for (int jolt : {3000, 3001}) {
        SCOPED_TRACE(jolt);
        game->InitPhoneGesturesInGame();
        // One spike makes two jolts, the rise to the value and the fall back to 0. The limit is
        // exclusive: a change of exactly 3000 doesn't count.
        int const readings[] = {0, jolt, 0};
        for (int z : readings) {
            g_accelZ = static_cast<int16_t>(z);
            game->ProcessPhoneGestures();
        }
        EXPECT_EQ(jolt > 3000, game->IsPhoneShaked());
        // The count starts with the update that raised the flag, so five means that one and four
        // more; ten further updates are enough to see it drop.
        int flagged = game->IsPhoneShaked() ? 1 : 0;
        for (int i = 0; i < 10; ++i) {
            game->ProcessPhoneGestures();
            flagged += game->IsPhoneShaked() ? 1 : 0;
        }
        EXPECT_EQ(jolt > 3000 ? 5 : 0, flagged);  // raised for five updates
    }
    game->m_state = GS_MENUS;  // gestures act only in play
    g_accelZ = 20000;
    game->ProcessPhoneGestures();
    g_accelZ = -20000;
    game->ProcessPhoneGestures();
    EXPECT_FALSE(game->IsPhoneShaked());
}

TEST_F(KeysTest, GliderBankFollowsTheTiltExponentially) {
    for (bool locked : {false, true}) {
        SCOPED_TRACE(locked);
        MCGlider glider;
        Weapon held;  // the glider's gun, locked on a target or not
        held.m_targetState = locked ? Weapon::TARGETING_LOCKED : Weapon::TARGETING_NONE;
        Weapon* slots[] = {&held};
        glider.m_weapons = slots;
        glider.m_weaponCount = 1;
        glider.m_currentWeapon = 0;
        game->m_player = &glider;
        game->m_mcGlider = &glider;
        UseLayout(0);  // the move joystick exists
        game->m_controlSensitivity = 1.0f;
        game->m_tiltPitch = -30.0f;  // asks for a bank of 30
        game->m_tiltYaw = 45.0f;     // level
        // Each update closes 1/n of the remaining gap to the wanted bank. Locked on, the bank goes
        // 3, 5.7, 8.13; otherwise it starts at about 0.55 and creeps up far more slowly.
        float const n = locked ? 10.0f : 55.0f;
        float expected = 0.0f;
        for (int update = 0; update < 3; ++update) {
            game->UpdateMCGliderInput(0);
            expected += (30.0f - expected) / n;
            EXPECT_NEAR(expected, game->m_tiltRate, 1e-4);
            EXPECT_NEAR(expected, glider.m_bankAngle, 1e-4);
            EXPECT_NEAR(expected, glider.m_roll, 1e-4);
        }
        EXPECT_FLOAT_EQ(0.0f, glider.m_cameraPitch);  // level pitch asks for no pitch change

        game->m_tiltYaw = 75.0f;  // nose: (75 - 45) / 1.5 = 20, clamped to 12
        game->UpdateMCGliderInput(0);
        // The pitch starts from 0, so one update gives the whole step: 12 / 20 = 0.6 when locked,
        // 12 / 15 = 0.8 when not.
        EXPECT_NEAR(12.0f / (locked ? 20.0f : 15.0f), glider.m_cameraPitch, 1e-4);

        glider.m_stalled = true;
        // The bank is still well short of 30, so an unchanged value shows that a stalled glider
        // ignores the tilt.
        float bank = glider.m_bankAngle;
        game->UpdateMCGliderInput(0);
        EXPECT_EQ(bank, glider.m_bankAngle);
        // The glider lives for one pass while the game goes on, so the game's pointers to it are
        // taken back before it is destroyed.
        game->m_player = &soldier;
        game->m_mcGlider = nullptr;
        game->ResetTouches();  // clears the tilt smoothing
        EXPECT_EQ(0.0f, game->m_tiltRate);
        // The gun and the slot array are declared after the glider and so are destroyed before it;
        // its destructor must not find them.
        glider.m_weapons = nullptr;  // the slots are the test's
        glider.m_weaponCount = 0;
    }
}

}  // namespace
