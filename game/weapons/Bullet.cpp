// The projectile pool and projectile flight.
#include "game/weapons/Bullet.h"

#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/Actor.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessageSystem.h"
#include "game/net/NetworkGame.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Terrain.h"
#include "game/scripting/VisibilityBox.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"
#include "platform/EventTrace.h"

// Pool state shared by all bullets. m_bulletPoolFullSlot marks which entries of m_bulletPool are
// taken, and the two indexes are ring cursors: the first walks slots 0 to kFirstRangeEnd - 1, the
// second the rest. GetBulletPoolFreeSlot takes a slot, Init fills it, UpdateBulletPool steps it
// and gives it back once m_alive is false, and RenderBulletPool draws what is still taken.
Bullet Bullet::m_bulletPool[Bullet::kPoolSize];
bool Bullet::m_bulletPoolFullSlot[Bullet::kPoolSize];
int Bullet::m_bulletPoolIndex1 = 0;
int Bullet::m_bulletPoolIndex2 = kFirstRangeEnd;
int Bullet::m_criticalHitZone = -1;

namespace {

// Sentinel height: the terrain queries below return it when they find no ground, so it is compared
// for exact equality.
const float kNoGround = -999999.0f;
const int kHideEffectsDebugSwitch = 2;  // the debug switch that hides effects and projectiles
const int kProjectileShader = 1;
const int kGrenadeShader = 35;

bool IsMultiplayer(Main* g) { return g != nullptr && g->IsMultiplayerGame(); }

MCActor* PlayerActor(Main* g) { return g != nullptr ? g->m_player : nullptr; }

// Squared distance in the ground plane, height ignored. Callers compare it with a squared radius
// and save the square root.
float Dist2D2(C3DVector const& a, C3DVector const& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The particle id of an effect-type column, or nothing without an effects manager.
int StartEffect(Main* g, int id, C3DVector& pos) {
    // The same -1 that m_trailEffect uses for "no trail", so the result can be stored without a
    // check.
    if (g == nullptr || g->m_effectsMgr == nullptr) return -1;
    return g->m_effectsMgr->StartParticleSystem(id, pos, 0.0f, false, -1, -1, -1, 1.0f);
}

void PlayOnPlayer(Main* g, int sound) {
    MCActor* p = PlayerActor(g);
    if (p != nullptr) g->PlayEntitySfx(sound, p->m_levelIndex, false, true, 100);
}

}  // namespace

// Checks a throw announced by another station before Init copies it. Each coordinate must be
// finite and the speed finite and above zero. The target id is either -1 for none or an index
// below entityCount, because it is later used for entity lookups.
bool Bullet::IsPeerGrenadeValid(PeerGrenade const& g, int entityCount) {
    C3DVector const* points[2] = {&g.start, &g.target};
    for (C3DVector const* p : points)
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->z)) return false;
    if (!std::isfinite(g.speed) || g.speed <= 0.0f) return false;
    return g.targetId == -1 || (g.targetId >= 0 && g.targetId < entityCount);
}

// Decides the flight model: grenades and flares fly an arc with gravity and use the grenade end
// test, while the other classes fly straight.
bool Bullet::IsGrenadeType(int weaponType) {
    int c = WeaponTypeValue(weaponType, WCOL_CLASS);
    return c == WCLASS_GRENADE || c == WCLASS_FLARE;
}

bool Bullet::IsGrenade() { return IsGrenadeType(m_weaponType); }

