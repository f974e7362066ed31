// The computer-controlled tank: turret, hull steering, directional damage, the box that
// serves as cover while parked, the placed charge, drawing and record.
#include "game/entities/TankNPC.h"

#include <cmath>

#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/GroundVehicleNPC.h"
#include "game/entities/MC.h"
#include "game/entities/Vehicle.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ManualCamera.h"
#include "game/weapons/Bullet.h"
#include "platform/BufferStream.h"

namespace {

const float kTurretStep = 1.5f;     // degrees per frame, whatever the frame time
const float kShakeRange = 800.0f;
const int kTurretPivot = 2, kGunPivot = 3;
const int kDyingEffect = 3, kExplosionEffect = 70, kChargeEffect = 4;

// One step of at most `step` degrees from `angle` toward `target` (both relative).
float StepToward(float angle, float target, float step) {
    // A remainder within the step returns the target itself, so the angle lands exactly instead of
    // swinging about it: from 10 toward 14 by 1.5 it goes 11.5, 13, 14.
    const float d = Math::SubAngle(target, angle);
    if (std::fabs(d) <= step) return target;
    return Math::AddAngle(angle, d > 0.0f ? step : -step);
}

}  // namespace

TankNPC::TankNPC(int definition, int levelIndex) : NPC(levelIndex), m_coverSize(new C3DVector()) {
    groundvehicle::SetUp(this, definition);
    if (m_actorData != nullptr) *m_coverSize = m_actorData->m_size2;
    m_weaponImmunity = kWeaponImmunity;
}

TankNPC::~TankNPC() { delete m_coverSize; }

void TankNPC::Render(bool alpha, bool gradedAlpha, C3DVector* scale) {
    if (m_state == STATE_DEAD && !KeepNPCCorpse()) return;
    C3DMatrix44 turret, gun;
    turret.SetRotateZ(m_turretAngle);
    gun.SetRotateX(m_gunPitch);
    // Both transforms must be pushed before NPC::Render and reset after it, or they would still be
    // in force for whatever is drawn next. The texture swap brackets the same call.
    Actor::PushExtraTransform(kTurretPivot, turret);
    Actor::PushExtraTransform(kGunPivot, gun);
    groundvehicle::TextureSwap swap;
    swap.Apply(this);
    NPC::Render(alpha, gradedAlpha, scale);
    swap.Restore();
    Actor::ResetExtraTransforms();
}

void TankNPC::SaveState(BufferStream* out) {
    NPC::SaveState(out);
    *out << m_turningCoef;
    *out << m_explodeTimer;
}

void TankNPC::LoadState(BufferStream* in) {
    NPC::LoadState(in);
    // The reads go into locals, so a rate that isn't finite leaves both members as they were. The
    // order, rate then timer, has to match SaveState.
    float coef = m_turningCoef;
    int timer = m_explodeTimer;
    *in >> coef;
    *in >> timer;
    if (!groundvehicle::IsFinite(coef)) {
        groundvehicle::FailLoad(in, "tank turning rate");
        return;
    }
    m_turningCoef = coef;
    m_explodeTimer = timer;
}

void TankNPC::Update() {
    if (!m_active || m_state == STATE_UNSPAWNED) return;
    Main* game = m_game;
    if (IsActive()) {
        // The order counts: the turret steps first, UpdateRotation then takes the hull's turn out
        // of the turret angle, and UpdateFire tests the angle that results.
        UpdateTankParts();
        UpdateRotation();
        UpdateFire();
        UpdateEngineShake();
    }
    NPC::Update();
    Vehicle::UpdateAngles(this, 5, 8, true);
    // The countdown runs even when IsActive() is false. It crosses below 1 once: 20 left and a 33
    // msec frame give -13, the charge goes off, and later frames skip the block.
    if (m_explodeTimer > 0) {
        m_explodeTimer -= game != nullptr ? game->m_frameTime : 0;
        if (m_explodeTimer < 1) {
            UpdateLife(-m_life, -1, -1, false);
            C3DVector at(m_pos->x, m_pos->y, m_pos->z + m_size->z * 2.0f / 3.0f);
            if (game != nullptr && game->m_effectsMgr != nullptr)
                game->m_effectsMgr->StartParticleSystem(kChargeEffect, at, 0.0f, true, m_levelIndex, -1, -1, 1.0f);
            Bullet::UpdateStatistics(this, -1);
        }
    }
}

