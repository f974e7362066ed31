// Touch input: the ring, the slots and their marks, the orientation turn, and the fire
// control (held button, and double tap in the floating layout).
#include <gtest/gtest.h>

#include "tests/game_input/InputFixture.h"

namespace {

TEST_F(InputTest, OrientationTurnsThePortraitPointToLandscape) {
    struct Case {
        int orientation, x, y;
    };
    Case const cases[] = {{4, 50, 220}, {2, 430, 100}, {1, 100, 50}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.orientation);
        game->m_orientation = c.orientation;
        game->pointerPressed(7, 100, 50);
        game->PreProcessTouch();
        int slot = game->getTouchIdx(7);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(c.x, game->m_touchPos[slot].x);
        EXPECT_EQ(c.y, game->m_touchPos[slot].y);
        EXPECT_EQ(c.x, game->m_touchStart[slot].x);
        EXPECT_EQ(c.y, game->m_touchStart[slot].y);
        game->ResetTouches();
    }
}

TEST_F(InputTest, MarksOfATouchOverItsFrames) {
    Press(3, 100, 100);
    game->PreProcessTouch();
    int slot = game->getTouchIdx(3);
    EXPECT_EQ(0, game->m_touchStart[slot].z);
    EXPECT_EQ(0, game->m_touchPos[slot].z);
    EXPECT_EQ(-1, game->m_touchEnd[slot].z);
    game->PostProcessKeys();
    EXPECT_EQ(-1, game->m_touchStart[slot].z);  // the press mark lasts one frame
    EXPECT_EQ(0, game->m_touchPos[slot].z);

    Drag(3, 110, 95);
    game->PreProcessTouch();
    EXPECT_EQ(10, game->m_touchDelta[slot].x);
    EXPECT_EQ(-5, game->m_touchDelta[slot].y);
    EXPECT_FALSE(game->IsScreenTouched());
    game->PostProcessKeys();
    EXPECT_EQ(0, game->m_touchDelta[slot].x);

    Release(3, 120, 90);
    game->PreProcessTouch();
    EXPECT_TRUE(game->IsScreenTouched());
    EXPECT_EQ(120, game->m_touchEnd[slot].x);
    EXPECT_EQ(110, game->m_touchPos[slot].x);  // the release does not move the current point
    EXPECT_EQ(-1, game->m_touchId[slot]);      // freed at the end of the drain
    EXPECT_EQ(slot, game->GetTouchReleaseIdxInZone(110, 95, 1));
    EXPECT_EQ(-1, game->GetTouchReleaseIdxInZone(110, 95, 0));
    game->PostProcessKeys();
    EXPECT_FALSE(game->IsScreenTouched());
    EXPECT_EQ(-1, game->m_touchPos[slot].z);
}

// The desktop keyboard finger withdrawn (the game no longer takes it): its slot is freed in
// turn with its other events and no release is reported, so it never lands as a tap. Whether
// the game still holds a finger counts its slot and its waiting events.
TEST_F(InputTest, AWithdrawnFingerLeavesNoTapAndHeldFollowsSlotAndRing) {
    EXPECT_FALSE(game->HoldsTouch(1));
    Press(1, 100, 100);
    EXPECT_TRUE(game->HoldsTouch(1)) << "a press waiting in the ring";
    game->PreProcessTouch();
    int slot = game->getTouchIdx(1);
    EXPECT_TRUE(game->HoldsTouch(1)) << "in its slot";
    EXPECT_FALSE(game->HoldsTouch(0));
    game->PostProcessKeys();
    Drag(1, 110, 100);
    game->WithdrawTouch(1);
    game->PreProcessTouch();
    EXPECT_FALSE(game->IsScreenTouched());
    EXPECT_EQ(-1, game->m_touchEnd[slot].z);
    EXPECT_EQ(-1, game->m_touchPos[slot].z);
    EXPECT_EQ(-1, game->m_touchId[slot]);
    EXPECT_FALSE(game->HoldsTouch(1));
    // The game dropping every touch drops it as well.
    Press(1, 100, 100);
    game->PreProcessTouch();
    game->ResetTouches();
    EXPECT_FALSE(game->HoldsTouch(1));
}