// Fills a pool slot for one shot. The order matters: the start and target are settled first, then
// yaw and pitch, then the accuracy spread, and only then the sines and cosines that
// UpdateTrajectory reads. For a grenade or flare m_speed is not set here except from a peer's
// announcement, so the caller must have set it before.
void Bullet::Init(Actor* owner, Weapon* weapon, C3DVector* from, C3DVector* to, int weaponType,
                  unsigned char ownerKind, int targetId, int damage, bool thrownBack) {
    Main* g = GetGame();
    const bool mp = IsMultiplayer(g);
    m_targetId = targetId;
    m_weaponType = weaponType;
    m_flightTime = 0.0f;
    m_owner = owner;
    m_weapon = weapon;
    m_ownerKind = ownerKind;
    if (owner != nullptr && owner->m_pos != nullptr) m_ownerPos = *owner->m_pos;
    m_range = weapon != nullptr ? weapon->m_autoTargetRange : 0.0f;

    C3DVector start = *from, target = *to;
    const float d = std::sqrt(Dist2D2(start, target));
    if (mp && g != nullptr) {
        MCActor* player = PlayerActor(g);
        if (ownerKind == Weapon::OWNER_PLAYER && player != nullptr && !player->m_inZoom && weapon != nullptr) {
            int r = weapon->GetCustomCrossHairRadius();
            if (r > 0 && d > 1000.0f) {
                // The scatter grows with distance and crosshair radius: at d = 2000 and r = 10, e
                // is 2.0 * 1.5 * 10 = 30, so x and z each move by up to 30 either way. Shots of
                // 1000 or less are not scattered here.
                int e = static_cast<int>(d / 1000.0f * 1.5f * static_cast<float>(r));
                target.x += static_cast<float>(g->Rand(-e, e));
                target.z += static_cast<float>(g->Rand(-e, e));
            }
        }
        if (ownerKind == Weapon::OWNER_PLAYER && IsGrenadeType(weaponType) && g->m_networkGame != nullptr)
            g->m_networkGame->SendGrenadeInfo(-1, &start, &target, m_speed, targetId);
        NPC* thrower = dynamic_cast<NPC*>(owner);
        if (ownerKind == Weapon::OWNER_NPC && IsGrenadeType(weaponType) && thrower != nullptr &&
            thrower->m_netSlot >= 0 && g->m_networkGame != nullptr) {
            // A remote player's soldier throws what its station announced, when it is sound.
            NetworkPlayer* slot = g->m_networkGame->GetPlayer(thrower->m_netSlot);
            if (slot != nullptr && slot->grenade != nullptr) {
                PeerGrenade peer;
                peer.start = slot->grenade->start;
                // The announcement's fields carry other things than their names say: velocity
                // holds the target point, fuseTime the speed and weaponType the target id.
                peer.target = slot->grenade->velocity;
                peer.speed = slot->grenade->fuseTime;
                peer.targetId = slot->grenade->weaponType;
                if (IsPeerGrenadeValid(peer, g->m_entityTableSize)) {
                    start = peer.start;
                    target = peer.target;
                    m_speed = peer.speed;
                    m_targetId = targetId = peer.targetId;
                }
                // The record is freed and the pointer cleared even when the check failed, so one
                // announcement serves at most one throw and cannot be freed twice.
                NetworkUserData::DatabaseGameData()->Free(slot->grenade);
                slot->grenade = nullptr;
            }
        }
    }
    m_startPos = m_pos = start;
    m_targetPos = target;
    EventTrace::Event("shot owner=%d kind=%d weapon=%d target=%d damage=%d from=%.0f,%.0f,%.0f to=%.0f,%.0f,%.0f",
                      owner != nullptr ? owner->m_levelIndex : -1, ownerKind, weaponType, targetId, damage, start.x,
                      start.y, start.z, target.x, target.y, target.z);

    // Math::Atan2 is given x first and y second, so the cosine of m_yaw belongs to x and the sine
    // to y. For the pitch the ground distance takes the place of x and the height difference that
    // of y.
    m_yaw = Math::Atan2(target.x - start.x, target.y - start.y);
    m_pitch = Math::Atan2(d, target.z - start.z);
    if (ownerKind == Weapon::OWNER_PLAYER) m_longRange = weapon != nullptr && weapon->m_isTargetFar;
    else m_longRange = false;

    const bool grenade = IsGrenadeType(weaponType);
    m_alive = true;
    m_stopped = false;
    m_thrownBack = thrownBack;
    m_headShot = false;
    // A grenade thrown back in single player keeps the fuse time it had left. In every other case
    // the fuse starts from zero, and enemy grenades get theirs a few lines below.
    if (!(thrownBack && !mp)) m_fuseTimer = 0;
    m_whizPending = true;
    m_warningVoiced = false;

    if (!grenade) m_speed = static_cast<float>(g != nullptr ? g->Rand(WeaponTypeValue(weaponType, WCOL_SPEED_MIN), WeaponTypeValue(weaponType, WCOL_SPEED_MAX))
                                                              : WeaponTypeValue(weaponType, WCOL_SPEED_MIN));
    else if (ownerKind != Weapon::OWNER_PLAYER && !mp) m_fuseTimer = kEnemyGrenadeFuse;

    m_accuracyRoll = g != nullptr ? g->Rand(0, 100) : 0;
    m_damage = damage;
    // A roll at or above the accuracy column misses: with accuracy 70, a roll of 69 flies true and
    // 70 is spread. The spread columns are in thousandths of a degree, so 1500 turns the shot by
    // up to 1.5 degrees either way.
    if (m_accuracyRoll >= WeaponTypeValue(weaponType, WCOL_ACCURACY) && g != nullptr) {
        int sy = WeaponTypeValue(weaponType, WCOL_SPREAD_YAW), sp = WeaponTypeValue(weaponType, WCOL_SPREAD_PITCH);
        m_yaw = Math::AddAngle(m_yaw, static_cast<float>(g->Rand(-sy, sy)) / 1000.0f);
        m_pitch = Math::AddAngle(m_pitch, static_cast<float>(g->Rand(-sp, sp)) / 1000.0f);
    }
    Math::SinCos(m_yaw, m_sinYaw, m_cosYaw);
    Math::SinCos(m_pitch, m_sinPitch, m_cosPitch);

    m_visible = true;
    if (ownerKind == Weapon::OWNER_PLAYER) {
        C3DVector a = weapon != nullptr ? weapon->m_aimOrigin : start;
        float dot = (a.x - target.x) * (target.x - start.x) + (a.y - target.y) * (target.y - start.y) +
                    (a.z - target.z) * (target.z - start.z);
        // Positive when the target lies nearer along the shot than the aim origin. On one axis
        // with start 0, target 50 and aim origin 80, the product is 30 * 50 = 1500. Such a shot
        // has no flight to show: it is put on the target, hidden and stopped, so the next update
        // treats it as arrived.
        if (dot > 0.0f) {
            m_visible = false;
            m_pos = target;
            m_stopped = true;
        } else if (!grenade) {
            C3DVector prev;
            // Moves the bullet 20 ms or more along its path, so it is first drawn ahead of its
            // start point.
            UpdateTrajectory(&prev, g != nullptr ? g->Rand(20, 40) : 20);
        }
    } else if (weapon != nullptr) {
        bool ownerSeen = mp || (owner != nullptr && owner->IsVisible());
        int index = owner != nullptr ? owner->m_levelIndex : 0;
        // Thins out the visible shots of other shooters. Bursts are hidden, and a shooter out of
        // sight shows a shot only when the parity of its shot count differs from that of its
        // index. Hidden bullets still fly and hit.
        if (weapon->m_burstShots > 1 || (!ownerSeen && (weapon->m_attackShots & 1) == (index & 1))) m_visible = false;
    }

    m_visual = WeaponTypeValue(weaponType, WCOL_PROJECTILE_MODEL);
    if (WeaponTypeValue(weaponType, WCOL_CLASS) == WCLASS_GRENADE) {
        const bool jp = g != nullptr && Main::IsJpLevel(g->m_levelId);
        if (WeaponTypeValue(weaponType, WCOL_VARIANT) == 3 && jp) ++m_visual;
        MCActor* player = PlayerActor(g);
        // The player is returning the grenade held in this very slot: it gets its own model, and
        // the throw-back offer is closed so that the slot is not offered again.
        if (ownerKind == Weapon::OWNER_PLAYER && player != nullptr && player->m_throwBackBullet >= 0 &&
            player->m_throwBackBullet == m_poolSlot) {
            m_visual = jp ? 5 : 4;
            player->m_throwBackBullet = -1;
            player->m_throwBackAllowed = true;
        }
    }
    m_trailEffect = -1;
    if (m_visual >= 0 && m_visual < kWeaponBulletObjects && m_visible && WEAPON_BULLET_OBJECT[m_visual][1] > 0)
        m_trailEffect = StartEffect(g, WEAPON_BULLET_OBJECT[m_visual][1], start);

    m_impactColumn = (grenade || WeaponTypeValue(weaponType, WCOL_CLASS) == WCLASS_LAUNCHER) ? WCOL_IMPACT_TERRAIN : WCOL_IMPACT_NONE;
    if (grenade) {
        // Grenades are drawn even when the burst rule above hid them. They also skip the aiming
        // below, which is for straight shots.
        m_visible = true;
        return;
    }
    if (ownerKind == Weapon::OWNER_PLAYER) {
        if (weapon != nullptr) m_impactColumn = weapon->m_impactColumn;
        return;
    }
    if (ownerKind == Weapon::OWNER_GENERATOR || (mp && targetId != -1)) return;

    const float pitchBefore = m_pitch;
    NPC* npc = ownerKind == Weapon::OWNER_NPC ? dynamic_cast<NPC*>(owner) : nullptr;
    if (npc != nullptr && weaponType != 50) {
        Entity* e = g->EntityAt(npc->m_target);
        if (e != nullptr && e->m_pos != nullptr) {
            Actor* t = dynamic_cast<Actor*>(e);
            float h = e->m_size != nullptr ? e->m_size->z : 0.0f;
            int tpl = e->m_templateId;
            bool full = tpl == 0 || tpl == 34 || tpl == 35 || (tpl == 17 && t != nullptr && t->IsInCrouchState(-1));
            // Most targets are aimed at 0.7 of their height, so one 180 high is hit at 126 above
            // its position. The templates listed above, 17 only while crouching, are aimed at
            // their full height.
            if (!full) h *= 0.7f;
            m_targetPos = *e->m_pos;
            m_targetPos.z += h;
            m_pitch = Math::Atan2(d, m_targetPos.z - start.z);
        }
    }
    // Only a shot with a terrain impact, here the launcher class, keeps the pitch just aimed at
    // the target. The others return to the earlier pitch, spread included.
    if (m_impactColumn == WCOL_IMPACT_NONE) m_pitch = pitchBefore;
    Math::SinCos(m_pitch, m_sinPitch, m_cosPitch);
    // The end point is rebuilt from the final angles. Without this a spread shot would be tested
    // against a point that is not on its line of flight.
    m_targetPos = C3DVector(start.x + d * m_cosYaw, start.y + d * m_sinYaw, start.z + d * m_sinPitch);
    ComputeNPCBulletHitPos();
}

