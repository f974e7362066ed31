/*
 * Drives, arms, damages and draws a tank the player can take over. Three angles run through
 * everything: m_yaw is the tank's heading, m_hullAngle turns the hull relative to it, and
 * m_turretYaw is absolute and copied from the camera. UpdateState picks moving, attacking or
 * hurting by the type of the current state, and each of these first turns input into speed and
 * angles, then moves the position and resolves collisions. Changes of state go through SetState,
 * which also refills the cannon when a reload ends. Turret yaw must be updated before recoil,
 * sounds and drawing, since they work from its difference to the other angles.
 */
#include "game/entities/MCTank.h"

#include <cmath>

#include "engine/C3DMatrix44.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/entities/Vehicle.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ManualCamera.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "platform/GameState.h"

namespace {

// Compared for exact equality with the result of GetTerrainHeight, so it must stay the same value
// that function returns when it finds no ground.
const float kNoGround = -999999.0f;
const int kDirectionKeys = 0xF3DE;
const float kAcceleration = 0.0005f;    // units per ms², stick held
const float kDeceleration = 0.001f;     // units per ms², stick released
const float kStopSpeed = 0.1f;
const float kDriveWindow = 45.0f;       // hull within this of the stick before the tank drives
const float kMaxStep = 100.0f;          // highest ground step of a sideways move
const float kAvoidNudge = 5.0f;         // yaw turn of a sideways move, degrees
// Degrees to either side of the hull's heading, so the full cone is 50 degrees wide.
const float kMachineGunArc = 25.0f;
const float kClimbReach2 = 2500.0f;     // squared distance of the soldier to the climb point
const int kTurretSound = 187;
const float kTurretSoundTurn = 2.0f;    // degrees a frame
const int kCameraPreset = 42;
const int kShader = 16;
const int kWreckEffect = 11;
const float kWreckEffectScale = 4.0f;
const int kSoldierClimbPivot = 11;
const int kScriptedDamage = -9999;     // scripted damage reaches the tank whatever protects it

bool CinematicRunning(Main* game) {
    return game != nullptr && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
}

// A table holds two runs of m_actorTextureCapacity entries: Render reads the first for the intact
// tank and the second for the wreck. With a capacity of 100, definition 7 uses entries 7 and 107.
// Returns -1 when there is nothing to look up.
int TextureAt(Main* game, int* table, int index) {
    if (game == nullptr || table == nullptr || index < 0 || index >= 2 * game->m_actorTextureCapacity) return -1;
    return table[index];
}

}  // namespace

MCTank::MCTank(KeldaFile* file, int levelIndex) : MCActor(KIND_TANK, file, levelIndex) {
    m_definition = kActorDefinition;
    LoadFromEntity(file);
    m_inputBlockTime = 0;
    m_weaponImmunity = kWeaponImmunity;
    if (m_actorData != nullptr) m_mass = m_actorData->m_mass;
    // The slot order is fixed: the rest of the class asks for Gun(0) as the cannon and Gun(1) as
    // the machine gun.
    m_weapons = new Weapon*[2];
    m_weaponCount = 2;
    m_weapons[0] = new Weapon(this, kCannonWeaponType, Weapon::OWNER_PLAYER, 0);
    m_weapons[1] = new Weapon(this, kMachineGunWeaponType, Weapon::OWNER_PLAYER, 1);
    m_currentWeapon = 0;
    m_previousWeapon = -1;
    m_pitch = m_roll = 0.0f;
    m_engineSoundId = m_game != nullptr ? m_game->Rand(181, 183) : 181;
    m_driveSoundId = m_game != nullptr ? m_game->Rand(183, 185) : 183;
    m_invulnerable = m_game != nullptr && m_game->m_invulnerable;
}

MCTank::~MCTank() {
    // The weapons and the owned vectors go with ~MCActor.
}

// Null for a slot out of range or while no weapon array exists; callers test the result before
// using it.
Weapon* MCTank::Gun(int slot) {
    if (m_weapons == nullptr || slot < 0 || slot >= m_weaponCount) return nullptr;
    return m_weapons[slot];
}

// ---- level record and set-up ----

void MCTank::LoadFromEntity(KeldaFile* file) {
    LoadVehicleFromEntity(file, kActorDefinition);
}

