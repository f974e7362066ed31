/*
 * Flies the player's glider by following the camera. UpdateState picks a handler by state type,
 * and the move, attack and hurt handlers share UpdateMove, which turns camera pitch into speed and
 * runs the stall. UpdateMoveTopView then applies the displacement and, on a collision, goes back
 * and tries altered steps. Damage passes through CanTakeDamage and UpdateLife into SetState, which
 * refuses changes once the glider is dying or dead, except for a restart.
 */
#include "game/entities/MCGlider.h"

#include <cmath>

#include "engine/C3DMatrix44.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/CameraController.h"
#include "game/scene/ManualCamera.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "platform/GameState.h"

namespace {

const int kScriptedDamage = -9999;       // scripted damage reaches the glider whatever protects it
const float kStartSpeed = 1200.0f;       // units per second
const float kAccelerationPerPitch = 20.0f;
const float kWarnSpeed = 800.0f;
const float kLowAltitude = -300.0f;
const float kStallSpeed = 50.0f;
const int kWarningSound = 192;
const float kDivePitch = 35.0f;          // camera pitch the stalled glider dives to
const int kDiveTime = 2000;              // ms
const int kRegenDelay = 5000;            // ms without damage
const int kCameraPreset = 41;
const int kShader = 7;
const float kBackOff = 0.3f;

bool CinematicRunning(Main* game) {
    return game != nullptr && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
}

}  // namespace

MCGlider::MCGlider() : MCActor(KIND_GLIDER, 0) { Construct(nullptr); }

MCGlider::MCGlider(KeldaFile* file, int levelIndex) : MCActor(KIND_GLIDER, file, levelIndex) { Construct(file); }

void MCGlider::Construct(KeldaFile* file) {
    m_definition = kActorDefinition;
    LoadFromEntity(file);
    m_inputBlockTime = 0;
    if (m_actorData != nullptr) m_mass = m_actorData->m_mass;
    m_weapons = nullptr;
    m_weaponCount = 0;
    m_currentWeapon = 0;
    m_previousWeapon = -1;
    m_pitch = m_roll = 0.0f;
    m_invulnerable = m_game != nullptr && m_game->m_invulnerable;
}

MCGlider::~MCGlider() {
    // The (empty) inventory and the owned vectors go with ~MCActor.
}

// ---- level record and set-up ----

void MCGlider::LoadFromEntity(KeldaFile* file) {
    LoadVehicleFromEntity(file, kActorDefinition);
}

void MCGlider::Init() {
    Load();
    // UpdateMove copies the camera yaw into m_yaw, so the camera has to start on the glider's
    // heading or the first move would turn the glider away from it.
    m_cameraYaw = m_yaw;
    m_cameraPitch = 0.0f;
    SetState(VEHICLE_GLIDER_FLYING, m_yaw);
    Reset();
    SetFrame(0);
    m_speed = kStartSpeed;
    m_acceleration = 0.0f;
    InitCollisionData(COLLISION_BOX, m_pos, m_size, m_yaw);
    InitParticleEffects();
}

void MCGlider::InitUnsavedVars() {
    if (m_game != nullptr) m_game->ResetSoundEffects();
    m_alpha = 1.0f;
    m_sniperImmunityTime = 0;
}

// ---- checkpoint record ----
// Anything added here MUST be dealt with in LoadState as well, in the same order.

void MCGlider::SaveState(BufferStream* out) {
    // The base part goes first because LoadState reads it first. The two constant integers carry
    // nothing, but LoadState reads and discards them, so dropping either would shift the values
    // after it.
    MCActor::SaveState(out);
    *out << static_cast<int32_t>(-1);
    *out << m_bodyYawTarget;
    *out << m_bodyYaw;
    *out << static_cast<int32_t>(0);
    *out << m_speed;
    *out << m_acceleration;
    *out << m_bankAngle;
}

