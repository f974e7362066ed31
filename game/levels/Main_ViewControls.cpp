// View and movement controls: the on-screen joysticks and the dash button steer the player
// actor (key bits, animation speed, move direction, drive inputs, camera yaw and pitch),
// by control layout; auto-levelling brings the pitch back to level after a pause.
#include <cmath>
#include <cstdlib>

#include "engine/Math.h"
#include "engine/ScreenProjection.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCTank.h"
#include "game/gui/GUILevel.h"
#include "game/weapons/Weapon.h"
#include "platform/KeyControls.h"

namespace {
float s_deltaYawDash = 0.0f;
float s_deltaPitchDash = 0.0f;
float s_targetYaw = 0.0f;
float s_targetPitch = 0.0f;
bool s_targetYawSet = false;
bool s_targetPitchSet = false;
unsigned char s_targetDirection = 0;

const int kMoveHeldBit = 0x80000;
const int kDirectionBits = 0xF000;
const int kSidewaysBits = 0x6000;  // left, right
const float kBaseAnimSpeed = 1.2f;

struct KeyPair {
    int press, release;
};

// Key events of a joystick direction (0 right .. 7 down-right); press 0 when none.
KeyPair DirectionKeys(int direction, bool vehicle, bool lowCover) {
    switch (direction) {
    case 0: return {0x4000, 0xB000};
    case 4: return {0x2000, 0xD000};
    case 2: return {0x1000, 0xE000};
    case 6: return {0x8000, 0x7000};
    case 3: if (!lowCover || vehicle) return vehicle ? KeyPair{0x3000, 0xC000} : KeyPair{0x1000, 0xE000}; break;
    case 1: if (!lowCover || vehicle) return vehicle ? KeyPair{0x5000, 0xA000} : KeyPair{0x1000, 0xE000}; break;
    case 5: return vehicle ? KeyPair{0xA000, 0x5000} : KeyPair{0x8000, 0x7000};
    case 7: return vehicle ? KeyPair{0xC000, 0x3000} : KeyPair{0x8000, 0x7000};
    default: break;
    }
    return {0, kDirectionBits};
}

float Clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// What the soldier's move stick reports this update: a finger on it, beyond the dead zone,
// the push angle (degrees, 0 right, 90 up), the push as a share of the maximum radius and
// the direction (0 right .. 7 down-right).
struct MoveStick {
    bool finger, active;
    float angle, ratio;
    int direction;
};

float MoveStickRadius(CInputJoystick const& stick) {
    return stick.m_distances != nullptr && stick.m_distances[2] > 0.0f ? stick.m_distances[2] : 1.0f;
}

// Key bits, animation speed and move-direction offset of the soldier from its move stick.
void SteerSoldier(Main& game, MoveStick const& stick) {
    MCActor& actor = *game.m_player;
    if (!stick.finger) {
        game.keyReleased(kMoveHeldBit | kDirectionBits);
        actor.m_animSpeed = kBaseAnimSpeed;
        game.m_isMoving = false;
        game.m_moveActiveTime = 0;
        return;
    }
    game.m_isMoving = true;
    if (!stick.active) {
        game.keyReleased(kMoveHeldBit);
        game.m_moveActiveTime = 0;
        return;
    }
    if (!(game.m_keysHeld & kMoveHeldBit)) game.keyPressed(kMoveHeldBit);
    bool const dash = actor.IsInDashMode();
    float const ratio = stick.ratio;
    if (actor.CanChangeAnimationSpeed()) {
        if (dash) {
            actor.m_animSpeed = kBaseAnimSpeed;
        } else if (actor.m_state < 14) {
            actor.m_animSpeed = ratio * kBaseAnimSpeed;
        } else {
            actor.m_animSpeed = kBaseAnimSpeed;
            actor.m_displacementFactor = ratio;
        }
    }
    float const a = Math::SubAngle(stick.angle, 90.0f);
    bool const firstPerson = actor.InFirstPersonView();
    // The stick's angle within the direction of the walk the key bits choose (the walk's row
    // gives its own direction, which the state change copies).
    actor.m_stickYawOffset = firstPerson ? a : 0.0f;
    int direction = stick.direction;
    if (dash) {
        if (direction == 6) direction = 2;
        else if (direction == 7) direction = 1;
        else if (direction == 5) direction = 3;
    }
    bool const lowCover = actor.IsInLowCover();
    KeyPair const keys = DirectionKeys(direction, false, lowCover);
    if (keys.press != 0) game.keyPressed(keys.press);
    game.keyReleased(keys.release);
    if (!firstPerson) {
        if ((direction == 3 || direction == 1) && !lowCover) actor.m_stickYawOffset = a;
        if (direction == 5 || direction == 7) actor.m_stickYawOffset = Math::AddAngle(a, 180.0f);
    }
    if (dash) actor.m_stickYawOffset = Clampf(actor.m_stickYawOffset * 0.24444444f, -22.0f, 22.0f);
    game.m_moveActiveTime += game.m_frameTime;
}
// The stick is held by the desktop's direction keys (their finger), not by a thumb.
bool KeysHoldStick(Main const& game, CInputJoystick const& stick) {
    int const slot = stick.m_touchIdx;
    return KeyControls::FingerDown() && slot >= 0 && slot < Main::kTouchSlots && game.m_touchId[slot] == KeyControls::kFinger;
}

// The direction keys in the tank: a thumb's stick points the way to go relative to the view
// and the hull turns there before the tank drives; keys have no in-between, so left and right
// turn the view (and with it the turret the tank turns toward while it drives), ahead and back
// drive. Held with the up key, a side key steers the tank round; alone, it turns the turret.
// Returns the stick direction left for the drive: up, down or none.
int SteerTankByKeys(MCActor& tank, int direction, int frameMs, float sensitivity) {
    int side = 0, drive = 0;
    switch (direction) {
    case 0: side = -1; break;
    case 1: side = -1; drive = 1; break;
    case 2: drive = 1; break;
    case 3: side = 1; drive = 1; break;
    case 4: side = 1; break;
    case 5: side = 1; drive = -1; break;
    case 6: drive = -1; break;
    case 7: side = -1; drive = -1; break;
    default: return direction;
    }
    // The hull's own turning speed, so that the tank keeps up with the view it follows; a side
    // key alone turns the tank round on the spot with its view.
    float const turn = static_cast<float>(side) * static_cast<float>(frameMs) * 0.1f * sensitivity;
    tank.m_cameraYaw = Math::AddAngle(tank.m_cameraYaw, turn);
    if (drive == 0 && side != 0) {
        if (MCTank* t = dynamic_cast<MCTank*>(&tank)) t->Pivot(turn);
    }
    return drive > 0 ? 2 : drive < 0 ? 6 : -1;
}
}  // namespace

