// One shot, the grenade throw, and where on the gun the muzzle is.
#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "game/entities/Actor.h"
#include "game/entities/ActorWeapon.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCJeep.h"
#include "game/entities/MCTank.h"
#include "game/entities/NPC.h"
#include "game/entities/TankNPC.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

namespace {

// An actor with this m_definition takes its bullet slot with pool argument 3 instead of its owner
// kind, see FireNewBullet.
const int kPlaneDefinition = 15;
const int kRestartlessSound = 149;
const int kOverheatedSound = 150;

// Finds part 0 of the model variant in use. Null comes back for a missing actor, a missing table,
// a negative variant or an empty variant entry, so callers test the result and not each link of
// the chain.
GLObjAnimation3D* CurrentModel(Actor* a) {
    if (a == nullptr || a->m_models == nullptr || a->m_modelVariant < 0) return nullptr;
    GLObjAnimation3D** parts = a->m_models[a->m_modelVariant];
    return parts != nullptr ? parts[0] : nullptr;
}

// The position of a pivot on an actor's current model, relative to the model, turned about
// z by degrees; false without a model.
bool ModelPivot(Actor* a, int pivot, float degrees, C3DVector& out) {
    GLObjAnimation3D* m = CurrentModel(a);
    if (m == nullptr || m->m_pRenderObject == nullptr) return false;
    m->m_pRenderObject->GetPivotPositionWithUpdateRotZ(pivot, out, degrees);
    return true;
}

// Prefers the position the animation object points to, then the actor's own position, then a
// default vector. The actor itself must not be null, because the fallback reads it. Pivot offsets
// from ModelPivot are added to this point.
C3DVector ModelPos(Actor* a) {
    GLObjAnimation3D* m = CurrentModel(a);
    if (m != nullptr && m->m_pAnimPos != nullptr) return *m->m_pAnimPos;
    return a->m_pos != nullptr ? *a->m_pos : C3DVector();
}

bool IsThrowType(int type) { return Bullet::IsGrenadeType(type); }

}  // namespace

// d2 is a squared distance, so the bonus ends at 1000 units. It falls linearly in d2, not in
// distance: at 500 units d2 is 250000 and the bonus is 75 percent. The sign of damage is kept, so
// -20 becomes -35 there and -40 at distance zero.
int Weapon::CloseRangeDamage(int damage, float d2) {
    if (d2 >= 1000000.0f) return damage;
    return damage + static_cast<int>(static_cast<float>(damage) * (1.0f - d2 / 1000000.0f));
}

// Gives a hit chance in percent from aimRange / autoTargetRange, held between 1 and 2. Up to ratio
// 1 the chance is 100, at 2 it is the base. Ratio 1.5 gives 75 unzoomed and 95 zoomed. Without a
// positive autoTargetRange the ratio is 2, so the base applies.
int Weapon::FarShotChance(float aimRange, float autoTargetRange, bool zoomed) {
    float ratio = autoTargetRange > 0.0f ? aimRange / autoTargetRange : 2.0f;
    if (!(ratio >= 1.0f)) ratio = 1.0f;  // also a NaN ratio
    if (ratio > 2.0f) ratio = 2.0f;
    const float base = zoomed ? 90.0f : 50.0f;
    return static_cast<int>(base + (2.0f - ratio) * (100.0f - base));
}