// Steps the bullet by its owner kind, then lets the trail follow it. The trail of a bullet that
// died in this step must be stopped here, because UpdateBulletPool frees the slot right after this
// call and nothing updates it again.
void Bullet::Update() {
    if (!m_alive) return;
    switch (m_ownerKind) {
        case Weapon::OWNER_PLAYER: UpdateBulletPlayer(); break;
        case Weapon::OWNER_NPC: UpdateBulletNPC(); break;
        case Weapon::OWNER_GENERATOR: UpdateBulletGenerator(); break;
        default: m_alive = false; break;
    }
    if (m_trailEffect < 0) return;
    Main* g = GetGame();
    EffectsMgr* fx = g != nullptr ? g->m_effectsMgr : nullptr;
    if (fx == nullptr) return;
    if (m_alive) {
        if (ParticleEffect* e = fx->getEffect(m_trailEffect)) e->updateEffect(0.0f, 0.0f, &m_pos, false, -1.0f);
    } else {
        fx->StopParticleSystemById(m_trailEffect, true);
        m_trailEffect = -1;
    }
}

// Computes the position afresh from m_startPos and the total flight time instead of adding steps.
// prevPos is filled even for a stopped bullet, since callers use it for collision tests and
// effects.
void Bullet::UpdateTrajectory(C3DVector* prevPos, int dtMs) {
    *prevPos = m_pos;
    if (m_stopped) return;
    // One unit of flight time is 100 ms, so a 20 ms frame adds 0.2.
    m_flightTime += static_cast<float>(dtMs) * 0.01f;
    const float t = m_flightTime;
    if (!IsGrenade()) {
        m_pos.z = m_startPos.z + t * m_speed * m_sinPitch;
        const float h = m_speed * m_cosPitch;
        m_pos.x = m_startPos.x + t * h * m_cosYaw;
        m_pos.y = m_startPos.y + t * h * m_sinYaw;
        // Whole-number arithmetic: a 40 ms step with an acceleration of 500 adds 40 * 500 / 1000 =
        // 20 to the speed.
        m_speed += static_cast<float>((dtMs * WeaponTypeValue(m_weaponType, WCOL_ACCELERATION)) / 1000);
        return;
    }
    m_peakZ = m_pos.z;
    m_pos.x = m_startPos.x + t * m_speed * m_cosYaw;
    m_pos.y = m_startPos.y + t * m_speed * m_sinYaw;
    // Straight flight minus a gravity drop of 4.9 * t * t: after one second t is 10 and the
    // grenade is 490 below the straight line.
    m_pos.z = m_startPos.z + t * m_speed * m_sinPitch - 4.9f * t * t;
    Main* g = GetGame();
    if (m_ownerKind == Weapon::OWNER_PLAYER && g != nullptr) {
        int box = VisibilityBox::GetVisibilityForPos(&m_pos);
        if (box < 0 && m_owner != nullptr) box = m_owner->m_visBoxId;
        int k = g->isSegmentColliding(m_startPos, m_pos, 12, box, box, 5);
        int face = g->m_hitFace;
        CollisionGeometry* geom = dynamic_cast<CollisionGeometry*>(g->EntityAt(k));
        // Hitting geometry within the first 100 ms stops the grenade instead of bouncing it.
        // Bounce sets the flight time back to zero, so a second hit just as soon after a bounce
        // also brings it to rest.
        if (geom != nullptr && t <= 1.0f) {
            m_stopped = true;
        } else if (geom != nullptr) {
            Entity* target = g->EntityAt(m_targetId);
            // Low cover is ignored once the grenade is within 150 (22500 = 150 * 150) of its
            // target, so it can drop on someone sheltering behind it.
            bool passOver = target != nullptr && target->m_pos != nullptr && geom->IsLowCover() &&
                            Dist2D2(m_pos, *target->m_pos) < 22500.0f;
            if (!passOver) {
                // An upward normal is the default, so a hit without a known face bounces as if on
                // a floor.
                C3DVector n(0.0f, 0.0f, 1.0f);
                if (face >= 0) geom->GetFaceNormal(face, n);
                Bounce(n, *prevPos);
                g->PlayPositionalSfx(132, m_pos, false, false, -1);
            }
        }
    }
    if (m_pos.z > m_peakZ) m_peakZ = m_pos.z;
}