void MCTank::Init() {
    Load();
    m_cameraYaw = m_yaw;
    m_cameraPitch = 0.0f;
    SetState(m_initialState, m_yaw);
    Reset();
    SetFrame(0);
    InitCollisionData(COLLISION_BOX, m_pos, m_size, m_yaw);
    m_hullAngle = 0.0f;
    // Both turret yaws start equal, so the first UpdateSounds doesn't take the jump to the level
    // yaw for a turning turret.
    m_turretYaw = m_prevTurretYaw = m_yaw;
    m_gunPitch = 0.0f;
    m_maxSpeed = 0.6f;
    m_speed = m_acceleration = 0.0f;
    m_alpha = 1.0f;
}

void MCTank::InitUnsavedVars() {
    m_jeepProximity = -1;
    m_tankProximity = -1;
    if (m_game != nullptr) m_game->ResetSoundEffects();
    m_sniperImmunityTime = 0;
    m_steerFactor = 1.0f;
}

// ---- checkpoint record ----
// Anything added here MUST be dealt with in LoadState as well, in the same order.

void MCTank::SaveState(BufferStream* out) {
    MCActor::SaveState(out);
    *out << m_hullAngle;
    *out << m_turretYaw;
}

void MCTank::LoadState(BufferStream* in) {
    MCActor::LoadState(in);
    *in >> m_hullAngle;
    *in >> m_turretYaw;
    // Angles that are not numbers would spread into the position through the hull.
    if (!std::isfinite(m_yaw)) m_yaw = 0.0f;
    if (!std::isfinite(m_hullAngle)) m_hullAngle = 0.0f;
    // Falls back to m_yaw, which has been checked by now; the order of these checks matters.
    if (!std::isfinite(m_turretYaw)) m_turretYaw = m_yaw;
    // The camera gets the saved turret yaw as well, because UpdateMoveTopView copies the camera
    // yaw into the turret each time it runs. Without this the turret would swing to wherever the
    // camera pointed before loading.
    m_cameraYaw = m_prevTurretYaw = m_turretYaw;
    m_state = STATE_IDLE;
    InitUnsavedVars();
    SetState(STATE_IDLE, m_yaw);
}

// ---- frame ----

void MCTank::Update() {
    if (m_game == nullptr || !m_active) return;
    if (m_game->m_state != GS_PLAY && m_game->m_state != GS_PLAYER_DEAD) return;
    if (m_state == STATE_DEAD) return;
    m_visible = true;
    // A tank under control is drawn without a visibility test, except during a cinematic.
    if (CinematicRunning(m_game) || m_game->m_player != this) m_visible = IsVisible();
    // m_prevTurretYaw is written last because UpdateSounds needs the yaw of the previous frame to
    // measure the turn.
    if (m_isControlled) {
        Vehicle::UpdateAngles(this, 5, 8, true, m_hullAngle);
        CheckForMelee();
        MCActor::Update();
        UpdateTankMinigun();
        UpdateSounds();
        m_prevTurretYaw = m_turretYaw;
        return;
    }
    MC* soldier = m_game->m_mc;
    MCActor* controlled = m_game->m_player;
    if (soldier != nullptr && controlled != nullptr) {
        // The climb point comes back as an offset from the tank, hence the addition of m_pos.
        // Height is ignored. The reach is 50 units: a soldier 30 and 30 away gives 1800 and
        // proximity 4, while 40 and 30 gives exactly 2500 and proximity 3. The result is stored on
        // the controlled actor, not on the tank.
        C3DVector climb;
        GetStartClimbPos(climb);
        const float dx = climb.x + m_pos->x - soldier->m_pos->x;
        const float dy = climb.y + m_pos->y - soldier->m_pos->y;
        controlled->m_tankProximity = dx * dx + dy * dy >= kClimbReach2 ? 3 : 4;
    }
    Vehicle::UpdateAngles(this, 2, 0, false, m_hullAngle);
}