float Main::DragTurn(float delta, float sensitivity, float gain, float base, float areaSize) {
    float a = std::fabs(delta);
    if (a > 15.0f) a = 16.0f;
    float const k = (a - 1.0f) * ((sensitivity * gain + base) - 60.0f) / 15.0f + 60.0f;
    return delta * k / areaSize;
}

bool Main::DashOffsets(int x, int y, int w, int h, int fx, int fy, bool leftHanded, int unscaledTime,
                       float sensitivity, float& yaw, float& pitch) {
    int const cx = static_cast<int>(x + w / 2.0f);
    int const cy = static_cast<int>(y + h / 2.0f);
    yaw = pitch = 0.0f;
    if (fx < cx - 8 || fx > cx + 8) {
        float range = static_cast<float>(leftHanded ? cx : 480 - cx);
        range = Clampf(range, 20.0f, 50.0f);
        float const off = Clampf(static_cast<float>(cx - fx), -range, range);
        yaw = off * unscaledTime * 0.02f * sensitivity / range;
    }
    float const band = h / 2.0f + 8.0f;
    float off = 0.0f;
    if (fy < cy - band) {
        off = static_cast<float>(static_cast<int>(fy - (cy - band)));
    } else if (fy > cy + band) {
        off = static_cast<float>(static_cast<int>(fy - (cy + band)));
    }
    if (off != 0.0f) {
        off = Clampf(off, -50.0f, 50.0f);
        pitch = off * unscaledTime * 0.01f * sensitivity / 50.0f;
    }
    return yaw != 0.0f || pitch != 0.0f;
}

