/*
 * Drives the jeep, aims its gun and carries its riders. UpdateMove first turns direction keys into
 * steering, hull angle and speed, then UpdateMoveTopView moves the jeep and tests for walls;
 * UpdateJeepParts sets the gun and the riders. The true heading is m_yaw plus m_hullAngle: the
 * first follows the camera, the second comes from steering. Blocking and wall steering found in
 * one frame shape the input handling of the next. Riders are kept as entity indices, -1 for an
 * empty seat, and SetState detaches and kills both when the jeep is destroyed.
 */
#include "game/entities/MCJeep.h"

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
#include "game/gui/Objective.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ManualCamera.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace {

// The height that stands for no ground at all. UpdateMoveTopView compares with it exactly, so it
// has to stay the very value GetTerrainHeight returns.
const float kNoGround = -999999.0f;
const int kDirectionKeys = 0xF3DE;
const int kTargetObjective = 99;
const int kCameraPreset = 30;
const int kDestroyedEffect = 11;
const int kPivotWheels = 2, kPivotDriver = 10, kPivotGunner = 13, kPivotClimb = 17;
const int kPartTurret = 12, kPartGun = 14;
const int kPartWheels[4] = {6, 7, 8, 9};
const float kGunArc = 60.0f;
const float kGunnerFireArc = 10.0f;

bool CinematicRunning(Main* game) {
    return game != nullptr && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
}

ManualCamera* PlayerCamera(Main* game) {
    if (game == nullptr || game->m_cameraController == nullptr) return nullptr;
    return game->m_cameraController->m_manualCamera;
}

GLObjAnimation3D* MainPart(Actor* a) {
    if (a == nullptr || a->m_models == nullptr || a->m_modelVariant < 0) return nullptr;
    GLObjAnimation3D** parts = a->m_models[a->m_modelVariant];
    return parts != nullptr ? parts[0] : nullptr;
}

// A pivot of the jeep's current model, relative to the model, turned about z by degrees.
C3DVector PivotOffset(Actor* a, int pivot, float degrees) {
    C3DVector out;
    GLObjAnimation3D* m = MainPart(a);
    if (m != nullptr && m->m_pRenderObject != nullptr) {
        m->m_pRenderObject->GetPivotPositionWithUpdateRotZ(pivot, out, degrees);
    }
    return out;
}

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

MCJeep::MCJeep(KeldaFile* file, int levelIndex) : MCActor(KIND_JEEP, file, levelIndex) {
    if (levelIndex >= 0) LoadFromEntity(file);
    m_inputBlockTime = 0;
    if (m_actorData != nullptr) m_mass = m_actorData->m_mass;
    // The jeep starts every level facing yaw 0; the record's yaw lives on in the body yaw.
    m_yaw = m_pitch = m_roll = 0.0f;
    m_engineSoundId = kIdleEngineSound;
    m_driveSoundId = kDriveEngineSound;
    m_invulnerable = m_game != nullptr && m_game->m_invulnerable;
}

MCJeep::~MCJeep() {
    // The jeep owns its weapons. Pointer and count are cleared because ~MCActor runs next and must
    // not find the deleted array.
    if (m_weapons != nullptr) {
        for (int k = 0; k < m_weaponCount; ++k) delete m_weapons[k];
        delete[] m_weapons;
        m_weapons = nullptr;
        m_weaponCount = 0;
    }
}

Weapon* MCJeep::CurrentWeapon() {
    if (m_weapons == nullptr || m_currentWeapon < 0 || m_currentWeapon >= m_weaponCount) return nullptr;
    return m_weapons[m_currentWeapon];
}

// ---- level record, set-up and checkpoint ----

void MCJeep::LoadFromEntity(KeldaFile* file) {
    if (file == nullptr || m_levelIndex < 0 || m_levelIndex >= file->GetEntityCount()) return;
    m_templateId = file->GetTemplateId(m_levelIndex);
    m_definition = kActorDefinition;
    if (m_game != nullptr && m_game->m_actorDefinitions != nullptr && m_definition < m_game->m_actorDefinitionCount) {
        m_actorData = m_game->m_actorDefinitions[m_definition];
    }
    *m_pos = KeldaParams::Vector(file, m_levelIndex, 1);
    const float yaw = KeldaParams::Float(file, m_levelIndex, 2);
    m_bodyYawTarget = m_bodyYaw = yaw;
    m_initialState = KeldaParams::Int(file, m_levelIndex, 5);
    m_isControlled = KeldaParams::Bool(file, m_levelIndex, 6);
    // The model parts and the state animations this level uses: without the latter the
    // figure has no pose and its parts are drawn with unset pivot matrices.
    InitAnims();
    if (m_actorData != nullptr) {
        m_actorData->InitStates();
        *m_size = m_actorData->m_size;
        *m_extent = m_actorData->m_size;
    }
}

