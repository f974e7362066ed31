/*
 * Turns a camera's position and angles into a quaternion and a view matrix, with shake and weapon
 * recoil laid on top. The Init methods start an effect, the Update methods advance it by the
 * game's frame time and store offsets, and SetShakenQuaternion adds those offsets to the angles
 * without changing the angles themselves. LookAtTarget instead writes the shake into the angles it
 * derives. Recoil also moves the controlled actor's own camera angles. The Update methods have to
 * run before the orientation is built for a frame to show that frame's offsets.
 */
#include "game/scene/Camera.h"

#include "engine/C3DMatrix44.h"
#include "engine/C3DQuat.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/MCActor.h"
#include "game/scene/CameraController.h"
#include "game/weapons/Weapon.h"

namespace {
// Recoil columns of the weapon-type table.
enum {
    // Indices into the row that StartRecoil reads; they must follow the table's column layout.
    kColThresholdYaw = 33, kColThresholdPitch = 34, kColMaxYaw = 35, kColMaxPitch = 36,
    kColRiseYaw = 37, kColRisePitch = 38, kColFallYaw = 39, kColFallPitch = 40,
    kColDuration = 41, kColAxis = 42
};

// Without a game object no time passes, so shake and recoil timers stand still.
int GameFrameTime() {
    Main* game = GetGame();
    return game != nullptr ? game->m_frameTime : 0;
}

MCActor* ControlledActor() {
    Main* game = GetGame();
    return game != nullptr ? game->m_player : nullptr;
}

// Main::Rand(a, b), b excluded; without a game object the low bound.
int ShakeRand(int a, int b) {
    Main* game = GetGame();
    return game != nullptr ? game->Rand(a, b) : a;
}
}

void Camera::SetPos(float x, float y, float z) { m_pos.Set(x, y, z); }

void Camera::SetPos(C3DVector* pos) { m_pos.Set(*pos); }

void Camera::SetQuaternion() {
    if (m_pQuat != nullptr) {
        SetQuaternionValues(m_yaw, m_pitch, m_roll, *m_pQuat);
    }
}

// Builds one rotation each for yaw, pitch and roll, all with negated angles, and combines them in
// that order. Rotations do not commute, so swapping the operands would change the view.
void Camera::SetQuaternionValues(float yaw, float pitch, float roll, C3DQuat& out) {
    C3DVector axis(0.0f, 1.0f, 0.0f);
    MCActor* actor = ControlledActor();
    // Roll turns about the forward axis tilted by the pitch. With a roll of 0 the axis has no
    // influence on the result, so the tilt can be skipped.
    if ((actor != nullptr && actor->IsGlider()) || roll != 0.0f) {
        C3DMatrix44 turn;
        turn.SetRotate(-pitch, 0.0f, 0.0f);
        turn.Mul(axis, axis);
    }
    C3DQuat qz(0.0f, 0.0f, 0.0f, 1.0f);
    C3DQuat qx(0.0f, 0.0f, 0.0f, 1.0f);
    C3DQuat qr(0.0f, 0.0f, 0.0f, 1.0f);
    qz.SetFromAxisAndAngle(0.0f, 0.0f, 1.0f, -yaw);
    qx.SetFromAxisAndAngle(1.0f, 0.0f, 0.0f, -pitch);
    qr.SetFromAxisAndAngle(axis.x, axis.y, axis.z, -roll);
    qx = qx ^ qz;
    qr = qr ^ qx;
    out = qr;
}

void Camera::SetShakenQuaternion(bool recoilPitch) {
    Main* game = GetGame();
    if (game == nullptr || game->m_state != 20) {
        m_shakeFov = m_shakeYaw = m_shakePitch = 0.0f;
    }
    if (!m_shakeActive) {
        // A shake that ends leaves its last offsets behind, because UpdateCameraShake just drops
        // the flag. Easing them out here avoids a jump in the view.
        m_shakeFov = Math::InterpolateFloat(m_shakeFov, 0.0f, 10);
        m_shakeYaw = Math::InterpolateFloat(m_shakeYaw, 0.0f, 10);
        m_shakePitch = Math::InterpolateFloat(m_shakePitch, 0.0f, 10);
    }
    if (!m_recoilActive) {
        m_recoilYaw = m_recoilPitch = m_recoilSpare = 0.0f;
    }
    if (m_pQuat == nullptr) return;
    float pitch = m_pitch + m_shakePitch;
    if (recoilPitch) pitch -= m_recoilPitch;
    SetQuaternionValues(m_yaw + m_shakeYaw - m_recoilYaw, pitch, m_roll, *m_pQuat);
}

