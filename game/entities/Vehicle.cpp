#include "game/entities/Vehicle.h"

#include <cmath>
#include <initializer_list>

#include "engine/C3DRenderObject.h"
#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/EffectsMgr.h"
#include "game/weapons/Weapon.h"

namespace {

const float kNoGround = -999999.0f;
const float kGunPivotHeight = 150.0f;  // the turret's pivot above the vehicle's origin
const int kCorpseBurstTime = 3500;     // msec after the corpse timer starts
const float kCorpseFadeTime = 500.0f;  // msec
const int kBurstSound = 118;

// The render object of the actor's current model, null without one.
C3DRenderObject* CurrentRenderObject(Actor* actor) {
    if (actor->m_models == nullptr || actor->m_actorData == nullptr || actor->m_actorData->m_partCount < 1) return nullptr;
    int row = actor->m_modelVariant;
    if (row < 0 || row >= actor->m_actorData->m_variantCount) row = 0;
    GLObjAnimation3D** parts = actor->m_models[row];
    GLObjAnimation3D* first = parts != nullptr ? parts[0] : nullptr;
    return first != nullptr ? first->m_pRenderObject : nullptr;
}

// A recoil value eased toward 0 by step, never past it.
float FadeToZero(float value, float step) {
    if (value > 0.0f) {
        value -= step;
        return value < 0.0f ? 0.0f : value;
    }
    if (value < 0.0f) {
        value += step;
        return value > 0.0f ? 0.0f : value;
    }
    return value;
}

int FrameTime() { return Entity::m_game != nullptr ? Entity::m_game->m_frameTime : 0; }

// The highest bump along start -> end in `samples` steps (ties go to the later sample);
// returns its sample number, -1 when none reaches the higher end.
int ScanBumps(Actor* actor, C3DVector const& start, C3DVector const& end, int samples, C3DVector& best) {
    best.Set(0.0f, 0.0f, start.z > end.z ? start.z : end.z);
    int bestSample = -1;
    for (int i = 0; i < samples; ++i) {
        // Single precision on purpose: the ninth sample is at 100 %, not 99.
        const float f = static_cast<float>(i + 1) * 11.111111f;
        const int percent = static_cast<int>(f);
        const float x = Math::InterpolateFloat(start.x, end.x, percent);
        const float y = Math::InterpolateFloat(start.y, end.y, percent);
        const float z = Math::InterpolateFloat(start.z, end.z, percent);
        const float h = actor->GetTerrainHeight(x, y, z, true, true);
        if (h != kNoGround && h >= best.z) {
            best.Set(x, y, h);
            bestSample = i;
        }
    }
    return bestSample;
}

// The height of the point at `dist` from `from` toward `to` (the from height when they meet).
float HeightToward(C3DVector const& from, C3DVector const& to, float dist) {
    const float dx = to.x - from.x, dy = to.y - from.y, dz = to.z - from.z;
    if (dx == 0.0f && dy == 0.0f && dz == 0.0f) return from.z;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    Math::GetPointOnSegmentAtDist(from.x, from.y, from.z, dx, dy, dz, dist, &x, &y, &z);
    return z;
}

}  // namespace