void MCJeep::Init() {
    Load();
    SetWeapons();
    SetCurrentWeapon(0, false, false);
    m_currentWeapon = 0;
    m_previousWeapon = -1;
    m_cameraYaw = m_yaw;
    m_cameraPitch = 0.0f;
    SetState(m_initialState, m_yaw);
    Reset();
    SetFrame(0);
    C3DVector size = m_actorData != nullptr ? m_actorData->m_size : *m_size;
    InitCollisionData(COLLISION_BOX, m_pos, &size, m_yaw);
    // Speed is in units per millisecond here, since ComputeDisplacement multiplies it by the frame
    // time directly: 0.8 is 800 units per second.
    m_maxSpeed = 0.8f;
    m_speed = m_acceleration = 0.0f;
    m_hullAngle = 0.0f;
    m_desiredYaw = m_yaw;
    m_wheelBase = 100.0f;
    m_rearAxleOffset = 60.0f;
    m_gunYaw = m_gunPitch = m_steerAngle = m_wheelSpin = 0.0f;
    m_targetIndex = -1;
    m_driverIndex = m_gunnerIndex = -1;
    m_alpha = 1.0f;
}

// Resets working values that the jeep's record leaves out. LoadState calls it after its fields are
// set, so blocking and wall steering from before the load cannot carry over.
void MCJeep::InitUnsavedVars() {
    if (m_game != nullptr) m_game->ResetSoundEffects();
    m_gunTurnRate = 100;
    m_blocked = false;
    m_wantedDirection = 0.0f;
    m_wallSteer = 0.0f;
    m_wallSteerTime = 0;
    m_sniperImmunityTime = 0;
    m_steerFactor = 1.0f;
}

// Anything added here MUST be dealt with in both SaveState and LoadState.
void MCJeep::SaveState(BufferStream* out) {
    // The values are stored without names: LoadState must read the same twelve in this order and
    // width, hence the fixed 32-bit casts on the indices.
    MCActor::SaveState(out);
    *out << m_hullAngle;
    *out << m_desiredYaw;
    *out << m_maxSpeed;
    *out << m_wheelBase;
    *out << m_rearAxleOffset;
    *out << static_cast<int32_t>(m_targetIndex);
    *out << static_cast<int32_t>(m_driverIndex);
    *out << static_cast<int32_t>(m_gunnerIndex);
    *out << m_gunYaw;
    *out << m_gunPitch;
    *out << m_steerAngle;
    *out << m_wheelSpin;
}

void MCJeep::LoadState(BufferStream* in) {
    MCActor::LoadState(in);
    // The values are read into locals and checked first, so a refused record changes none of these
    // twelve fields, though the base part has been loaded by then.
    float hull = 0.0f, desired = 0.0f, maxSpeed = 0.0f, wheelBase = 0.0f, rear = 0.0f;
    int32_t target = -1, driver = -1, gunner = -1;
    float gunYaw = 0.0f, gunPitch = 0.0f, steer = 0.0f, spin = 0.0f;
    *in >> hull;
    *in >> desired;
    *in >> maxSpeed;
    *in >> wheelBase;
    *in >> rear;
    *in >> target;
    *in >> driver;
    *in >> gunner;
    *in >> gunYaw;
    *in >> gunPitch;
    *in >> steer;
    *in >> spin;
    // The target may be any entity; a rider seat holds an NPC, the driver seat also the soldier.
    Entity* d = m_game->EntityAt(driver);
    const bool ok = (target == -1 || m_game->EntityAt(target) != nullptr) &&
                    (driver == -1 || dynamic_cast<NPC*>(d) != nullptr || dynamic_cast<MC*>(d) != nullptr) &&
                    (gunner == -1 || m_game->NpcAt(gunner) != nullptr);
    if (!ok) {
        System::Print("jeep: checkpoint record refused (target %d, driver %d, gunner %d)\n", target, driver, gunner);
        // Past the end: the next read of the checkpoint comes up short, so the load fails.
        in->Seek(in->GetSize(), 0);
        unsigned char past = 0;
        in->Read(&past, 1);
        return;
    }
    m_hullAngle = hull;
    m_desiredYaw = desired;
    m_maxSpeed = maxSpeed;
    m_wheelBase = wheelBase;
    m_rearAxleOffset = rear;
    m_targetIndex = target;
    m_driverIndex = driver;
    m_gunnerIndex = gunner;
    m_gunYaw = gunYaw;
    m_gunPitch = gunPitch;
    m_steerAngle = steer;
    m_wheelSpin = spin;
    m_cameraYaw = m_yaw;
    // SetState refuses to leave a dead state, so m_state is set to idle directly before SetState
    // is called.
    m_state = STATE_IDLE;
    InitUnsavedVars();
    SetState(STATE_IDLE, m_yaw);
}