void Bullet::Bounce(C3DVector const& n, C3DVector const& prev) {
    if (n.z == 0.0f) {
        float w = Math::Atan2(n.x, n.y);
        float b = Math::AddAngle(m_yaw, 180.0f);
        float s = Math::SubAngleDistance(w, b);
        m_yaw = Math::AddAngle(w, s);
        m_pitch -= 15.0f;
        // The harder the hit, the more speed is lost: straight on, s is 0 and nothing is left,
        // while at 30 degrees from the wall's normal a quarter remains (0.5 * 0.5).
        m_speed = m_speed * Math::Sin(std::fabs(s)) * 0.5f;
    } else {
        m_pitch += n.z > 0.0f ? 20.0f : -20.0f;
        m_speed *= 0.25f;
    }
    // Flight restarts from the last point before the hit. UpdateTrajectory measures from
    // m_startPos with m_flightTime, so position, time and angle functions must all be reset
    // together or the grenade would jump.
    m_startPos = prev;
    m_flightTime = 0.0f;
    Math::SinCos(m_yaw, m_sinYaw, m_cosYaw);
    Math::SinCos(m_pitch, m_sinPitch, m_cosPitch);
}

bool Bullet::IsTargetReached(C3DVector* prevPos) {
    if (m_stopped) return true;
    return IsGrenade() ? IsGrenadeTargetReached(prevPos) : IsBulletTargetReached();
}

