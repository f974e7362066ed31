// The computer-controlled jeep: steering, the machine gun, its driver and gunner, the
// wreck, drawing and record.
#include "game/entities/JeepNPC.h"

#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/GroundVehicleNPC.h"
#include "game/entities/Vehicle.h"
#include "game/scene/EffectsMgr.h"
#include "game/scripting/Waypoint.h"
#include "platform/BufferStream.h"

namespace {

// Runs one jeep with two rider seats. Each frame Update works out the wanted heading, wheel spin,
// gun angles, steering and fire, lets NPC::Update run, and then sets the riders on the hull where
// it now stands. The part angles are plain fields that Render turns into pivot rotations. A seat
// holds an NPC index or -1: AttachNpc fills it, and a dying or dead state empties it and kills the
// rider. The heavier vehicle work is done by the Vehicle and groundvehicle helpers.
const int kGunnerPivot = 13, kDriverPivot = 10;
const int kGunYawPivot = 12, kGunPitchPivot = 14;
const int kFrontWheels[2] = {6, 7}, kWheels[4] = {6, 7, 8, 9};
const int kWreckEffect = 48, kExplosionEffect = 70;
const uint32_t kRiderFlags = NPC::FLAG_NEVER_TARGET | NPC::FLAG_RIDING;

}  // namespace

JeepNPC::JeepNPC(int definition, int levelIndex) : NPC(levelIndex) { groundvehicle::SetUp(this, definition); }

JeepNPC::~JeepNPC() {}

void JeepNPC::Render(bool alpha, bool gradedAlpha, C3DVector* scale) {
    C3DMatrix44 gunYaw, gunPitch, steer, spin;
    gunYaw.SetRotateZ(m_gunYaw);
    gunPitch.SetRotateX(m_gunPitch);
    steer.SetRotateZ(m_steerAngle);
    spin.SetRotateX(m_wheelSpin);
    Actor::PushExtraTransform(kGunYawPivot, gunYaw);
    Actor::PushExtraTransform(kGunPitchPivot, gunPitch);
    for (int pivot : kFrontWheels) Actor::PushExtraTransform(pivot, steer);
    // Pivots 6 and 7 are in both lists, so the front wheels get steer first and then spin, while 8
    // and 9 get spin alone.
    for (int pivot : kWheels) Actor::PushExtraTransform(pivot, spin);
    groundvehicle::TextureSwap swap;
    swap.Apply(this);
    NPC::Render(alpha, gradedAlpha, scale);
    swap.Restore();
    // Every Render pushes the transforms anew, so they are cleared after the draw or they would
    // pile up.
    Actor::ResetExtraTransforms();
}

void JeepNPC::SaveState(BufferStream* out) {
    NPC::SaveState(out);
    *out << m_wheelBase;
    *out << m_rearAxleOffset;
    *out << m_gunnerIndex;
    *out << m_driverIndex;
    *out << m_objectiveYaw;
    *out << m_gunYaw;
    *out << m_gunPitch;
    *out << m_steerAngle;
    *out << m_wheelSpin;
}

// Reads in exactly the order SaveState writes. Everything goes into locals first, so a refused
// record leaves the jeep's own fields as they were, although NPC::LoadState has already run.
void JeepNPC::LoadState(BufferStream* in) {
    NPC::LoadState(in);
    float wheelBase = 0.0f, rearOffset = 0.0f, objectiveYaw = 0.0f;
    int gunner = -1, driver = -1;
    float angles[4] = {};
    *in >> wheelBase;
    *in >> rearOffset;
    *in >> gunner;
    *in >> driver;
    *in >> objectiveYaw;
    for (float& a : angles) *in >> a;
    bool finite = groundvehicle::IsFinite(wheelBase) && groundvehicle::IsFinite(rearOffset) &&
                  groundvehicle::IsFinite(objectiveYaw);
    for (float a : angles) finite = finite && groundvehicle::IsFinite(a);
    // The seats must hold different riders, and neither may be the jeep itself. Two empty seats
    // are both -1, so the equality test applies only to a gunner of 0 or more: 5 and 5 is refused,
    // -1 and -1 passes.
    if (!finite || !groundvehicle::IsNpcOrNone(gunner) || !groundvehicle::IsNpcOrNone(driver) ||
        (gunner >= 0 && (gunner == driver || gunner == m_levelIndex)) || driver == m_levelIndex) {
        groundvehicle::FailLoad(in, "jeep");
        return;
    }
    m_wheelBase = wheelBase;
    m_rearAxleOffset = rearOffset;
    m_gunnerIndex = gunner;
    m_driverIndex = driver;
    m_objectiveYaw = objectiveYaw;
    // The array follows the saved order: gun yaw, gun pitch, steering, wheel spin.
    m_gunYaw = angles[0];
    m_gunPitch = angles[1];
    m_steerAngle = angles[2];
    m_wheelSpin = angles[3];
}