// ---- frame ----

void MCJeep::Update() {
    if (m_game == nullptr || !m_active) return;
    if (m_game->m_state != 20 && m_game->m_state != 58) return;
    if (m_state == STATE_DEAD) return;
    m_visible = true;
    if (CinematicRunning(m_game)) {
        m_visible = IsVisible();
        UpdateInCinematic();
        return;
    }
    if (m_game->m_player == this) {
        MCActor::Update();
        // Comes after the base update so that gun and riders are set from this frame's position,
        // and before the objective code below, which shows the m_targetIndex chosen here.
        UpdateJeepParts();
        Vehicle::UpdateAngles(this, kPivotWheels, 0, false, m_hullAngle);
        if (m_targetIndex < 0) {
            Objective::RemoveObjective(kTargetObjective);
        } else {
            Objective::AddObjective(m_targetIndex, 200, Main::IsJpLevel(m_game->m_levelId) ? 9 : 0, kTargetObjective);
        }
        ManualCamera* camera = PlayerCamera(m_game);
        if (camera != nullptr) {
            const int preset = m_game->m_cameraController->m_preset;
            const bool known = preset >= 0 && preset < ManualCamera::kPresets;
            // The bonus is added to the preset's own value, because the current m_fov already
            // contains the bonus of the last frame.
            const float base = known ? ManualCamera::CAMERA_PARAMS[preset][4] : camera->m_fov;
            camera->m_fov = base + SpeedFovBonus();
        }
        UpdateSounds();
        return;
    }
    m_visible = IsVisible();
    MCActor* player = m_game->m_player;
    if (player != nullptr && player->m_pos != nullptr) {
        C3DVector climb;
        GetStartClimbPos(climb);
        const float dx = m_pos->x + climb.x - player->m_pos->x;
        const float dy = m_pos->y + climb.y - player->m_pos->y;
        // Tells the player how near the climb point is: 2 within 50 units, otherwise 1. Distances
        // are squared, so an offset of 30 and 30 gives 1800 and counts as near.
        player->m_jeepProximity = dx * dx + dy * dy >= 2500.0f ? 1 : 2;
    }
    Vehicle::UpdateAngles(this, kPivotWheels, 0, false, m_hullAngle);
}

// Widens the view above half speed, rising linearly to 15 at full speed. With a maximum of 0.8, a
// speed of 0.6 gives 2 * 0.2 * 15 / 0.8 = 7.5; reversing gives 0.
float MCJeep::SpeedFovBonus() const {
    const float half = m_maxSpeed / 2.0f;
    if (m_maxSpeed <= 0.0f || m_speed <= half) return 0.0f;
    return 2.0f * (m_speed - half) * 15.0f / m_maxSpeed;
}

void MCJeep::UpdateInCinematic() {
    UpdateLifeRegeneration();
    UpdateModelAnimation();
    RotatePivot();
    GLObjAnimation3D* m = MainPart(this);
    if (m != nullptr) m->ApplyAnim1(true);
    ResetExtraTransforms();
}

void MCJeep::UpdateState() {
    if (m_state == VEHICLE_DESTROYED || m_state == STATE_DEAD) return;
    ActorState* s = CurrentState(-1);
    if (s != nullptr) {
        switch (s->m_type) {
        case 0:
        case 2: UpdateMove(); break;
        case 1:
        case 7: UpdateAttack(); break;
        case 4: UpdateHurt(); break;
        default: break;
        }
    }
    m_bodyYaw = Math::InterpolateAngle(m_bodyYaw, m_bodyYawTarget, 100);
    CheckStateTriggeredEvents();
}

void MCJeep::UpdateAttack() { UpdateMove(); }

void MCJeep::UpdateHurt() { UpdateMove(); }

void MCJeep::UpdateMove() {
    UpdateMoveInput();
    UpdateMoveTopView();
    const int dt = m_game != nullptr ? m_game->m_frameTime : 0;
    if (m_speed != 0.0f) m_wheelSpin = Math::AddAngle(m_wheelSpin, m_speed * static_cast<float>(dt) * 0.9f);
}

// ---- driving ----