bool Bullet::IsBulletTargetReached() {
    if (m_pos.x == m_startPos.x && m_pos.y == m_startPos.y) return false;
    if (m_pos.x == m_targetPos.x && m_pos.y == m_targetPos.y) return true;
    float ax = m_pos.x - m_startPos.x, ay = m_pos.y - m_startPos.y;
    float bx = m_pos.x - m_targetPos.x, by = m_pos.y - m_targetPos.y;
    // Positive once the bullet is past the target on the ground plane, since both vectors then
    // point the same way. With start 0 and target 100, position 90 gives 90 * -10 and is short,
    // 120 gives 120 * 20 and is past. Exactly on the target the product is 0, hence the equality
    // test above.
    return ax * bx + ay * by > 0.0f;
}

// Player and multiplayer grenades end on the ground, at their range, or when a thrown-back one's
// fuse runs out. Other grenades end at the target point, or past it once they are at or below the
// ground.
bool Bullet::IsGrenadeTargetReached(C3DVector*) {
    Main* g = GetGame();
    if (m_ownerKind == Weapon::OWNER_PLAYER || IsMultiplayer(g)) {
        if (m_thrownBack && m_fuseTimer <= 0) return true;
        Terrain* terrain = g != nullptr && g->m_sceneMgr != nullptr ? g->m_sceneMgr->m_terrain : nullptr;
        if (terrain != nullptr) {
            int patch = -1, face = -1;
            // The height query is limited by the flight's recent peak first. If that finds no
            // ground it is repeated with the sentinel as the limit.
            float h = terrain->GetTerrainHeight(m_pos.x, m_pos.y, &patch, &face, true, m_peakZ);
            if (h == kNoGround) h = terrain->GetTerrainHeight(m_pos.x, m_pos.y, &patch, &face, true, kNoGround);
            if (m_pos.z < h) return true;
        }
        float dx = m_pos.x - m_startPos.x, dy = m_pos.y - m_startPos.y, dz = m_pos.z - m_startPos.z;
        return dx * dx + dy * dy + dz * dz > m_range * m_range;
    }
    if (std::fabs(m_pos.x - m_targetPos.x) <= 1.0f && std::fabs(m_pos.y - m_targetPos.y) <= 1.0f) return true;
    if (!IsBulletTargetReached()) return false;
    if (m_owner == nullptr) return true;
    float h = m_owner->GetNearestTerrainHeight(m_pos.x, m_pos.y, m_pos.z, true, false, false);
    if (h == kNoGround) return true;
    if (m_pos.z <= h) {
        // Lifts the grenade 10 above the ground it sank into, so it rests on the surface while the
        // fuse runs.
        m_pos.z = h + 10.0f;
        return true;
    }
    return false;
}