void MCTank::UpdateState() {
    if (m_state == VEHICLE_DESTROYED || m_state == STATE_DEAD) return;
    Weapon* cannon = Gun(0);
    ActorState* s = CurrentState(-1);
    // An empty clip starts a reload by itself, provided spare bullets remain and the current state
    // names a reload state.
    if (cannon != nullptr && !cannon->HasBulletsInClip() && cannon->HasBullets() && s != nullptr &&
        s->m_reloadState >= 0) {
        EnterReload(true);
    }
    // Fetched again because EnterReload may just have changed the state.
    s = CurrentState(-1);
    const int type = s != nullptr ? s->m_type : -1;
    if (type == 0 || type == 2) {
        UpdateMove();
    } else if (type == 1 || type == 7) {
        UpdateAttack();
    } else if (type == 4) {
        UpdateHurt();
    }
    // The body yaw (GetYaw: the cone the cannon's sight searches, the climbing sides) follows
    // the tank's yaw as it turns; left at the level yaw, a turned tank could lock on nothing
    // ahead of it.
    m_bodyYawTarget = m_yaw;
    m_bodyYaw = Math::InterpolateAngle(m_bodyYaw, m_bodyYawTarget, 5000);
    CheckStateTriggeredEvents();
}

void MCTank::EnterReload(bool playSound) {
    ActorState* s = CurrentState(-1);
    if (s == nullptr || s->m_reloadState < 0) return;
    const int reload = s->m_reloadState;
    ActorState* r = CurrentState(reload);
    // The reload state is told to lead back to the state that was interrupted. This has to happen
    // before SetState overwrites m_state, and SetState later refills the cannon only when the tank
    // goes from the reload state to exactly this next state.
    if (r != nullptr) r->m_nextState = m_state;
    if (playSound && m_game != nullptr) {
        const int sound = WeaponTypeValue(Gun(0) != nullptr ? Gun(0)->m_type : -1, WCOL_RELOAD_SOUND);
        if (sound != -1 && m_game->IsEntitySFXPlaying(sound, m_levelIndex) < 0) {
            m_game->PlayEntitySfx(sound, m_levelIndex, false, true, 100);
        }
    }
    SetState(reload, m_yaw);
}

// Moves first, so that m_turretYaw is current when the recoil direction is worked out. That
// direction is relative to the hull: turret 90, yaw 30 and hull angle 20 give 40.
void MCTank::UpdateAttack() {
    UpdateMove();
    Vehicle::SetFireRecoilAngles(this, m_turretYaw - m_yaw - m_hullAngle);
    Weapon* cannon = Gun(0);
    if (cannon != nullptr) cannon->FireWeapon();
}

void MCTank::UpdateHurt() { UpdateMove(); }

void MCTank::UpdateMove() {
    UpdateMoveInput();
    UpdateMoveTopView();
}

// The hull's box at yaw + hull angle: the first collision geometry it overlaps, -1 none.
int MCTank::HullCollision() {
    const float yaw = m_yaw;
    // The collision test is given the hull's heading by turning m_yaw for the duration of the
    // call. It must be put back, as steering and drawing add m_hullAngle to m_yaw themselves.
    m_yaw = yaw + m_hullAngle;
    const int hit = IsCollidingGeometry(17, -1);
    m_yaw = yaw;
    return hit;
}

// All or nothing: a turn that would push the hull into geometry is undone completely. Low covers
// block it too, although UpdateMoveTopView drives over them.
void MCTank::Pivot(float degrees) {
    const float before = m_yaw;
    m_yaw = Math::AddAngle(m_yaw, degrees);
    if (HullCollision() >= 0) m_yaw = before;
}