void JeepNPC::Update() {
    if (!m_active || m_state == STATE_UNSPAWNED) return;
    const bool moving = groundvehicle::TypeOf(this, m_state) == ActorState::TYPE_MOVE;
    // The heading is worked out again every moving frame, because the direction to a fixed
    // objective changes as the jeep travels.
    if (moving) groundvehicle::AimObjectiveYaw(this, m_objectivePos->x, m_objectivePos->y);
    // Parts.
    if (moving) m_wheelSpin = Math::AddAngle(m_wheelSpin, m_animSpeed * 15.0f);
    if (m_gunnerIndex >= 0) Vehicle::UpdateGun(this, m_target, m_gunYaw, m_gunPitch, 3.0f);
    UpdateRotation();
    UpdateFire();
    NPC::Update();
    Vehicle::UpdateAngles(this, 2, 0, false);
    // Must come last: the riders are placed from the position, yaw and gun angle that the steps
    // above may change.
    UpdateAttachedNPC();
}

void JeepNPC::UpdateFire() {
    // Nothing fires unless m_currentWeapon is a valid index into m_weapons, from 0 to
    // m_weaponCount - 1.
    if (!m_fireEnabled || m_weapons == nullptr || m_currentWeapon < 0 || m_currentWeapon >= m_weaponCount) return;
    if (m_gunnerIndex >= 0) Vehicle::UpdateFire(this, m_target, m_gunYaw, 4.0f);
    else if (groundvehicle::TypeOf(this, m_state) == ActorState::TYPE_ATTACK) Vehicle::UpdateAttack(this, m_gunYaw);
}

void JeepNPC::Init() {
    NPC::Init();
    // Set after NPC::Init so that these values win over its own. The seats are set to -1 directly,
    // not through DetachNPC, so no rider is killed here.
    m_gunYaw = m_gunPitch = m_steerAngle = m_wheelSpin = 0.0f;
    m_wheelBase = 100.0f;
    m_rearAxleOffset = 60.0f;
    m_gunnerIndex = m_driverIndex = -1;
    m_yaw = 0.0f;
    m_objectiveYaw = 999.0f;
    m_flags |= FLAG_KEEP_HEIGHT;
}

void JeepNPC::SetState(int state, float yaw) {
    NPC::SetState(state, yaw);
    if (state != STATE_NPC_DEATH) StopFireAnimation();
    // The kind is taken from the state asked for, not from m_state.
    const int kind = groundvehicle::KindOf(this, state);
    if (kind == ActorState::KIND_DYING) {
        C3DVector at(m_pos->x, m_pos->y, m_pos->z + 100.0f);
        if (m_game != nullptr && m_game->m_effectsMgr != nullptr)
            m_game->m_effectsMgr->StartParticleSystem(kWreckEffect, at, 0.0f, true, m_levelIndex, -1, -1, 1.0f);
    }
    // Both kinds empty the seats, so riders are also removed when the jeep goes straight to a dead
    // state. After an earlier dying state the seats are already -1.
    if (kind == ActorState::KIND_DYING || kind == ActorState::KIND_DEAD) {
        DetachNPC(false);
        DetachNPC(true);
    }
}

void JeepNPC::SetNextWaypoint(int waypoint) { NPC::SetNextWaypoint(waypoint); }