void Main::UpdateMCMoveInput(int) {
    UpdateMoveJoystick();
}

void Main::UpdateMoveJoystick() {
    if (m_leftJoystick == nullptr || m_player == nullptr) return;
    CInputJoystick& stick = *m_leftJoystick;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    bool const widen = m_controlsLayout == 2 && m_leftTapTouch >= 0 && hud != nullptr;
    int keptW = 0, keptH = 0;
    if (widen) {
        keptW = hud->GetParamValue(18, GUILevel::PARAM_W);
        keptH = hud->GetParamValue(18, GUILevel::PARAM_H);
        hud->SetParamValue(18, GUILevel::PARAM_W, 480);
        hud->SetParamValue(18, GUILevel::PARAM_H, 320);
    }
    stick.ProcessJoystick();
    if (widen) {
        hud->SetParamValue(18, GUILevel::PARAM_W, keptW);
        hud->SetParamValue(18, GUILevel::PARAM_H, keptH);
    }
    MoveStick const reading = {stick.m_touchIdx >= 0, stick.m_active, stick.m_angle,
                               stick.m_distance / MoveStickRadius(stick), stick.m_direction};
    SteerSoldier(*this, reading);
}

void Main::UpdateMoveJoystickTank() {
    if (m_leftJoystick == nullptr || m_player == nullptr) return;
    CInputJoystick& stick = *m_leftJoystick;
    stick.ProcessJoystick();
    float const radius = stick.m_distances != nullptr && stick.m_distances[2] > 0.0f ? stick.m_distances[2] : 1.0f;
    float const r = stick.m_distance / radius;
    m_player->m_driveInput[0] = r;
    m_player->m_driveInput[1] = (m_player->IsTank() ? 0.6f : 0.8f) * r;
    if (stick.m_touchIdx < 0) {
        keyReleased(kMoveHeldBit | kDirectionBits);
        return;
    }
    if (!stick.m_active) {
        keyReleased(kMoveHeldBit);
        return;
    }
    if (!(m_keysHeld & kMoveHeldBit)) keyPressed(kMoveHeldBit);
    int direction = stick.m_direction;
    if (m_player->IsTank() && KeysHoldStick(*this, stick)) direction = SteerTankByKeys(*m_player, direction, m_frameTime, m_controlSensitivity);
    KeyPair const keys = DirectionKeys(direction, true, false);
    if (keys.press != 0) keyPressed(keys.press);
    keyReleased(keys.release);
}

void Main::UpdateMCTankInput(int layout) {
    if (m_leftJoystick == nullptr) return;
    UpdateMoveJoystickTank();
    UpdateMCViewInput(layout);
}

void Main::UpdateMCViewInput(int layout) {
    if (m_rightJoystick == nullptr || m_player == nullptr || m_player->m_life <= 0) return;
    if (m_player->IsInThrowGrenade() || m_player->IsInMeleeNoReact()) return;
    s_deltaYawDash = s_deltaPitchDash = 0.0f;
    if (m_player->IsInDashMode()) UpdateMCViewInputDash();
    (void)layout;
    UpdateMCViewInputTypeB();
    if (m_lookFlags == 0) {
        m_lookActiveTime = 0;
    } else {
        m_lookActiveTime += m_clampedFrameTime;
    }
}