// Picks elevation, ground distance, aim point and speed for a throw, in three cases: target at or
// beyond range, no target, target within range. Angles are in degrees and targetDist2 is squared.
// The aim point is moved to match the chosen arc, so the caller must use the returned aim and not
// the one it passed in.
Weapon::Throw Weapon::ComputeThrow(C3DVector const& start, C3DVector const& aim, float yaw, float muzzlePitch,
                                   float range, bool hasTarget, float targetZ, float targetDist2, int shortBy) {
    Throw t;
    t.aim = aim;
    const float dx = aim.x - start.x, dy = aim.y - start.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float dz = (hasTarget ? targetZ : aim.z) - start.z;
    const float d2 = hasTarget ? targetDist2 : 0.0f;
    float sy, cy;
    Math::SinCos(yaw, sy, cy);
    bool noTargetCase = false;
    // Comparing squares avoids a root. A target exactly at range already counts as out of reach:
    // the throw then goes the full range along yaw at 45 degrees, and the original aim point is
    // dropped.
    if (range * range <= d2) {
        t.angle = 45.0f;
        t.distance = range;
        t.aim = C3DVector(start.x + range * cy, start.y + range * sy, start.z + range * Math::Tan(45.0f));
    } else if (!hasTarget) {
        noTargetCase = true;
        // Pitch is negative when looking up, so a muzzle pitch of -30 throws at 30 degrees. Only
        // the upper side is capped, and a downward look keeps its negative angle.
        t.angle = -muzzlePitch;
        if (t.angle > 45.0f) t.angle = 45.0f;
        // The throw carries half as far again as the aim point, but not past range: with d 200 and
        // range 250, 300 is cut to 250.
        t.distance = 1.5f * d;
        if (t.distance < 0.0f) t.distance = 0.0f;
        if (t.distance > range) t.distance = range;
        t.aim = C3DVector(start.x + t.distance * cy, start.y + t.distance * sy,
                          start.z + Math::Tan(t.angle) * t.distance);
    } else {
        t.distance = d;
        // shortBy is added, so a negative value shortens the throw: d 300 with -40 lands at 260.
        // Only then are x and y recomputed along yaw; otherwise the caller's aim x and y stay.
        if (shortBy != 0) {
            t.distance = d + static_cast<float>(shortBy);
            t.aim.x = start.x + t.distance * cy;
            t.aim.y = start.y + t.distance * sy;
        }
        // The farther the target, the steeper the throw. A distance of 50 with range 200 asks for
        // 25 percent of the way from 0 to 45 degrees. A range of zero or less counts as 100
        // percent and avoids the division.
        int percent = range > 0.0f ? static_cast<int>(t.distance / range * 100.0f) : 100;
        t.angle = Math::InterpolateAngle(0.0f, 45.0f, percent);
        t.aim.z = start.z + Math::Tan(t.angle) * t.distance;
    }
    // The speed is distance divided by the time t that solves h = 4.9 * t * t. Distance 100 with h
    // 49 gives about 31.6, which the floor below raises to 100 when there is no target. A height
    // near zero would divide by almost nothing, so it gets the fixed speed 1000.
    const float h = std::fabs(t.distance * Math::Sin(t.angle) - dz);
    t.speed = h < 0.0001f ? 1000.0f : t.distance * std::sqrt(4.9f / h);
    if (noTargetCase && t.speed < 100.0f) t.speed = 100.0f;
    return t;
}