TEST_F(InputTest, ConsumedTouchReportsNoRelease) {
    Press(1, 420, 260);
    game->PreProcessTouch();
    game->ClearPressedArea(16, kFire);
    Release(1, 420, 260);
    game->PreProcessTouch();
    EXPECT_FALSE(game->IsScreenTouched());
}

TEST_F(InputTest, RingOverflowAndTheEleventhFinger) {
    for (int i = 0; i < Main::kTouchQueueSize; ++i) Press(i % 5, 10 + i, 10);
    EXPECT_EQ(32, game->m_touchQueueCount);
    Press(9, 10, 10);  // the 33rd event: all touch state is dropped, this event too
    EXPECT_EQ(0, game->m_touchQueueCount);
    game->PreProcessTouch();
    for (int slot = 0; slot < Main::kTouchSlots; ++slot) EXPECT_EQ(-1, game->m_touchId[slot]);

    for (int finger = 0; finger < 10; ++finger) Press(100 + finger, 10 * finger, 50);
    game->PreProcessTouch();
    Press(200, 300, 300);
    game->PreProcessTouch();
    EXPECT_EQ(-1, game->getTouchIdx(200));
    for (int slot = 0; slot < Main::kTouchSlots; ++slot) {
        EXPECT_EQ(100 + slot, game->m_touchId[slot]);
        EXPECT_EQ(10 * slot, game->m_touchPos[slot].x);
    }
}

// A pointer cancel clears what the fingers left behind, the view controls' look flags and
// look and move timers too, so the aim assist never reads a look from before the reset.
TEST_F(InputTest, ResetClearsTheSlotsTheRingAndTheViewControlsState) {
    Press(1, 60, 200);
    Press(2, 400, 100);
    game->PreProcessTouch();
    Press(3, 10, 10);
    game->m_fireTouch = game->m_leftTapTouch = game->m_rightTapTouch = game->m_dashTouch = 1;
    game->m_tiltRate = game->m_tiltRateTarget = game->m_tiltPitchRate = 0.5f;
    game->m_lookFlags = 1 | 4;
    game->m_lookActiveTime = 700;
    game->m_moveActiveTime = 900;
    game->m_firstTouchSlot = 0;
    game->pointerCancelled(0, 0, 0);
    for (int slot = 0; slot < Main::kTouchSlots; ++slot) {
        EXPECT_EQ(-1, game->m_touchId[slot]) << slot;
        EXPECT_EQ(-1, game->m_touchPos[slot].z) << slot;
    }
    EXPECT_EQ(0, game->m_touchQueueCount);
    EXPECT_EQ(-1, game->m_fireTouch);
    EXPECT_EQ(-1, game->m_leftTapTouch);
    EXPECT_EQ(-1, game->m_rightTapTouch);
    EXPECT_EQ(-1, game->m_dashTouch);
    EXPECT_EQ(0.0f, game->m_tiltRate);
    EXPECT_EQ(0, game->m_lookFlags);
    EXPECT_EQ(0, game->m_lookActiveTime);
    EXPECT_EQ(0, game->m_moveActiveTime);
    EXPECT_EQ(-1, game->m_firstTouchSlot);
}

TEST_F(InputTest, TapOnTheFireButtonFiresForOneUpdate) {
    UseLayout(0);
    Press(1, 420, 260);
    Release(1, 420, 260);
    Frame();
    EXPECT_TRUE(game->m_isFiring);
    EXPECT_EQ(0x10000, game->m_keysPressedEvents & 0x10000);
    Frame();
    EXPECT_FALSE(game->m_isFiring);
    EXPECT_EQ(0x10000, game->m_keysReleasedEvents & 0x10000);
}

TEST_F(InputTest, SlidingOffTheFireButtonKeepsFiring) {
    for (int layout : {0, 1, 3}) {
        SCOPED_TRACE(layout);
        UseLayout(layout);
        GUILevel* hud = Hud();
        int x = hud->GetParamValue(game->m_fireArea, 2) + 5, y = hud->GetParamValue(game->m_fireArea, 3) + 5;
        Press(1, x, y);
        Frame();
        EXPECT_TRUE(game->m_isFiring);
        Drag(1, 200, 50);  // onto the camera zone
        Frame();
        EXPECT_TRUE(game->m_isFiring);
        Release(1, 200, 50);
        Frame();
        Frame();
        EXPECT_FALSE(game->m_isFiring);
    }
}

