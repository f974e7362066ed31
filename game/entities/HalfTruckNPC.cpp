// The computer-controlled half-track: steering, the gun and its gunner (who may come back
// when killed), the wreck, drawing and record.
#include "game/entities/HalfTruckNPC.h"

#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/GroundVehicleNPC.h"
#include "game/entities/Vehicle.h"
#include "game/scene/EffectsMgr.h"
#include "game/scripting/Waypoint.h"
#include "platform/BufferStream.h"

namespace {

// Runs a half-track whose gun fires only while a gunner is attached. Update turns the gun and
// hull, fires, runs the common NPC step and finally seats the gunner, reviving or releasing one
// that is no longer active. Entering a dead-kind state starts the wreck effect and kills the
// gunner. Render turns the gun and wheel angles kept by Update into extra pivot transforms for one
// draw.
const int kGunnerPivot = 10;
const int kGunYawPivot = 9, kGunPitchPivot = 11;
const int kFrontWheels[2] = {6, 7};
const int kWreckEffect = 48, kExplosionEffect = 70;

}  // namespace

HalfTruckNPC::HalfTruckNPC(int definition, int levelIndex) : NPC(levelIndex) {
    groundvehicle::SetUp(this, definition);
    m_weaponImmunity = kWeaponImmunity;
}

HalfTruckNPC::~HalfTruckNPC() {}

void HalfTruckNPC::Render(bool alpha, bool gradedAlpha, C3DVector* scale) {
    C3DMatrix44 gunYaw, gunPitch, steer, spin;
    gunYaw.SetRotateZ(m_gunYaw);
    gunPitch.SetRotateX(m_gunPitch);
    steer.SetRotateZ(m_steerAngle);
    spin.SetRotateX(m_wheelSpin);
    Actor::PushExtraTransform(kGunYawPivot, gunYaw);
    Actor::PushExtraTransform(kGunPitchPivot, gunPitch);
    for (int pivot : kFrontWheels) Actor::PushExtraTransform(pivot, steer);
    // Each front wheel gets steering about Z and then spin about X; such rotations do not commute,
    // so the order of the two loops matters.
    for (int pivot : kFrontWheels) Actor::PushExtraTransform(pivot, spin);
    groundvehicle::TextureSwap swap;
    swap.Apply(this);
    NPC::Render(alpha, gradedAlpha, scale);
    // The texture swap and the extra transforms belong to this draw alone, so both are undone
    // after it.
    swap.Restore();
    Actor::ResetExtraTransforms();
}

void HalfTruckNPC::SaveState(BufferStream* out) {
    // The base record comes first, then five values that LoadState must read in the same order and
    // types.
    NPC::SaveState(out);
    *out << m_wheelBase;
    *out << m_rearAxleOffset;
    *out << m_gunnerIndex;
    *out << m_respawnGunner;
    *out << m_yaw;
}

void HalfTruckNPC::LoadState(BufferStream* in) {
    NPC::LoadState(in);
    float wheelBase = 0.0f, rearOffset = 0.0f, yaw = 0.0f;
    int gunner = -1;
    bool respawn = true;
    *in >> wheelBase;
    *in >> rearOffset;
    *in >> gunner;
    *in >> respawn;
    *in >> yaw;
    // Values are checked as locals before any is stored, so a refused record leaves these five
    // fields unchanged. The vehicle cannot be its own gunner, since it would then seat, revive or
    // kill itself.
    if (!groundvehicle::IsFinite(wheelBase) || !groundvehicle::IsFinite(rearOffset) || !groundvehicle::IsFinite(yaw) ||
        !groundvehicle::IsNpcOrNone(gunner) || gunner == m_levelIndex) {
        groundvehicle::FailLoad(in, "half-track");
        return;
    }
    m_wheelBase = wheelBase;
    m_rearAxleOffset = rearOffset;
    m_gunnerIndex = gunner;
    m_respawnGunner = respawn;
    m_yaw = yaw;
}

void HalfTruckNPC::Update() {
    if (m_state == STATE_UNSPAWNED) return;
    // Parts.
    if (groundvehicle::TypeOf(this, m_state) == ActorState::TYPE_MOVE)
        m_wheelSpin = Math::AddAngle(m_wheelSpin, m_animSpeed * -15.0f);
    Vehicle::UpdateGun(this, m_target, m_gunYaw, m_gunPitch, 3.0f);
    UpdateRotation();
    // Fire.
    if (m_gunnerIndex >= 0 && m_fireEnabled && m_weapons != nullptr && m_currentWeapon >= 0 &&
        m_currentWeapon < m_weaponCount)
        Vehicle::UpdateFire(this, m_target, m_gunYaw, 4.0f);
    NPC::Update();
    Vehicle::UpdateAngles(this, 2, 0, false);
    // Last, so the gunner takes the yaw and position the vehicle has reached in this update.
    UpdateAttachedNPC();
}