void MCGlider::LoadState(BufferStream* in) {
    InitUnsavedVars();
    MCActor::LoadState(in);
    int32_t reserved = 0;
    *in >> reserved;
    *in >> m_bodyYawTarget;
    *in >> m_bodyYaw;
    *in >> reserved;
    *in >> m_speed;
    *in >> m_acceleration;
    *in >> m_bankAngle;
    // Values that are not numbers, or a bank outside what the input layer writes, would
    // carry into the position and the roll.
    if (!std::isfinite(m_yaw)) m_yaw = 0.0f;
    if (!std::isfinite(m_cameraPitch)) m_cameraPitch = 0.0f;
    if (!std::isfinite(m_bodyYawTarget)) m_bodyYawTarget = m_yaw;
    if (!std::isfinite(m_bodyYaw)) m_bodyYaw = m_yaw;
    if (!std::isfinite(m_speed)) m_speed = kStartSpeed;
    if (!std::isfinite(m_acceleration)) m_acceleration = 0.0f;
    if (!std::isfinite(m_bankAngle)) m_bankAngle = 0.0f;
    // The finite test above has to come first: comparisons with a NaN are false, so one would pass
    // through this clamp unchanged. A stored bank of 60 becomes 45.
    m_bankAngle = m_bankAngle < -45.0f ? -45.0f : (m_bankAngle > 45.0f ? 45.0f : m_bankAngle);
    m_cameraYaw = m_yaw;
    m_pitch = m_cameraPitch;
    m_state = VEHICLE_GLIDER_FLYING;  // a record taken while dying must not refuse the restart
    SetState(VEHICLE_GLIDER_FLYING, m_yaw);
    ResetSlowMotion();
    // The record holds no stall fields, so a restart begins in controlled flight. m_stallTime
    // needs no reset, since UpdateMove zeroes it when the next stall starts.
    m_stalled = false;
    m_stallWarned = false;
    m_life = GetMaxLife();
}

// ---- frame ----

void MCGlider::Update() {
    if (m_game == nullptr || !m_active || m_game->m_state != GS_PLAY) return;
    m_visible = true;
    if (CinematicRunning(m_game) || m_game->m_player != this) m_visible = IsVisible();
    if (m_game->m_player != this) return;
    if (m_hurtFrames > 0) --m_hurtFrames;
    MCActor::Update();
    UpdateMCActorParticles();
}

void MCGlider::UpdateState() {
    ActorState* s = CurrentState(-1);
    const int type = s != nullptr ? s->m_type : -1;
    if (type == 0 || type == 2) {
        UpdateMove();
    } else if (type == 1 || type == 7) {
        UpdateAttack();
    } else if (type == 4) {
        UpdateHurt();
    }
    m_bodyYaw = Math::InterpolateAngle(m_bodyYaw, m_bodyYawTarget, 5000);
    CheckStateTriggeredEvents();
}

void MCGlider::UpdateAttack() {
    UpdateMove();
    if (m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount &&
        m_weapons[m_currentWeapon] != nullptr) {
        m_weapons[m_currentWeapon]->FireWeapon();
    }
}

void MCGlider::UpdateHurt() { UpdateMove(); }

void MCGlider::UpdateMove() {
    if (m_game == nullptr) return;
    const int dt = m_game->m_frameTime;
    m_yaw = m_cameraYaw;
    // The flight path is twice as steep as the camera pitch. It is taken before the stall code
    // below rewrites m_cameraPitch, so a pitch forced by the dive reaches m_pitch on the next
    // frame.
    m_pitch = m_cameraPitch * 2.0f;
    m_acceleration = m_cameraPitch * kAccelerationPerPitch;
    m_speed += m_acceleration * static_cast<float>(dt) / 1000.0f;
    if (!m_stalled) {
        // Two separate causes raise the warning: climbing below 800 units per second, or being
        // under the low altitude at whatever speed. m_stallWarned keeps the sound to one play
        // until both causes have gone.
        if ((m_speed < kWarnSpeed && m_cameraPitch < 0.0f) || m_pos->z < kLowAltitude) {
            if (!m_stallWarned) {
                m_stallWarned = true;
                m_game->PlaySFX(kWarningSound, 0, false, false, -1, -1);
            }
        } else {
            m_stallWarned = false;
        }
        // The current pitch and roll become the start of the dive. Nothing in this method clears
        // m_stalled, so the stall lasts until LoadState does.
        if (m_speed < kStallSpeed) {
            m_stalled = true;
            m_stallWarned = false;
            m_stallPitch = m_cameraPitch;
            m_stallRoll = m_roll;
            m_stallTime = 0;
        }
    } else {
        // The unsigned clock keeps counting past 2000 without wrapping into the dive again.
        const uint32_t t = static_cast<uint32_t>(m_stallTime) + static_cast<uint32_t>(dt);
        // Past the end the clock is pinned at 2001: 1990 plus a 16 ms frame gives 2006, stored as
        // 2001, and later frames stay there.
        m_stallTime = t > static_cast<uint32_t>(kDiveTime) ? kDiveTime + 1 : static_cast<int>(t);
        if (static_cast<uint32_t>(m_stallTime) > static_cast<uint32_t>(kDiveTime)) {
            m_cameraPitch = kDivePitch;
            m_roll = 0.0f;
        } else {
            const float f = static_cast<float>(m_stallTime) / static_cast<float>(kDiveTime);
            // Blends linearly from the stall angles over two seconds. After a stall at pitch -15,
            // the camera stands at -15 + 50 * 0.25 = -2.5 after 500 ms, and the roll is down to
            // three quarters.
            m_cameraPitch = m_stallPitch + (kDivePitch - m_stallPitch) * f;
            m_roll = m_stallRoll * (1.0f - f);
        }
    }
    UpdateMoveTopView();
}

