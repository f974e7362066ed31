#include "platform/KeyControls.h"

#include <SDL.h>

#include <cmath>

#include "platform/ApplicationImpl.h"

namespace KeyControls {
namespace {

const double kRestDegrees = 45.0;  // the phone held tilted towards the player
const double kTipDegrees = 20.0;
const double kRollDegrees = 25.0;
const int kShakeJolt = 4000;       // raw units a shake turn adds or takes from the third axis
const double kPi = 3.14159265358979323846;

int s_held = 0;
bool s_down = false;
int s_lastX = 0, s_lastY = 0;

int16_t Raw(double v) {
    if (v > 32767.0) return 32767;
    if (v < -32768.0) return -32768;
    return static_cast<int16_t>(std::lround(v));
}

}  // namespace

int KeyBitOf(int sym) {
    switch (sym) {
    case SDLK_w: case SDLK_UP: return kUp;
    case SDLK_s: case SDLK_DOWN: return kDown;
    case SDLK_a: case SDLK_LEFT: return kLeft;
    case SDLK_d: case SDLK_RIGHT: return kRight;
    case SDLK_i: return kTipForward;
    case SDLK_k: return kTipBack;
    case SDLK_j: return kRollLeft;
    case SDLK_l: return kRollRight;
    case SDLK_SPACE: return kShake;
    default: return 0;
    }
}

bool HandleKey(int sym, bool down) {
    int bit = KeyBitOf(sym);
    if (bit == 0) return false;
    if (down) {
        s_held |= bit;
    } else {
        s_held &= ~bit;
    }
    return true;
}

int HeldBits() {
    return s_held;
}

void MoveDirection(int bits, int& dirX, int& dirY) {
    dirX = ((bits & kRight) ? 1 : 0) - ((bits & kLeft) ? 1 : 0);
    dirY = ((bits & kDown) ? 1 : 0) - ((bits & kUp) ? 1 : 0);
}

bool StepFinger(StickPoint stick, FingerHeld held, int& kind, int& x, int& y) {
    if (s_down && held != nullptr && !held(kFinger)) s_down = false;  // the game dropped it
    int dirX, dirY;
    MoveDirection(s_held, dirX, dirY);
    int px = 0, py = 0;
    bool wanted = (dirX != 0 || dirY != 0) && stick != nullptr;
    if (wanted) {
        // Pressing goes to the centre; the next turn moves out to the held direction.
        wanted = s_down ? stick(dirX, dirY, &px, &py) : stick(0, 0, &px, &py);
    }
    if (!wanted) {
        if (!s_down) return false;
        s_down = false;
        kind = stick != nullptr && stick(0, 0, &px, &py) ? TOUCH_RELEASE : TOUCH_CANCEL;
        x = s_lastX;
        y = s_lastY;
        return true;
    }
    bool moved = !s_down || px != s_lastX || py != s_lastY;
    kind = s_down ? TOUCH_MOVE : TOUCH_PRESS;
    s_down = true;
    s_lastX = x = px;
    s_lastY = y = py;
    return moved;
}

bool FingerDown() {
    return s_down;
}

void TiltAxes(int bits, int orientation, int turn, int16_t& x, int16_t& y, int16_t& z) {
    double tip = kRestDegrees;
    if (bits & kTipForward) tip -= kTipDegrees;
    if (bits & kTipBack) tip += kTipDegrees;
    double roll = 0.0;
    // The game turns left on a negative roll reading (its bank and turn follow minus it).
    if (bits & kRollLeft) roll -= kRollDegrees;
    if (bits & kRollRight) roll += kRollDegrees;
    const double toRad = kPi / 180.0;
    // The gravity vector as the game reads it once turned for its orientation.
    const double flat = kFullTilt * std::cos(roll * toRad);
    const double gx = flat * std::cos(tip * toRad);
    const double gy = kFullTilt * std::sin(roll * toRad);
    double gz = flat * std::sin(tip * toRad);
    if (bits & kShake) gz += (turn & 1) ? kShakeJolt : -kShakeJolt;
    // The game negates the axes and, in orientation 4, flips the second; in 2 the first.
    if (orientation == 2) {
        x = Raw(gx);
        y = Raw(-gy);
    } else {
        x = Raw(-gx);
        y = Raw(gy);
    }
    z = Raw(-gz);
}

void ReleaseKeys() {
    s_held = 0;
}

void Reset() {
    s_held = 0;
    s_down = false;
    s_lastX = s_lastY = 0;
}

}  // namespace KeyControls