// Turns the held direction keys into a hull angle and a speed; the position isn't touched here.
// Without keys the last direction stays in m_stickYawOffset, so the tank rolls out the way it was
// going and the hull finishes its turn.
void MCTank::UpdateMoveInput() {
    if (m_game == nullptr) return;
    const float dt = static_cast<float>(m_game->m_frameTime);
    float direction = m_stickYawOffset;
    m_acceleration = 0.0f;
    bool input = false;
    const int keys = m_input.keysHeld & kDirectionKeys;
    if (keys != 0) {
        input = true;
        m_acceleration = kAcceleration;
        // A key angle of 90 becomes 0, which is straight along the tank's yaw.
        direction = Math::SubAngle(static_cast<float>(Main::GetKeyAngle(keys)), 90.0f);
    }
    m_stickYawOffset = direction;
    // Beyond 90 degrees the rear leads: the tank backs along the stick.
    const float hullTarget = direction < -90.0f || direction > 90.0f ? direction + 180.0f : direction;
    // Reversing is done by direction rather than by negative speed. With the stick at -135 the
    // hull aims for 45, while ComputeDisplacement still moves the tank along -135, so it travels
    // rear first.
    const float before = m_hullAngle;
    Math::InterpolateAngleWithSpeed(m_hullAngle, hullTarget, dt * 0.1f * m_game->m_controlSensitivity * m_steerFactor);
    // Keeps the hull from being turned into a wall; the test is skipped when the angle didn't
    // change.
    if (m_hullAngle != before && HullCollision() >= 0) m_hullAngle = before;
    const float off = m_hullAngle - hullTarget;
    // The hull turns on the spot until it roughly faces the stick. For a stick at 80 and a hull at
    // 0 the difference is -80, so the tank brakes; it starts to drive once the hull reaches 35.
    // Input is cleared rather than returning, so that braking below still applies.
    if (off < -kDriveWindow || off > kDriveWindow) input = false;
    if (!input) {
        m_speed -= kDeceleration * dt;
        // Braking subtracts without a lower limit, so low speeds snap to zero here. From 0.6 the
        // tank slows for about 500 ms and then stops from 0.1. A reload or a shot in progress
        // keeps its state instead of going idle.
        if (m_speed != 0.0f && m_speed < kStopSpeed) {
            m_speed = 0.0f;
            if (!IsReloading(-1) && !IsFireing()) SetState(STATE_IDLE, m_yaw);
        }
        return;
    }
    // Reached only while driving, so the player can look around from a standing tank without
    // turning it. On the move the heading swings toward the turret, which follows the camera.
    Math::InterpolateAngleWithSpeed(m_yaw, m_turretYaw, dt * 0.1f * m_game->m_controlSensitivity);
    // From rest, 0.0005 per ms takes 1200 ms to reach the top speed of 0.6.
    m_speed += m_acceleration * dt;
    if (m_speed > m_maxSpeed) m_speed = m_maxSpeed;
    if (m_speed < -m_maxSpeed) m_speed = -m_maxSpeed;
}

// Adds this frame's movement to dx and dy. The length comes from the animation plus speed times
// time: at 0.6 a 16 ms frame adds 9.6 units.
void MCTank::ComputeDisplacement(float& step, float& dx, float& dy, int time) {
    GLObjAnimation3D* first = ModelPartAt(m_modelVariant, 0);
    if (m_rootMotion) {
        if (first != nullptr) {
            first->Update(m_animSpeed, true);
            m_updatedAnimId = first->m_curAnimId;
            C3DVector d;
            first->GetAnimDisplacement(1, d);
            if (std::fabs(d.y) < 0.001f) {
                step = std::fabs(d.x);
            } else {
                step = d.x * d.x + d.y * d.y;
                if (step > 0.001f) step = std::sqrt(step);
            }
        }
    } else {
        // Without root motion the animation's travel is spread over its length, so a frame gets
        // the share time / total time. An animation with no length contributes nothing.
        const float playback = first != nullptr && first->m_totalTime > 0 ? first->m_invTotalTime : 0.0f;
        step = m_displacement * m_displacementFactor * m_animSpeed * static_cast<float>(time) * playback;
    }
    step += m_speed * static_cast<float>(time);
    // With no movement, m_moveSin and m_moveCos keep the last heading.
    if (step == 0.0f) return;
    const float dir = m_yaw + m_moveDirOffset + m_stickYawOffset;
    m_moveSin = Math::Sin(dir);
    m_moveCos = Math::Cos(dir);
    dx += m_moveCos * step;
    dy += m_moveSin * step;
}