// Adds to dx, dy and dz, so the caller clears them first. Positive dz means downward, because
// UpdateMoveTopView subtracts it from z. At speed 1200, 16 ms and pitch 30 the step is 19.2, split
// into 9.6 down and about 16.6 along the heading.
void MCGlider::ComputeDisplacement(float& step, float& dx, float& dy, float& dz, int time) {
    step = m_speed * static_cast<float>(time) / 1000.0f;
    dz += step * Math::Sin(m_pitch);
    const float flat = step * Math::Cos(m_pitch);
    dx += flat * Math::Cos(m_yaw);
    dy += flat * Math::Sin(m_yaw);
}

void MCGlider::UpdateMoveTopView() {
    if (m_game == nullptr) return;
    const int time = m_game->m_frameTime;
    const C3DVector start = *m_pos;
    float step = 0.0f, dx = 0.0f, dy = 0.0f, dz = 0.0f;
    ComputeDisplacement(step, dx, dy, dz, time);
    // The start was saved before this jump to the anchor, so a collision undoes both the jump and
    // the displacement.
    if (m_rootMotion && m_anchor != nullptr) *m_pos = *m_anchor;
    dx += m_push.x;
    dy += m_push.y;
    const float decay = 150.0f / 256.0f * static_cast<float>(time) * 0.001f;
    m_push.x *= decay;
    m_push.y *= decay;
    m_pos->x += dx;
    m_pos->y += dy;
    m_pos->z -= dz;
    const int hit = IsCollidingGeometry(17, -1);
    if (hit >= 0) {
        *m_pos = start;
        TryAvoidingObstacles(dx, dy, dz, hit, 17);
    }
    UpdateCamera();
}

// Tries thirteen variants of the blocked step and keeps the first that fits, returning -1. The
// first seven halve one, two or three axes; the other six replace one or two axes with a 0.3 push
// against the motion, so a dx of 10 is tried as 5 and later as -0.3. If none fits, the answer is
// what the last try hit, since each try overwrites result.
int MCGlider::TryAvoidingObstacles(float& dx, float& dy, float& dz, int blocker, int kind) {
    if (dx == 0.0f && dy == 0.0f && dz == 0.0f) return blocker;
    const float hx = dx * 0.5f, hy = dy * 0.5f, hz = dz * 0.5f;
    const float bx = dx > 0.0f ? -kBackOff : kBackOff;
    const float by = dy > 0.0f ? -kBackOff : kBackOff;
    const float bz = dz > 0.0f ? -kBackOff : kBackOff;
    const float tries[13][3] = {{hx, dy, dz}, {dx, hy, dz}, {dx, dy, hz}, {hx, hy, dz}, {hx, dy, hz},
                                {dx, hy, hz}, {hx, hy, hz}, {bx, dy, dz}, {dx, by, dz}, {dx, dy, bz},
                                {bx, by, dz}, {bx, dy, bz}, {dx, by, bz}};
    int result = blocker;
    for (const auto& t : tries) {
        if (IsValidPositionAvoidObstacles(t[0], t[1], t[2], result, kind)) return -1;
    }
    return result;
}

// On success the position stays moved; on a hit it is put back, so each try begins from the same
// point.
bool MCGlider::IsValidPositionAvoidObstacles(float dx, float dy, float dz, int& result, int kind) {
    const C3DVector start = *m_pos;
    m_pos->x += dx;
    m_pos->y += dy;
    m_pos->z -= dz;
    result = IsCollidingGeometry(kind, -1);
    if (result < 0) return true;
    *m_pos = start;
    return false;
}

// ---- life ----

bool MCGlider::CanTakeDamage(int attacker, bool force) {
    // The order sets the priority: scripted damage beats invulnerability, invulnerability beats
    // force, and force beats both the cinematic and the sniper check.
    if (attacker == kScriptedDamage) return true;
    if (m_invulnerable || (m_game != nullptr && m_game->m_invulnerable)) return false;
    if (force) return true;
    if (CinematicRunning(m_game)) return false;
    return CheckCanTakeSniperDamage(attacker);
}

bool MCGlider::UpdateLife(int change, int attacker, int deathState, bool force, int) {
    if (change < 0) {
        if (!CanTakeDamage(attacker, force)) return false;
        m_regenTime = 0;
    }
    int64_t life = static_cast<int64_t>(m_life) + change;
    const int maxLife = GetMaxLife();
    if (life < 0) life = 0;
    if (life > maxLife) life = maxLife;
    m_life = static_cast<int>(life);
    if (m_life < 1) {
        ActorState* s = CurrentState(-1);
        if (s == nullptr || s->m_kind != ActorState::KIND_DEAD) {
            int death = VEHICLE_DESTROYED;
            // The current state's own death state wins, then the caller's, then the plain
            // destroyed state; a negative value means none was given.
            if (s != nullptr && s->m_deathState >= 0) {
                death = s->m_deathState;
            } else if (deathState >= 0) {
                death = deathState;
            }
            SetState(death, m_yaw);
        }
        return true;
    }
    if (change < 0) SetSniperImunityTimer(attacker);
    return true;
}