// Spends a round, takes a pool slot, works out start, aim and damage, launches the bullet, then
// starts camera shake, flash, shell and sound. The order matters: the muzzle position feeds the
// throw, the throw replaces m_targetPos, and Init reads both. Returns false when the clip is empty
// or no slot is found, before a bullet is launched.
bool Weapon::FireNewBullet() {
    Main* g = GetGame();
    const bool mp = g != nullptr && g->IsMultiplayerGame();
    MCActor* player = g != nullptr ? g->m_player : nullptr;
    ++m_burstShots;
    ++m_attackShots;
    // A clip of -1 means rounds are not counted. With 1 left the shot goes out and leaves 0; with
    // 0 the count would reach -1, which means uncounted, so it is put back to 0 and the shot is
    // refused.
    if (m_bulletsInClip != -1) {
        --m_bulletsInClip;
        if (m_bulletsInClip < 0) {
            m_bulletsInClip = 0;
            return false;
        }
    }
    // Growth stops once the spread has reached 4000: from 0 it goes to 2000, then 4000. A start of
    // 3999 still gets a step and ends at 5999.
    if (m_ownerKind == OWNER_PLAYER && m_spread <= 3999) m_spread += 2000;

    SetAutoTargetRange();
    const bool thrown = IsThrowType(m_type);
    const bool firstPersonThrow = m_ownerKind == OWNER_PLAYER && thrown && player != nullptr &&
                                  player == m_owner && player->InFirstPersonView();
    // For the player's first-person throw m_muzzlePos keeps its earlier value. For the other shots
    // the result is ignored on purpose of the fallback: a weapon without a flash row still gets a
    // point above its owner.
    if (!firstPersonThrow) ComputeMuzzlePos(m_muzzlePos);
    m_isFiring = true;

    const bool plane = m_owner != nullptr && m_owner->m_definition == kPlaneDefinition;
    int slot = Bullet::GetBulletPoolFreeSlot(plane ? 3 : m_ownerKind);
    bool reused = false;
    MCActor* soldier = m_ownerKind == OWNER_PLAYER ? dynamic_cast<MCActor*>(m_owner) : nullptr;
    // A grenade thrown back keeps its own pool slot, so the live projectile is launched again
    // instead of a second one appearing. The recorded index must be in range and its slot still
    // occupied; otherwise the fresh slot is used.
    if (thrown && soldier != nullptr && soldier->m_throwingBack && soldier->m_throwBackBullet >= 0 &&
        soldier->m_throwBackBullet < Bullet::kPoolSize && Bullet::m_bulletPoolFullSlot[soldier->m_throwBackBullet]) {
        // The slot just taken holds no live projectile: the pool frees it on its next pass.
        if (slot >= 0) Bullet::m_bulletPool[slot].m_alive = false;
        slot = soldier->m_throwBackBullet;
        reused = true;
    }
    if (slot < 0) return false;
    Bullet& b = Bullet::m_bulletPool[slot];

    C3DVector start = m_muzzlePos;
    if (thrown) {
        // Model variant 1 throws from m_muzzlePos. Other variants start at the owner's position
        // plus the hand-over pivot, or at the bare position when the model has no pivot to give.
        if (m_owner != nullptr && m_owner->m_modelVariant != 1) {
            C3DVector pivot;
            start = m_owner->m_pos != nullptr ? *m_owner->m_pos : C3DVector();
            if (ModelPivot(m_owner, WeaponTypeValue(m_type, WCOL_MUZZLE_PIVOT), 0.0f, pivot)) start = start + pivot;
        }
        Entity* target = g->EntityAt(m_targetState == TARGETING_LOCKED ? m_targetIdx : -1);
        bool hasTarget = target != nullptr && target->m_pos != nullptr;
        int shortBy = 0;
        bool const remote = g != nullptr && g->m_networkGame != nullptr && g->IsMultiplayerGame() &&
                            g->m_networkGame->RemotePlayerOf(m_owner) != nullptr;
        // NPC throws get a random shortfall of up to 70 units. Actors driven by a remote player
        // also carry OWNER_NPC, so they are left out and their throws keep the full distance.
        if (hasTarget && m_ownerKind == OWNER_NPC && g != nullptr && !remote) shortBy = g->Rand(-70, 0);
        Throw t = ComputeThrow(start, m_targetPos, m_yaw, ComputeMusslePitch(), static_cast<float>(WeaponTypeValue(m_type, WCOL_RANGE)),
                               hasTarget, hasTarget ? target->m_pos->z : 0.0f,
                               hasTarget ? target->GetDistanceTo2(start.x, start.y, start.z) : 0.0f, shortBy);
        // From here m_targetPos is the end point of the arc, which Init receives below. Speed and
        // angle are stored in the bullet before Init runs.
        m_targetPos = t.aim;
        b.m_speed = t.speed;
        b.m_drawAngle = t.angle;
    }

    const int targetIdx = m_targetState == TARGETING_LOCKED ? m_targetIdx : -1;
    // The damage is carried negated. The steps below scale it or set it to zero, so they work on
    // either sign.
    int damage = -Bullet::GetBulletDamage(m_type);
    if (!mp && targetIdx != -1 && m_owner != nullptr) {
        if (Entity* t = g->EntityAt(targetIdx)) damage = CloseRangeDamage(damage, m_owner->GetDistanceTo2(t));
    }
    if (m_ownerKind == OWNER_PLAYER) {
        const bool zoomed = player != nullptr && player->m_inZoom;
        if (!mp && zoomed) damage *= 2;
        // A failed roll does not stop the shot: the bullet still flies, with damage 0. At ratio 1
        // the chance is 100 and a roll up to 100 cannot exceed it. Unlike the zoom bonus, this
        // also applies in multiplayer.
        if (m_isTargetFar && m_targetState == TARGETING_LOCKED && g != nullptr &&
            g->Rand(0, 100) > FarShotChance(m_aimRange, m_autoTargetRange, zoomed))
            damage = 0;
    }

    b.Init(m_owner, this, &start, &m_targetPos, m_type, m_ownerKind, targetIdx, damage, reused);
    b.m_poolSlot = slot;
    if (CheckHeadShot() && player != nullptr) player->SetHeadShotSpecialEffect(&b);

    // UpdateMuzzle shows the player's flash only while this is at least 1, so a throw does not
    // start one.
    if (!thrown) m_flashTimer = 100;
    if (m_ownerKind == OWNER_PLAYER && g != nullptr && g->m_cameraController != nullptr) {
        Camera* cam = g->m_cameraController->m_currentCamera;
        const int cls = WeaponTypeValue(m_type, WCOL_CLASS);
        // A gun's shake waits while the view is turned by hand this frame; the recoil does not.
        if (cam != nullptr && !cam->m_shakeActive) {
            // The range test depends on the order of the class constants: a class inserted between
            // WCLASS_FIXED_MG and WCLASS_JEEP_MG would shake too.
            if (g->m_lookFlags == 0 && cls >= WCLASS_FIXED_MG && cls <= WCLASS_JEEP_MG)
                cam->InitCameraShake(WeaponTypeValue(m_type, WCOL_RECOIL_AXIS), WeaponTypeValue(m_type, WCOL_RECOIL_FALL_YAW), WeaponTypeValue(m_type, WCOL_RECOIL_RISE_TIME));
            if (cls != WCLASS_GRENADE) cam->InitCameraRecoilShake(m_type);
        }
    }
    // The interval is added and not assigned, so whatever is left on the timer carries over: 5
    // left plus an interval of 100 gives 105.
    m_nextShotTimer += m_isOverheated ? WeaponTypeValue(m_type, WCOL_OVERHEAT_INTERVAL) : WeaponTypeValue(m_type, WCOL_SHOT_INTERVAL);

    if (g != nullptr && g->m_weaponObjects != nullptr && m_type >= 0 && m_type < kWeaponTypes &&
        g->m_weaponObjects[m_type] != nullptr) {
        const float yaw = ComputeMuzzleYaw();
        m_muzzle.StartMuzzle(m_type, m_muzzlePos, yaw, g->m_frameTime + 200, m_ownerKind == OWNER_PLAYER);
        UpdateMuzzle();
        if (WeaponTypeValue(m_type, WCOL_MUZZLE_EFFECT) >= 0 && g->m_effectsMgr != nullptr)
            g->m_effectsMgr->StartParticleSystem(WeaponTypeValue(m_type, WCOL_MUZZLE_EFFECT), m_muzzlePos, yaw, false, -1, -1, -1, 1.0f);
    }
    if (m_ownerKind == OWNER_PLAYER && g != nullptr && g->m_effectsMgr != nullptr) {
        C3DVector shell;
        // A negative shell effect makes the lookup return false, so weapons without one start no
        // particles. Pivot 3 is the first-person shell point, where the muzzle uses 4.
        if (ComputeGenericDummyPos(shell, WeaponTypeValue(m_type, WCOL_SHELL_EFFECT), WeaponTypeValue(m_type, WCOL_MUZZLE_MESH), WeaponTypeValue(m_type, WCOL_SHELL_PIVOT), 3))
            g->m_effectsMgr->StartParticleSystem(WeaponTypeValue(m_type, WCOL_SHELL_EFFECT), shell, 0.0f, false, -1, -1, -1, 1.0f);
    }

    int sound = WeaponTypeValue(m_type, WCOL_FIRE_SOUND);
    if (g != nullptr && sound != -1) {
        sound += g->Rand(0, WeaponTypeValue(m_type, WCOL_FIRE_SOUND_VARIANTS));
        bool restart = true;
        // Tested after the random variant is added, so it is the sound really drawn that counts.
        // The overheated sound replaces it and also plays without a restart.
        if (sound == kRestartlessSound) {
            restart = false;
            if (m_isOverheated) sound = kOverheatedSound;
        }
        // A generator's sound is placed at m_muzzlePos, which ComputeMuzzlePos leaves untouched
        // for that owner kind. Others are tied to the owner's level index.
        if (m_ownerKind == OWNER_GENERATOR) g->PlayPositionalSfx(sound, m_muzzlePos, false, restart, 100);
        else if (m_owner != nullptr) g->PlayEntitySfx(sound, m_owner->m_levelIndex, false, restart, 100);
    }
    return true;
}