void Vehicle::UpdateAngles(Actor* actor, int firstWheelPivot, int samplesPerSide, bool geometryTops, float hullAngle) {
    if (actor == nullptr) return;
    C3DRenderObject* model = CurrentRenderObject(actor);
    if (model == nullptr) return;
    // The four wheel pivots as offsets (the player's jeep and tank by their hull angle).
    C3DVector w[4];
    for (int k = 0; k < 4; ++k) {
        if (hullAngle != 0.0f) {
            model->GetPivotPositionWithUpdateRotZ(firstWheelPivot + k, w[k], hullAngle);
        } else {
            model->GetPivotPositionWithUpdate(firstWheelPivot + k, w[k]);
        }
    }
    // A model without them.
    if (w[0].x == 0.0f && w[0].y == 0.0f && w[0].z == 0.0f) return;
    // Size and collision box.
    const float width = Math::GetDistance(w[0].x, w[0].y, w[1].x, w[1].y);
    const float length = Math::GetDistance(w[0].x, w[0].y, w[2].x, w[2].y);
    const bool tight = (Entity::m_game != nullptr && actor == Entity::m_game->m_player) ||
                       actor->m_templateId == TPL_PLAYER_JEEP;
    actor->m_size->x = length + 80.0f;
    actor->m_size->y = width + (tight ? 10.0f : 100.0f);
    // Into the world and onto the ground (W1, W2, W4, W3).
    float h[4];
    for (int k : {0, 1, 3, 2}) {
        w[k] += *actor->m_pos;
        const float g = actor->GetNearestTerrainHeight(w[k].x, w[k].y, w[k].z, geometryTops, false, true);
        if (g != kNoGround) w[k].z = g;
        h[k] = w[k].z;
    }
    // The highest bump of each side lifts the wheel nearer to it.
    if (samplesPerSide > 0) {
        C3DVector best;
        int sample = ScanBumps(actor, w[0], w[2], samplesPerSide, best);
        if (sample >= 0) {
            if (sample <= 4) {
                h[0] = HeightToward(w[2], best, length);
            } else {
                h[2] = HeightToward(w[0], best, length);
            }
        }
        sample = ScanBumps(actor, w[1], w[3], samplesPerSide, best);
        if (sample >= 0) {
            if (sample <= 4) {
                h[1] = HeightToward(w[3], best, length);
            } else {
                h[3] = HeightToward(w[1], best, length);
            }
        }
    }
    // Roll and pitch, smoothed, with the recoil laid over them.
    const float rollTarget =
        Math::InterpolateAngle(Math::Atan2(width, h[1] - h[0]), Math::Atan2(width, h[3] - h[2]), 50);
    actor->m_baseRoll = Math::InterpolateAngle(actor->m_baseRoll, rollTarget, 50);
    actor->m_roll = actor->m_baseRoll - actor->m_fireRecoilRoll - actor->m_hitRecoilRoll;
    const float pitchTarget =
        Math::InterpolateAngle(Math::Atan2(length, h[2] - h[0]), Math::Atan2(length, h[3] - h[1]), 50);
    actor->m_basePitch = Math::InterpolateAngle(actor->m_basePitch, pitchTarget, 50);
    actor->m_pitch = actor->m_basePitch - actor->m_fireRecoilPitch - actor->m_hitRecoilPitch;
    // The recoil fades.
    if (actor->hasFireRecoil()) {
        const float step = static_cast<float>(FrameTime()) * actor->getFireFadeOutSpeed();
        actor->m_fireRecoilPitch = FadeToZero(actor->m_fireRecoilPitch, step);
        actor->m_fireRecoilRoll = FadeToZero(actor->m_fireRecoilRoll, step);
    }
    if (actor->hasHitRecoil()) {
        const float step = static_cast<float>(FrameTime()) * actor->getHitFadeOutSpeed();
        actor->m_hitRecoilPitch = FadeToZero(actor->m_hitRecoilPitch, step);
        actor->m_hitRecoilRoll = FadeToZero(actor->m_hitRecoilRoll, step);
    }
    // The height follows the wheels' mean.
    actor->m_pos->z = Math::InterpolateFloat(actor->m_pos->z, (h[0] + h[1] + h[2] + h[3]) / 4.0f, 50);
}

void Vehicle::SetFireRecoilAngles(Actor* actor, float shotDirection) {
    if (actor == nullptr) return;
    actor->m_fireRecoilPitch = Math::Cos(shotDirection) * actor->getMaxFirePitch();
    actor->m_fireRecoilRoll = Math::Sin(shotDirection) * actor->getMaxFireRoll();
}

void Vehicle::UpdateAttack(Actor* actor, float shotDirection) {
    if (actor != nullptr && actor->hasFireRecoil()) SetFireRecoilAngles(actor, shotDirection);
}

void Vehicle::UpdateGun(Actor* actor, int target, float& gunYaw, float& gunPitch, float turnSpeed) {
    if (actor == nullptr) return;
    Main* game = Entity::m_game;
    Entity* t = game != nullptr ? game->EntityAt(target) : nullptr;
    // No target (or none at that index): home.
    if (t == nullptr) {
        if (std::fabs(gunYaw) > turnSpeed) {
            gunYaw += gunYaw > 0.0f ? -turnSpeed : turnSpeed;
            gunPitch = Math::InterpolateFloat(gunPitch, 0.0f, 20);
        } else {
            gunYaw = 0.0f;
        }
        return;
    }
    // Toward the target, within 45 degrees of the hull.
    C3DVector const& p = *actor->m_pos;
    C3DVector const& q = *t->m_pos;
    float relative = Math::SubAngle(Math::Atan2(q.x - p.x, q.y - p.y), actor->m_yaw);
    if (relative < -45.0f) relative = -45.0f;
    if (relative > 45.0f) relative = 45.0f;
    const float off = Math::SubAngle(relative, gunYaw);
    if (std::fabs(off) > turnSpeed) {
        gunYaw += off > 0.0f ? turnSpeed : -turnSpeed;
    } else {
        gunYaw = relative;
    }
    float elevation = -Math::Atan2(Math::GetDistance(p.x, p.y, q.x, q.y), (q.z - p.z) - kGunPivotHeight);
    if (elevation < -25.0f) elevation = -25.0f;
    if (elevation > 10.0f) elevation = 10.0f;
    gunPitch = Math::InterpolateFloat(gunPitch, elevation, 20);
}