void MCGlider::UpdateLifeRegeneration() {
    if (m_game == nullptr) return;
    ActorState* s = CurrentState(-1);
    if (s != nullptr && (s->m_kind == ActorState::KIND_DYING || s->m_kind == ActorState::KIND_DEAD)) return;
    const int dt = m_game->m_frameTime;
    if (m_regenTime <= kRegenLimit - dt) m_regenTime += dt;
    const int rate = m_actorData != nullptr ? m_actorData->m_lifeRegen : 0;
    // A negative rate in a definition would turn healing into damage: only a positive one heals.
    if (m_regenTime > kRegenDelay && rate > 0) {
        const int heal = TakeRegeneration(dt, rate, 100);
        // Healing goes through UpdateLife for its clamp to the maximum. A positive change does not
        // reset m_regenTime, so healing can continue until the next damage.
        if (heal > 0) UpdateLife(heal, -1, -1, false);
    } else {
        m_regenCarry = 0;
    }
    if (m_sniperImmunityTime > 0) m_sniperImmunityTime -= dt;
}

// ---- states and camera ----

void MCGlider::SetState(int state, float yaw) {
    if (state == VEHICLE_GLIDER_REFUSED) return;
    // Fetched before Actor::SetState so that the refusal and the first-shot test below judge the
    // state being left.
    ActorState* cur = CurrentState(-1);
    if (cur != nullptr && (cur->m_kind == ActorState::KIND_DYING || cur->m_kind == ActorState::KIND_DEAD) &&
        state != STATE_RESTART) {
        return;
    }
    Actor::SetState(state, yaw);
    ActorState* req = CurrentState(state);
    Weapon* w = m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount
                    ? m_weapons[m_currentWeapon]
                    : nullptr;
    if (w != nullptr && req != nullptr && req->m_type == ActorState::TYPE_ATTACK &&
        (cur == nullptr || cur->m_type != ActorState::TYPE_ATTACK)) {
        w->m_firstShot = true;
    }
    if (m_isControlled && !CinematicRunning(m_game)) SetCamera(state, -1);
    if (state == VEHICLE_DESTROYED) {
        EnterSlowMotion(0.5f);
        if (m_game != nullptr) {
            m_game->m_redOverlay = 0.0f;
            m_game->setState(GS_PLAYER_DEAD);
        }
    } else {
        ResetSlowMotion();
    }
    if (state == STATE_RESTART && m_game != nullptr) {
        m_state = STATE_RESTART;
        // If the checkpoint load or the handover of control fails, the method ends without
        // choosing an animation or enabling input.
        if (!LoadRestartCheckpoint("glider")) return;
        m_bodyYaw = m_bodyYawTarget = m_yaw = m_cameraYaw;
        m_pitch = 0.0f;
        if (!TakeControlAfterRestart()) return;
    }
    m_state = state;
    ChooseAnim();
    SetStateAnim(false, false, false, false);
    m_updatedAnimId = -1;
    if (m_game != nullptr) m_game->EnableInput(true);
}

void MCGlider::SetCamera(int, int) {
    CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
    if (cameras == nullptr || cameras->m_manualCamera == nullptr) return;
    cameras->m_manualCamera->SetManualCamera(kCameraPreset, true, false, -1);
}

// ---- drawing ----

bool MCGlider::RotatePivot() {
    C3DMatrix44 rudder;
    rudder.SetRotateZ(-m_bankAngle);
    PushExtraTransform(6, rudder);
    C3DMatrix44 left;
    left.SetRotateX(m_bankAngle * 1.5f);
    PushExtraTransform(2, left);
    C3DMatrix44 right;
    right.SetRotateX(-m_bankAngle * 1.5f);
    PushExtraTransform(3, right);
    C3DMatrix44 elevator;
    elevator.SetRotateX(m_pitch * 2.0f);
    PushExtraTransform(4, elevator);
    PushExtraTransform(5, elevator);
    return true;
}

void MCGlider::Render(bool, bool, C3DVector*) {
    if (!m_visible || !m_isControlled || m_game == nullptr) return;
    // The value returned here is handed back to ForceShader after drawing, so the forced shader
    // does not stay on for what is drawn next.
    const int shader = m_game->ForceShader(kShader);
    SetAnimationYaw(0.0f);
    RotatePivot();
    Actor::Render(false, false, nullptr);
    ResetExtraTransforms();
    m_game->ForceShader(shader);
}