bool Weapon::ComputeMuzzlePos(C3DVector& out) {
    return ComputeGenericDummyPos(out, WeaponTypeValue(m_type, WCOL_MUZZLE_FLASH), WeaponTypeValue(m_type, WCOL_MUZZLE_MESH), WeaponTypeValue(m_type, WCOL_MUZZLE_PIVOT), 4);
}

// Owners with a turret aim apart from their body, so those definitions use the turret's yaw. If
// the cast fails, the body yaw is used as for everyone else.
float Weapon::ComputeMuzzleYaw() {
    if (m_owner == nullptr) return 0.0f;
    switch (m_owner->m_definition) {
        case 6:
            if (MCTank* t = dynamic_cast<MCTank*>(m_owner)) return t->GetTurretYaw();
            break;
        case 7:
        case 8:
            if (TankNPC* t = dynamic_cast<TankNPC*>(m_owner)) return t->GetTurretYaw();
            break;
        case 10:
            if (MCJeep* j = dynamic_cast<MCJeep*>(m_owner)) return j->GetTurretYaw();
            break;
        default: break;
    }
    return m_owner->m_yaw;
}

// Brings the different pitch sources to one sign, negative for up, which ComputeThrow turns round
// again. An NPC weapon with m_pitch 30 yields -30 here and a 30 degree throw. The remote player
// test comes before the NPC test because both have OWNER_NPC.
float Weapon::ComputeMusslePitch() {
    if (m_owner == nullptr) return 0.0f;
    if (m_ownerKind == OWNER_PLAYER) {
        if (MCActor* p = dynamic_cast<MCActor*>(m_owner)) return p->m_cameraPitch;
        return m_owner->m_pitch;
    }
    if (m_ownerKind == OWNER_NPC) {
        Main* g = GetGame();
        NetworkPlayer* remote = g != nullptr && g->m_networkGame != nullptr && g->IsMultiplayerGame()
                                    ? g->m_networkGame->RemotePlayerOf(m_owner)
                                    : nullptr;
        if (remote != nullptr) return remote->pitch;
    }
    if (m_ownerKind == OWNER_NPC && dynamic_cast<NPC*>(m_owner) != nullptr) return -m_pitch;
    return m_owner->m_pitch;
}