void Main::UpdateMCViewInputTypeB() {
    CInputJoystick& look = *m_rightJoystick;
    look.ProcessJoystick();
    m_lookFlags = 0;
    m_player->m_yawChange = 0.0f;
    m_player->m_pitchChange = 0.0f;
    bool const dashFinger = m_player->IsInDashMode() && m_dashTouch >= 0;
    if (look.m_touchIdx < 0 && !dashFinger && m_controlsLayout != 1) {
        m_player->m_bankAngle = 0.0f;
        return;
    }
    UpdatePointAndAim();
    UpdateCameraYaw(false);
    UpdateCameraPitch();
}

void Main::UpdateMCViewInputDash() {
    if (m_controlsLayout == 1 || m_dashTouch < 0 || m_dashTouch >= kTouchSlots) return;
    // Only a running dash, straight (phase 1) or to a cover (phase 2), is steered.
    if (m_mc == nullptr || m_player != static_cast<MCActor*>(m_mc)) return;
    int const phase = m_mc->m_dashFlags & 0xFF;
    if (phase != 1 && phase != 2) return;
    GUILevel* hud = GetGuiLevel(SCREEN_HUD);
    if (hud == nullptr) return;
    int const x = hud->GetParamValue(9, GUILevel::PARAM_X), y = hud->GetParamValue(9, GUILevel::PARAM_Y);
    int const w = hud->GetParamValue(9, GUILevel::PARAM_W), h = hud->GetParamValue(9, GUILevel::PARAM_H);
    GLTvec3D const& finger = m_touchPos[m_dashTouch];
    DashOffsets(x, y, w, h, finger.x, finger.y, m_leftHanded, m_clampedFrameTime, m_controlSensitivity,
                s_deltaYawDash, s_deltaPitchDash);
}

void Main::UpdatePointAndAim() {
    if (m_controlsLayout != 1 || m_rightJoystick == nullptr || m_rightJoystick->m_touchIdx < 0) return;
    CInputJoystick& look = *m_rightJoystick;
    MCActor& actor = *m_player;
    float const fx = look.m_knob.x, fy = look.m_knob.y;
    C3DVector nearPoint(fx, fy, 0.0f), farPoint(fx, fy, 1.0f), nearWorld, farWorld;
    Unprojectf(&nearPoint, &nearWorld);
    Unprojectf(&farPoint, &farWorld);
    float const heading = Math::Atan2(farWorld.x - nearWorld.x, farWorld.y - nearWorld.y);
    s_targetYaw = Math::AddAngle(actor.m_cameraYaw, Math::SubAngle(actor.m_bodyYaw, heading));
    s_targetYawSet = true;
    s_targetDirection = static_cast<unsigned char>((s_targetDirection & ~3) | (fx <= 240 ? 1 : 2));
    float const height = look.m_height > 0 ? static_cast<float>(look.m_height) : 1.0f;
    s_targetPitch = actor.m_cameraPitch + (fy - 160.0f) * 45.0f / height;
    s_targetPitchSet = true;
    s_targetDirection = static_cast<unsigned char>((s_targetDirection & ~12) | (fy < 160 ? 4 : 8));
}