void Bullet::UpdateBulletPlayer() {
    Main* g = GetGame();
    if (m_owner == nullptr || g == nullptr) {
        m_alive = false;
        return;
    }
    C3DVector prev;
    UpdateTrajectory(&prev, g->m_frameTime);
    if (m_thrownBack && m_fuseTimer > 0) m_fuseTimer -= g->m_frameTime;
    // A bullet with a chosen target does not end by distance to its end point. It flies on until
    // CheckBulletsCollision or the range limit below ends it, whereas grenades and untargeted
    // shots use the end test.
    const bool reached = (m_targetId == -1 || IsGrenade()) && IsTargetReached(&prev);
    if (!reached) {
        CheckBulletsCollision();
    } else {
        int box = m_owner->m_visBoxId;
        // The geometry the last step meets first: a step is long and can reach past the
        // struck wall into a building behind it.
        int k = g->isSegmentCollidingClosestPoint(prev, m_pos, 9, box, box, -1);
        CollisionGeometry* geom = dynamic_cast<CollisionGeometry*>(g->EntityAt(k));
        if (geom != nullptr) {
            if (geom->IsDetroyableCover()) geom->UpdateLife(-GetBulletDamage(m_weaponType));
        } else {
            CheckBulletsCollision();
        }
        // Column values of 0 and 1 mean no impact: neither area damage nor an effect follows, and
        // the bullet just ends.
        if (WeaponTypeValue(m_weaponType, m_impactColumn) > 1) {
            CheckRangeDamage(-1);
            StartParticleSystem(m_impactColumn, prev, -1);
            // Marks only where the impact kind leaves one, on geometry that takes marks,
            // from the weapon classes whose shots leave them.
            const int weaponClass = WeaponTypeValue(m_weaponType, WCOL_CLASS);
            const bool marks = m_impactColumn == WCOL_IMPACT_GEOMETRY && weaponClass != WCLASS_BAZOOKA && weaponClass != WCLASS_LAUNCHER && weaponClass != WCLASS_GRENADE &&
                               weaponClass != WCLASS_FLAK && weaponClass != WCLASS_TANK_CANNON;
            if (geom != nullptr && marks && (geom->m_flags & CollisionGeometry::FLAG_PARAM6) == 0) AddImpactDecal(k);
        }
        m_alive = false;
    }
    if (m_alive && m_owner->m_pos != nullptr) {
        // The range is measured from where the shooter stands now, not from the start point. A far
        // target doubles it: a range of 3000 becomes 6000. A bullet fired without a weapon has
        // range 0 and ends at its first check.
        float f = m_longRange ? 2.0f : 1.0f;
        float r = m_range * f;
        if (Dist2D2(*m_owner->m_pos, m_pos) >= r * r) {
            m_alive = false;
            if (WeaponTypeValue(m_weaponType, WCOL_IMPACT_NONE) > 1) StartParticleSystem(WCOL_IMPACT_NONE, m_pos, -1);
        }
    }
    if (!m_alive && m_headShot && m_targetId != -1) {
        Entity* e = g->EntityAt(m_targetId);
        if (NPC* npc = dynamic_cast<NPC*>(e)) DoHeadShot(npc);
    }
}

// The landed projectile of an NPC or bullet generator: fuse, then area damage, the hit on
// the aimed-at actor and the impact.
void Bullet::Explode(C3DVector& prev, bool npc) {
    Main* g = GetGame();
    CheckRangeDamage(-1);
    const bool grenade = IsGrenade();
    if (npc && !grenade && g != nullptr) {
        NPC* shooter = dynamic_cast<NPC*>(m_owner);
        MCActor* player = PlayerActor(g);
        // An NPC that is not aiming at the player deals the separate NPC-on-NPC damage. The column
        // is negated because damage is passed on as a change of life.
        if (!IsMultiplayer(g) && shooter != nullptr &&
            (player == nullptr || shooter->m_target != player->m_levelIndex))
            m_damage = -WeaponTypeValue(m_weaponType, WCOL_DAMAGE_NPC_ON_NPC);
        bool hurt = false;
        Entity* target = g->EntityAt(m_targetId);
        Actor* targetActor = dynamic_cast<Actor*>(target);
        const int weaponClass = WeaponTypeValue(m_weaponType, WCOL_CLASS);
        // One bit per weapon class: class 3 is tested with 1 << 3 = 8. The range check keeps the
        // shift inside the 32-bit mask.
        const bool immune = targetActor != nullptr && weaponClass >= 0 && weaponClass < 32 &&
                            (targetActor->m_weaponImmunity & (1u << weaponClass)) != 0;
        if (m_targetId != -1 && shooter != nullptr && (shooter->m_flags & NPC::FLAG_MP_SOLDIER) == 0 &&
            target != nullptr && !immune) {
            shooter->HurtTarget(m_damage);
            hurt = true;
        }
        // The player was the target but took no hit, so a near-miss sound is played instead.
        if (!hurt && player != nullptr && m_targetId == player->m_levelIndex) PlayOnPlayer(g, g->Rand(0, 2) + 106);
    }
    if (grenade) StartParticleSystem(m_impactColumn, prev, -1);
    else StartParticleSystem(m_impactColumn, m_targetPos, -1);
    if (WeaponTypeValue(m_weaponType, WCOL_CLASS) == WCLASS_FIXED_MG) GenerateEffectsInTargetArea();
    m_alive = false;
    MCActor* player = PlayerActor(g);
    // The slot is about to be reused, so the player's offer to throw this grenade back must not
    // keep pointing at it.
    if (player != nullptr && m_poolSlot >= 0 && player->m_throwBackBullet == m_poolSlot) {
        player->m_throwBackBullet = -1;
        player->m_throwBackAllowed = true;
    }
}