void Camera::SetCameraFov(int fov) {
    if (m_controller == nullptr) return;
    float total = static_cast<float>(fov) + m_shakeFov;
    Main* game = GetGame();
    LevelInitData* level = game != nullptr ? static_cast<LevelInitData*>(game->m_levelSettings) : nullptr;
    // The far distance is compared as well, so a changed view distance still gets through to
    // SetFov when the angle is the same.
    if (m_controller->m_fov == total &&
        (level == nullptr || m_controller->m_far == static_cast<float>(level->m_viewDistance[0]))) {
        return;
    }
    m_controller->m_fov = total;
    m_controller->SetFov(static_cast<int>(total));
}

void Camera::InitCameraShake(int type, int percent, int durationMs) {
    float amplitude = static_cast<float>(percent) / 100.0f;
    // A weaker shake cannot replace a running stronger one; an equal one restarts it.
    if (m_shakeActive && amplitude < m_shakeAmplitude) return;
    m_shakeType = type;
    m_shakeAmplitude = amplitude;
    m_shakeActive = true;
    m_shakeTime = durationMs;
    // A 0 ms shake has nothing to decay over; it ends at its first update.
    m_shakeDecay = durationMs != 0 ? amplitude * 1000.0f / static_cast<float>(durationMs) : 0.0f;
}

void Camera::UpdateCameraShake() {
    // Type 3 gets neither new offsets nor a countdown here, so this method never ends it.
    if (m_shakeType == 3) return;
    GetCameraShake(m_shakeYaw, m_shakePitch, m_shakeFov);
    if (m_shakeTime >= 0) {
        m_shakeTime -= GameFrameTime();
        if (m_shakeType == 5) {
            // Fades linearly: 50 percent over 2000 ms stores a decay of 0.25 per second, so with
            // 1000 ms left the amplitude is 0.25.
            m_shakeAmplitude = m_shakeDecay * static_cast<float>(m_shakeTime) / 1000.0f;
        }
        // The time must drop below 0, so a shake landing exactly on 0 lives for one more update.
        if (m_shakeTime < 0) m_shakeActive = false;
    }
}

// Picks new offsets per call, stepping through four phases, so the pattern's speed follows the
// call rate and not the clock. Draws of up to 99 are scaled by a hundredth of the amplitude: 80 at
// amplitude 0.5 gives 0.4 degrees. The third argument is left untouched.
void Camera::GetCameraShake(float& yaw, float& pitch, float&) {
    m_shakePhase = (m_shakePhase + 1) % 4;
    float scale = m_shakeAmplitude / 100.0f;
    bool even = (m_shakePhase & 1) == 0;
    // Signs of the yaw and pitch offsets per phase for patterns 2 and 5.
    static const int kYawSign[4] = {1, -1, -1, 1};
    static const int kPitchSign[4] = {1, 1, -1, -1};
    switch (m_shakeType) {
    case 0:
        yaw = static_cast<float>(even ? -ShakeRand(0, 100) : ShakeRand(0, 100)) * scale;
        break;
    case 1:
        pitch = static_cast<float>(even ? -ShakeRand(0, 100) : ShakeRand(0, 100)) * scale;
        break;
    case 2:
    case 5: {
        // Type 5 draws 90 to 99 and so stays close to the fading amplitude; type 2 draws 0 to 99.
        int low = m_shakeType == 5 ? 90 : 0;
        yaw = static_cast<float>(kYawSign[m_shakePhase] * ShakeRand(low, 100)) * scale;
        pitch = static_cast<float>(kPitchSign[m_shakePhase] * ShakeRand(low, 100)) * scale;
        break;
    }
    case 4: {
        // The first draw yields 0 or 1 and picks the sign, so type 4 has no fixed rhythm.
        int yawValue = ShakeRand(0, 2) == 0 ? -ShakeRand(0, 100) : ShakeRand(0, 100);
        yaw = static_cast<float>(yawValue) * scale;
        int pitchValue = ShakeRand(0, 2) == 0 ? -ShakeRand(0, 100) : ShakeRand(0, 100);
        pitch = static_cast<float>(pitchValue) * scale;
        break;
    }
    default:
        break;
    }
}

// Recoil offsets vanish at once, but the shake offsets are kept for SetShakenQuaternion to ease
// out.
void Camera::ResetCameraShake() {
    m_shakeActive = false;
    m_recoilActive = false;
    m_recoilYaw = m_recoilPitch = m_recoilSpare = 0.0f;
    m_prevRecoilYaw = m_prevRecoilPitch = m_prevRecoilSpare = 0.0f;
}

