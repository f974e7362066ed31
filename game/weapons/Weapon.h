#pragma once

#include <cstdint>

#include "engine/C3DVector.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/WeaponTypes.h"

class Actor;
class BufferStream;
class FlameThrower;
class NPC;

// Per weapon type: the player soldier's first-person weapon models (normal, zoomed) and the
// animations of the soldier (columns 2..6) and of the first-person model (7..10); -1 none.
static const int kWeaponAnimationColumns = 11;
extern const int32_t WEAPON_ANIMATIONS[kWeaponTypes][kWeaponAnimationColumns];
// Crosshair kinds (column 18): column 1 sprite frame (140: the scalable crosshair), 11 largest
// scale in tenths, 12 growth span in msec, 13 base radius in pixels, 14 largest widening in
// tenths; the other columns are unused.
static const int kTargetTypes = 7;
static const int kTargetTypeColumns = 15;
extern const int32_t TARGET_TYPE[kTargetTypes][kTargetTypeColumns];
// Head-shot zones of the two infantry definitions: definition, pivots A and B (the zone's
// centre is their midpoint), extents x, y, z (each reduced by the difficulty), reaction.
static const int kShootVectorRows = 2;
static const int kShootVectorColumns = 7;
extern const int32_t SHOOT_VECTOR_DATA[kShootVectorRows][kShootVectorColumns];
// Projectile models (column 23 picks the row): {scene object, trail particle effect (0 none)}.
const int kWeaponBulletObjects = 7;
extern const int WEAPON_BULLET_OBJECT[kWeaponBulletObjects][2];

// One weapon of an owner (owner kind 0 player, 1 NPC, 2 bullet generator) in an inventory
// slot: trigger, bursts, cooldown, heat, clip and reserve, aim and auto-aim, the muzzle
// flash it embeds and, for a flame thrower, the flame it owns. Lives with its owner.
class Weapon {
public:
    enum { OWNER_PLAYER = 0, OWNER_NPC = 1, OWNER_GENERATOR = 2 };
    enum { TARGETING_NONE = 4, TARGETING_LOCKED = 5, TARGETING_ALLY = 6, TARGETING_FAR = 7 };

    Weapon() = default;  // an inert weapon of no type
    Weapon(Actor* owner, int type, unsigned char ownerKind, int slot);
    ~Weapon();

    // ---- table and life cycle (Weapon.cpp) ----
    static int GetWeaponIndex(int weaponClass, int variant);
    static int GetWeaponKeldaType(int type);     // the type's class, WCLASS_NONE outside the table
    static int ClassOf(Weapon const* w);         // WCLASS_NONE for no weapon or a weapon of no type
    // A multiplayer client takes the host's column 4 (multiplayer damage): values[i] goes to
    // row i for at most kWeaponTypes rows; a value outside 0..1000 keeps the row (a negative
    // damage would heal). Returns the rows written.
    static int SetHostDamageColumn(int16_t const* values, int count);
    static bool CanDoHeadShot(int ownerKind, int type);
    static bool ShouldPlayNPCHitSound(int entityIdx);
    void Init();
    void Reset();
    void SetType(int type);
    void SetAutoTargetRange();
    void SetParametersFromWeapon(Weapon* other);
    // Checkpoint record, little-endian: burst shots, next-shot timer, cooldown, clip, order
    // number, reserve (int32 each), heat (float32). Anything added here MUST be dealt with in
    // both SaveState and LoadState.
    static constexpr int kStateRecordSize = 28;
    void SaveState(BufferStream* out);
    void LoadState(BufferStream* in);
    // The weapon's row of WEAPON_TYPE; null for a type outside 0..50 (a weapon of no type).
    int32_t const* TypeRow() const;

    // ---- firing, clip and heat (Weapon_fire.cpp) ----
    bool FireWeapon();
    void StopCurrentFire();
    bool ReloadWeapon();
    void Update();
    void AddBullets(int count);
    void ResetBullets();
    bool CanReload();
    bool CanSwitch();
    bool IsWeaponFiring();
    bool IsGrenade();
    bool IsFlameThrower();
    bool HasBulletsInClip();
    bool HasBullets();
    bool HasMaxBullets();
    int GetTotalBullets();
    int GetTotalBulletsInClip();
    bool WeaponCanOverheat();

    // ---- targeting, auto-aim and crosshair (Weapon_aim.cpp) ----
    void ResetTargeting();
    bool CanAutoAim();
    bool CheckHeadShot();
    bool CheckCurrentEnemyOnTarget(C3DVector& rayPoint);
    void SearchClosestEnemy(C3DVector& rayPoint, bool canAutoAim);
    void SearchClosestEnemyJeep(C3DVector& rayPoint);
    void ComputeTargetBoundary(int& marginX, int& marginY, NPC* target, float distance, bool canAutoAim, bool isFar);
    bool canTargetEnemy(Actor* target, float yaw);
    bool canTargetPos(C3DVector* pos, float drop);
    bool isBigNPCHit(C3DVector from, C3DVector to, Actor* exclude);
    bool isEnemyHit(C3DVector& point, Actor* target, float distance, int marginX, int marginY, int& step);
    // The squared screen distance to the centre of the first target box hit, -1 when none.
    float isEnemyHit(float x, float y, Actor* target, float distance, int marginX, int marginY, int& step);
    void SetTargetPos(C3DVector& pos);
    int UpdateTargetZOffset(int area);  // the target's area, -1 without a target
    void UpdateCrossHair();
    void UpdateCrossHairPlayer();
    void UpdateCrossHairNPC();
    void ResetCameraAutoCenterTimer();
    void RenderCrossHair(bool mainPass);
    void RenderMGCrossHair();
    void RenderMGCustomCrossHair(int colour, int radius);
    void RenderSniperCrossHair();
    int GetCustomCrossHairRadius();