void Main::UpdateCameraYaw(bool) {
    CInputJoystick& look = *m_rightJoystick;
    MCActor& actor = *m_player;
    float const y0 = actor.m_cameraYaw;
    float const s = actor.GetCameraSpeedFactor();
    float const sens = m_controlSensitivity;
    float const unscaled = static_cast<float>(m_clampedFrameTime);
    bool const dash = actor.IsInDashMode();
    bool const lookIsDash = look.m_touchIdx >= 0 && look.m_touchIdx == m_dashTouch;
    // The view turns at a fifth while the held weapon's auto-aim has reached its target.
    Weapon const* held = (actor.m_weapons != nullptr && actor.m_currentWeapon >= 0 &&
                          actor.m_currentWeapon < actor.m_weaponCount)
                             ? actor.m_weapons[actor.m_currentWeapon]
                             : nullptr;
    float const aimSlow = held != nullptr && held->m_autoAimStep == 2 ? 0.2f : 1.0f;
    int const layout = m_controlsLayout;
    if (layout == 0 || layout == 2 || layout == 3) {
        bool active;
        float turn = 0.0f;
        if (layout == 3) {
            active = look.m_delta.x != 0.0f || s_deltaYawDash != 0.0f;
        } else {
            active = (look.m_delta.x != 0.0f && !lookIsDash) || s_deltaYawDash != 0.0f;
        }
        actor.UpdateCameraAccelFactor(active);
        if (active) {
            if (layout == 3) {
                float const radius =
                    look.m_distances != nullptr && look.m_distances[2] > 0.0f ? look.m_distances[2] : 1.0f;
                turn = -std::cos(look.m_angle * 3.14159265f / 180.0f) * (look.m_distance / radius) * 4.0f * s * sens *
                       aimSlow;
            } else {
                float const width = look.m_width > 0 ? static_cast<float>(look.m_width) : 1.0f;
                turn = -DragTurn(look.m_delta.x, sens, 70.0f, 80.0f, width) * aimSlow * s;
            }
            if (dash) {
                if (lookIsDash) turn = 0.0f;
                float const limit = unscaled * 0.02f * sens;
                turn = Clampf(turn + s_deltaYawDash, -limit, limit);
            }
            actor.m_cameraYaw = Math::AddAngle(actor.m_cameraYaw, turn);
            m_lookFlags |= turn < 0.0f ? 2 : 1;
        }
    } else if (layout == 1 && s_targetYawSet) {
        float step = unscaled * 0.05f * sens;
        if (dash) step = Clampf(step, -unscaled * 0.02f * sens, unscaled * 0.02f * sens);
        float c = Math::NormAngleCenter(actor.m_cameraYaw, s_targetYaw);
        if (std::fabs(c - s_targetYaw) >= step) {
            m_lookFlags = s_targetDirection;
            c = c < s_targetYaw ? Math::AddAngle(c, step) : Math::SubAngle(c, step);
        } else {
            c = s_targetYaw;
            s_targetYawSet = false;
            s_targetDirection = static_cast<unsigned char>(s_targetDirection & ~3);
        }
        actor.m_cameraYaw = Math::NormAngle(c);
    }
    LimitCameraYaw(y0);
    actor.SetYaw(actor.m_cameraYaw);
    actor.m_yawChange = Math::SubAngle(actor.m_cameraYaw, y0);
}

void Main::LimitCameraYaw(float y0) {
    if (m_player == nullptr || m_mc == nullptr || m_player != static_cast<MCActor*>(m_mc)) return;
    if (!m_mc->IsInHighCover()) return;
    float& yaw = m_player->m_cameraYaw;
    float const d = Math::SubAngleDistance(yaw, m_mc->m_coverYaw);
    float const a = Math::SubAngle(yaw, m_mc->m_coverYaw);
    float const b = Math::SubAngle(yaw, y0);
    if (a * b > 0.0f && std::fabs(d) > 50.0f) yaw = y0;
}