void MCJeep::UpdateMoveInput() {
    if (m_game == nullptr) return;
    const int dt = m_game->m_frameTime;
    const int realDt = m_game->m_realFrameTime;
    m_wantedDirection = m_hullAngle;
    m_acceleration = 0.0f;
    const int keys = m_input.keysCurrent & kDirectionKeys;
    const bool input = keys != 0;
    if (input) m_wantedDirection = Math::SubAngle(static_cast<float>(Main::GetKeyAngle(keys)), 90.0f);
    float turn = Math::SubAngle(m_wantedDirection, m_hullAngle);
    bool reversing = false;
    // Directions are relative to m_yaw. The jeep backs up when asked to turn by more than 120
    // degrees or to face more than 90 away from m_yaw. With the hull at 0, a wanted 100 reverses
    // and still steers toward that side, while a wanted 180 reverses and the test below makes it
    // go straight back.
    if (turn < -120.0f || turn > 120.0f || m_wantedDirection < -90.0f || m_wantedDirection > 90.0f) {
        m_wantedDirection = Math::AddAngle(m_wantedDirection, 180.0f);
        if (m_state != VEHICLE_JEEP_REVERSE) SetState(VEHICLE_JEEP_REVERSE, m_yaw);
        reversing = true;
    } else if (m_state != VEHICLE_JEEP_FORWARD) {
        SetState(VEHICLE_JEEP_FORWARD, m_yaw);
    }
    if (turn < -135.0f || turn > 135.0f) turn = 0.0f;
    // m_wallSteer was found by UpdateMoveTopView on an earlier frame and overrides the keys, so
    // that the jeep turns into line with a wall. The clamp below holds for it too.
    if (m_wallSteer != 0.0f) {
        m_steerAngle = m_wallSteer;
    } else {
        const float rate = static_cast<float>(realDt) * 0.02f * m_game->m_controlSensitivity * m_steerFactor;
        Math::InterpolateAngleWithSpeed(m_steerAngle, turn, rate);
    }
    m_steerAngle = Clamp(m_steerAngle, -55.0f, 55.0f);
    UpdateRotation();
    // ComputeDisplacement adds this offset to m_yaw, which makes the jeep travel where its hull
    // points. It must follow UpdateRotation, or motion would lag the hull by a frame.
    m_stickYawOffset = m_hullAngle;
    if (input) {
        m_acceleration = reversing ? -0.3f : 0.3f;
        // Without a key held, this method leaves m_yaw alone, so the camera can look round a
        // standing jeep. After a hit the yaw is kept too, so that the jeep does not swing into the
        // wall.
        if (!m_blocked) m_yaw = Math::InterpolateAngle(m_yaw, m_desiredYaw, 10);
        m_speed = Clamp(m_speed + m_acceleration * static_cast<float>(dt), -m_maxSpeed, m_maxSpeed);
    } else if (m_speed != 0.0f) {
        const float step = 0.2f * static_cast<float>(dt);
        const float next = m_speed > 0.0f ? m_speed - step : m_speed + step;
        // A braking step that would reach or cross zero stops the jeep exactly at zero; otherwise
        // the speed could flip sign from frame to frame and the idle state would not be reached.
        if ((m_speed > 0.0f && next <= 0.0f) || (m_speed < 0.0f && next >= 0.0f)) {
            m_speed = 0.0f;
            SetState(STATE_IDLE, m_yaw);
        } else {
            m_speed = next;
        }
    }
}

// Turns the hull as a vehicle with steered front wheels would. The wheel base over the tangent of
// the steering angle gives the distance to the turning centre, and the axle offset completes the
// radius. At 45 degrees, side is 100 and radius about 116.6, so speed 0.8 over 16 ms turns the
// hull by 256 / 116.6, about 2.2 degrees. Driving backward turns it the other way.
void MCJeep::UpdateRotation() {
    if (m_steerAngle == 0.0f || m_game == nullptr) return;
    const float t = Math::Tan(m_steerAngle);
    if (t == 0.0f) return;
    const float side = m_wheelBase / t;
    const float radius = Math::Sqrt(m_rearAxleOffset * m_rearAxleOffset + side * side);
    if (radius <= 0.0f) return;
    float change = m_speed * 20.0f * static_cast<float>(m_game->m_frameTime) / radius;
    if (m_steerAngle < 0.0f) change = -change;
    m_hullAngle = Clamp(Math::AddAngle(m_hullAngle, change), -90.0f, 90.0f);
}

void MCJeep::ComputeDisplacement(float& distance, float& dx, float& dy, int time) {
    distance = 0.0f;
    GLObjAnimation3D* m = MainPart(this);
    if (m != nullptr && m->m_pRenderObject != nullptr && m_moveSpeed != 0.0f) {
        // The root-motion share, normally 0 for the jeep.
        distance = m_moveSpeed * m_displacementFactor * m_animSpeed * static_cast<float>(time) * 0.001f;
    }
    distance += m_speed * static_cast<float>(time);
    // m_moveCos and m_moveSin keep old values on this early return; UpdateMoveTopView uses them
    // for its probe only when the distance is not 0.
    if (distance == 0.0f) return;
    ActorState* s = CurrentState(-1);
    const float offset = s != nullptr ? s->m_dirOffset : 0.0f;
    const float direction = m_yaw + offset + m_stickYawOffset;
    m_moveCos = Math::Cos(direction);
    m_moveSin = Math::Sin(direction);
    dx += m_moveCos * distance;
    dy += m_moveSin * distance;
}