// Tries the whole step at once and takes it back if there is no ground or the hull hits something;
// only then are sideways moves tried, starting from the old position.
void MCTank::UpdateMoveTopView() {
    if (m_game == nullptr) return;
    const int time = m_game->m_frameTime;
    const C3DVector start = *m_pos;
    float step = 0.0f, dx = 0.0f, dy = 0.0f;
    ComputeDisplacement(step, dx, dy, time);
    if (m_rootMotion && m_anchor != nullptr) *m_pos = *m_anchor;
    dx += m_push.x;
    dy += m_push.y;
    // For a 16 ms frame the factor is about 0.0094, so a push is almost spent after one frame.
    const float decay = 150.0f / 256.0f * static_cast<float>(time) * 0.001f;
    m_push.x *= decay;
    m_push.y *= decay;
    m_pos->x += dx;
    m_pos->y += dy;
    const float ground = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
    if (ground == kNoGround) {
        *m_pos = start;
    } else {
        const int hit = HullCollision();
        CollisionGeometry* g = hit >= 0 ? dynamic_cast<CollisionGeometry*>(m_game->EntityAt(hit)) : nullptr;
        // Low covers are driven over; anything else stops the tank or makes it slide.
        if (hit >= 0 && (g == nullptr || !g->IsLowCover())) {
            *m_pos = start;
            TryAvoidingObstacles(dx, dy, hit, 17);
        }
    }
    UpdateCamera();
    // Taken after the collision handling, since TryAvoidingObstacles may have turned the camera
    // along a wall.
    m_turretYaw = m_cameraYaw;
    m_gunPitch = m_cameraPitch / 3.0f;
}

// Looks for a way past a blocking geometry after the straight step was undone. Returns -1 when a
// move succeeded, and m_pos has then already been changed; otherwise it returns the last obstacle
// found, or -2 when the last try failed on the ground.
int MCTank::TryAvoidingObstacles(float& dx, float& dy, int blocker, int kind) {
    if (dx == 0.0f && dy == 0.0f) return blocker;
    CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(m_game->EntityAt(blocker));
    if (g == nullptr) return blocker;
    C3DVector crossing;
    int edge = -1;
    if (!g->GetSegmentIntersectionPoint2(m_pos, g->m_pos, crossing, edge)) return blocker;
    if (g->m_corners != nullptr && edge >= 0 && edge < 4) {
        C3DVector* a = g->m_corners[edge];
        C3DVector* b = g->m_corners[(edge + 1) % 4];
        // The camera is eased toward the direction of the edge that was hit. The turret copies it
        // and the heading follows while driving, so the tank gradually lines up with the wall.
        float along = Math::Atan2(b->x - a->x, b->y - a->y);
        if (Math::AddAngle(along, 90.0f) < m_yaw) along = Math::AddAngle(along, 180.0f);
        m_cameraYaw = Math::InterpolateAngle(m_cameraYaw, along, 5);
    }
    const float m = std::fabs(dx) > std::fabs(dy) ? std::fabs(dx) : std::fabs(dy);
    // A vector at right angles to the heading, using the sine and cosine left by
    // ComputeDisplacement. Heading along x with dx 10 and dy 0, the first two tries are (10, 10)
    // and (10, -10); the last two keep just one axis of the step, which slides along walls
    // parallel to the other.
    const float sideX = -m_moveSin * m, sideY = m_moveCos * m;
    const float tries[4][3] = {{dx + sideX, dy + sideY, kAvoidNudge},
                               {dx - sideX, dy - sideY, -kAvoidNudge},
                               {dx, 0.0f, kAvoidNudge},
                               {0.0f, dy, -kAvoidNudge}};
    int result = blocker;
    for (const auto& t : tries) {
        if (IsValidPositionAvoidObstacles(t[0], t[1], result, kind)) {
            // Cleared because the position already contains the move; adding it again would move
            // the tank twice.
            dx = dy = 0.0f;
            m_yaw = Math::AddAngle(m_yaw, t[2]);
            return -1;
        }
    }
    return result;
}

// Expects m_pos at the last good position. On success the tank stays at the new place, set on the
// ground; on failure it is put back. The result separates a geometry index from -2, which means no
// ground or a height difference above 100 units, up or down.
bool MCTank::IsValidPositionAvoidObstacles(float dx, float dy, int& result, int kind) {
    const C3DVector start = *m_pos;
    m_pos->x += dx;
    m_pos->y += dy;
    const float ground = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
    if (ground != kNoGround && std::fabs(ground - start.z) <= kMaxStep) {
        m_pos->z = ground;
        const float yaw = m_yaw;
        m_yaw = yaw + m_hullAngle;
        result = IsCollidingGeometry(kind, -1);
        m_yaw = yaw;
        if (result < 0) return true;
    } else {
        result = -2;
    }
    *m_pos = start;
    return false;
}