TEST_F(InputTest, NoControlsOutsidePlayOrWhileBlocked) {
    UseLayout(0);
    struct Case {
        char const* what;
        void (*block)(InputTest&);
    };
    Case const cases[] = {
        {"menus", [](InputTest& t) { t.game->m_state = GS_MENUS; }},
        {"input off", [](InputTest& t) { t.game->m_inputEnabled = false; }},
        {"actor blocked", [](InputTest& t) { t.soldier.m_inputBlockTime = 1; }},
        {"actor loading", [](InputTest& t) { t.soldier.m_loaded = false; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        c.block(*this);
        Press(1, 420, 260);
        Frame();
        EXPECT_FALSE(game->m_isFiring);
        Release(1, 420, 260);
        Frame();
        game->m_state = GS_PLAY;
        game->m_inputEnabled = true;
        soldier.m_inputBlockTime = 0;
        soldier.m_loaded = true;
    }
}

// Layout 2: tap on the right zone, lift, and press again close by and soon enough.
TEST_F(InputTest, DoubleTapFire) {
    struct Case {
        int delay, dx, dy;
        bool fires;
    };
    Case const cases[] = {
        {300, 39, 0, true}, {300, 0, -39, true}, {301, 0, 0, false}, {100, 40, 0, false}, {100, 0, 40, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " ms, " << c.dx << ", " << c.dy);
        UseLayout(2);
        game->ResetTouches();
        Press(1, 360, 150);
        Release(1, 360, 150);
        Frame();
        EXPECT_FALSE(game->m_isFiring);
        Press(2, 360 + c.dx, 150 + c.dy);
        Frame(c.delay);
        EXPECT_EQ(c.fires, game->m_isFiring);
        Drag(2, 330, 170);
        Frame();
        EXPECT_EQ(c.fires, game->m_isFiring);  // fire lasts while the second finger is down
        Release(2, 330, 170);
        Frame();
        EXPECT_FALSE(game->m_isFiring);
        Frame(2000);
    }
}

TEST_F(InputTest, FloatingSticksAppearUnderTheFingers) {
    UseLayout(2);
    CInputJoystick& move = *game->m_leftJoystick;
    CInputJoystick& look = *game->m_rightJoystick;
    EXPECT_FALSE(move.m_shown);
    EXPECT_FALSE(look.m_shown);

    Press(1, 60, 200);
    Frame();
    EXPECT_EQ(game->getTouchIdx(1), game->m_leftTapTouch);
    EXPECT_TRUE(move.m_shown);
    EXPECT_EQ(60, move.m_homeX);
    EXPECT_EQ(200, move.m_homeY);

    Press(2, 400, 100);
    Frame();
    EXPECT_EQ(game->getTouchIdx(2), game->m_rightTapTouch);
    EXPECT_TRUE(look.m_shown);
    EXPECT_EQ(5, Hud()->GetParamValue(kCameraZone, 0));
    EXPECT_EQ(400, game->m_fireButtonX);
    EXPECT_EQ(100, game->m_fireButtonY);

    Drag(2, 440, 140);
    Frame();
    EXPECT_EQ(420, game->m_fireButtonX);  // the fire button follows half way per update
    EXPECT_EQ(120, game->m_fireButtonY);

    Release(2, 440, 140);
    Release(1, 60, 200);
    Frame();
    EXPECT_EQ(-1, game->m_leftTapTouch);
    EXPECT_EQ(-1, game->m_rightTapTouch);
    EXPECT_EQ(-1, Hud()->GetParamValue(kCameraZone, 0));
    EXPECT_TRUE(move.m_shown);  // they hide 1000 ms after the finger lifts
    move.ProcessJoystick();
    look.ProcessJoystick();
    game->m_frameTime = 1000;
    move.ProcessJoystick();
    look.ProcessJoystick();
    EXPECT_FALSE(move.m_shown);
    EXPECT_FALSE(look.m_shown);
}

}  // namespace