// The radii, centre and corners depend on size, position and yaw, so a new length means rebuilding
// them together. m_pos and m_yaw must already hold the values the box is meant for.
void MCJeep::SetCollisionLength(float length) {
    m_size->x = length;
    ComputeRadiuses();
    m_center->Set(*m_pos);
    ComputeCorners(m_yaw);
}

void MCJeep::UpdateMoveTopView() {
    if (m_game == nullptr) return;
    const int dt = m_game->m_frameTime;
    const int realDt = m_game->m_realFrameTime;
    m_desiredYaw = m_cameraYaw;
    const C3DVector start = *m_pos;
    const float yaw = m_yaw;
    const float length = m_size->x;
    float distance = 0.0f, dx = 0.0f, dy = 0.0f;
    ComputeDisplacement(distance, dx, dy, dt);
    dx += m_push.x;
    dy += m_push.y;
    m_push.x = m_push.x * 150.0f / 256.0f * static_cast<float>(dt) * 0.001f;
    m_push.y = m_push.y * 150.0f / 256.0f * static_cast<float>(dt) * 0.001f;
    m_pos->x += dx;
    m_pos->y += dy;
    const float ground = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
    const bool wasBlocked = m_blocked;
    m_blocked = false;
    if (ground == kNoGround) {
        *m_pos = start;
        m_wallSteerTime = 0;
        m_wallSteer = 0.0f;
        return;
    }
    m_pos->z = ground;
    // A short box at the front end of the jeep (the back end when reversing) tests the walls.
    m_yaw = yaw + m_hullAngle;
    // With a length of 400 and a width of 160 the test box is 80 long and shifted by 160, so it
    // reaches from 120 to 200 and ends flush with the jeep's own end.
    const float shortLength = m_size->y / 2.0f;
    const float travel = m_speed < 0.0f ? Math::AddAngle(m_yaw, 180.0f) : m_yaw;
    const float shift = (length - shortLength) / 2.0f;
    const C3DVector moved = *m_pos;
    m_pos->x += Math::Cos(travel) * shift;
    m_pos->y += Math::Sin(travel) * shift;
    SetCollisionLength(shortLength);
    if (std::fabs(m_speed) > 0.7f) m_wallSteer = 0.0f;
    // A wall steer found below sets the timer to 0, so it survives this test on the next pass.
    // Without a wall to renew it, the pass after that clears it.
    if (m_wallSteerTime > 0) m_wallSteer = 0.0f;
    m_wallSteerTime += realDt;
    // Looks 100 units ahead, or behind in reverse, for a wall to turn along. After a blocked frame
    // this is skipped, and a zero distance would leave the probe without a fresh direction.
    if (!wasBlocked && distance != 0.0f) {
        const float probe = m_speed >= 0.0f ? 100.0f : -100.0f;
        const C3DVector shifted = *m_pos;
        m_pos->x += m_moveCos * probe;
        m_pos->y += m_moveSin * probe;
        const int hit = IsCollidingGeometry(17, -1);
        *m_pos = shifted;
        m_center->Set(*m_pos);
        ComputeCorners(m_yaw);
        int edge = -1;
        float ex = 0.0f, ey = 0.0f;
        Entity* wall = m_game->EntityAt(hit);
        if (wall != nullptr && GetCloserPolySegFromPoint(wall, edge, ex, ey)) {
            C3DVector** c = wall->m_corners;
            const C3DVector& a = *c[edge];
            const C3DVector& b = *c[(edge + 1) % 4];
            float rel = Math::SubAngle(Math::Atan2(b.x - a.x, b.y - a.y), m_yaw);
            // An edge has no front or back, so its angle is folded into -90 to 90: -150 becomes
            // 30.
            if (rel < -90.0f || rel > 90.0f) rel = Math::AddAngle(rel, 180.0f);
            // Within 10 degrees of head-on neither side is clearly the better turn, so no wall
            // steer is set and the final test decides.
            if (!(rel > 80.0f || rel < -80.0f)) {
                const float sign = m_speed < 0.0f ? -1.0f : 1.0f;
                m_wallSteerTime = 0;
                m_wallSteer = sign * rel;
                // The steer starts at the wall's relative angle and then moves toward 45 on the
                // same side, with the sign flipped for reverse. A wall at 30 degrees while driving
                // forward starts it at 30.
                const float goal = rel < 0.0f ? sign * -45.0f : sign * 45.0f;
                Math::InterpolateAngleWithSpeed(m_wallSteer, goal, static_cast<float>(realDt) * 0.02f);
            }
        }
    }
    if (IsCollidingGeometry(17, -1) < 0) {
        *m_pos = moved;
    } else {
        *m_pos = start;
        if (!wasBlocked) m_speed = 0.0f;
        m_blocked = true;
        m_wallSteer = 0.0f;
    }
    // The yaw goes back first because SetCollisionLength computes the corners from m_yaw.
    m_yaw = yaw;
    SetCollisionLength(length);
    UpdateCamera();
}