void TankNPC::UpdateTankParts() {
    Entity* target = m_target >= 0 ? m_game->EntityAt(m_target) : nullptr;
    if (m_target < 0 || target == nullptr) {
        if (std::fabs(m_turretAngle) <= kTurretStep) {
            m_turretAngle = 0.0f;
        } else {
            m_turretAngle = StepToward(m_turretAngle, 0.0f, kTurretStep);
            m_gunPitch = Math::InterpolateFloat(m_gunPitch, 0.0f, 20);
        }
        return;
    }
    const float dx = target->m_pos->x - m_pos->x, dy = target->m_pos->y - m_pos->y;
    // The turret angle is relative to the hull, so the hull's yaw comes off the bearing: bearing
    // 100 with yaw 70 wants 30, which a turret at 0 reaches in 20 frames.
    const float want = Math::SubAngle(Math::Atan2(dx, dy), m_yaw);
    m_turretAngle = StepToward(m_turretAngle, want, kTurretStep);
    // Measured from a pivot 150 above the origin, with negative values pointing up. A target level
    // with the tank and 1000 away gives about +8.5; at 500 away it would be about 16.7 and is held
    // at 10.
    float p = -Math::Atan2(std::sqrt(dx * dx + dy * dy), (target->m_pos->z - m_pos->z) - 150.0f);
    if (p < -25.0f) p = -25.0f;
    if (p > 10.0f) p = 10.0f;
    m_gunPitch = Math::InterpolateFloat(m_gunPitch, p, 20);
}

void TankNPC::UpdateFire() {
    if (!m_fireEnabled || m_weapons == nullptr || m_currentWeapon < 0 || m_currentWeapon >= m_weaponCount) return;
    // With m_target below 0 this call takes the player as its target while UpdateTankParts swings
    // the turret home, so the gun then fires only if the player stands within the arc.
    Vehicle::UpdateFire(this, m_target, m_turretAngle, 4.0f);
}

void TankNPC::UpdateEngineShake() {
    Main* game = m_game;
    Actor* controlled = game != nullptr ? game->m_player : nullptr;
    if (controlled == nullptr || !controlled->IsMCOnFoot()) return;
    if (groundvehicle::TypeOf(this, m_state) != ActorState::TYPE_MOVE) return;
    const float dx = controlled->m_pos->x - m_pos->x, dy = controlled->m_pos->y - m_pos->y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Written as a negation so that a distance that is not a number also ends here. The strength
    // falls linearly with distance: 100 at the tank, 55 at 400, close to 10 at the edge.
    if (!(d < kShakeRange)) return;
    Camera* camera = game->m_cameraController != nullptr ? game->m_cameraController->m_manualCamera : nullptr;
    if (camera != nullptr) camera->InitCameraShake(1, static_cast<int>(100.0f - 90.0f * d / kShakeRange), 100);
}

void TankNPC::Init() {
    NPC::Init();
    // Set after NPC::Init, so these values hold whatever the base puts there; -1 leaves no charge
    // running.
    m_turningCoef = 1.0f;
    m_explodeTimer = -1;
    m_flags |= FLAG_KEEP_HEIGHT;
    m_shadowScaleX = m_shadowScaleY = 1.8f;
}

void TankNPC::SetState(int state, float yaw) {
    NPC::SetState(state, yaw);
    // The kind is taken from the requested state, and the burning effect is tied to the turret
    // pivot.
    if (groundvehicle::KindOf(this, state) != ActorState::KIND_DYING) return;
    AddNPCParticles(0, kTurretPivot, kDyingEffect, 1.0f);
    if (m_game != nullptr && m_game->m_effectsMgr != nullptr)
        m_game->m_effectsMgr->StartParticleSystem(kExplosionEffect, *m_pos, 0.0f, true, m_levelIndex, -1, -1, 1.5f);
}

bool TankNPC::IsMoving() { return groundvehicle::TypeOf(this, m_state) == ActorState::TYPE_MOVE; }

