// Projectile hits and damage: player bullets against the computer-controlled actors, the
// impact point of computer-controlled shots, critical zones and head shots, area damage,
// impact effects and marks, and the kill counters of the end-of-level statistics.
#include <cmath>

#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/ScreenProjection.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/VisibilityBox.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"

const int32_t (*Bullet::s_hitWeaponRows)[60] = WEAPON_TYPE;
int Bullet::s_lastGrenadeKills = 0;

namespace {

// The two team bits of a match's soldiers.
const uint32_t kFlagTeams = NPC::FLAG_MP_SOLDIER | NPC::FLAG_HOST_AI;

const int kTextHeadShot = 1431;
const int kHeadShotMessageMs = 1500;
const int kDecalObject = 7;
const int kDecalLifeMs = 10000;

// A column of the hit code's rows (WEAPON_TYPE unless a test points them elsewhere).
int HitValue(int type, int column) { return WeaponTypeValue(Bullet::s_hitWeaponRows, type, column); }

// Classes whose hit on infantry is an explosive death (state 23).
bool IsExplosiveClass(int c) { return c == WCLASS_BAZOOKA || c == WCLASS_LAUNCHER || c == WCLASS_GRENADE || c == WCLASS_FLAK || c == WCLASS_TANK_CANNON; }

bool IsImmune(NPC* npc, int weaponClass) {
    return weaponClass >= 0 && weaponClass < 32 && (npc->m_weaponImmunity & (1u << weaponClass)) != 0;
}

// Squared and blind to height. Callers compare it with a squared radius or with another squared
// distance, which saves the root.
float Horizontal2(C3DVector const& a, C3DVector const& b) {
    float const dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

float Distance2(C3DVector const& a, C3DVector const& b) {
    float const dz = a.z - b.z;
    return Horizontal2(a, b) + dz * dz;
}

// Area damage at squared distance d2 within radius r: full up to r / 2, then falling
// linearly to 0 at r.
int RangeDamage(int damage, float d2, float r) {
    if (d2 <= r * r / 4.0f) return damage;
    float const d = std::sqrt(d2);
    // Callers have already checked that d2 is at most r * r; beyond r the sign would flip. With
    // damage -100, r 400 and a distance of 300 this gives -100 * 100 * 2 / 400 = -50. At r / 2 the
    // factor is exactly 1, so the two halves meet without a jump.
    return static_cast<int>(damage * (r - d) * 2.0f / r);
}


}  // namespace

Weapon* Bullet::HitTestWeapon() const {
    // The owner may have dropped the weapon since the shot (its inventory rebuilt): the
    // pointer is only compared with the ones it holds now, never followed before.
    if (m_weapon != nullptr && m_owner != nullptr && m_owner->m_weapons != nullptr) {
        for (int i = 0; i < m_owner->m_weaponCount; ++i) {
            if (m_owner->m_weapons[i] == m_weapon) return m_weapon;
        }
    }
    // One shared object, built on first use, so callers can call through the result without a null
    // test.
    static Weapon s_noWeapon;
    return &s_noWeapon;
}

// The table value is returned with its own sign; GetHeadShotDamage and CheckRangeDamage negate it
// before it goes to UpdateLife.
int Bullet::GetBulletDamage(int weaponType) {
    Main* game = GetGame();
    bool const multiplayer = game != nullptr && game->IsMultiplayerGame();
    // A weapon of no type does no damage.
    return IsWeaponType(weaponType) ? HitValue(weaponType, multiplayer ? WCOL_DAMAGE_MP : WCOL_DAMAGE) : 0;
}

int Bullet::GetHeadShotDamage(Actor* shooter, int weaponType) {
    int const damage = GetBulletDamage(weaponType);
    MCActor* mc = shooter != nullptr && shooter->IsMC() ? dynamic_cast<MCActor*>(shooter) : nullptr;
    // A weapon damage of 30 becomes -60, or -120 when the shooter is an MCActor in zoom. A null
    // shooter gets the plain factor of -2.
    return (mc != nullptr && mc->m_inZoom ? -4 : -2) * damage;
}

// A bullet aimed at a known entity is tested against that one alone. Otherwise the pool is scanned
// and the first actor that reports a hit ends the scan, so pool order decides, not distance. The
// actor's m_levelIndex is passed because the callee looks it up as an entity index, not as a pool
// position.
bool Bullet::CheckBulletsCollision() {
    Main* game = GetGame();
    if (game == nullptr) return false;
    if (m_targetId != -1) return CheckBulletsCollisionWithNPC(m_targetId);
    if (game->m_npcPool == nullptr) return false;
    for (int i = 0; i < game->m_npcPoolSize; ++i) {
        NPC* npc = game->m_npcPool[i];
        if (npc != nullptr && CheckBulletsCollisionWithNPC(npc->m_levelIndex)) return true;
    }
    return false;
}

bool Bullet::CheckBulletsCollisionWithNPC(int entityIndex) {
    Main* game = GetGame();
    NPC* e = game != nullptr ? game->NpcAt(entityIndex) : nullptr;
    if (e == nullptr || e->m_pos == nullptr) return false;
    if (e->m_state == Actor::STATE_UNSPAWNED || (e->m_flags & (NPC::FLAG_DEAD | NPC::FLAG_PLAYER_SIDE | NPC::FLAG_NEVER_TARGET)) != 0) {
        return false;
    }
    // Both distances start at m_ownerPos, so dE2 < dB2 means that the bullet has flown past the
    // actor's distance. The hit is decided at that moment rather than by contact at the bullet's
    // present position.
    float const dE2 = Horizontal2(m_ownerPos, *e->m_pos);
    float const dB2 = Horizontal2(m_ownerPos, m_pos);
    // A bullet already marked as a head shot strikes as soon as it passes the actor's distance.
    // Immunity, reach and the screen test come later and do not apply to it.
    if (m_headShot && dE2 < dB2) {
        DoHeadShot(e);
        UpdateStatistics(e, m_criticalHitZone);
        m_alive = false;
        return true;
    }
    int const weaponClass = HitValue(m_weaponType, WCOL_CLASS);
    if (IsImmune(e, weaponClass)) return false;
    float const reach = m_range * (m_longRange ? 2.0f : 1.0f);
    if (!(dE2 < reach * reach && dE2 < dB2)) return false;

    // Moves the bullet back along its flight direction by the distance it overshot the actor. If
    // it is 500 units from the owner position and the actor 420, back is 80, and with yaw and
    // pitch 0 the tested point lies 80 units before m_pos on x.
    float const back = std::sqrt(dB2) - std::sqrt(dE2);
    C3DVector point(m_pos.x - back * m_cosPitch * m_cosYaw, m_pos.y - back * m_cosPitch * m_sinYaw,
                    m_pos.z - back * m_sinPitch);
    int const margin = game->IsMultiplayerGame() ? 1 : 18;
    int part = 0;
    // The bullet's own fields are changed only below this test, so after a miss
    // CheckBulletsCollision can try the next actor with the same bullet.
    if (!HitTestWeapon()->isEnemyHit(point, e, -1.0f, margin, margin, part)) return false;

    // The hit's impact kind; a bullet that only passed the actor keeps the one it flies with
    // (the wall or ground its aim met).
    m_impactColumn = WCOL_IMPACT_ACTOR;
    m_alive = false;
    int const shooter = m_owner != nullptr ? m_owner->m_levelIndex : -1;
    bool const byPlayer = m_ownerKind == Weapon::OWNER_PLAYER;
    // A zone counts only from a test made for this hit, never from an earlier bullet's.
    m_criticalHitZone = -1;
    // On success m_criticalHitZone holds the matching row, which DoHeadShot uses to pick the death
    // state. If either test fails it stays -1, which the statistics and the multiplayer mark below
    // read as no zone.
    if (Weapon::CanDoHeadShot(m_ownerKind, m_weaponType) && CheckCriticalHitZones(m_pos, e)) {
        DoHeadShot(e);
    } else {
        // The direction of the damage is taken from where the owner stands now; the position
        // stored in the bullet serves when there is no owner or it has no position.
        C3DVector* from = m_owner != nullptr && m_owner->m_pos != nullptr ? m_owner->m_pos : &m_ownerPos;
        int const damage = e->GetDirectionalDamage(from, m_damage);
        int const deathState = (e->m_definition == 3 || e->m_definition == 4) && IsExplosiveClass(weaponClass) ? 23 : -1;
        e->UpdateLife(damage, shooter, deathState, false, m_weaponType);
        // DoHeadShot adds to achievement 3 on a kill, and an ordinary player hit clears it here
        // until it is completed, so its progress is an unbroken run.
        if (byPlayer && !game->IsAchievementCompleted(3)) game->ResetAchievement(3);
    }
    // Life is read after the damage of either branch above. Zoom is tested first, so a kill made
    // in zoom counts for achievement 6 and not for 7.
    if (byPlayer && e->m_life <= 0) {
        MCActor* player = game->m_player;
        if (player != nullptr && player->m_inZoom) {
            game->UpdateAchievementValue(6, 1);
        } else if (player != nullptr && player->IsInFixedMGMode(-1) && weaponClass == WCLASS_FIXED_MG) {
            game->UpdateAchievementValue(7, 1);
        }
    }
    UpdateStatistics(e, m_criticalHitZone);
    if (game->IsMultiplayerGame() && game->m_networkGame != nullptr && game->m_networkGame->m_localPlayerId >= 0 &&
        m_criticalHitZone >= 0) {
        NPC* npc = dynamic_cast<NPC*>(e);
        NetworkPlayer* victim = npc != nullptr ? game->m_networkGame->GetPlayer(npc->m_netSlot) : nullptr;
        if (victim != nullptr) victim->deathHeadShot = true;
    }
    // A column value of 1 or less stands for no effect, as in StartParticleSystem. The actor just
    // hit is excluded from the area damage so that it does not pay twice for one bullet.
    if (HitValue(m_weaponType, WCOL_IMPACT_ACTOR) > 1) {
        CheckRangeDamage(entityIndex);
        StartParticleSystem(WCOL_IMPACT_ACTOR, m_pos, entityIndex);
    }
    return true;
}

// Looks for the first obstacle in a fixed order: collision geometry, then big actors, then, for
// weapon type 50, the terrain. A find moves m_targetPos to the obstacle and sets the impact
// column. With no find the column stays WCOL_IMPACT_NONE, which makes BulletThroughBuildingCheck
// leave the bullet alone.
void Bullet::ComputeNPCBulletHitPos() {
    Main* game = GetGame();
    m_impactColumn = WCOL_IMPACT_NONE;
    if (game == nullptr) return;
    int const ownerBox = m_owner != nullptr ? m_owner->m_visBoxId : -1;
    int const targetBox = VisibilityBox::GetVisibilityForPos(&m_targetPos);
    m_hitIndex = game->isSegmentCollidingClosestPoint(m_startPos, m_targetPos, 12, ownerBox, targetBox, -1);
    if (m_hitIndex < 0 && HitTestWeapon()->isBigNPCHit(m_startPos, m_targetPos, m_owner)) m_hitIndex = 1;
    if (m_hitIndex >= 0) {
        m_targetPos = game->m_hitPoint;
        m_impactColumn = WCOL_IMPACT_GEOMETRY;
        // The path now ends at the obstacle, so the bullet is no longer tied to the entity it was
        // aimed at.
        m_targetId = -1;
        return;
    }
    if (m_weaponType != 50 || m_owner == nullptr) return;
    // Samples the line of fire every 100 units and takes the first sample below the ground as the
    // impact, so the point can lie up to one step past the real crossing. The range end is not
    // sampled: a range of 300 tests 100 and 200.
    for (float s = 100.0f; s < m_range; s += 100.0f) {
        float const z = m_startPos.z + m_sinPitch * s;
        float const x = m_startPos.x + m_cosPitch * s * m_cosYaw;
        float const y = m_startPos.y + m_cosPitch * s * m_sinYaw;
        if (m_owner->GetTerrainHeight(x, y, z, true, false) > z) {
            m_targetPos.Set(x, y, z);
            m_impactColumn = WCOL_IMPACT_TERRAIN;
            return;
        }
    }
}

// Compares on the screen: each zone of the actor's definition is projected to a rectangle, and the
// point hits when its projection falls inside or on the edge. Depth plays no part. The first
// matching row wins, so the order of SHOOT_VECTOR_DATA matters where zones overlap. The zone is
// reset first, so a failed test leaves -1 behind.
bool Bullet::CheckCriticalHitZones(C3DVector& point, NPC* npc) {
    m_criticalHitZone = -1;
    if (npc == nullptr || npc->m_pos == nullptr || npc->m_definition == 17) return false;
    Main* game = GetGame();
    int const difficulty = game != nullptr ? game->m_difficulty : 0;
    for (int row = 0; row < kShootVectorRows; ++row) {
        int32_t const* zone = SHOOT_VECTOR_DATA[row];
        if (zone[0] != npc->m_definition) continue;
        C3DVector a, b;
        npc->GetPivotPosition(a, zone[1]);
        npc->GetPivotPosition(b, zone[2]);
        // The pivots are relative to the actor, so its position is added after taking their
        // midpoint: pivots at x 10 and 20 on an actor at x 500 give 515.
        C3DVector centre((a.x + b.x) * 0.5f + npc->m_pos->x, (a.y + b.y) * 0.5f + npc->m_pos->y,
                         (a.z + b.z) * 0.5f + npc->m_pos->z);
        // Difficulty is taken off each extent, so a higher setting makes the zone smaller: an
        // extent of 20 becomes 18 at difficulty 2.
        C3DVector half(static_cast<float>(zone[3] - difficulty), static_cast<float>(zone[4] - difficulty),
                       static_cast<float>(zone[5] - difficulty));
        C3DVector min, max, screen;
        GetScreenProjection(&centre, &half, &min, &max);
        Projectf(&point, &screen);
        if (min.x <= screen.x && screen.x <= max.x && min.y <= screen.y && screen.y <= max.y) {
            m_criticalHitZone = row;
            return true;
        }
    }
    return false;
}

void Bullet::DoHeadShot(NPC* npc) {
    if (npc == nullptr) return;
    // An invulnerable soldier of either team leaves here before any life, message or achievement
    // changes.
    if (npc->m_invulnerable && (npc->m_flags & kFlagTeams) != 0) return;
    int zone = m_criticalHitZone;
    // A bullet marked beforehand did not pass through the zone test, so m_criticalHitZone may
    // belong to another bullet; row 0 is used instead.
    if (m_headShot) {
        zone = 0;
        npc->PlayDeathSound();
    }
    // Keeps the table lookup for the death state in bounds when no zone was recorded.
    if (zone < 0 || zone >= kShootVectorRows) zone = 0;
    Main* game = GetGame();
    int const shooter = m_owner != nullptr ? m_owner->m_levelIndex : -1;
    // m_headShot is handed on here, so it must not be cleared before this call.
    npc->UpdateLife(GetHeadShotDamage(m_owner, m_weaponType), shooter, SHOOT_VECTOR_DATA[zone][6], m_headShot);
    if (npc->m_life > 0) {
        npc->m_flags &= ~NPC::FLAG_HELD;
    } else if (game != nullptr && m_owner != nullptr && m_owner->IsMCActor()) {
        game->UpdateAchievementValue(3, 1);
        MCActor* player = game->m_player;
        if (player == nullptr || !player->IsInHeadShotSpecialEffect()) {
            // The text is shown as it stands: copied, bounded and terminated, never formatted.
            uint16_t const* text = game->GetString(kTextHeadShot);
            size_t const cap = sizeof(game->m_topLeftMessage) / sizeof(game->m_topLeftMessage[0]);
            size_t n = 0;
            // One element is kept for the terminator: a buffer of 64 takes at most 63 characters.
            // A null text leaves an empty message.
            for (; text != nullptr && n + 1 < cap && text[n] != 0; ++n) game->m_topLeftMessage[n] = text[n];
            game->m_topLeftMessage[n] = 0;
            game->SetTopLeftMessage(kHeadShotMessageMs);
        }
        MCActor* mc = dynamic_cast<MCActor*>(m_owner);
        if (mc != nullptr) mc->m_headShotWindow = MCActor::kHeadShotWindow;
    }
    m_headShot = false;
}

// The result is 0 on every path; the outcome lies in the life changes and in s_lastGrenadeKills. A
// weapon without an area radius returns before that counter is touched, so it keeps the value of
// an earlier blast.
int Bullet::CheckRangeDamage(int excludeIndex) {
    float const r = static_cast<float>(HitValue(m_weaponType, WCOL_AREA_RADIUS));
    if (r <= 0.0f) return 0;
    Main* game = GetGame();
    if (game == nullptr) return 0;
    int const weaponClass = HitValue(m_weaponType, WCOL_CLASS);
    bool const byPlayer = m_ownerKind == Weapon::OWNER_PLAYER;
    bool const multiplayer = game->IsMultiplayerGame();
    int const shooter = m_owner != nullptr ? m_owner->m_levelIndex : -1;
    int const fullDamage = -GetBulletDamage(m_weaponType);
    int kills = 0;
    // Without a pool the index starts at -1 and the loop does not run, but the player is still
    // checked below.
    for (int i = (game->m_npcPool != nullptr ? game->m_npcPoolSize : 0) - 1; i >= 0; --i) {
        NPC* npc = game->m_npcPool[i];
        if (npc == nullptr || npc->m_pos == nullptr || npc->m_levelIndex == excludeIndex || npc == m_owner) continue;
        if (npc->m_state == Actor::STATE_UNSPAWNED || (npc->m_flags & (NPC::FLAG_DEAD | NPC::FLAG_NEVER_TARGET)) != 0) continue;
        if (IsImmune(npc, weaponClass)) continue;
        // In single player, a blast that is not the player's, or one that reaches an actor on the
        // player's side, causes just the Hurt reaction and takes no life here. This test ignores
        // height, while the damaging branch measures in three dimensions.
        if (!multiplayer && (!byPlayer || (npc->m_flags & NPC::FLAG_PLAYER_SIDE) != 0)) {
            if (Horizontal2(m_pos, *npc->m_pos) <= r * r) npc->Hurt();
        } else {
            float const d2 = Distance2(m_pos, *npc->m_pos);
            if (d2 <= r * r) {
                int const damage = RangeDamage(fullDamage, d2, r);
                // This percentage is a static shared by all actors. It is raised for a grenade
                // before the damage is applied and set back to 50 right after, so that later hits
                // do not inherit it.
                if (weaponClass == WCLASS_GRENADE) NPC::s_hurtStateProbaPercent = 100;
                if (npc->IsInfantry() && IsExplosiveClass(weaponClass)) {
                    npc->UpdateLife(damage, shooter, 23, false, m_weaponType);
                    if (byPlayer && weaponClass == WCLASS_GRENADE && npc->m_life <= 0) ++kills;
                } else {
                    npc->UpdateLife(damage, shooter, -1, false);
                }
                NPC::s_hurtStateProbaPercent = 50;
            }
        }
        // Actors outside the radius get here too; UpdateStatistics ignores those with life left.
        // Area damage has no zone, hence -1.
        UpdateStatistics(npc, -1);
    }
    // Achievements 8 and 9 are credited per blast, not per kill: five kills add 1 to each, three
    // add 1 to achievement 8 alone.
    s_lastGrenadeKills = kills;
    if (kills > 0) {
        game->UpdateAchievementValue(8, 1);
        if (kills > 3) game->UpdateAchievementValue(9, 1);
        if (!game->IsAchievementCompleted(3)) game->ResetAchievement(3);
    }
    MCActor* player = game->m_player;
    // The player is not in the actor loop above and is handled here. Flak and tank cannon blasts
    // are left out, and the owner is not looked at, so the player's own grenade hurts too.
    bool const hurtsPlayer = weaponClass == WCLASS_BAZOOKA || weaponClass == WCLASS_LAUNCHER || weaponClass == WCLASS_GRENADE || weaponClass == WCLASS_PLANE_BOMB;
    if (hurtsPlayer && player != nullptr && player->m_pos != nullptr) {
        float const d2 = Distance2(m_pos, *player->m_pos);
        if (d2 <= r * r) {
            game->Vibrate();
            player->UpdateLife(RangeDamage(fullDamage, d2, r), shooter, 23, true, m_weaponType);
        }
    }
    return 0;
}

// Purely visual: starts a terrain impact effect at a random offset of up to about 150 units on x
// and y. The height follows the ground when there is an owner to ask, otherwise it stays that of
// the bullet.
void Bullet::GenerateEffectsInTargetArea() {
    Main* game = GetGame();
    if (game == nullptr) return;
    float const dx = static_cast<float>(game->Rand(0, 300) - 150);
    float const dy = static_cast<float>(game->Rand(0, 300) - 150);
    C3DVector p(m_pos.x + dx, m_pos.y + dy, m_pos.z);
    if (m_owner != nullptr) p.z = m_owner->GetTerrainHeight(p.x, p.y, p.z, true, false);
    StartParticleSystem(WCOL_IMPACT_TERRAIN, p, -1);
}

void Bullet::AddImpactDecal(int geometry) {
    Main* game = GetGame();
    if (game == nullptr || game->m_effectObjectMgr == nullptr) return;
    CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(game->EntityAt(geometry));
    if (g == nullptr) return;
    C3DVector point;
    // Cleared before the query so that a face left by an earlier one is not taken for this
    // crossing.
    game->m_hitFace = -1;
    game->getSegmentCollidingClosestPoint(m_startPos, m_pos, geometry, point);
    if (game->m_hitFace < 0) return;
    C3DVector n;
    g->GetFaceNormal(game->m_hitFace, n);
    float yaw = 0.0f, pitch = 0.0f;
    // On an upright face the mark is turned by yaw, derived from the normal. On others yaw stays 0
    // and pitch grows with the slope of the normal: n.z of 1 or -1 gives 90 degrees, 0.5 gives 45.
    if (n.z == 0.0f) {
        yaw = Math::AddAngle(Math::Atan2(n.x, n.y), 90.0f);
    } else {
        pitch = std::fabs(n.z) * 90.0f;
    }
    C3DVector at(point.x + 4.0f * n.x, point.y + 4.0f * n.y, point.z + 4.0f * n.z);
    game->m_effectObjectMgr->AddEffect(kDecalObject, &at, yaw, pitch, kDecalLifeMs);
}

// Hides a bullet whose nose has gone past its impact point, so that it is not drawn beyond the
// obstacle. Just m_visible changes; the bullet stays alive.
void Bullet::BulletThroughBuildingCheck() {
    if (!m_alive || !m_visible || m_impactColumn == WCOL_IMPACT_NONE) return;
    int const weaponClass = HitValue(m_weaponType, WCOL_CLASS);
    if (weaponClass == WCLASS_GRENADE || weaponClass == WCLASS_PLANE_BOMB || weaponClass == WCLASS_FLARE) return;
    float length = 0.0f;
    Main* game = GetGame();
    if (game != nullptr && m_visual >= 0 && m_visual < kWeaponBulletObjects) {
        SceneObject* object = game->m_projectileObjects[m_visual];
        if (object != nullptr && object->m_anim != nullptr) length = object->m_anim->m_radius;
    }
    float const noseX = m_pos.x + length * m_cosYaw;
    float const noseY = m_pos.y + length * m_sinYaw;
    // The product is negative while the nose is between start and target and positive beyond the
    // target. On a line from 0 to 100, a nose at 90 gives 90 * -10 = -900 and one at 110 gives 110
    // * 10 = 1100.
    float const dot = (noseX - m_startPos.x) * (noseX - m_targetPos.x) + (noseY - m_startPos.y) * (noseY - m_targetPos.y);
    if (dot > 0.0f) m_visible = false;
}

// Must run after UpdateLife, since an actor with life left is not counted. A zone matters for
// categories 0 to 3 alone: such a kill raises counter 1 and also counter 4. Categories outside
// those listed, such as 7, count nowhere.
void Bullet::UpdateStatistics(NPC* npc, int zone) {
    Main* game = GetGame();
    if (game == nullptr || npc == nullptr || npc->m_life > 0) return;
    int const category = npc->m_category;
    if (category == 6 || category == 8) {
        game->AddKillInStatistics(2);
    } else if (category == 4 || category == 5) {
        game->AddKillInStatistics(3);
    } else if (category >= 0 && category <= 3) {
        game->AddKillInStatistics(1);
        if (zone >= 0) game->AddKillInStatistics(4);
    }
}

void Bullet::StartParticleSystem(int column, C3DVector& pos, int entityIndex) {
    Main* game = GetGame();
    if (game == nullptr || game->m_effectsMgr == nullptr) return;
    int const effect = HitValue(m_weaponType, column);
    // Both 0 and 1 in the column mean that this weapon has no effect for that kind of impact.
    if (effect <= 1) return;
    game->m_effectsMgr->StartParticleSystem(effect, pos, 0.0f, true, entityIndex, m_weaponType, column, 1.0f);
}