// ---- hull machine gun and sounds ----

void MCTank::UpdateTankMinigun() {
    // Fires the machine gun at targets ahead of the hull, wherever the turret points. The first
    // match in pool order is taken, not the nearest, and a lock is enough to call FireWeapon.
    Weapon* gun = Gun(1);
    if (gun == nullptr || m_game == nullptr) return;
    // The machine gun is the current weapon only inside this function. It must be switched back at
    // the end, as RenderCrossHair draws for whichever weapon is current.
    m_currentWeapon = 1;
    gun->m_triggerHeld = m_input.firing;
    gun->Update();
    gun->m_targetState = Weapon::TARGETING_NONE;
    gun->m_targetIdx = -1;
    const int range = WeaponTypeValue(gun != nullptr ? gun->m_type : -1, WCOL_RANGE);
    // Squared in 64 bits: a range of 50000 gives 2500000000, which doesn't fit in a 32-bit int.
    const float range2 = static_cast<float>(static_cast<int64_t>(range) * range);
    const float hull = m_yaw + m_hullAngle;
    for (int i = 0; m_game->m_npcPool != nullptr && i < m_game->m_npcPoolSize; ++i) {
        NPC* npc = m_game->m_npcPool[i];
        if (npc == nullptr || !npc->IsActive() || (npc->m_flags & 1u) != 0 || npc->m_definition != 1) continue;
        if (GetDistanceTo2(npc) >= range2) continue;
        // The x difference goes first here, as in TryAvoidingObstacles; std::atan2 takes y first.
        const float bearing = Math::Atan2(npc->m_pos->x - m_pos->x, npc->m_pos->y - m_pos->y);
        if (std::fabs(Math::SubAngle(bearing, hull)) >= kMachineGunArc) continue;
        gun->m_targetState = Weapon::TARGETING_LOCKED;
        gun->m_targetIdx = npc->m_levelIndex;
        break;
    }
    if (gun->m_targetState == Weapon::TARGETING_LOCKED) gun->FireWeapon();
    m_currentWeapon = 0;
}

void MCTank::UpdateSounds() {
    if (m_game == nullptr) return;
    if (m_speed != 0.0f) {
        if (m_game->IsEntitySFXPlaying(m_driveSoundId, m_levelIndex) < 0) {
            m_game->PlayEntitySfx(m_driveSoundId, m_levelIndex, true, false, -1);
        } else {
            // The engine pitch rises with speed: 12000 at half of m_maxSpeed and 16000 at full
            // speed. It is set only once the loop is already playing.
            const int pitch = static_cast<int>(8000.0f + 8000.0f * std::fabs(m_speed) / m_maxSpeed);
            m_game->SetSamplePitch(m_driveSoundId, m_levelIndex, pitch);
        }
    } else {
        m_game->StopEntitySfx(m_driveSoundId, m_levelIndex);
    }
    const float turn = m_prevTurretYaw - m_turretYaw;
    if (turn >= kTurretSoundTurn || turn <= -kTurretSoundTurn) {
        if (m_game->IsEntitySFXPlaying(kTurretSound, m_levelIndex) < 0) {
            m_game->PlayEntitySfx(kTurretSound, m_levelIndex, true, false, -1);
        }
    } else {
        m_game->StopEntitySfx(kTurretSound, m_levelIndex);
    }
}

// ---- life ----

bool MCTank::CanTakeDamage(int attacker, bool force) {
    if (attacker == kScriptedDamage) return true;
    if (m_invulnerable || (m_game != nullptr && m_game->m_invulnerable)) return false;
    if (force) return true;
    if (CinematicRunning(m_game)) return false;
    return CheckCanTakeSniperDamage(attacker);
}