void JeepNPC::UpdateRotation() {
    const float turn = Vehicle::UpdateRotation(this, m_frameStartPos, m_objectiveYaw, true, m_steerAngle, 20,
                                               m_wheelBase, m_rearAxleOffset);
    // The hull's turn this frame is carried into the gun yaw only while a gunner has a target;
    // otherwise the gun keeps its angle to the hull.
    if (m_target >= 0 && m_gunnerIndex >= 0) m_gunYaw = Math::AddAngle(m_gunYaw, turn);
}

void JeepNPC::SetObjectivePos(C3DVector* pos) {
    *m_prevObjectivePos = *m_objectivePos;
    *m_objectivePos = *pos;
    // Aims at once, since Update refreshes the heading only in a move state.
    groundvehicle::AimObjectiveYaw(this, pos->x, pos->y);
}

// Gives half sizes around a centre at half height: a size of 200 x 400 x 150 yields centre.z 75
// and extent 100, 200, 75. centre.x and centre.y stay as the caller set them.
int JeepNPC::GetTargetArea(float, C3DVector& centre, C3DVector& extent, int) {
    centre.z = m_size->z / 2.0f;
    extent.Set(m_size->x / 2.0f, m_size->y / 2.0f, m_size->z / 2.0f);
    return 0;
}

void JeepNPC::UpdateNPCCorpse() { Vehicle::UpdateVehicleCorpse(this, kExplosionEffect, -1); }

void JeepNPC::AttachNpc(int npc, bool driverSeat) {
    NPC* rider = Entity::m_game->NpcAt(npc);
    if (rider == nullptr || rider == this) return;
    // The waypoint is released before the index is dropped; otherwise it would stay marked as
    // occupied by an NPC that now rides.
    if (rider->m_currentWaypoint >= 0) Waypoint::SetWaypointOccupied(rider->m_currentWaypoint, false);
    rider->m_currentWaypoint = -1;
    if (driverSeat) {
        m_driverIndex = npc;
        rider->SetState(NPC_DRIVER_SEAT, m_yaw);
    } else {
        m_gunnerIndex = npc;
        rider->SetState(NPC_GUNNER_SEAT, m_yaw);
    }
    rider->HideWeapons();
    rider->m_flags |= kRiderFlags;
}

void JeepNPC::DetachNPC(bool driverSeat) {
    // A reference to the chosen seat, so the -1 below clears the right field whether or not a
    // rider was found.
    int& seat = driverSeat ? m_driverIndex : m_gunnerIndex;
    NPC* rider = Entity::m_game->NpcAt(seat);
    if (rider != nullptr) rider->KillNow();
    seat = -1;
}

void JeepNPC::UpdateAttachedNPC() {
    C3DVector pivot;
    if (NPC* gunner = Entity::m_game->NpcAt(m_gunnerIndex)) {
        GetPivotPosition(pivot, kGunnerPivot);
        // The pivot is an offset from the jeep, so adding the jeep's position gives the rider's
        // place in the level.
        gunner->m_pos->Set(pivot.x + m_pos->x, pivot.y + m_pos->y, pivot.z + m_pos->z);
        // The gunner faces where the gun points: hull yaw 90 and gun yaw 30 give 120. The driver
        // below simply takes the hull's yaw.
        gunner->m_yaw = gunner->m_renderYaw = Math::AddAngle(m_yaw, m_gunYaw);
    }
    if (NPC* driver = Entity::m_game->NpcAt(m_driverIndex)) {
        GetPivotPosition(pivot, kDriverPivot);
        driver->m_pos->Set(pivot.x + m_pos->x, pivot.y + m_pos->y, pivot.z + m_pos->z);
        driver->m_yaw = m_yaw;
    }
}

void JeepNPC::StartFireAnimation() {
    // A missing model table, a negative variant or a variant with no models leaves the animation
    // alone. StopFireAnimation has the same guards and sets the hold that is cleared here.
    if (m_models == nullptr || m_modelVariant < 0 || m_models[m_modelVariant] == nullptr) return;
    if (GLObjAnimation3D* gun = m_models[m_modelVariant][0]) gun->m_hold = false;
}

void JeepNPC::StopFireAnimation() {
    if (m_models == nullptr || m_modelVariant < 0 || m_models[m_modelVariant] == nullptr) return;
    if (GLObjAnimation3D* gun = m_models[m_modelVariant][0]) gun->m_hold = true;
}