// Finds the edge of a four-cornered shape nearest to the jeep. First it considers edges onto which
// the jeep's position projects, with a small slack at the ends, less than 1000 units away. If
// there is none, as beyond a corner, it takes the edge best lined up with m_yaw that has an end
// within 500 units; x and y are then that edge's first corner, not the nearest point. Edge 3
// closes the shape back to corner 0.
bool MCJeep::GetCloserPolySegFromPoint(Entity* geometry, int& edge, float& x, float& y) {
    if (geometry == nullptr || geometry->m_corners == nullptr || geometry->m_cornerCount < 4) return false;
    geometry->RefreshCollisionData();
    C3DVector** c = geometry->m_corners;
    float best = 1000000.0f;
    edge = -1;
    for (int k = 3; k >= 0; --k) {
        const C3DVector& a = *c[k];
        const C3DVector& b = *c[(k + 1) % 4];
        float px = 0.0f, py = 0.0f;
        const float t = Math::GetProjectedPointOnLine(a.x, a.y, b.x, b.y, m_pos->x, m_pos->y, &px, &py);
        if (t < -0.009f || t > 1.009f) continue;
        const float d2 = Math::GetDistance2(px, py, m_pos->x, m_pos->y);
        if (d2 < best) {
            best = d2;
            edge = k;
            x = px;
            y = py;
        }
    }
    if (edge >= 0) return true;
    float bestTurn = 360.0f;
    for (int k = 3; k >= 0; --k) {
        const C3DVector& a = *c[k];
        const C3DVector& b = *c[(k + 1) % 4];
        if (Math::GetDistance2(a.x, a.y, m_pos->x, m_pos->y) > 250000.0f &&
            Math::GetDistance2(b.x, b.y, m_pos->x, m_pos->y) > 250000.0f) {
            continue;
        }
        float rel = Math::SubAngle(Math::Atan2(b.x - a.x, b.y - a.y), m_yaw);
        if (rel < -90.0f || rel > 90.0f) rel = Math::AddAngle(rel, 180.0f);
        if (std::fabs(rel) < bestTurn) {
            bestTurn = std::fabs(rel);
            edge = k;
            x = a.x;
            y = a.y;
        }
    }
    return edge >= 0;
}

// ---- turret, riders and gun ----

float MCJeep::GetTurretYaw() { return Math::AddAngle(m_yaw + m_hullAngle, m_gunYaw); }

void MCJeep::GetStartClimbPos(C3DVector& out) { out = PivotOffset(this, kPivotClimb, 0.0f); }

void MCJeep::UpdateJeepParts() {
    if (m_game == nullptr) return;
    const int dt = m_game->m_frameTime;
    const float hull = m_yaw + m_hullAngle;
    // With no target the gun follows the camera, measured from the hull and held within its arc: a
    // camera 90 degrees off the hull aims the gun at 60.
    float aim = Clamp(Math::SubAngleDistance(m_cameraYaw, hull), -kGunArc, kGunArc);
    Weapon* w = CurrentWeapon();
    m_targetIndex = w != nullptr && w->m_targetState == Weapon::TARGETING_LOCKED ? w->m_targetIdx : -1;
    Entity* target = m_game->EntityAt(m_targetIndex);
    // The weapon's index may name no entity, so it is dropped before the gunner and the objective
    // marker use it.
    if (target == nullptr) m_targetIndex = -1;
    if (target == nullptr) {
        const float off = Math::SubAngle(m_gunYaw, aim);
        if (off > 45.0f || off < -45.0f) {
            // The clamp below raises this 10 to 35, so a gun more than 45 degrees off gets the low
            // end of the range; otherwise the value climbs by 3 per 16 ms frame toward 100.
            m_gunTurnRate = 10;
        } else {
            m_gunTurnRate += static_cast<int>(static_cast<float>(dt) * 0.2f);
        }
    } else {
        aim = Clamp(Math::SubAngle(Math::Atan2(target->m_pos->x - m_pos->x, target->m_pos->y - m_pos->y), hull),
                    -kGunArc, kGunArc);
        m_gunTurnRate -= static_cast<int>(static_cast<float>(dt) * 0.2f);
    }
    m_gunTurnRate = m_gunTurnRate < 35 ? 35 : (m_gunTurnRate > 100 ? 100 : m_gunTurnRate);
    m_gunYaw = Math::InterpolateAngle(m_gunYaw, aim, m_gunTurnRate);

    NPC* gunner = m_game->NpcAt(m_gunnerIndex);
    if (gunner != nullptr) {
        *gunner->m_pos = *m_pos + PivotOffset(this, kPivotGunner, m_hullAngle);
        if (m_targetIndex >= 0) Vehicle::UpdateFire(this, m_targetIndex, m_gunYaw + m_hullAngle, kGunnerFireArc);
        gunner->m_yaw = Math::InterpolateAngle(gunner->m_yaw, Math::AddAngle(hull, m_gunYaw), 50);
        gunner->m_objectiveYaw = gunner->m_yaw;
    }
    Actor* driver = dynamic_cast<Actor*>(m_game->EntityAt(m_driverIndex));
    if (driver != nullptr) {
        *driver->m_pos = *m_pos + PivotOffset(this, kPivotDriver, 0.0f);
        driver->m_yaw = Math::AddAngle(m_yaw, m_hullAngle);
    }
}