void Main::UpdateCameraPitch() {
    CInputJoystick& look = *m_rightJoystick;
    MCActor& actor = *m_player;
    float const p0 = actor.m_cameraPitch;
    float const s = actor.GetCameraSpeedFactor();
    float const sens = m_controlSensitivity;
    float const unscaled = static_cast<float>(m_clampedFrameTime);
    bool const dash = actor.IsInDashMode();
    bool const lookIsDash = look.m_touchIdx >= 0 && look.m_touchIdx == m_dashTouch;
    int const layout = m_controlsLayout;
    if (layout == 0 || layout == 2 || layout == 3) {
        bool const active = look.m_delta.y != 0.0f || s_deltaPitchDash != 0.0f;
        if (layout == 3) actor.UpdateCameraAccelFactor(active);
        if (active) {
            float turn;
            float dashPitch = s_deltaPitchDash;
            if (layout == 3) {
                float const radius =
                    look.m_distances != nullptr && look.m_distances[2] > 0.0f ? look.m_distances[2] : 1.0f;
                turn = std::sin(look.m_angle * 3.14159265f / 180.0f) * (look.m_distance / radius) * -2.4f * s;
            } else {
                turn = DragTurn(look.m_delta.y, sens, 80.0f, 100.0f, 1.0f) * 0.0013888889f * s;
            }
            if (m_invertAxis) {
                turn = -turn;
                dashPitch = -dashPitch;
            }
            if (dash) {
                if (lookIsDash) turn = 0.0f;
                float const limit = layout == 3 ? unscaled * 0.01f : unscaled * 0.01f * sens;
                turn = Clampf(turn + dashPitch, -limit, limit);
            }
            actor.m_cameraPitch = Math::AddAngle(actor.m_cameraPitch, turn);
            actor.CheckPitch();
            m_lookFlags |= turn >= 0.0f ? 8 : 4;
        }
    } else if (layout == 1 && s_targetPitchSet) {
        float step = unscaled * 0.05f;
        if (dash) step = Clampf(step, -unscaled * 0.01f, unscaled * 0.01f);
        float c = Math::NormAngleCenter(actor.m_cameraPitch, s_targetPitch);
        if (std::fabs(c - s_targetPitch) >= step) {
            m_lookFlags = static_cast<unsigned char>(m_lookFlags | (s_targetDirection & 12));
            c = c < s_targetPitch ? Math::AddAngle(c, step) : Math::SubAngle(c, step);
        } else {
            c = s_targetPitch;
            s_targetPitchSet = false;
            s_targetDirection = static_cast<unsigned char>(s_targetDirection & ~12);
        }
        actor.m_cameraPitch = Math::NormAngle(c);
        actor.CheckPitch();
    }
    actor.m_pitchChange = Math::SubAngle(360.0f, Math::SubAngle(actor.m_cameraPitch, p0));
}

void Main::UpdateAutoLeveling() {
    if (!m_autoLevelling || m_player == nullptr) return;
    if (!m_player->CanDoAutoLeveling()) {
        m_autoLevelTime = 0;
        return;
    }
    if (m_lookFlags != 0) {
        m_autoLevelTime = 0;
        return;
    }
    m_autoLevelTime += m_clampedFrameTime;
    if (m_autoLevelTime < 5000) return;
    m_player->m_cameraPitch = LevelPitch(m_player->m_cameraPitch, m_frameTime);
}

float Main::LevelPitch(float pitch, int gameMs) {
    float const step = 0.005f * static_cast<float>(gameMs);
    if (pitch > 0.0f) return pitch - step < 0.0f ? 0.0f : pitch - step;
    if (pitch < 0.0f) return pitch + step > 0.0f ? 0.0f : pitch + step;
    return pitch;
}

void Main::SimulateMCJoystickMove() {
    if (m_leftJoystick == nullptr || m_player == nullptr) return;
    int keys = m_keysHeld & kDirectionBits;
    if (keys == 0) {
        SteerSoldier(*this, MoveStick{false, false, 0.0f, 0.0f, -1});
        return;
    }
    // In cover the soldier moves along one axis: sideways when a sideways key is held, else
    // forward or back.
    if (m_player->IsInCover()) keys &= (keys & kSidewaysBits) != 0 ? kSidewaysBits : kDirectionBits & ~kSidewaysBits;
    float angle = static_cast<float>(GetKeyAngle(keys));
    if (angle < 0.0f) angle += 360.0f;
    int const direction = static_cast<int>(angle / 45.0f + 0.5f) % 8;
    SteerSoldier(*this, MoveStick{true, true, angle, 1.0f, direction});
}

void Main::UpdateMCJeepInput(int layout) {
    // Nothing calls it: the jeep is driven through UpdateMCTankInput.
    if (m_player == nullptr || !m_player->IsJeep()) return;
    UpdateMoveJoystickTank();
    UpdateMCViewInput(layout);
}
