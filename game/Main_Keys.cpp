// Keys and accelerometer: the virtual key bits with their press history (single, double,
// long), the key-mask direction, the accelerometer reading with its shake detector, and
// the glider's tilt steering.
#include <cmath>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MCGlider.h"
#include "game/weapons/Weapon.h"
#include "platform/ProgramEntry.h"

namespace {
// Measured from the update that saw the press: pressed at 1000, a key turns long at 1400.
const int kLongPressMs = 400;
// The longest gap, exclusive, between a release and the next press: after a release at 2000, a
// press at 2149 is a double and one at 2150 is not.
const int kDoublePressMs = 150;
const float kShakeJolt = 3000.0f;  // raw axis units

float Clampf(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Vertical and horizontal sense of a key mask: -1 up / left, +1 down / right, 0 none.
void KeySenses(int mask, int& vertical, int& horizontal) {
    // Some bits are in both senses and stand for diagonals: 0x200 gives vertical -1 and horizontal
    // 1. When opposite bits are set together, up wins over down and left over right.
    vertical = (mask & 0x1380) ? -1 : ((mask & 0x800E) ? 1 : 0);
    horizontal = (mask & 0x2092) ? -1 : ((mask & 0x4248) ? 1 : 0);
}
}  // namespace

// Raw accelerometer axes turned into the game's axes for the screen orientation.
void GetAccelerometerMove(int orientation, float& x, float& y, float& z) {
    // Orientation 4 and the others differ by half a turn, so x and y both change sign while z
    // stays.
    float ax = static_cast<float>(g_accelX), ay = static_cast<float>(g_accelY), az = static_cast<float>(g_accelZ);
    if (orientation == 4) {
        x = ax;
        y = -ay;
    } else {
        x = -ax;
        y = ay;
    }
    z = az;
}

// ---- keys ----

void Main::keyPressed(int bits) {
    // Events only gather here; they count from the next PreProcessKeys, so a key does not change
    // state within an update.
    m_keysPressedEvents |= bits;
}

void Main::keyReleased(int bits) {
    m_keysReleasedEvents |= bits;
}

void Main::keyRepeated(int mask) {
    // Unlike keyPressed and keyReleased, repeats are dropped while EnableInput(false) holds the
    // lock.
    if (m_inputLockTime < 1) m_keysPressedEvents |= mask;
}

void Main::ResetKeys() {
    // The single, double and long masks are left alone: the next PreProcessKeys finds their bits
    // no longer held and reports them as released.
    m_keysNew = 0;
    m_keysHeld = 0;
    m_keysCurrent = 0;
    m_keysPressedEvents = 0;
    m_keysReleasedEvents = 0;
    HandPlayerInput();
}

// Turns the gathered events into held keys, then moves each bit through the single, double and
// long masks. In the time arrays 0 means no time is kept, hence the tests for at least 1.
void Main::PreProcessKeys() {
    const int t = m_gameTime;
    // Releases are taken away before presses are added, so a key let go and pressed again between
    // two updates stays held.
    m_keysCurrent = (m_keysCurrent & ~m_keysReleasedEvents) | m_keysPressedEvents;
    m_keysReleasedEvents &= m_keysPressedEvents;  // a release with its press counts next update
    m_keysPressedEvents = 0;
    // Must be worked out before m_keysHeld takes the new value; afterwards the difference would be
    // empty.
    m_keysNew = m_keysCurrent & ~m_keysHeld;
    m_keysHeld = m_keysCurrent;
    m_keysPressedThisFrame = 0;
    m_keysReleasedThisFrame = 0;

    for (int b = 0; b < kKeyBits; ++b) {
        const int bit = 1 << b;
        const bool held = (m_keysHeld & bit) != 0;
        int& pressTime = m_keyPressTime[b];
        int& releaseTime = m_keyReleaseTime[b];
        if (m_keysSingle & bit) {
            if (held) {
                if (pressTime >= 1 && t - pressTime >= kLongPressMs) {
                    m_keysSingle &= ~bit;
                    m_keysLong |= bit;
                }
            } else {
                pressTime = 0;
                // This starts the double-press window.
                releaseTime = t;
                m_keysSingle &= ~bit;
                m_keysReleasedThisFrame |= bit;
            }
        } else if (m_keysDouble & bit) {
            // The forgotten release time keeps a third quick press from counting as another
            // double.
            releaseTime = 0;
            if (!held) {
                m_keysReleasedThisFrame |= bit;
                m_keysDouble &= ~bit;
            } else if (pressTime >= 1 && t - pressTime >= kLongPressMs) {
                m_keysDouble &= ~bit;
                m_keysLong |= bit;
            }
        } else if (m_keysLong & bit) {
            if (!held) {
                m_keysReleasedThisFrame |= bit;
                m_keysLong &= ~bit;
                // Both times are dropped, so a press soon after a long one starts as a plain
                // single.
                pressTime = 0;
                releaseTime = 0;
            }
        } else if (held) {
            // A double press sets the single bit as well. The single branch is tested first, so
            // the double branch takes over only once the single bit is cleared.
            if (releaseTime >= 1 && t - releaseTime < kDoublePressMs) m_keysDouble |= bit;
            m_keysPressedThisFrame |= bit;
            m_keysSingle |= bit;
            pressTime = t;
            releaseTime = 0;
        }
    }
}

// End of every update: the touch slots' per-frame marks end here.
void Main::PostProcessKeys() {
    // The start mark lasts just for the update of the press, but its x and y stay, since the fire
    // and stroke tests still need them. Ended touches keep their marks until here so that the
    // whole update can see the release.
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        m_touchStart[slot].z = -1;
        if (m_touchEnd[slot].z == 0) {
            m_touchStart[slot].z = -1;
            m_touchEnd[slot].z = -1;
            m_touchPos[slot].z = -1;
            m_touchConsumed[slot] = 0;
        }
        // Without this a finger that stops moving would go on reporting its last step.
        m_touchDelta[slot].x = 0;
        m_touchDelta[slot].y = 0;
    }
}