bool MCJeep::CanShootEnemy(NPC* npc) {
    if (npc == nullptr || !npc->IsActive() || (npc->m_flags & 7u) != 0) return false;
    Weapon* w = CurrentWeapon();
    if (w == nullptr) return false;
    const float range = 2.0f * w->m_autoTargetRange;
    if (GetDistanceTo2(npc) > range * range) return false;
    const float toNpc = Math::Atan2(npc->m_pos->x - m_pos->x, npc->m_pos->y - m_pos->y);
    if (std::fabs(Math::SubAngleDistance(m_yaw + m_hullAngle + m_gunYaw, toNpc)) > kGunnerFireArc) return false;
    C3DVector aimPoint = *npc->m_pos + C3DVector(0.0f, 0.0f, 130.0f);
    return w->canTargetPos(&aimPoint, 65.0f);
}

void MCJeep::AttachNpc(int index, bool driverSeat) {
    NPC* npc = m_game->NpcAt(index);
    if (npc == nullptr) {
        System::Print("jeep: rider %d refused (no NPC)\n", index);
        return;
    }
    // The waypoint is released while the NPC still knows it; clearing m_currentWaypoint first
    // would lose which one to free.
    Waypoint::SetWaypointOccupied(npc->m_currentWaypoint, false);
    npc->m_currentWaypoint = -1;
    (driverSeat ? m_driverIndex : m_gunnerIndex) = index;
    npc->SetState(driverSeat ? NPC_DRIVER_SEAT : NPC_GUNNER_SEAT, m_yaw);
    npc->HideWeapons();
    npc->m_flags |= NPC::FLAG_RIDING;
}

// Detaching kills the rider, be it the soldier or an NPC; an empty seat does nothing. Clearing the
// seat stops UpdateJeepParts from carrying the body along.
void MCJeep::DetachNPC(bool driverSeat) {
    int& seat = driverSeat ? m_driverIndex : m_gunnerIndex;
    if (seat < 0) return;
    Entity* rider = m_game->EntityAt(seat);
    if (MC* soldier = dynamic_cast<MC*>(rider)) {
        soldier->m_life = 0;
        soldier->SetState(STATE_DEAD, soldier->m_yaw);
    } else if (NPC* npc = dynamic_cast<NPC*>(rider)) {
        npc->KillNow();
        npc->m_flags &= ~static_cast<uint32_t>(NPC::FLAG_RIDING);
    }
    seat = -1;
}

// ---- sounds and drawing ----

void MCJeep::UpdateSounds() {
    if (m_game == nullptr) return;
    if (m_speed != 0.0f) {
        if (m_game->IsEntitySFXPlaying(kDriveEngineSound, m_levelIndex)) {
            // Pitch runs from 8000 to 16000 with speed in either direction: half of full speed
            // gives 12000. The call that starts the sound leaves the pitch for the next one.
            const int pitch = 8000 + static_cast<int>(8000.0f * std::fabs(m_speed) / m_maxSpeed);
            m_game->SetSamplePitch(kDriveEngineSound, m_levelIndex, pitch);
        } else {
            m_game->PlayEntitySfx(kDriveEngineSound, m_levelIndex, true, false, -1);
        }
    } else {
        m_game->StopEntitySfx(kDriveEngineSound, m_levelIndex);
    }
}

bool MCJeep::RotatePivot() {
    C3DMatrix44 m;
    m.SetRotateZ(m_gunYaw);
    PushExtraTransform(kPartTurret, m);
    m.SetRotateX(m_gunPitch);
    PushExtraTransform(kPartGun, m);
    // The wheels show less than the real steering angle: the limit of 55 is drawn as 40. Parts 6
    // and 7 get this turn and then the spin, parts 8 and 9 just the spin.
    m.SetRotateZ(m_steerAngle * 40.0f / 55.0f);
    PushExtraTransform(kPartWheels[0], m);
    PushExtraTransform(kPartWheels[1], m);
    m.SetRotateX(m_wheelSpin);
    for (int part : kPartWheels) PushExtraTransform(part, m);
    return true;
}

