// The on-screen joysticks: dead zone, clamping, direction sectors, the distance from home
// a finger may land at, left-handed placement, the control layouts and the edge scroll.
#include <gtest/gtest.h>

#include "tests/game_input/InputFixture.h"

namespace {

// Drives the sticks directly instead of through run(), so a test decides how many updates pass
// between touches.
class JoystickTest : public InputTest {
protected:
    // The move stick of layout 0 sits on area 20, home (80, 240).
    void SetUp() override {
        InputTest::SetUp();
        UseLayout(0);
    }
    CInputJoystick& Move() { return *game->m_leftJoystick; }
    CInputJoystick& Look() { return *game->m_rightJoystick; }
    // One update of the touch slots with the sticks processed in between.
    void Step() {
        game->PreProcessTouch();
        Move().ProcessJoystick();
        Look().ProcessJoystick();
        game->PostProcessKeys();
    }
    // Lands at home and lets the stick take the finger before dragging, so dx and dy are offsets
    // from home. Finger 1 stays down for the caller to drag on or release.
    void Push(int dx, int dy) {
        Press(1, 80, 240);
        Step();
        Drag(1, 80 + dx, 240 + dy);
        Step();
    }
};

TEST_F(JoystickTest, DeadZoneAndClamp) {
    Push(3, 0);
    EXPECT_FALSE(Move().m_active);
    EXPECT_EQ(0, Move().m_direction);
    EXPECT_EQ(3, Move().m_delta.x);  // inside the dead zone the drag is the output

    // The reach is clamped to 40: the knob stops at 80 + 40 = 120 and the delta is 40, not 100.
    Drag(1, 180, 240);  // 100 pixels right
    Step();
    EXPECT_TRUE(Move().m_active);
    EXPECT_FLOAT_EQ(40.0f, Move().m_distance);
    EXPECT_EQ(120, Move().m_knob.x);
    EXPECT_EQ(240, Move().m_knob.y);
    EXPECT_FLOAT_EQ(0.0f, Move().m_angle);
    EXPECT_EQ(0, Move().m_direction);
    EXPECT_EQ(40, Move().m_delta.x);

    // Screen y grows downwards, so 40 less is up: angle 90, counted anticlockwise from the right.
    Drag(1, 80, 200);  // straight up
    Step();
    EXPECT_FLOAT_EQ(90.0f, Move().m_angle);
    EXPECT_EQ(2, Move().m_direction);

    Drag(1, 81, 240);  // back inside the dead zone: the direction keeps its value
    Step();
    EXPECT_FALSE(Move().m_active);
    EXPECT_EQ(2, Move().m_direction);

    Release(1, 81, 240);
    Step();
    Step();
    EXPECT_EQ(-1, Move().m_touchIdx);
}

TEST_F(JoystickTest, DirectionSectors) {
    // Both angle tables hold one entry more than there are directions, ending at 360, which leads
    // back to direction 0. Before that last step an edge lies one degree past the midpoint of
    // neighbouring angles: 22.5 + 1 = 23.5 still gives 0, 23.6 gives 1.
    float const defaultAngles[] = {0, 45, 90, 135, 180, 225, 270, 315, 360};
    int const eight[] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Up is a narrow sector in cover: the midpoints are 80 and 100, so whole degrees from 82 to
    // 101 give direction 2.
    float const lowCover[] = {70, 90, 110, 270, 360};
    int const four[] = {0, 2, 4, 6};
    struct Case {
        float angle;
        int expected;
    };
    // The step back to 0 comes between 315 and 316, not near the midpoint 337.5.
    Case const byDefault[] = {{0, 0},     {23.5f, 0},  {23.6f, 1},  {68.5f, 1},   {68.6f, 2},  {113.5f, 2},
                              {158.5f, 3}, {203.5f, 4}, {248.5f, 5}, {293.5f, 6}, {293.6f, 7}, {315, 7},
                              {316, 0},   {359, 0}};
    for (Case const& c : byDefault) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(c.expected, CInputJoystick::ClassifyDirection(c.angle, defaultAngles, eight, 8));
    }
    Case const inCover[] = {{36, 0}, {80, 0}, {81, 0}, {82, 2}, {95, 2}, {101, 2}, {102, 4},
                            {191, 4}, {192, 6}, {305, 6}, {306, 0}};
    for (Case const& c : inCover) {
        SCOPED_TRACE(c.angle);
        EXPECT_EQ(c.expected, CInputJoystick::ClassifyDirection(c.angle, lowCover, four, 4));
    }
}

TEST_F(JoystickTest, LowCoverTurnsThePushBySoldierAndCoverYaw) {
    soldier.m_inLowCover = true;
    soldier.m_yaw = 5.0f;
    soldier.m_coverYaw = 0.0f;
    Push(0, -40);  // angle 90, turned to 95
    EXPECT_FLOAT_EQ(95.0f, Move().m_angle);
    EXPECT_EQ(2, Move().m_direction);
    // 90 - 10 = 80 is below the edge at 81, so the same upward push now counts as direction 0.
    soldier.m_yaw = -10.0f;  // 80
    Drag(1, 80, 199);
    Step();
    EXPECT_EQ(0, Move().m_direction);
}

TEST_F(JoystickTest, FingerFarFromHomeIsRefused) {
    // The area spans x 0 to 160, so both presses are inside it and the distance decides: the limit
    // lies between 50 and 60 pixels.
    Press(1, 140, 240);  // 60 pixels right of home, inside the area
    Step();
    EXPECT_EQ(-1, Move().m_touchIdx);
    Release(1, 140, 240);
    Step();
    Press(2, 130, 240);  // 50 pixels
    Step();
    // m_touchIdx holds a slot index, not the finger's id, hence the lookup.
    EXPECT_EQ(game->getTouchIdx(2), Move().m_touchIdx);
}