void HalfTruckNPC::Init() {
    NPC::Init();
    m_wheelBase = 200.0f;
    m_rearAxleOffset = 100.0f;
    // Init forgets the gunner, so AttachNpc has to come after it.
    m_gunnerIndex = -1;
    m_respawnGunner = true;
}

void HalfTruckNPC::SetState(int state, float yaw) {
    NPC::SetState(state, yaw);
    // Tests the kind of the new state, so every state of the dead kind ends the gunner's service.
    if (groundvehicle::KindOf(this, state) != ActorState::KIND_DEAD) return;
    C3DVector at(m_pos->x, m_pos->y, m_pos->z + 100.0f);
    if (m_game != nullptr && m_game->m_effectsMgr != nullptr)
        m_game->m_effectsMgr->StartParticleSystem(kWreckEffect, at, 0.0f, true, m_levelIndex, -1, -1, 1.0f);
    DetachNPC();
}

void HalfTruckNPC::UpdateRotation() {
    // The bearing changes as the vehicle moves, so it is aimed again at each step.
    if (m_objectivePos->x != m_pos->x || m_objectivePos->y != m_pos->y)
        groundvehicle::AimObjectiveYaw(this, m_objectivePos->x, m_objectivePos->y);
    const float turn = Vehicle::UpdateRotation(this, m_frameStartPos, m_objectiveYaw, true, m_steerAngle, 40,
                                               m_wheelBase, m_rearAxleOffset);
    // With a target, the gun yaw is adjusted by the value the hull's turn returned; without one it
    // is left alone.
    if (m_target >= 0) m_gunYaw = Math::AddAngle(m_gunYaw, turn);
}

void HalfTruckNPC::SetObjectivePos(C3DVector* pos) {
    *m_prevObjectivePos = *m_objectivePos;
    *m_objectivePos = *pos;
    groundvehicle::AimObjectiveYaw(this, pos->x, pos->y);
}

int HalfTruckNPC::GetTargetArea(float, C3DVector& centre, C3DVector& extent, int) {
    // Only the height of the centre is set; x and y stay with the caller. A size of 200 by 400 by
    // 160 gives a centre height of 80 and extents of 50, 100 and 40.
    centre.z = m_size->z / 2.0f;
    extent.Set(m_size->x / 4.0f, m_size->y / 4.0f, m_size->z / 4.0f);
    return 0;
}

void HalfTruckNPC::UpdateNPCCorpse() { Vehicle::UpdateVehicleCorpse(this, kExplosionEffect, -1); }

void HalfTruckNPC::AttachNpc(int npc, bool respawn) {
    NPC* gunner = Entity::m_game->NpcAt(npc);
    // An unusable index changes nothing, so an earlier gunner stays attached.
    if (gunner == nullptr || gunner == this) return;
    m_gunnerIndex = npc;
    m_respawnGunner = respawn;
    // The waypoint is released before the index is cleared, or it would stay marked as occupied.
    if (gunner->m_currentWaypoint >= 0) Waypoint::SetWaypointOccupied(gunner->m_currentWaypoint, false);
    gunner->m_currentWaypoint = -1;
    gunner->m_flags |= FLAG_NO_TURN;
    gunner->HideWeapons();
}

void HalfTruckNPC::DetachNPC() {
    // Detaching kills the gunner rather than setting it free.
    if (NPC* gunner = Entity::m_game->NpcAt(m_gunnerIndex)) gunner->KillNow();
    m_gunnerIndex = -1;
}

void HalfTruckNPC::UpdateAttachedNPC() {
    NPC* gunner = Entity::m_game->NpcAt(m_gunnerIndex);
    if (gunner == nullptr) return;
    if (!gunner->IsActive()) {
        if (!m_respawnGunner) {
            DetachNPC();
            return;
        }
        // A revived gunner is not skipped: it goes on to be seated in the same call.
        gunner->Init();
        gunner->SetState(NPC_SPAWNING, m_yaw);
    }
    C3DVector pivot;
    GetPivotPosition(pivot, kGunnerPivot);
    // The pivot is an offset from the vehicle: (10, 0, 120) with the vehicle at (500, 300, 20)
    // seats the gunner at (510, 300, 140).
    gunner->m_pos->Set(pivot.x + m_pos->x, pivot.y + m_pos->y, pivot.z + m_pos->z);
    gunner->m_yaw = m_yaw;
}