void Camera::InitCameraRecoilShake(int weaponType) {
    MCActor* actor = ControlledActor();
    // Without a controlled actor there is no view to kick; an unknown weapon type has no row.
    if (actor == nullptr || weaponType < 0 || weaponType >= kWeaponTypes) return;
    StartRecoil(WEAPON_TYPE[weaponType], actor->IsInSniperZoom());
}

void Camera::StartRecoil(int32_t const* row, bool sniper) {
    if (row[kColAxis] == -1) return;
    m_recoilSniper = sniper;
    m_recoilMaxYaw = static_cast<float>(row[kColMaxYaw]);
    m_recoilMaxPitch = static_cast<float>(row[kColMaxPitch]);
    m_recoilThresholdYaw = static_cast<float>(row[kColThresholdYaw]) * 0.1f * -0.25f;
    // A column value of 40 gives 4 * -0.25 = -1 normally and 4 * -0.75 = -3 in sniper zoom. The
    // yaw threshold uses the first factor in both cases.
    m_recoilThresholdPitch =
        static_cast<float>(row[kColThresholdPitch]) * 0.1f * -(0.5f * (sniper ? 1.0f : 0.0f) + 0.25f);
    m_recoilRiseYaw = static_cast<float>(row[kColRiseYaw]);
    m_recoilRisePitch = static_cast<float>(row[kColRisePitch]);
    m_recoilFallYaw = static_cast<float>(row[kColFallYaw]);
    m_recoilFallPitch = static_cast<float>(row[kColFallPitch]);
    m_recoilAxis = row[kColAxis];
    m_recoilDuration = row[kColDuration];
    m_recoilActive = true;
    m_recoilRising = true;
    // The timer restarts but the current offsets stay, so a shot fired during a fall kicks on from
    // where the view is.
    m_recoilTime = 0;
    m_prevRecoilYaw = m_recoilYaw;
    m_prevRecoilPitch = m_recoilPitch;
    m_prevRecoilSpare = m_recoilSpare;
}

void Camera::UpdateCameraRecoilShake() {
    m_recoilTime += GameFrameTime();
    // Clamping lets the equality test below hit: with a duration of 100, a step from 96 to 112
    // becomes 100.
    if (m_recoilTime > m_recoilDuration) m_recoilTime = m_recoilDuration;
    m_prevRecoilYaw = m_recoilYaw;
    m_prevRecoilPitch = m_recoilPitch;
    m_prevRecoilSpare = m_recoilSpare;
    float oldYaw = m_recoilYaw;
    float oldPitch = m_recoilPitch;
    int third = 0;  // never written
    GetCameraRecoilShake(m_recoilYaw, m_recoilPitch, third);
    if (MCActor* actor = ControlledActor()) {
        // Moves the actor's view by the opposite of the change: an offset going from 2 to 5 adds
        // -3. Over a kick that starts and ends at 0 these corrections cancel out.
        actor->m_cameraYaw = Math::AddAngle(actor->m_cameraYaw, oldYaw - m_recoilYaw);
        actor->m_cameraPitch = Math::AddAngle(actor->m_cameraPitch, oldPitch - m_recoilPitch);
    }
    // Running out of time ends just the rise. The fall has no time limit and lasts until the
    // offset reaches 0.
    if (m_recoilTime == m_recoilDuration) {
        m_recoilRising = false;
        m_recoilTime = 0;
    }
}

void Camera::GetCameraRecoilShake(float& yaw, float& pitch, int&) {
    if (!m_recoilActive) return;
    float s = static_cast<float>(GameFrameTime()) / 1000.0f;
    // Half the squared frame time, the distance covered from rest under constant acceleration: a
    // 20 ms frame gives 0.0002, so a rate of 5000 moves 1 degree.
    float k = s * s * 0.5f;
    if (m_recoilRising) {
        if (m_recoilAxis == 0) {
            yaw += m_recoilRiseYaw * k;
            if (yaw > m_recoilMaxYaw) {
                yaw = m_recoilMaxYaw;
                m_recoilRising = false;
            }
        } else if (m_recoilAxis == 1) {
            pitch += m_recoilRisePitch * k;
            // Halving the rate makes the steps shrink, for example 1, 0.5, 0.25 at a steady frame
            // time. The total stays below 2, so the maximum may not be reached and the timer then
            // ends the rise.
            m_recoilRisePitch *= 0.5f;
            if (pitch > m_recoilMaxPitch) {
                pitch = m_recoilMaxPitch;
                m_recoilRising = false;
            }
        }
    }
    // A rise that has just hit its maximum goes on into its first fall step in the same call.
    if (m_recoilRising) return;
    // The fall ends on the step that takes the value to 0 or across it. The step is
    // measured from the value before the fall, so a rise that peaks on the first frame
    // (from 0) still falls back instead of ending at once.
    bool ended = false;
    if (m_recoilAxis == 0) {
        float before = yaw;
        // The sign pulls the value toward the threshold from either side. From 0.3 a step of 0.5
        // lands on -0.2; the product with the old value is negative, so the fall ends.
        float sign = yaw > m_recoilThresholdYaw ? 1.0f : -1.0f;
        yaw += sign * m_recoilFallYaw * k * -1.0f;
        ended = yaw * before <= 0.0f;
    } else if (m_recoilAxis == 1) {
        float before = pitch;
        float sign = pitch > m_recoilThresholdPitch ? 1.0f : -1.0f;
        pitch += sign * m_recoilFallPitch * k * -1.0f;
        ended = pitch * before <= 0.0f;
    }
    if (ended) {
        m_recoilTime = 0;
        // Zeroed before UpdateCameraRecoilShake takes the difference, so the actor's view gets the
        // last remainder back too.
        yaw = 0.0f;
        pitch = 0.0f;
        m_recoilActive = false;
    }
}

