// The desktop's keyboard finger and tilt keys on their own: which keys they take, how the
// finger presses, moves out, follows the keys and lifts, and the raw axes of the tilt.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "platform/ApplicationImpl.h"
#include "platform/KeyControls.h"

namespace {

bool s_stickThere = true;
int s_stickCalls = 0;
bool s_gameHolds = true;  // the game still holds the finger

bool FakeHeld(int) {
    return s_gameHolds;
}

// A stick at (100, 200) whose full push is 40 px.
bool FakeStick(int dirX, int dirY, int* x, int* y) {
    ++s_stickCalls;
    if (!s_stickThere) return false;
    *x = 100 + 40 * dirX;
    *y = 200 + 40 * dirY;
    return true;
}

struct Step {
    bool sent;
    int kind, x, y;
};

Step StepOnce() {
    Step s{false, -1, -1, -1};
    s.sent = KeyControls::StepFinger(FakeStick, FakeHeld, s.kind, s.x, s.y);
    return s;
}

class KeyControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        KeyControls::Reset();
        s_stickThere = true;
        s_stickCalls = 0;
        s_gameHolds = true;
    }
    void TearDown() override { KeyControls::Reset(); }
};

TEST_F(KeyControlsTest, MoveKeysGiveTheirDirectionAndOtherKeysAreLeftAlone) {
    struct Case {
        int sym;
        int bit;
    } const cases[] = {
        {SDLK_w, KeyControls::kUp},        {SDLK_UP, KeyControls::kUp},
        {SDLK_s, KeyControls::kDown},      {SDLK_DOWN, KeyControls::kDown},
        {SDLK_a, KeyControls::kLeft},      {SDLK_LEFT, KeyControls::kLeft},
        {SDLK_d, KeyControls::kRight},     {SDLK_RIGHT, KeyControls::kRight},
        {SDLK_i, KeyControls::kTipForward}, {SDLK_k, KeyControls::kTipBack},
        {SDLK_j, KeyControls::kRollLeft},  {SDLK_l, KeyControls::kRollRight},
        {SDLK_SPACE, KeyControls::kShake}, {SDLK_ESCAPE, 0}, {SDLK_q, 0}, {SDLK_RETURN, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.sym);
        KeyControls::Reset();
        EXPECT_EQ(c.bit != 0, KeyControls::HandleKey(c.sym, true));
        EXPECT_EQ(c.bit, KeyControls::HeldBits());
        KeyControls::HandleKey(c.sym, false);
        EXPECT_EQ(0, KeyControls::HeldBits());
    }

    struct Dir {
        int bits, x, y;
    } const dirs[] = {
        {KeyControls::kUp, 0, -1}, {KeyControls::kDown, 0, 1}, {KeyControls::kLeft, -1, 0},
        {KeyControls::kRight, 1, 0}, {KeyControls::kUp | KeyControls::kRight, 1, -1},
        {KeyControls::kDown | KeyControls::kLeft, -1, 1}, {KeyControls::kUp | KeyControls::kDown, 0, 0},
        {KeyControls::kLeft | KeyControls::kRight | KeyControls::kUp, 0, -1}, {0, 0, 0},
    };
    for (Dir const& d : dirs) {
        int x, y;
        KeyControls::MoveDirection(d.bits, x, y);
        EXPECT_EQ(d.x, x) << d.bits;
        EXPECT_EQ(d.y, y) << d.bits;
    }
}

TEST_F(KeyControlsTest, TheFingerPressesAtTheCentreMovesOutFollowsTheKeysAndLifts) {
    EXPECT_FALSE(StepOnce().sent) << "no key, no finger";
    KeyControls::HandleKey(SDLK_w, true);
    Step s = StepOnce();
    EXPECT_TRUE(s.sent);
    EXPECT_EQ(TOUCH_PRESS, s.kind);
    EXPECT_EQ(100, s.x);
    EXPECT_EQ(200, s.y);
    s = StepOnce();
    EXPECT_EQ(TOUCH_MOVE, s.kind);
    EXPECT_EQ(100, s.x);
    EXPECT_EQ(160, s.y);
    EXPECT_FALSE(StepOnce().sent) << "held still: nothing new";

    KeyControls::HandleKey(SDLK_d, true);  // up and right
    s = StepOnce();
    EXPECT_EQ(TOUCH_MOVE, s.kind);
    EXPECT_EQ(140, s.x);
    EXPECT_EQ(160, s.y);

    KeyControls::HandleKey(SDLK_w, false);
    KeyControls::HandleKey(SDLK_d, false);
    s = StepOnce();
    EXPECT_EQ(TOUCH_RELEASE, s.kind);
    EXPECT_EQ(140, s.x) << "it lifts where it was";
    EXPECT_EQ(160, s.y);
    EXPECT_FALSE(KeyControls::FingerDown());
    EXPECT_FALSE(StepOnce().sent);
}