void MCJeep::Render(bool, bool, C3DVector*) {
    if (m_visible && m_state != STATE_UNSPAWNED) {
        SetAnimationYaw(m_hullAngle);
        RotatePivot();
        Actor::Render(false, false, nullptr);
        ResetExtraTransforms();
    }
    // A soldier in the driver's seat is drawn by the jeep, outside the visibility test, so he
    // appears even when the jeep itself is not drawn.
    if (MC* soldier = dynamic_cast<MC*>(m_game->EntityAt(m_driverIndex))) soldier->Render(false, false, nullptr);
}

// ---- life and states ----

bool MCJeep::CanTakeDamage(int attacker, bool force) {
    if (attacker == -9999) return true;
    if (m_invulnerable || (m_game != nullptr && m_game->m_invulnerable)) return false;
    if (force) return true;
    return !CinematicRunning(m_game) && CheckCanTakeSniperDamage(attacker);
}

bool MCJeep::UpdateLife(int delta, int attacker, int deathState, bool force, int) {
    if (delta < 0) {
        if (!CanTakeDamage(attacker, force)) return false;
        m_regenTime = 0;
    }
    const int maxLife = GetMaxLife();
    m_life += delta;
    if (m_life < 0) m_life = 0;
    if (m_life > maxLife) m_life = maxLife;
    if (m_life < 1) {
        ActorState* s = CurrentState(-1);
        if (s == nullptr || s->m_kind != ActorState::KIND_DEAD) {
            // Here 0 counts as no death state. The current state's own entry overrides the
            // caller's value, and VEHICLE_DESTROYED is what remains if neither is given.
            int death = deathState > 0 ? deathState : VEHICLE_DESTROYED;
            if (s != nullptr && s->m_deathState > 0) death = s->m_deathState;
            SetState(death, m_yaw);
        }
        return true;
    }
    if (delta < 0) {
        SetSniperImunityTimer(attacker);
        Hurt(-1);
    }
    return true;
}

void MCJeep::Hurt(int hurtState) {
    if (m_hurtFrames > 0) return;
    ActorState* s = CurrentState(-1);
    if (s == nullptr || s->m_kind == ActorState::KIND_HIT || s->m_hurtState <= 0) return;
    const int target = hurtState < 0 ? s->m_hurtState : hurtState;
    ActorState* t = CurrentState(target);
    if (t == nullptr) return;
    // Makes the interrupted state the one that follows the hurt state; this must happen before
    // SetState overwrites m_state.
    t->m_nextState = m_state;
    SetState(target, m_yaw);
}

void MCJeep::SetState(int state, float yaw) {
    if (state == STATE_RESTART && m_game != nullptr) {
        if (!LoadRestartCheckpoint("jeep")) return;
        m_yaw = m_cameraYaw;
        yaw = m_cameraYaw;
        if (!TakeControlAfterRestart()) return;
    }
    ActorState* cur = CurrentState(-1);
    if (cur != nullptr && cur->m_kind == ActorState::KIND_DEAD) return;
    Actor::SetState(state, yaw);
    if (m_isControlled && !CinematicRunning(m_game)) SetCamera(state, -1);
    if (state == VEHICLE_DESTROYED) {
        EnterSlowMotion(0.5f);
        if (m_game != nullptr) m_game->m_redOverlay = 0.0f;
        DetachNPC(false);
        DetachNPC(true);
        StopMCActorParticles();
        if (m_game != nullptr && m_game->m_effectsMgr != nullptr) {
            C3DVector point = *m_pos + C3DVector(0.0f, 0.0f, m_size->z / 2.0f);
            m_game->m_effectsMgr->StartParticleSystem(kDestroyedEffect, point, 0.0f, true, m_visBoxId, -1, -1, 1.0f);
        }
    } else {
        ResetSlowMotion();
    }
    m_state = state;
    ChooseAnim();
    SetStateAnim(false, m_state == STATE_DEAD, m_state == STATE_DEAD, false);
    m_updatedAnimId = -1;
    if (m_game != nullptr) m_game->m_inputEnabled = true;
}

void MCJeep::SetCamera(int, int) {
    ManualCamera* camera = PlayerCamera(m_game);
    if (camera != nullptr) camera->SetManualCamera(kCameraPreset, false, false, -1);
}

// The argument is ignored: m_yaw is not touched, and the call just sets the camera's follow time
// back to 0.
void MCJeep::SetYaw(float) { m_cameraFollowTime = 0; }

bool MCJeep::CanAutoUpdateState() { return m_isControlled; }