// Returns false only when damage was refused; healing skips that check.
bool MCTank::UpdateLife(int change, int attacker, int deathState, bool force, int) {
    if (change < 0) {
        if (!CanTakeDamage(attacker, force)) return false;
        m_regenTime = 0;
    }
    const int maxLife = GetMaxLife();
    // Added in 64 bits so that a huge change can't wrap around before it is clamped to 0..maxLife.
    int64_t life = static_cast<int64_t>(m_life) + change;
    if (life < 0) life = 0;
    if (life > maxLife) life = maxLife;
    m_life = static_cast<int>(life);
    ActorState* s = CurrentState(-1);
    if (m_life < 1) {
        // A tank already in a dead state isn't sent there again. The death state named by the
        // current state wins over the argument, and VEHICLE_DESTROYED is the last resort.
        if (s == nullptr || s->m_kind != ActorState::KIND_DEAD) {
            int death = VEHICLE_DESTROYED;
            if (s != nullptr && s->m_deathState >= 0) {
                death = s->m_deathState;
            } else if (deathState >= 0) {
                death = deathState;
            }
            SetState(death, m_yaw);
        }
        return true;
    }
    if (change < 0) {
        SetSniperImunityTimer(attacker);
        // A hurt state would cut the reload short, and the cannon is refilled only when the reload
        // state passes to its own next state.
        if (!IsReloading(-1)) Hurt(-1);
    }
    return true;
}

void MCTank::Hurt(int hurtState) {
    if (m_hurtFrames > 0) return;
    ActorState* s = CurrentState(-1);
    // A tank already in a hit state is left alone; otherwise the hit state could be recorded as
    // its own successor and never lead back.
    if (s == nullptr || s->m_kind == ActorState::KIND_HIT || s->m_hurtState < 0) return;
    const int target = hurtState >= 0 ? hurtState : s->m_hurtState;
    ActorState* t = CurrentState(target);
    if (t == nullptr) return;
    t->m_nextState = m_state;
    SetState(target, m_yaw);
}

bool MCTank::CanEnterMelee() { return m_life > 0; }

// ---- states and camera ----

void MCTank::SetState(int state, float yaw) {
    (void)yaw;
    if (state == STATE_RESTART && m_game != nullptr) {
        if (!LoadRestartCheckpoint("tank")) return;
        m_yaw = m_cameraYaw;
        if (!TakeControlAfterRestart()) return;
    }
    ActorState* cur = CurrentState(-1);
    // A dead state is final for ordinary requests.
    if (cur != nullptr && cur->m_kind == ActorState::KIND_DEAD) return;
    ActorState* req = CurrentState(state);
    Weapon* cannon = Gun(0);
    // Only entering an attack from a different type of state marks a first shot; passing from one
    // attack state to another doesn't.
    if (req != nullptr && req->m_type == ActorState::TYPE_ATTACK && (cur == nullptr || cur->m_type != ActorState::TYPE_ATTACK) &&
        cannon != nullptr) {
        cannon->m_firstShot = true;
    }
    Actor::SetState(state, m_yaw);
    // cur was read before Actor::SetState and so still describes the state being left. This is
    // where a reload takes effect: leaving early for another state doesn't refill the cannon.
    if (cur != nullptr && cur->m_kind == ActorState::KIND_RELOAD && cur->m_nextState == state && cannon != nullptr) {
        cannon->ReloadWeapon();
    }
    if (m_isControlled && !CinematicRunning(m_game)) SetCamera(state, -1);
    if (state == VEHICLE_DESTROYED) {
        EnterSlowMotion(0.5f);
        if (m_game != nullptr) {
            m_game->m_redOverlay = 0.0f;
            StopMCActorParticles();
            if (m_game->m_effectsMgr != nullptr) {
                C3DVector at = *m_pos;
                // Places the effect at half the tank's height.
                at.z += m_size->z * 0.5f;
                m_game->m_effectsMgr->StartParticleSystem(kWreckEffect, at, 0.0f, true, m_visBoxId, -1, -1,
                                                          kWreckEffectScale);
            }
        }
    } else {
        ResetSlowMotion();
    }
    m_state = state;
    ChooseAnim();
    SetStateAnim(false, state == STATE_DEAD, state == STATE_DEAD, false);
    m_updatedAnimId = -1;
    if (m_game != nullptr) m_game->EnableInput(true);
}

// One preset serves all states, so both arguments are ignored.
void MCTank::SetCamera(int, int) {
    CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
    if (cameras == nullptr || cameras->m_manualCamera == nullptr) return;
    cameras->m_manualCamera->SetManualCamera(kCameraPreset, false, false, -1);
}