float Vehicle::UpdateRotation(Actor* actor, C3DVector* reference, float desiredYaw, bool forward, float& steerAngle,
                              int gain, float wheelBase, float rearOffset) {
    // No objective yaw, or no reference position: no turn.
    if (actor == nullptr || reference == nullptr || desiredYaw == 999.0f) return 0.0f;
    if (reference->x == kNoGround && reference->y == kNoGround && reference->z == kNoGround) return 0.0f;
    const float before = actor->m_yaw;
    // The steering target.
    float d = Math::SubAngleDistance(desiredYaw, actor->m_yaw);
    if (std::fabs(d) < 20.0f) d *= 3.0f;
    if (d < -55.0f) d = -55.0f;
    if (d > 55.0f) d = 55.0f;
    if (std::fabs(d) < 5.0f) d = 0.0f;
    // The wheels turn toward it.
    steerAngle = Math::InterpolateAngle(steerAngle, d, 35);
    // The hull turns by the distance travelled on the steering circle.
    if (steerAngle == 0.0f) {
        actor->m_yaw = desiredYaw;
    } else {
        const float tangent = Math::Tan(steerAngle);
        if (tangent != 0.0f) {
            const float lever = wheelBase / tangent;
            const float radius = std::sqrt(rearOffset * rearOffset + lever * lever);
            float travel = static_cast<float>(gain) *
                           Math::GetDistance(reference->x, reference->y, actor->m_pos->x, actor->m_pos->y);
            if (!forward) travel = -travel;
            if (radius > 0.0f) {
                float turn = travel / radius;
                if (steerAngle < 0.0f) turn = -turn;
                actor->m_yaw = Math::AddAngle(actor->m_yaw, turn);
            }
        }
    }
    return before - actor->m_yaw;
}

void Vehicle::UpdateFire(Actor* actor, int target, float gunYaw, float halfArc) {
    Main* game = Entity::m_game;
    if (actor == nullptr || game == nullptr) return;
    // The target: the player without one.
    Entity* t = nullptr;
    if (target < 0) {
        t = game->m_player;
    } else {
        t = game->EntityAt(target);
    }
    if (t == nullptr) return;
    // Within the gun's arc.
    const float bearing = Math::Atan2(t->m_pos->x - actor->m_pos->x, t->m_pos->y - actor->m_pos->y);
    const float off = Math::SubAngle(Math::SubAngle(bearing, actor->m_yaw), gunYaw);
    if (std::fabs(off) >= halfArc) return;
    if (actor->m_weapons == nullptr || actor->m_currentWeapon < 0 || actor->m_currentWeapon >= actor->m_weaponCount) return;
    Weapon* w = actor->m_weapons[actor->m_currentWeapon];
    if (w == nullptr) return;
    w->m_isFiring = true;
    if (w->FireWeapon() && actor->hasFireRecoil()) SetFireRecoilAngles(actor, gunYaw);
}

void Vehicle::UpdateVehicleCorpse(NPC* npc, int explosionEffect, int pivot) {
    if (npc == nullptr) return;
    // No fade runs (removed at once, or faded out).
    if (npc->m_alpha < 0.0f) {
        npc->m_alpha = -1.0f;
        npc->m_corpseTime = 0;
        return;
    }
    // The wreck's burst comes some time after the timer starts.
    npc->m_corpseTime += FrameTime();
    if (npc->m_corpseTime <= kCorpseBurstTime) return;
    // The burst, once.
    if (npc->m_alpha >= 1.0f) {
        npc->StopNPCParticles();
        C3DVector point(0.0f, 0.0f, npc->m_size->z * 0.5f);
        if (pivot != -1) npc->GetPivotPosition(point, pivot);
        point += *npc->m_pos;
        Main* game = Entity::m_game;
        if (game != nullptr) {
            if (game->m_effectsMgr != nullptr) {
                game->m_effectsMgr->StartParticleSystem(explosionEffect, point, 0.0f, true, npc->m_visBoxId, -1, -1, 1.0f);
            }
            game->PlayPositionalSfx(kBurstSound, point, false, false, -1);
        }
    }
    // The fade.
    npc->m_alpha = 1.0f - static_cast<float>(npc->m_corpseTime - kCorpseBurstTime) / kCorpseFadeTime;
}