void Bullet::UpdateBulletNPC() {
    Main* g = GetGame();
    if (g == nullptr) return;
    C3DVector prev;
    UpdateTrajectory(&prev, g->m_frameTime);
    // Runs before the landing test, so the throw-back offer starts the frame after the grenade
    // stops. It sets m_throwBackAllowed each frame, and the code below must come later to withdraw
    // it when the fuse is nearly out.
    UpdateGrenade();
    if (IsTargetReached(&prev)) {
        m_stopped = true;
        MCActor* player = PlayerActor(g);
        if (m_fuseTimer <= kThrowBackLimit && player != nullptr && m_poolSlot >= 0 &&
            player->m_throwBackBullet == m_poolSlot)
            player->m_throwBackAllowed = false;
        // The fuse counts down only after landing. Ordinary bullets have a fuse of 0 and so
        // explode in the frame they arrive.
        if (m_fuseTimer > 0) m_fuseTimer -= g->m_frameTime;
        else Explode(prev, true);
    }
    BulletThroughBuildingCheck();
}

void Bullet::UpdateBulletGenerator() {
    Main* g = GetGame();
    if (g == nullptr) return;
    C3DVector prev;
    UpdateTrajectory(&prev, g->m_frameTime);
    Camera* cam = g->m_cameraController != nullptr ? g->m_cameraController->m_currentCamera : nullptr;
    if (m_whizPending && cam != nullptr) {
        int r = WeaponTypeValue(m_weaponType, WCOL_AREA_RADIUS);
        // Twice the area radius, squared: a radius of 100 gives 40000, which is 200 * 200. The
        // flag lets each bullet whiz past only once.
        if (Dist2D2(cam->m_pos, m_pos) < static_cast<float>(r * r * 4)) {
            PlayOnPlayer(g, g->Rand(0, 2) + 106);
            m_whizPending = false;
        }
    }
    if (IsTargetReached(&prev)) {
        m_stopped = true;
        if (m_fuseTimer > 0) m_fuseTimer -= g->m_frameTime;
        else {
            CheckRangeDamage(-1);
            StartParticleSystem(m_impactColumn, prev, -1);
            if (WeaponTypeValue(m_weaponType, WCOL_CLASS) == WCLASS_FIXED_MG) GenerateEffectsInTargetArea();
            m_alive = false;
        }
    }
    BulletThroughBuildingCheck();
}

// Warns the player of a hostile grenade and offers to throw it back. The warning goes by the point
// it is aimed at, so it can come while the grenade is in the air, while the offer goes by where it
// actually came to rest.
void Bullet::UpdateGrenade() {
    if (!IsGrenade() || m_ownerKind == Weapon::OWNER_PLAYER) return;
    Main* g = GetGame();
    MCActor* player = PlayerActor(g);
    if (g == nullptr || player == nullptr || player->m_pos == nullptr) return;
    NPC* thrower = m_ownerKind == Weapon::OWNER_NPC ? dynamic_cast<NPC*>(m_owner) : nullptr;
    if (!IsMultiplayer(g) && thrower != nullptr && (thrower->m_flags & NPC::FLAG_PLAYER_SIDE) != 0) return;
    float r = static_cast<float>(WeaponTypeValue(m_weaponType, WCOL_AREA_RADIUS));
    // With bit 2 set the radius is a quarter larger, 400 becoming 500, so a warning does not
    // flicker at the edge.
    if (g->m_grenadeWarning & 2) r *= 1.25f;
    C3DVector& pp = *player->m_pos;
    if (Dist2D2(pp, m_targetPos) < r * r) {
        g->m_grenadeWarning |= 1;
        g->m_grenadeDirection = Math::NormAngle360(Math::AddAngle(
            Math::SubAngle(player->m_cameraYaw, Math::Atan2(m_pos.x - pp.x, m_pos.y - pp.y)), 90.0f));
    }
    if (m_stopped && Dist2D2(pp, m_pos) < r * r) {
        player->m_throwBackBullet = m_poolSlot;
        player->m_throwBackAllowed = true;
        if (!m_warningVoiced) {
            int shouter = g->GetClosestSoldierID(4);
            bool messageSound = g->m_messageSystem != nullptr && g->m_messageSystem->IsVisible() &&
                                g->m_messageSystem->GetSound() >= 0;
            // The shout waits while a message with sound is on screen. m_warningVoiced is set only
            // when the shout is played, so it is tried again next frame.
            if (shouter >= 0 && !messageSound) {
                g->PlayEntitySfx(1184, shouter, false, true, 100);
                m_warningVoiced = true;
            }
        }
    }
}