// The tank's yaw is driven by its own steering; a request only ends the camera following.
void MCTank::SetYaw(float) { m_cameraFollowTime = 0; }

// ---- queries ----

bool MCTank::IsFireing() { return m_state == 2 || m_state == 7 || m_state == 10; }

bool MCTank::IsTurretOnRight() {
    // The turret counts as sideways within 15 degrees of a right angle to the hull, limits
    // excluded. Pointing ahead or behind, it is on neither side.
    const float d = Math::SubAngleDistance(m_yaw + m_hullAngle, m_turretYaw);
    return d > 75.0f && d < 105.0f;
}

bool MCTank::IsTurretOnLeft() {
    const float d = Math::SubAngleDistance(m_yaw + m_hullAngle, m_turretYaw);
    return d > -105.0f && d < -75.0f;
}

void MCTank::GetStartClimbPos(C3DVector& out) { GetPivotPosition(out, kSoldierClimbPivot); }

void MCTank::GetPivotPosition(C3DVector& out, int pivot) {
    // The hull's turn must be applied first, or the pivot would be found as if the hull faced
    // along m_yaw.
    SetAnimationYaw(m_hullAngle);
    Actor::GetPivotPosition(out, pivot);
}

// ---- drawing ----

bool MCTank::RotatePivot() {
    C3DMatrix44 turret;
    // The turret is drawn as part of the hull, so both the yaw and the hull angle are taken out of
    // its absolute yaw: 100 - 30 - 20 leaves 50.
    turret.SetRotateZ(Math::SubAngle(Math::SubAngle(m_turretYaw, m_yaw), m_hullAngle));
    PushExtraTransform(2, turret);
    C3DMatrix44 gun;
    gun.SetRotateX(m_gunPitch);
    PushExtraTransform(3, gun);
    SetAnimationYaw(m_hullAngle);
    return true;
}

void MCTank::RenderCrossHair(bool mainPass) {
    Weapon* w = Gun(m_currentWeapon);
    if (w != nullptr) w->RenderCrossHair(mainPass);
}

// Shader, material flag and texture are changed just for this draw and restored afterwards, so
// later drawing finds them as they were. The extra transforms pushed by RotatePivot are cleared as
// well, before they can reach the next draw.
void MCTank::Render(bool, bool, C3DVector*) {
    if (!m_visible || m_state == STATE_UNSPAWNED || m_game == nullptr) return;
    const int shader = m_game->ForceShader(kShader);
    const bool allMaterials = C3DRenderMesh::s_renderAllMaterials;
    C3DRenderMesh::s_renderAllMaterials = true;
    SetAnimationYaw(m_hullAngle);
    RotatePivot();
    GLObjAnimation3D* first = ModelPartAt(m_modelVariant, 0);
    C3DRenderObject* ro = first != nullptr ? first->m_pRenderObject : nullptr;
    ActorState* s = CurrentState(-1);
    const bool wreck = s != nullptr && s->m_kind == ActorState::KIND_DEAD;
    const int own = TextureAt(m_game, m_game->m_defaultActorTextures, m_definition);
    const int level = TextureAt(m_game, m_game->m_levelActorTextures,
                                m_definition + (wreck ? m_game->m_actorTextureCapacity : 0));
    // Swaps the definition's own texture for the level's, or for its wreck version once dead. The
    // flag remembers whether the swap happened, so it is reversed only then.
    const bool swapped = ro != nullptr && own >= 0 && level >= 0 && own != level && ro->ReplaceTextureId(own, level, -1);
    Actor::Render(true, true, nullptr);
    ResetExtraTransforms();
    C3DRenderMesh::s_renderAllMaterials = allMaterials;
    if (swapped) ro->ReplaceTextureId(level, own, -1);
    m_game->ForceShader(shader);
}

GLObjAnimation3D* MCTank::ModelPartAt(int variant, int part) {
    if (m_models == nullptr || m_actorData == nullptr || variant < 0 || variant >= m_actorData->m_variantCount) {
        return nullptr;
    }
    if (part < 0 || part >= m_actorData->m_partCount || m_models[variant] == nullptr) return nullptr;
    return m_models[variant][part];
}