TEST_F(JoystickTest, BlockedAxesAndHiddenSticks) {
    // This flag takes out the horizontal part: the knob stays at x 80, the distance is the 30
    // pixels of y alone, and the diagonal push reads as 2 instead of 1.
    Move().m_flags |= 2;
    Push(30, -30);
    EXPECT_EQ(80, Move().m_knob.x);
    EXPECT_FLOAT_EQ(30.0f, Move().m_distance);
    EXPECT_EQ(2, Move().m_direction);
    Release(1, 110, 210);
    Step();
    Step();

    Move().Hide(-1);
    Press(3, 80, 240);
    Step();
    EXPECT_EQ(-1, Move().m_touchIdx);
}

TEST_F(JoystickTest, LeftHandedMirrorsAreasAndFireButton) {
    // Mirrored, this area starts at 480 - (10 + 100) = 370, and its centre, the new home, is 370 +
    // 50 = 420.
    DefineItem(kMoveStick, 5, 10, 160, 100, 160);
    game->m_leftHanded = true;
    game->SetControlsPositionLeftHanded();
    EXPECT_EQ(370, Hud()->GetParamValue(kMoveStick, 2));
    EXPECT_EQ(420, Move().m_homeX);
    EXPECT_EQ(480 - 420, game->m_fireButtonX);  // fire area centre 420 mirrored
    EXPECT_EQ(480 - (380 + 80), Hud()->GetParamValue(kFire, 2));
}

TEST_F(JoystickTest, ControlLayouts) {
    struct Case {
        int layout, fireArea, moveArea, lookArea;
        bool lookDrawn, shown;
    };
    // In layout 2 area 19 serves both firing and looking.
    Case const cases[] = {{0, 8, 20, 38, false, true}, {1, 8, 20, 38, false, true},
                          {2, 19, 18, 19, false, false}, {3, 38, 20, 21, true, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.layout);
        UseLayout(c.layout);
        EXPECT_EQ(c.fireArea, game->m_fireArea);
        EXPECT_EQ(c.moveArea, Move().GetTouchId());
        EXPECT_EQ(c.lookArea, Look().GetTouchId());
        EXPECT_TRUE(Move().m_visible);
        EXPECT_EQ(c.lookDrawn, Look().m_visible);
        EXPECT_EQ(c.shown, Move().m_shown);
        EXPECT_EQ(c.lookArea != 21, Look().IsLook());
        EXPECT_FALSE(Move().IsLook());
        EXPECT_FLOAT_EQ(50.0f, Look().m_distances[2]);  // area 21 keeps the look table too
        EXPECT_FLOAT_EQ(40.0f, Move().m_distances[2]);
    }
}

TEST_F(JoystickTest, RestingFingerAtTheEdgeScrollsTheCamera) {
    for (bool zoomed : {false, true}) {
        SCOPED_TRACE(zoomed);
        UseLayout(0);
        soldier.m_inZoom = zoomed;
        Press(1, 300, 100);
        Step();
        // x 190 is left of the scroll edge at 200. The first update still gives the drag itself,
        // 190 - 300 = -110.
        Drag(1, 190, 100);
        Step();
        EXPECT_EQ(-110, Look().m_delta.x);
        int const expected[] = {-3, -4, -5, -6, -7, -8, -9, -10};
        for (int want : expected) {
            Step();
            // The scroll starts at 3 and grows by one per update. Without zoom it stops at 8, so
            // the last three values are all -8; with zoom eight updates do not reach the cap of
            // 20.
            int cap = zoomed ? -20 : -8;
            EXPECT_EQ(want < cap ? cap : want, Look().m_delta.x);
        }
        Drag(1, 410, 100);  // the right edge
        // This update carries the jump from 190 to 410; the next one, with the finger at rest,
        // shows the scroll.
        Step();
        Step();
        EXPECT_GT(Look().m_delta.x, 0);
        Release(1, 410, 100);
        Step();
        Step();
    }
}

TEST_F(JoystickTest, LookStickKeepsAFingerThatCameFromTheFireButton) {
    // This point is in both the fire button and the camera zone, yet the look stick must not take
    // the finger.
    Press(1, 420, 260);  // down on the fire button
    Step();
    EXPECT_EQ(-1, Look().m_touchIdx);
    Drag(1, 250, 260);  // onto the camera zone
    Step();
    EXPECT_EQ(game->getTouchIdx(1), Look().m_touchIdx);
    Drag(1, 240, 260);
    Step();
    // The look delta is the movement since the last update, 240 - 250, not the distance from where
    // the finger went down.
    EXPECT_EQ(-10, Look().m_delta.x);
}

TEST_F(JoystickTest, DrawingFadesAndReturnsTheStickHome) {
    Push(30, 0);
    EXPECT_EQ(110, Move().m_knob.x);
    Move().RenderJoystick(true);
    EXPECT_EQ(80, Move().m_pos.x);  // drawn at home with the knob's offset
    EXPECT_EQ(110, Move().m_knob.x);
    EXPECT_FLOAT_EQ(1.0f, Move().m_alpha);

    soldier.m_state = 187;  // on a fixed machine gun the move stick is off
    Move().RenderJoystick(true);
    Move().RenderJoystick(true);
    // Each draw with the stick off takes 0.1 from alpha, so two give 1.0 - 0.2; a draw with it on
    // again gives 0.1 back.
    EXPECT_NEAR(0.8f, Move().m_alpha, 1e-5);
    soldier.m_state = 0;
    Move().RenderJoystick(true);
    EXPECT_NEAR(0.9f, Move().m_alpha, 1e-5);
}

}  // namespace