void TankNPC::UpdateRotation() {
    // 999 marks that no objective yaw is set. The hull covers a percentage of the remaining angle
    // per call, 20 normally and 10 while the player mans this tank's machine gun.
    if (m_objectiveYaw == 999.0f) return;
    const float old = m_yaw;
    float percent = 20.0f;
    MC* soldier = m_game != nullptr ? m_game->m_mc : nullptr;
    MCActor* controlled = m_game != nullptr ? m_game->m_player : nullptr;
    if (controlled != nullptr && controlled->IsOnTankMG() && soldier != nullptr && soldier->m_mgTank == m_levelIndex)
        percent = 10.0f;
    // A rate from a script or a record is kept to what the interpolation means (0..100 %).
    float rate = percent * m_turningCoef;
    // The negated test also turns a rate that is not a number into 0. A coefficient of 3 gives 60
    // %, one of 6 would give 120 and is capped.
    if (!(rate > 0.0f)) rate = 0.0f;
    if (rate > 100.0f) rate = 100.0f;
    m_yaw = Math::InterpolateAngle(m_yaw, m_objectiveYaw, static_cast<int>(rate));
    // Interpolation alone only creeps closer, so the last degree is snapped and the objective
    // cleared. A tank that isn't in a move state keeps its objective.
    if (IsMoving() && std::fabs(m_yaw - m_objectiveYaw) < 1.0f) {
        m_yaw = m_objectiveYaw;
        m_objectiveYaw = 999.0f;
    }
    // Keeps the turret's world bearing while the hull turns beneath it: a hull going from 10 to 14
    // takes 4 off the turret angle. Without a target the turret rides along with the hull.
    if (m_target >= 0) m_turretAngle = Math::AddAngle(m_turretAngle, old - m_yaw);
}

void TankNPC::SetObjectivePos(C3DVector* pos) {
    *m_prevObjectivePos = *m_objectivePos;
    *m_objectivePos = *pos;
    groundvehicle::AimObjectiveYaw(this, pos->x, pos->y);
}

int TankNPC::GetTargetArea(float, C3DVector& centre, C3DVector& extent, int) {
    // Only the height of the centre is written; x and y stay as the caller passed them.
    centre.z = m_size->z / 2.0f;
    extent = *m_size;
    return 0;
}

void TankNPC::UpdateNPCCorpse() { Vehicle::UpdateVehicleCorpse(this, kExplosionEffect, kTurretPivot); }

int TankNPC::GetDirectionalDamage(C3DVector* from, int damage) {
    if (from == nullptr) return damage;
    const float a = Math::Atan2(from->x - m_pos->x, from->y - m_pos->y);
    // The angle between the hull's front and the attacker, 0 being head-on. A hit of 10 stays 10
    // at 30 degrees, becomes 20 at 90 and 40 at 170. Without an origin the damage isn't scaled.
    const float d = std::fabs(Math::SubAngleDistance(m_yaw, a));
    if (d < 50.0f) return damage;
    if (d <= 130.0f) return damage * 2;
    return damage * 4;
}

void TankNPC::UpdateAttachedCollision() {
    CollisionGeometry* box = dynamic_cast<CollisionGeometry*>(m_game->EntityAt(m_attachedCollision));
    if (box == nullptr) return;
    if (!IsSpawned()) {
        box->m_enabled = false;
        return;
    }
    box->m_enabled = true;
    box->m_yaw = m_yaw;
    box->m_visBoxId = m_visBoxId;
    // The box belongs to the tank's current vis box alone, so the old bits go first; a negative id
    // leaves the set empty.
    box->m_visBoxes.reset();
    if (m_visBoxId >= 0) box->m_visBoxes.set(m_visBoxId);
    *box->m_pos = *m_pos;

    const int before = box->m_geometryKind;
    int kind = CollisionGeometry::KIND_OBSTACLE;
    if (groundvehicle::KindOf(this, m_state) == ActorState::KIND_NORMAL) {
        if (m_category == 17) kind = CollisionGeometry::KIND_HIGH_COVER;
    } else {
        MC* soldier = m_game->m_mc;
        Actor* controlled = m_game->m_player;
        // A soldier in cover at this very box has to leave it before it turns into a plain
        // obstacle.
        if (soldier != nullptr && controlled == soldier && controlled->IsInHighCover(-1) &&
            soldier->m_coverEntityIdx == box->m_levelIndex)
            soldier->ExitHighCover();
    }
    box->m_geometryKind = kind;
    box->SetSize(kind == CollisionGeometry::KIND_HIGH_COVER ? m_coverSize : m_size);
    // A changed kind changes the extent: the remembered corner position is put 100 away
    // from where the box is, so the corners are computed afresh.
    if (kind != before) box->m_center->x = box->m_pos->x + 100.0f;
    // Kind, size and position must be final here, since the collision data is rebuilt from them.
    box->RefreshCollisionData();
    if (*m_pos != *m_frameStartPos) box->AttachToVisBox();
}

float TankNPC::GetTurretYaw() { return Math::AddAngle(m_yaw, m_turretAngle); }