// Blends another camera's pose with this one by t and writes the view matrix. The angles are
// turned into the quaternion first, or the blend would use a stale orientation.
void Camera::Bind(C3DVector* fromPos, C3DQuat* fromQuat, float t, C3DMatrix44* out) {
    SetQuaternion();
    float own[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (m_pQuat != nullptr) {
        own[0] = m_pQuat->x, own[1] = m_pQuat->y, own[2] = m_pQuat->z, own[3] = m_pQuat->w;
    }
    float from[4] = {fromQuat->x, fromQuat->y, fromQuat->z, fromQuat->w};
    float q[4];
    Math::InterpolateQuat(from, own, q, t);
    float fp[3] = {fromPos->x, fromPos->y, fromPos->z};
    float tp[3] = {m_pos.x, m_pos.y, m_pos.z};
    float p[3];
    Math::InterpolateVect(fp, tp, p, t);
    out->FromQuat(q[0], q[1], q[2], q[3]);
    C3DMatrix44 move;
    // The position is negated because a view matrix moves the world opposite to the camera.
    move.SetTranslate(-p[0], -p[1], -p[2]);
    out->Mul(*out, move);
}

// Either pointer may be null to skip that part. The quaternion is the one last built; it is not
// refreshed from the angles here.
void Camera::GetPositionAndQuaternion(C3DVector* pos, C3DQuat* quat) {
    if (pos != nullptr) pos->Set(m_pos);
    if (quat != nullptr) {
        if (m_pQuat != nullptr) {
            *quat = *m_pQuat;
        } else {
            *quat = C3DQuat(0.0f, 0.0f, 0.0f, 1.0f);
        }
    }
}

void Camera::LookAtTarget(C3DVector* target) {
    // Idle shake offsets are cleared at once here, not eased, because they are added to the angles
    // below.
    if (!m_shakeActive) {
        m_shakeFov = m_shakeYaw = m_shakePitch = 0.0f;
    }
    float dx = m_pos.x - target->x;
    float dy = m_pos.y - target->y;
    float d = Math::Sqrt(dx * dx + dy * dy);
    float h = m_pos.z - target->z;
    // d is the horizontal distance and h the height above the target. With both equal the angle is
    // 45 - 90, so the camera looks 45 degrees down.
    m_pitch = Math::SubAngle(Math::Atan2(d, h), 90.0f);
    m_pitch = Math::AddAngle(m_pitch, m_shakePitch);
    m_yaw = Math::Atan2(target->x - m_pos.x, target->y - m_pos.y);
    m_yaw = Math::AddAngle(m_yaw, 90.0f);
    // Adding the shake to the stored angle does not build up, since yaw and pitch are derived
    // afresh from the target on each call.
    m_yaw = Math::AddAngle(m_yaw, m_shakeYaw);
}

Camera::~Camera() {
    // Deleting null does nothing, so a camera that never went through InitPose can be destroyed as
    // well.
    delete m_pQuat;
    m_pQuat = nullptr;
}

void Camera::InitPose(CameraController* controller) {
    m_game = GetGame();
    m_controller = controller;
    // Allocates without releasing an earlier quaternion, so this is to be called once per camera.
    m_pQuat = new C3DQuat(0.0f, 0.0f, 0.0f, 1.0f);
    m_pQuat->SetFromAxisAndAngle(0.0f, 0.0f, 1.0f, 0.0f);
    m_pos.Set(0.0f, 0.0f, 0.0f);
    m_yaw = m_pitch = m_roll = 0.0f;
    m_fov = -1.0f;
}
