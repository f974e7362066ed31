// The desktop's keyboard finger in the real loop on the sample level: W walks the soldier
// as a thumb on the move stick would while the mouse holds the fire button; letting go of the
// key lifts the finger and he stands. Outside play the keys press nothing. Nothing here reads
// a pixel: the run draws through the null GL backend.
#include <gtest/gtest.h>

#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/weapons/Weapon.h"
#include "platform/EventLoop.h"
#include "platform/KeyControls.h"
#include "tests/support/LoopControls.h"
#include "tests/support/PlayLoop.h"
#include "tests/support/SampleDataRun.h"

namespace {

class KeyFingerLoopTest : public SampleDataRun {
protected:
    void TearDown() override {
        KeyControls::Reset();
        SampleDataRun::TearDown();
    }
};

struct Seen {
    bool menuKeyPressedNothing = false;
    int walkState = -1, standState = -1;
    int keysWhileWalking = 0;
    bool stickHeld = false, stickFreed = false;
    int shots = 0;
    int mouseX = -1, mouseY = -1;
    float moved = 0.0f;
};

}  // namespace

TEST_F(KeyFingerLoopTest, WWalksTheSoldierWhileTheMouseFiresAndLettingGoStopsHim) {
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static C3DVector start;
    static int fireX, fireY, lastClip;
    seen = Seen();
    PlayLoop play;
    play.nullGL = true;
    play.onTurn = [](Main& game, int turn) {
        if (game.m_state != GS_PLAY) return turn < 200;
        MC* mc = game.m_mc;
        CInputJoystick* stick = game.m_leftJoystick;
        Weapon* w = mc->m_weapons != nullptr ? mc->m_weapons[mc->m_currentWeapon] : nullptr;
        if (w == nullptr) return false;
        if (turn > 20 && turn <= 60 && w->m_bulletsInClip < lastClip) ++seen.shots;
        lastClip = w->m_bulletsInClip;
        if (turn == 20) {
            EXPECT_EQ(4, game.m_orientation);
            start = *mc->m_pos;
            PushKey(true, SDLK_w);
            AreaCentre(game, game.m_fireArea, fireX, fireY);
            PushMouseButton(true, fireX, fireY);
        } else if (turn == 60) {
            seen.walkState = mc->m_state;
            seen.keysWhileWalking = game.m_keysHeld;
            seen.stickHeld = stick->m_touchIdx >= 0;
            seen.mouseX = g_mouseX;
            seen.mouseY = g_mouseY;
            seen.moved = (*mc->m_pos - start).Length();
            PushKey(false, SDLK_w);
            PushMouseButton(false, fireX, fireY);
        } else if (turn == 90) {
            seen.standState = mc->m_state;
            seen.stickFreed = stick->m_touchIdx < 0;
            return false;
        }
        return true;
    };
    EXPECT_EQ(0, play.Run());
    ASSERT_TRUE(play.reachedPlay);
    EXPECT_EQ(8, seen.walkState) << "walking while W is held";
    EXPECT_EQ(0x1000, seen.keysWhileWalking & 0xF000) << "the stick's up key bit";
    EXPECT_TRUE(seen.stickHeld);
    EXPECT_GE(seen.shots, 3) << "the mouse's finger on the fire button at the same time";
    // The mouse position is kept in the device's portrait frame.
    EXPECT_EQ(320 - fireY, seen.mouseX) << "the keyboard finger leaves the mouse position alone";
    EXPECT_EQ(fireX, seen.mouseY);
    EXPECT_GT(seen.moved, 10.0f);
    EXPECT_EQ(0, seen.standState) << "standing once W is let go";
    EXPECT_TRUE(seen.stickFreed);
}

TEST_F(KeyFingerLoopTest, OutsidePlayTheKeysPressNothing) {
    static bool pressed;
    pressed = false;
    LoopRun loop;
    loop.turns = 40;
    loop.beforePoll = [](int turn) {
        if (turn == 10) PushKey(true, SDLK_d);
        if (turn > 10 && KeyControls::FingerDown()) pressed = true;
    };
    EXPECT_EQ(0, RunLoop(loop));
    EXPECT_FALSE(pressed);
    EXPECT_EQ(KeyControls::kRight, KeyControls::HeldBits()) << "the key is held, no stick takes it";
}