    // ---- shot, grenade throw and muzzle geometry (Weapon_geometry.cpp) ----
    // One shot: true when a projectile left. False for an empty limited clip or a full
    // projectile range (the bullet is spent then; no sound, flash or recoil).
    bool FireNewBullet();
    void UpdateMuzzle();
    bool ComputeMuzzlePos(C3DVector& out);  // false: out untouched (or the owner's chest)
    float ComputeMuzzleYaw();
    float ComputeMusslePitch();
    bool ComputeGenericDummyPos(C3DVector& out, int id, int mesh, int pivot, int firstPersonPivot);
    // The lob of a thrown grenade or flare from start towards aim (m_yaw the heading):
    // targetZ and targetDist2 are the aimed-at entity's height and squared distance when
    // hasTarget; shortBy (0 or negative) shortens a computer-controlled thrower's throw.
    struct Throw {
        C3DVector aim;     // the point the projectile is launched at
        float angle;       // degrees above the horizon
        float distance;
        float speed;       // launch speed
    };
    static Throw ComputeThrow(C3DVector const& start, C3DVector const& aim, float yaw, float muzzlePitch,
                              float range, bool hasTarget, float targetZ, float targetDist2, int shortBy);
    // A shot at a locked target d2 squared units away gains up to double damage at point-blank.
    static int CloseRangeDamage(int damage, float d2);
    // Out of 0..99 rolls, those at or below this value keep a far shot's damage.
    static int FarShotChance(float aimRange, float autoTargetRange, bool zoomed);

    // Auto-aim tuning, three values each, written by the developer tuning page. The speed and
    // timer arrays go by aim step (max(step - 1, 0), at most 2); the margin arrays are read at
    // element 0 by the target search and at element 2 (standing) or 0 (moving) when keeping
    // the current target.
    static constexpr int kAutoAimSteps = 3;
    static int m_kSnapIdleDistanceAutoAim[kAutoAimSteps];    // pixels around a standing target
    static int m_kSnapRunDistanceAutoAim[kAutoAimSteps];     // pixels around a moving target
    static int m_kSnapIdleDistanceAutoAimMP[kAutoAimSteps];  // the same in multiplayer
    static int m_kSnapRunDistanceAutoAimMP[kAutoAimSteps];
    static int m_kCrossHairSpeedAutoAim[kAutoAimSteps];      // percent of the way per frame
    static float m_kCameraSpeedAutoAim[kAutoAimSteps];       // degrees per 1000 ms
    static float m_kWeaponSpeedAutoAim[kAutoAimSteps];       // degrees per 1000 ms
    static int m_kCameraAutoCenterTimer[kAutoAimSteps];      // msec before the camera turns
    static int m_cameraAutoCenterTimer;  // msec
    static float m_crossHairPos2dX;
    static float m_crossHairPos2dY;
    static C3DVector s_normalCrossPos;
    static bool s_normalCrossSet;

    int m_type = -1;                 // row of WEAPON_TYPE; -1 none
    Actor* m_owner = nullptr;        // not owned
    bool m_isFiring = false;
    bool m_triggerHeld = false;      // the owner's fire control this frame: heats a weapon that can overheat
    bool m_burstEndSoundPlayed = false;
    uint8_t m_targetState = TARGETING_NONE;
    uint8_t m_crossHairState = TARGETING_NONE;
    bool m_isTargetFar = false;
    uint8_t m_autoAimStep = 0;       // 0..3
    bool m_cameraOnTarget = false;
    float m_autoTargetRange = 0.0f;
    int m_bulletsInClip = 0;         // -1 unlimited
    int m_targetIdx = -1;
    float m_yaw = 0.0f, m_pitch = 0.0f;  // degrees
    float m_aimRange = 0.0f;
    FlameThrower* m_flameThrower = nullptr;  // owned; class-5 weapons only
    C3DVector m_targetPos;
    C3DVector m_muzzlePos;
    int m_lockTimer = 0;             // msec
    uint8_t m_ownerKind = OWNER_PLAYER;
    int m_cooldown = 0;              // msec
    int m_burstShots = 0;
    int m_attackShots = 0;
    int m_nextShotTimer = 0;         // msec
    int m_spread = 0;
    bool m_firstShot = true;
    int m_slot = -1;
    Muzzle m_muzzle;
    int m_bullets = 0;               // -1 unlimited
    C3DVector m_aimOrigin;
    float m_heat = 0.0f;
    int m_heatPercent = 0;
    bool m_isOverheated = false;
    bool m_isHot = false;
    bool m_hasTargetPos = false;
    int m_flashTimer = 0;            // msec
    bool m_isActive = true;
    int m_impactColumn = WCOL_IMPACT_ACTOR;  // WCOL_IMPACT_ACTOR..WCOL_IMPACT_NONE
};