void Bullet::Render() {
    Main* g = GetGame();
    if (g == nullptr || g->m_debugSwitches[kHideEffectsDebugSwitch]) return;
    if (!m_visible || !m_alive) return;
    if (IsGrenadeType(m_weaponType))
        RenderGrenade();
    else
        RenderMG();
}

namespace {

// The projectile scene object of a model number, null for none.
SceneObject* ProjectileObject(Main* g, int visual) {
    if (g == nullptr || visual < 0 || visual >= kWeaponBulletObjects) return nullptr;
    return g->m_projectileObjects[visual];
}

}  // namespace

void Bullet::RenderMG() {
    SceneObject* object = ProjectileObject(GetGame(), m_visual);
    if (object == nullptr) return;
    // Bullets with the same model number share one scene object, so its position and angles must
    // be set right before each draw.
    object->SetPos(&m_pos);
    if (object->m_anim != nullptr) {
        object->m_anim->m_animYaw = m_yaw;
        object->m_anim->m_animAngleX = -90.0f - m_pitch;
    }
    C3DRenderMesh::s_renderAllMaterials = true;
    object->Render(true, true, nullptr);
    C3DRenderMesh::s_renderAllMaterials = false;
}

void Bullet::RenderGrenade() {
    Main* g = GetGame();
    SceneObject* object = ProjectileObject(g, m_visual);
    if (object == nullptr) return;
    object->SetPos(&m_pos);
    // ForceShader returns the shader that was in force. It is put back at the end so that the
    // remaining bullets of the pool draw with theirs.
    const int previous = g->ForceShader(kGrenadeShader);
    C3DRenderMesh::s_renderAllMaterials = true;
    object->RenderRotateWithAngles(false, false, nullptr, m_yaw, 0.0f, m_drawAngle, false);
    C3DRenderMesh::s_renderAllMaterials = false;
    g->ForceShader(previous);
}

void Bullet::ResetBulletPool() {
    Main* g = GetGame();
    EffectsMgr* fx = g != nullptr ? g->m_effectsMgr : nullptr;
    for (int i = 0; i < kPoolSize; ++i) {
        Bullet& b = m_bulletPool[i];
        // An abandoned bullet's trail would otherwise burn on with no one to stop it.
        if (m_bulletPoolFullSlot[i] && b.m_trailEffect >= 0 && fx != nullptr)
            fx->StopParticleSystemById(b.m_trailEffect, true);
        b.m_trailEffect = -1;
        b.m_alive = false;
        m_bulletPoolFullSlot[i] = false;
    }
    m_bulletPoolIndex1 = 0;
    m_bulletPoolIndex2 = kFirstRangeEnd;
}

void Bullet::UpdateBulletPool() {
    // Each bullet is freed in the same pass in which it dies, so a taken slot seen by
    // RenderBulletPool has a live bullet unless it was taken since and not yet filled.
    for (int i = kPoolSize - 1; i >= 0; --i) {
        if (!m_bulletPoolFullSlot[i]) continue;
        m_bulletPool[i].Update();
        if (!m_bulletPool[i].m_alive) FreeBulletPoolSlot(i);
    }
}

void Bullet::RenderBulletPool() {
    Main* g = GetGame();
    if (g == nullptr) return;
    const int previous = g->ForceShader(kProjectileShader);
    for (int i = 0; i < kPoolSize; ++i)
        if (m_bulletPoolFullSlot[i]) m_bulletPool[i].Render();
    g->ForceShader(previous);
}

// Takes the next free slot of the owner's range, or returns -1 when that range is full. Owner
// kinds from 2 up have a range of their own, so neither group can use up the other's slots. The
// slot is marked at once, but Init must run before the next update, which frees any slot whose
// bullet is not alive.
int Bullet::GetBulletPoolFreeSlot(unsigned char ownerKind) {
    const bool second = ownerKind >= 2;
    const int first = second ? kFirstRangeEnd : 0;
    const int count = second ? kPoolSize - kFirstRangeEnd : kFirstRangeEnd;
    int& cursor = second ? m_bulletPoolIndex2 : m_bulletPoolIndex1;
    if (cursor < first || cursor >= first + count) cursor = first;
    for (int probe = 0; probe < count; ++probe) {
        int slot = cursor;
        // The cursor moves on before the test, so the next search starts after this slot and reuse
        // goes round the whole range.
        cursor = slot + 1 < first + count ? slot + 1 : first;
        if (!m_bulletPoolFullSlot[slot]) {
            m_bulletPoolFullSlot[slot] = true;
            return slot;
        }
    }
    return -1;
}

// Only clears the mark. The bullet's data stays, and a running trail is not stopped here, so
// Update must have done that first.
void Bullet::FreeBulletPoolSlot(int slot) {
    if (slot >= 0 && slot < kPoolSize) m_bulletPoolFullSlot[slot] = false;
}