// Degrees, with 0 to the right and 90 up: 0x200, up and right, gives 45. A mask with no direction
// gives 0 too, so a caller must tell that apart from right by itself.
int Main::GetKeyAngle(int mask) {
    int vertical, horizontal;
    KeySenses(mask, vertical, horizontal);
    static const int kAngles[3][3] = {{135, 90, 45}, {180, 0, 0}, {-135, -90, -45}};
    return kAngles[vertical + 1][horizontal + 1];
}

// Widens a direction to all the bits bound to it: 0x80, or 0x1000 with 0x2000, becomes 0x3080. The
// mask 0xF3DE holds every direction bit KeySenses knows; bits outside it, such as fire, pass
// through.
int Main::GetKeyBindings(int mask) {
    int vertical, horizontal;
    KeySenses(mask, vertical, horizontal);
    if (vertical == 0 && horizontal == 0) return mask;
    static const int kKeys[3][3] = {{0x3080, 0x1000, 0x5200}, {0x2000, 0, 0x4000}, {0xA002, 0x8000, 0xC008}};
    return kKeys[vertical + 1][horizontal + 1] | (mask & ~0xF3DE);
}

// ---- accelerometer ----

static void UpdateTiltAngles(Main& game) {
    // When an axis is close to zero the angle that depends on it would jump about, so the previous
    // one is kept.
    float x = game.m_accel.x, y = game.m_accel.y, z = game.m_accel.z;
    if (std::fabs(y) > 0.1f) game.m_tiltPitch = Math::Atan2(std::fabs(z), y);
    if (std::fabs(z) > 0.1f) game.m_tiltYaw = Math::Atan2(x, z);
}

void Main::ProcessPhoneGestures() {
    if (m_state != GS_PLAY) return;
    float x, y, z;
    GetAccelerometerMove(m_orientation, x, y, z);
    m_accel.Set(-x, -y, -z);
    UpdateTiltAngles(*this);

    if (!m_shakeFlag) {
        // Two updates in a row must each jolt along z; a calm one between them starts the count
        // again. The flag rises at a count of 2, and the count then runs on with each call until 7
        // lowers it, five calls later.
        if (std::fabs(m_accel.z - m_accelPrev.z) > kShakeJolt) {
            m_shakeCount += 1;
            if (m_shakeCount > 1) m_shakeFlag = true;
        } else {
            m_shakeCount = 0;
        }
    } else {
        m_shakeCount += 1;
        if (m_shakeCount > 6) m_shakeFlag = false;
    }
    // Stored last, because the jolt test above needs the reading of the update before.
    m_accelPrev = m_accel;
}

