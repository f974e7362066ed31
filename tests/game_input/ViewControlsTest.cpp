// The view controls: drag and stick turns by layout, the high-cover limit, auto-levelling,
// the dash button's dead band and the move stick driven from the direction keys.
#include <gtest/gtest.h>

#include "game/weapons/Weapon.h"

#include "tests/game_input/InputFixture.h"

namespace {

class ViewControls : public InputTest {
protected:
    // Look input as the look joystick reports it after ProcessJoystick.
    void Look(float dx, float dy, int width = 240) {
        CInputJoystick& look = *game->m_rightJoystick;
        look.m_delta.x = dx;
        look.m_delta.y = dy;
        look.m_width = width;
        look.m_touchIdx = 3;
        game->m_lookFlags = 0;
    }
};

TEST_F(ViewControls, DragTurnsTheYawByLengthAndSensitivity) {
    UseLayout(0);
    game->m_controlSensitivity = 1.3f;
    game->m_dashTouch = -1;
    struct Case {
        float dx, turn;
        int flag;
    };
    const Case cases[] = {
        {16.0f, -11.4f, 2},           // k = 15 x 111 / 15 + 60 = 171
        {40.0f, -28.5f, 2},           // beyond 15 counts as 16: k = 171
        {1.0f, -60.0f / 240.0f, 2},   // k = 60
        {-16.0f, 11.4f, 1},
    };
    for (Case const& c : cases) {
        soldier.m_cameraYaw = 0.0f;
        Look(c.dx, 0.0f);
        game->UpdateCameraYaw(false);
        EXPECT_NEAR(c.turn, soldier.m_cameraYaw, 1e-4f) << c.dx;
        EXPECT_NEAR(c.turn, soldier.m_yawChange, 1e-4f) << c.dx;
        EXPECT_EQ(c.flag, game->m_lookFlags) << c.dx;
    }
}

// While the held weapon's auto-aim sits on its target (step 2) the view turns at a fifth.
TEST_F(ViewControls, AnAutoAimOnItsTargetSlowsTheDragToAFifth) {
    UseLayout(0);
    game->m_controlSensitivity = 1.3f;
    game->m_dashTouch = -1;
    Weapon held;
    Weapon* slots[1] = {&held};
    Weapon** keptSlots = soldier.m_weapons;
    int const keptCount = soldier.m_weaponCount, keptCurrent = soldier.m_currentWeapon;
    soldier.m_weapons = slots;
    soldier.m_weaponCount = 1;
    soldier.m_currentWeapon = 0;
    for (int step : {0, 1, 2, 3}) {
        held.m_autoAimStep = static_cast<uint8_t>(step);
        soldier.m_cameraYaw = 0.0f;
        Look(16.0f, 0.0f);
        game->UpdateCameraYaw(false);
        EXPECT_NEAR(step == 2 ? -11.4f * 0.2f : -11.4f, soldier.m_cameraYaw, 1e-4f) << step;
    }
    soldier.m_weapons = keptSlots;
    soldier.m_weaponCount = keptCount;
    soldier.m_currentWeapon = keptCurrent;
}

TEST_F(ViewControls, Layout3StickFullyRightTurnsByFourTimesSensitivity) {
    UseLayout(3);
    game->m_controlSensitivity = 1.3f;
    soldier.m_inZoom = true;  // the zoom view turns at 0.4
    CInputJoystick& look = *game->m_rightJoystick;
    Look(5.0f, 0.0f);
    look.m_angle = 0.0f;
    look.m_distance = look.m_distances[2];
    soldier.m_cameraYaw = 10.0f;
    game->UpdateCameraYaw(false);
    EXPECT_NEAR(10.0f - 4.0f * 0.4f * 1.3f, soldier.m_cameraYaw, 1e-4f);
    EXPECT_EQ(2, game->m_lookFlags);
}

struct HighCoverSoldier : MC {
    bool IsInHighCover(int = -1) override { return true; }
};

TEST_F(ViewControls, HighCoverStopsTheViewPast50Degrees) {
    HighCoverSoldier covered;
    game->m_player = &covered;
    game->m_mc = &covered;
    covered.m_coverYaw = 0.0f;
    struct Case {
        float from, to, result;
    };
    const Case cases[] = {
        {45.0f, 49.0f, 49.0f},    // turning away, still within 50
        {45.0f, 51.0f, 45.0f},    // turning away past 50: undone
        {60.0f, 55.0f, 55.0f},    // turning back towards the cover's direction
        {-45.0f, -51.0f, -45.0f},
    };
    for (Case const& c : cases) {
        covered.m_cameraYaw = c.to;
        game->LimitCameraYaw(c.from);
        EXPECT_EQ(c.result, covered.m_cameraYaw) << c.from << " -> " << c.to;
    }
    game->m_player = &soldier;
    game->m_mc = &soldier;
}

TEST_F(ViewControls, AutoLevellingStepsThePitchToZero) {
    float pitch = 2.0f;
    for (float want : {1.5f, 1.0f, 0.5f, 0.0f, 0.0f}) {
        pitch = Main::LevelPitch(pitch, 100);
        EXPECT_NEAR(want, pitch, 1e-5f);
    }
    EXPECT_NEAR(-0.2f, Main::LevelPitch(-0.7f, 100), 1e-5f);
    EXPECT_EQ(0.0f, Main::LevelPitch(-0.3f, 100)) << "never past 0";

    // While the soldier may not level, the idle time does not build up.
    game->m_autoLevelling = true;
    game->m_autoLevelTime = 4000;
    game->UpdateAutoLeveling();
    EXPECT_EQ(0, game->m_autoLevelTime);
}

TEST_F(ViewControls, TheDashButtonHasADeadBandOf8Pixels) {
    // Area (300, 260, 40, 40): centre (320, 280).
    struct Case {
        int fx;
        bool turns;
    };
    const Case cases[] = {{312, false}, {328, false}, {311, true}, {329, true}};
    for (Case const& c : cases) {
        float yaw = 9.0f, pitch = 9.0f;
        Main::DashOffsets(300, 260, 40, 40, c.fx, 280, false, 40, 1.0f, yaw, pitch);
        EXPECT_EQ(c.turns, yaw != 0.0f) << c.fx;
        EXPECT_EQ(0.0f, pitch) << c.fx;
    }
    // Range = 480 - cx clamped to 20..50; off clamped to the range: a full left push turns
    // by unscaled time x 0.02 x sensitivity.
    float yaw = 0.0f, pitch = 0.0f;
    Main::DashOffsets(300, 260, 40, 40, 0, 280, false, 40, 1.0f, yaw, pitch);
    EXPECT_NEAR(40 * 0.02f, yaw, 1e-5f);
    // Pitch band: beyond h/2 + 8 from the centre.
    Main::DashOffsets(300, 260, 40, 40, 320, 280 + 28, false, 40, 1.0f, yaw, pitch);
    EXPECT_EQ(0.0f, pitch);
    Main::DashOffsets(300, 260, 40, 40, 320, 280 + 78, false, 40, 1.0f, yaw, pitch);
    EXPECT_NEAR(50 * 40 * 0.01f / 50, pitch, 1e-5f);
}

struct CoverSoldier : MC {
    bool IsInLowCover(int = -1) override { return cover == 1; }
    bool IsInHighCover(int = -1) override { return cover == 2; }
    int cover = 0;  // 0 none, 1 low, 2 high
};

TEST_F(ViewControls, DirectionKeysDriveTheMoveStickAlongOneAxisInCover) {
    UseLayout(0);
    CoverSoldier mover;
    game->m_player = &mover;
    game->m_mc = &mover;
    struct Case {
        int held, cover, pressed, released;
        float offset;
    };
    const Case cases[] = {
        {0x1000, 0, 0x1000, 0xE000, 0.0f},   // forward
        {0x3000, 0, 0x1000, 0xE000, 45.0f},  // forward-left: forward, offset 135 - 90
        {0xC000, 0, 0x8000, 0x7000, 45.0f},  // back-right: back, offset (315 - 90) + 180
        {0x3000, 1, 0x2000, 0xD000, 0.0f},   // low cover: sideways only
        {0xA000, 2, 0x2000, 0xD000, 0.0f},   // high cover: sideways only
        {0x9000, 2, 0x1000, 0xE000, 0.0f},   // forward and back: forward wins
        {0x8000, 1, 0x8000, 0x7000, 0.0f},   // back stays back in cover
        {0x0000, 0, 0, 0x8F000, 0.0f},       // no key: the stick lets go
    };
    for (Case const& c : cases) {
        mover.cover = c.cover;
        mover.m_stickYawOffset = 99.0f;
        game->m_keysHeld = c.held | (c.held != 0 ? 0x80000 : 0);
        game->m_keysPressedEvents = game->m_keysReleasedEvents = 0;
        game->SimulateMCJoystickMove();
        EXPECT_EQ(c.pressed, game->m_keysPressedEvents) << std::hex << c.held << " cover " << c.cover;
        EXPECT_EQ(c.released, game->m_keysReleasedEvents) << std::hex << c.held << " cover " << c.cover;
        EXPECT_EQ(c.held != 0, game->m_isMoving) << std::hex << c.held;
        if (c.held != 0) {
            EXPECT_NEAR(c.offset, mover.m_stickYawOffset, 1e-4f) << std::hex << c.held;
        }
    }
    game->m_keysHeld = 0;
    game->m_player = &soldier;
    game->m_mc = &soldier;
}

}  // namespace