// Finds a world point on the weapon or its carrier. id is only tested for its sign; a negative one
// writes a point 65 above the owner and still returns false. The other false returns leave out
// unchanged. With mesh below zero, pivot is a model pivot, otherwise a helper of that mesh.
bool Weapon::ComputeGenericDummyPos(C3DVector& out, int id, int mesh, int pivot, int firstPersonPivot) {
    if (m_type == -1 || m_ownerKind == OWNER_GENERATOR || !m_isActive || m_owner == nullptr) return false;
    if (id < 0) {
        out = (m_owner->m_pos != nullptr ? *m_owner->m_pos : C3DVector()) + C3DVector(0.0f, 0.0f, 65.0f);
        return false;
    }
    Main* g = GetGame();
    const int cls = WeaponTypeValue(m_type, WCOL_CLASS);
    if (cls == WCLASS_FIXED_MG || cls == WCLASS_FLAK || cls == WCLASS_TANK_MG) {
        // The muzzle is on the gun model the soldier mans: the waypoint's model for the fixed
        // and flak guns, the model set on the tank for the tank gun.
        MC* soldier = dynamic_cast<MC*>(m_owner);
        if (soldier == nullptr || g == nullptr || g->m_sceneMgr == nullptr) return false;
        int object = -1;
        if (cls == WCLASS_TANK_MG) {
            object = soldier->m_mgTankObject;
        } else if (Waypoint* w = dynamic_cast<Waypoint*>(g->EntityAt(cls == WCLASS_FIXED_MG ? soldier->m_mgWaypoint
                                                                                : soldier->m_flakWaypoint))) {
            object = w->m_gunObject;
        }
        SceneMgr* scene = g->m_sceneMgr;
        SceneObject* gun = object >= 0 && object < scene->m_numObjects && scene->m_objects != nullptr
                               ? scene->m_objects[object]
                               : nullptr;
        if (gun == nullptr || gun->m_anim == nullptr || gun->m_anim->m_pRenderObject == nullptr) return false;
        C3DVector p;
        if (mesh < 0) {
            gun->m_anim->m_pRenderObject->GetPivotPositionWithUpdateRotZ(pivot, p, gun->m_anim->GetYaw());
        } else {
            gun->m_anim->m_pRenderObject->GetMeshHelperPosition(mesh, pivot, p);
        }
        out = gun->m_objPos + p;
        return true;
    }
    // The owner may be a soldier at the gun, whose jeep is looked up through m_mgJeep, or the jeep
    // itself. A lookup that gives no actor ends in false.
    if (cls == WCLASS_JEEP_MG && m_ownerKind == OWNER_PLAYER) {
        Actor* jeep = m_owner;
        if (MC* soldier = dynamic_cast<MC*>(m_owner)) {
            Entity* e = g->EntityAt(soldier->m_mgJeep);
            jeep = e != nullptr ? dynamic_cast<Actor*>(e) : nullptr;
        }
        if (jeep == nullptr) return false;
        C3DVector p;
        if (!ModelPivot(jeep, pivot, 0.0f, p)) return false;
        out = ModelPos(jeep) + p;
        return true;
    }
    MCActor* player = m_ownerKind == OWNER_PLAYER ? dynamic_cast<MCActor*>(m_owner) : nullptr;
    C3DVector point;
    // In first person the point is on the first-person weapon model, for the rows that have one.
    if (player != nullptr && player->InFirstPersonView() && m_type >= 0 && m_type < kWeaponTypes &&
        WEAPON_ANIMATIONS[m_type][0] > 0 && player->m_actorWeapon != nullptr) {
        player->m_actorWeapon->GetPivotPositionWithUpdate(firstPersonPivot, point);
    } else if (mesh < 0) {
        float rot = 0.0f;
        // Only the player's tank cannon needs its pivot turned by the model's animation yaw; the
        // rest ask for zero degrees.
        if (cls == WCLASS_TANK_CANNON && m_ownerKind == OWNER_PLAYER) {
            GLObjAnimation3D* m = CurrentModel(m_owner);
            rot = m != nullptr ? m->m_animYaw : 0.0f;
        }
        if (!ModelPivot(m_owner, pivot, rot, point)) return false;
    } else {
        GLObjAnimation3D* m = CurrentModel(m_owner);
        if (m == nullptr || m->m_pRenderObject == nullptr) return false;
        m->m_pRenderObject->GetMeshHelperPosition(mesh, pivot, point);
    }
    // Behind low cover and not shooting from it, the player's point is lifted by 40. The offset is
    // still relative to the model here, and the next line makes it a world point.
    if (player != nullptr && m_owner->IsInLowCover(-1) && !m_owner->IsShootingFromLowCover(-1)) point.z += 40.0f;
    out = ModelPos(m_owner) + point;
    return true;
}

// Moves the running flash to m_muzzlePos, which is not recomputed here, and queues it for drawing
// if the owner is visible. Once m_isFiring is cleared or the flash time has run out, the muzzle is
// stopped instead.
void Weapon::UpdateMuzzle() {
    if (m_isFiring && m_muzzle.m_time > 0) {
        m_muzzle.Update(m_muzzlePos, ComputeMuzzleYaw(), ComputeMusslePitch());
        const bool ownerVisible = m_owner != nullptr && m_owner->IsVisible();
        if (ownerVisible && (m_ownerKind != OWNER_PLAYER || m_flashTimer >= 1)) m_muzzle.AddToRenderList();
    } else {
        m_muzzle.StopMuzzle();
    }
}