void Main::InitPhoneGesturesInGame() {
    m_shakeFlag = false;
    m_shakeCount = 0;
    m_accel.Set(0.0f, 0.0f, 0.0f);
    m_accelPrev.Set(0.0f, 0.0f, 0.0f);
    // With all axes at zero both angles fall under the threshold, so this call leaves them as they
    // were.
    UpdateTiltAngles(*this);
}

// The layout is ignored: the glider is steered by tilt alone, and only while the left joystick
// exists.
void Main::UpdateMCGliderInput(int) {
    if (m_leftJoystick) UpdateMCGliderAccelerometer();
}

// Works out the smoothed turn and pitch rates without moving the glider; the callers apply them.
void Main::ProcessAccelerometer() {
    if (m_state != GS_PLAY || m_mcGlider == nullptr) return;
    MCGlider& glider = *m_mcGlider;
    Weapon* const held = glider.m_weapons != nullptr && glider.m_currentWeapon >= 0 &&
                                 glider.m_currentWeapon < glider.m_weaponCount
                             ? glider.m_weapons[glider.m_currentWeapon]
                             : nullptr;
    // With a target locked the turn follows the tilt faster (a tenth of the gap per call instead
    // of a 55th) while the pitch follows more slowly.
    const bool locked = held != nullptr && held->m_targetState == Weapon::TARGETING_LOCKED;
    m_tiltRateTarget = -m_tiltPitch;
    const float step = (m_tiltRateTarget - m_tiltRate) / (locked ? 10.0f : 55.0f);
    // A tilt of 45 is level flight. A tilt of 60 asks for a pitch of (60 - 45) / 1.5 = 10, and
    // from 63 on the limit of 12 holds.
    float pitchTarget = (m_tiltYaw - 45.0f) / 1.5f;
    if (m_invertAxis) pitchTarget = -pitchTarget;
    pitchTarget = Clampf(pitchTarget, -12.0f, 12.0f);
    m_tiltPitchRate = (pitchTarget - glider.m_cameraPitch) / (locked ? 20.0f : 15.0f);
    if (m_tiltRate != m_tiltRateTarget) {
        m_tiltRate += step;
        // Steps that are a share of the gap do not close it by themselves, so the last bit is
        // snapped.
        if (std::fabs(m_tiltRate - m_tiltRateTarget) < 0.001f) m_tiltRate = m_tiltRateTarget;
    }
}

void Main::UpdateMCGliderAccelerometer() {
    ProcessAccelerometer();
    // Tested after ProcessAccelerometer, so the rates go on following the tilt during a stall and
    // only the glider's angles stand still.
    if (m_state != GS_PLAY || m_mcGlider == nullptr || m_mcGlider->m_stalled) return;
    MCGlider& glider = *m_mcGlider;
    const float s = glider.GetCameraSpeedFactor();
    const float bank = Clampf(m_tiltRate * m_controlSensitivity * s, -45.0f, 45.0f);
    glider.m_bankAngle = bank;
    glider.m_roll = bank;
    // The bank drives the turn: at the limit of 45 the yaw changes by 2.25 per call.
    glider.m_cameraYaw += bank / 20.0f;
    glider.m_cameraPitch = Clampf(Math::AddAngle(glider.m_cameraPitch, m_tiltPitchRate * s), -12.0f, 12.0f);
}

void Main::InitMCViewAccelerometer() {
    m_tiltRate = 0.0f;
    m_tiltRateTarget = 0.0f;
    m_tiltPitchRate = 0.0f;
}

// A tilt-driven camera that no setting selects: the tilt turns the controlled actor's view.
void Main::UpdateMCViewAccelerometer() {
    // This returns early without a glider, and the rates used below then keep their last values.
    ProcessAccelerometer();
    if (m_player == nullptr) return;
    m_player->m_cameraYaw += m_tiltRate * m_controlSensitivity / 20.0f;
    m_player->m_cameraPitch = Math::AddAngle(m_player->m_cameraPitch, m_tiltPitchRate);
}