TEST_F(KeyControlsTest, NoStickOrFocusLossLiftsTheFinger) {
    KeyControls::HandleKey(SDLK_a, true);
    StepOnce();
    StepOnce();
    ASSERT_TRUE(KeyControls::FingerDown());
    s_stickThere = false;  // play ended under the held key
    Step s = StepOnce();
    EXPECT_EQ(TOUCH_CANCEL, s.kind) << "withdrawn: a release would be a tap on the next page";
    EXPECT_EQ(60, s.x);
    EXPECT_FALSE(StepOnce().sent) << "the key is still held, but nothing takes the finger";

    s_stickThere = true;
    EXPECT_EQ(TOUCH_PRESS, StepOnce().kind) << "a stick again: the held key presses again";
    KeyControls::ReleaseKeys();
    EXPECT_EQ(TOUCH_RELEASE, StepOnce().kind);
    EXPECT_EQ(0, KeyControls::HeldBits());

    KeyControls::HandleKey(SDLK_s, true);
    int kind, x, y;
    EXPECT_FALSE(KeyControls::StepFinger(nullptr, nullptr, kind, x, y)) << "no game answering: no finger";
}

// The game drops every touch when a cut-scene starts or ends: a finger it no longer holds is
// pressed again at the stick's centre while the key stays down (a move alone would find no
// touch to move, and the stick would stay idle under the held key).
TEST_F(KeyControlsTest, AFingerTheGameDroppedPressesAgain) {
    KeyControls::HandleKey(SDLK_w, true);
    EXPECT_EQ(TOUCH_PRESS, StepOnce().kind);
    EXPECT_EQ(TOUCH_MOVE, StepOnce().kind);
    s_gameHolds = false;
    Step s = StepOnce();
    EXPECT_EQ(TOUCH_PRESS, s.kind);
    EXPECT_EQ(200, s.y) << "at the centre";
    s_gameHolds = true;
    s = StepOnce();
    EXPECT_EQ(TOUCH_MOVE, s.kind);
    EXPECT_EQ(160, s.y) << "and out to the key's direction";
    KeyControls::HandleKey(SDLK_w, false);
    EXPECT_EQ(TOUCH_RELEASE, StepOnce().kind) << "let go on the stick: an ordinary release";
}

// The game's reading of the raw axes (orientation 4: x = ax, y = -ay; 2: x = -ax, y = ay;
// then all negated), and the tilt angles it takes from them.
void GameAccel(int orientation, int16_t ax, int16_t ay, int16_t az, double& gx, double& gy, double& gz) {
    gx = orientation == 4 ? -ax : ax;
    gy = orientation == 4 ? ay : -ay;
    gz = -az;
}

double Deg(double y, double x) {
    return std::atan2(y, x) * 180.0 / 3.14159265358979323846;
}

TEST_F(KeyControlsTest, TiltKeysTipAndRollThePhoneTheSameWayInBothOrientations) {
    struct Case {
        int bits;
        double tip, roll;  // the game's tilt above 45 degrees and its roll (left negative: it turns left)
    } const cases[] = {
        {0, 0, 0},
        {KeyControls::kTipForward, -20, 0},
        {KeyControls::kTipBack, 20, 0},
        {KeyControls::kRollLeft, 0, -25},
        {KeyControls::kRollRight, 0, 25},
        {KeyControls::kTipForward | KeyControls::kTipBack, 0, 0},
    };
    for (int orientation : {2, 4}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(testing::Message() << "orientation " << orientation << " bits " << c.bits);
            int16_t ax, ay, az;
            KeyControls::TiltAxes(c.bits, orientation, 0, ax, ay, az);
            double gx, gy, gz;
            GameAccel(orientation, ax, ay, az, gx, gy, gz);
            EXPECT_NEAR(45.0 + c.tip, Deg(gz, gx), 0.1);
            EXPECT_NEAR(c.roll, Deg(gy, std::fabs(gz) / std::sin((45.0 + c.tip) * 3.14159265358979323846 / 180.0)), 0.2);
        }
    }
}

TEST_F(KeyControlsTest, ShakeJoltsTheThirdAxisEveryTurnWhileHeld) {
    int16_t x, y, z0, z1, zRest;
    KeyControls::TiltAxes(0, 4, 0, x, y, zRest);
    KeyControls::TiltAxes(KeyControls::kShake, 4, 0, x, y, z0);
    KeyControls::TiltAxes(KeyControls::kShake, 4, 1, x, y, z1);
    EXPECT_GT(std::abs(z1 - z0), 3000) << "more than the game's shake threshold between two turns";
    EXPECT_NEAR(zRest, (z0 + z1) / 2.0, 1.0);
}

}  // namespace
