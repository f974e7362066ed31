#pragma once

#include <cstdint>

#include "engine/C3DVector.h"
#include "game/weapons/WeaponTypes.h"

class Actor;
class NPC;
class Weapon;

// One projectile (bullet, shell, rocket or grenade) of the level's pool of 128 slots.
// Slots 0..64 serve the player and computer-controlled actors, 65..127 bullet generators
// and planes; GetBulletPoolFreeSlot returns -1 when the range is full and the shot is then
// dropped. The pool lives for the program and is cleared at level set-up (ResetBulletPool
// also stops the trails of the bullets it abandons); it never allocates in play.
// Positions follow in closed form from the start of the current leg.
class Bullet {
public:
    static const int kPoolSize = 128;
    static constexpr int kFirstRangeEnd = 65;      // slots 0..64
    static constexpr int kEnemyGrenadeFuse = 5000;  // msec
    static constexpr int kThrowBackLimit = 900;    // msec of fuse below which a throw-back is refused

    // A grenade as a peer announced it: start, target, launch speed and the aimed-at entity.
    struct PeerGrenade {
        C3DVector start, target;
        float speed = 0.0f;
        int targetId = -1;
    };
    // Peer data is used only with finite coordinates, a positive finite speed and a target
    // id of -1 or an index of the entity table (entityCount entries).
    static bool IsPeerGrenadeValid(PeerGrenade const& g, int entityCount);

    Bullet() = default;
    void Init(Actor* owner, Weapon* weapon, C3DVector* from, C3DVector* to, int weaponType, unsigned char ownerKind,
              int targetId, int damage, bool thrownBack);
    void Update();
    void UpdateGrenade();
    void UpdateTrajectory(C3DVector* prevPos, int dtMs);
    bool IsTargetReached(C3DVector* prevPos);
    bool IsBulletTargetReached();
    bool IsGrenadeTargetReached(C3DVector* prevPos);
    bool IsAlive() const { return m_alive; }
    bool IsGrenade();
    static bool IsGrenadeType(int weaponType);  // class 8 (grenade) or 18 (flare)
    int GetTargetId() const { return m_targetId; }
    void Render();
    void RenderMG();
    void RenderGrenade();

    // ---- hits and damage (Bullet_hit.cpp) ----
    bool CheckBulletsCollision();  // true on a hit
    bool CheckBulletsCollisionWithNPC(int entityIndex);
    int CheckRangeDamage(int excludeIndex);  // 0
    static bool CheckCriticalHitZones(C3DVector& point, NPC* npc);  // sets m_criticalHitZone
    void ComputeNPCBulletHitPos();
    void DoHeadShot(NPC* npc);
    void BulletThroughBuildingCheck();
    void GenerateEffectsInTargetArea();
    void StartParticleSystem(int column, C3DVector& pos, int entityIndex);
    static void UpdateStatistics(NPC* npc, int zone);
    static int GetBulletDamage(int weaponType);
    static int GetHeadShotDamage(Actor* shooter, int weaponType);
    // The weapon whose screen and line tests decide the bullet's hits: the one that fired it,
    // whatever its owner holds now, as long as the owner still has it; otherwise (a bullet of
    // no weapon, a weapon dropped since) a weapon of no type.
    Weapon* HitTestWeapon() const;

    // ---- the pool ----
    static void ResetBulletPool();
    static void UpdateBulletPool();
    static void RenderBulletPool();
    void UpdateBulletPlayer();
    void UpdateBulletNPC();
    void UpdateBulletGenerator();
    static int GetBulletPoolFreeSlot(unsigned char ownerKind);  // -1 when full
    static void FreeBulletPoolSlot(int slot);

    static Bullet m_bulletPool[kPoolSize];
    static bool m_bulletPoolFullSlot[kPoolSize];
    static int m_bulletPoolIndex1;
    static int m_bulletPoolIndex2;
    static int m_criticalHitZone;

    C3DVector m_startPos;
    C3DVector m_targetPos;
    C3DVector m_pos;
    C3DVector m_ownerPos;
    float m_yaw = 0.0f, m_pitch = 0.0f;  // degrees
    float m_drawAngle = 0.0f;
    float m_speed = 0.0f;
    float m_flightTime = 0.0f;
    float m_peakZ = 0.0f;
    int m_weaponType = 0;
    int m_accuracyRoll = 0;
    int m_impactColumn = WCOL_IMPACT_ACTOR;
    int m_hitIndex = -1;
    int m_poolSlot = -1;
    Actor* m_owner = nullptr;  // not owned
    Weapon* m_weapon = nullptr;  // the weapon that fired it; not owned, see HitTestWeapon
    uint8_t m_ownerKind = 0;
    bool m_thrownBack = false;
    bool m_headShot = false;
    float m_sinYaw = 0.0f, m_cosYaw = 0.0f, m_sinPitch = 0.0f, m_cosPitch = 0.0f;
    float m_range = 0.0f;
    int m_targetId = -1;
    int m_damage = 0;
    int m_trailEffect = -1;
    int m_fuseTimer = 0;       // msec
    bool m_alive = false;
    bool m_visible = false;
    bool m_longRange = false;
    bool m_stopped = false;
    bool m_whizPending = false;
    bool m_warningVoiced = false;
    int m_visual = -1;         // row of WEAPON_BULLET_OBJECT, -1 none

    // ---- hits and damage: additions (Bullet_hit.cpp) ----
    // Leaves the impact mark of a player bullet that ended on collision geometry `geometry`
    // (an entity index): the crossing of m_startPos..m_pos with it, 4 units out from the face.
    void AddImpactDecal(int geometry);
    // The weapon-type rows the hit code reads: WEAPON_TYPE (tests point it at rows of their own).
    static const int32_t (*s_hitWeaponRows)[60];
    // Kills by the player's grenade in the last area damage (what achievements 8 and 9 were
    // credited from).
    static int s_lastGrenadeKills;

private:
    void Bounce(C3DVector const& normal, C3DVector const& prev);
    void Explode(C3DVector& prev, bool npc);
};
