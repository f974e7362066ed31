#pragma once

#include <cstdint>

#include "game/entities/Actor.h"

class C3DMatrix44;
class SceneRenderList;
class ScriptState;
class Waypoint;

// A compiled AI script: one routine per script, run with its actor and timeline.
typedef void (*AiScriptRoutine)(Actor* actor, ScriptState* state);

// A computer-controlled actor of the level's pool: soldiers (Soldier) and the vehicle,
// aircraft, bird and target classes derive from it. Adds the AI and actor scripts, the
// waypoint walk, targeting and shooting, damage and death, spawning and its checkpoint
// record. Pooled per actor definition and built at level load with (definition, slot);
// owns its vectors, its script timeline and its weapons.
//
// Files: NPC.cpp (construction, Init, the frame), NPC_states.cpp, NPC_move.cpp,
// NPC_render.cpp, NPC_avoid.cpp, NPC_ai.cpp, NPC_path.cpp, NPC_target.cpp, NPC_damage.cpp,
// NPC_spawn.cpp, NPC_save.cpp.
class NPC : public Actor {
public:
    // m_flags bits.
    enum {
        FLAG_PLAYER_SIDE = 0x1, FLAG_NEVER_TARGET = 0x2, FLAG_DEAD = 0x4, FLAG_DEATH_UNCOUNTED = 0x8,
        FLAG_DEATH_COUNTED = 0x10, FLAG_AIRBORNE = 0x40, FLAG_NOT_PUSHED = 0x80, FLAG_NO_MELEE = 0x100,
        FLAG_BURNT = 0x200, FLAG_NO_TURN = 0x400, FLAG_KEEP_HEIGHT = 0x800, FLAG_RIDING = 0x1000,
        FLAG_SNAP_TO_WAYPOINT = 0x2000, FLAG_MANNED_BY_PLAYER = 0x4000, FLAG_NEVER_VISIBLE = 0x8000,
        FLAG_ALWAYS_VISIBLE = 0x10000, FLAG_PARACHUTE_FALLING = 0x20000, FLAG_PARACHUTE_LANDED = 0x40000,
        FLAG_HELD = 0x80000, FLAG_MAY_BE_AGGRESSIVE = 0x100000, FLAG_MP_SOLDIER = 0x1000000,
        FLAG_HOST_AI = 0x2000000
    };
    static const int kCategories = 22;
    static const int kAiCategories = 7;
    static const int kParticleSlots = 3;
    static const int kShootSequence = 8;
    static const int kPersons = 16;
    static const int kFaceVariants = 8;
    static const int kDeGearRows = 25;
    static const int kUsGearRows = 26;
    static const int kGearColumns = 7;

    struct ParticlePivot {
        int32_t part;   // model part index
        int32_t pivot;  // pivot within that part
    };

    explicit NPC(int levelIndex);
    ~NPC() override;

    // ---- Entity and Actor overrides ----
    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void LoadFromEntity(KeldaFile*) override {}
    void Update() override;
    bool IsVisible() override;
    void Init() override;
    void SetTextureGLID0() override;
    void UpdateState() override;
    void UpdateAttack() override;
    void UpdateMove() override;
    void SetState(int state, float yaw) override;
    bool UpdateLife(int lifeChange, int attacker, int deathState, bool forced, int weaponType = -1) override;
    bool CanTakeDamage(int attacker, bool forced) override;
    // Whether the id is a dying or dead state of the actor's table.
    bool IsDeathState(int state);
    void UpdateBoxId() override;
    void PreProcess() override;
    void LookAt(int levelIndex) override;
    void UpdateRavoMatrices(float yaw, float pitch, float roll, int part) override;

    // ---- virtual operations the derived classes replace ----
    virtual void InitMeshVisibility() {}
    virtual void SetCategory(int category);
    virtual void ApplyCurrentWaypoint(int ref);
    virtual void SetCurrentWaypoint(int ref);
    virtual void SetNextWaypoint(int ref);
    virtual void UpdateRotation();
    virtual bool IsFreeMove() { return false; }
    virtual void SetObjectivePos(C3DVector* p);
    virtual void Hurt();
    virtual int GetTargetArea(float height, C3DVector& centre, C3DVector& extent, int area);
    virtual int GetDyingState() { return STATE_NPC_DEATH; }
    virtual void PlayDeathSound() {}
    virtual void StartBloodSpray() {}
    virtual void SetCurrentWeaponMesh() {}
    virtual void HideWeapons() {}
    virtual bool SetAIFromWaypoint(Waypoint* waypoint);
    virtual void OnDisableAI() {}
    virtual void UpdateAI();
    virtual bool CheckForMelee() { return false; }
    virtual bool IsInMelee() { return false; }
    virtual bool CanEnterMelee() { return false; }
    virtual void SetInMelee(int) {}
    virtual void UpdateNPCCorpse();
    virtual void OrientToTarget();
    virtual void UpdateTarget();
    virtual void UpdateMPTarget();
    virtual int GetDirectionalDamage(C3DVector*, int damage) { return damage; }
    virtual void UpdateAttachedCollision();

    // ---- the frame (NPC.cpp) ----
    void InitWeapons();
    bool IsActive() { return m_active && m_state != STATE_UNSPAWNED && !(m_flags & FLAG_DEAD); }  // spawned, alive

    // ---- state machine (NPC_states.cpp) ----
    void SetState(int state);
    void ChangeState(int state);
    void UpdateIdle();
    void UpdateHurt();
    void UpdateMelee();

    // ---- turning and movement (NPC_move.cpp) ----
    void UpdateMovement();

    // ---- drawing (NPC_render.cpp) ----
    void TryPushEnemyToRenderList(C3DMatrix44* view, SceneRenderList* list);
    void RenderDebugBox();

    // ---- obstacle avoidance and contact with the player (NPC_avoid.cpp) ----
    bool CheckCollisionAhead(float probeLength, float step, bool avoid);
    bool TestCollision(float dx, float dy, Entity* geometry);
    bool TryAvoidingCollision(float& dx, float& dy, int geometry);
    bool CheckCollisionWithMC();  // true when the contact ended in damage
    bool JumpOverLowCover(int geometry);

    // ---- categories and AI scripts (NPC_ai.cpp) ----
    static void InitAiScripts();
    static int GetActorModel(int category);
    void SetWeaponType(int slot, int weaponClass);
    void SetAICategory(int aiCategory);
    void SetAIState(int state) { m_aiState = state; }
    void EnableAi(bool on) { m_aiEnabled = on; }
    bool IsDEInfantry();
    bool IsUSInfantry();
    bool IsTank();
    bool IsJeep();
    bool IsHalfTruck();
    bool IsVehicle();
    bool HasAiScript();
    bool CanRunAIScript();
    bool IsAIScriptRunning();
    void ChooseRandomAiScript();
    void SearchForAIScript();
    void RunAIScript();

    // ---- waypoints and paths (NPC_path.cpp) ----
    void AttachCollision(int levelIndex);
    bool CanEnterLowCover();
    bool CanExitLowCover();
    void CheckForTarget(int ref);
    int ContinueMoveOnPath(bool enter);  // the move state it resumes, -1 none
    float GetPathOrientation();
    void GotoWaypoint(int ref);
    void TeleportToWaypoint(int ref);
    bool IsOnPath();
    bool IsWaitingOnPath();
    bool IsMovingOnPath();
    void SaveCoverYaw(bool left);
    void RestoreCoverYaw();
    void SetIdleState(int state);
    void SetMoveState(int state);
    void UpdateActorScript();
    void UpdateWaypoint();

    // ---- targeting and shooting (NPC_target.cpp) ----
    bool CanAttack();
    bool CanBecomeAggressive();
    bool CanFireTarget(int levelIndex);
    void EnableFire(bool on);
    int FindEnemyInTargetWP();
    int GetReloadState(int state);
    int GetShootSequence(Actor* target);
    static NPC* GetTargetableActorOfCategory(int category, int aiCategory, bool visibleOnly);
    bool HurtTarget(int lifeChange);  // true when the shot hits
    bool IsEnemyHit(float x, int y, int marginX, int marginY);
    void Reload();
    void SetStaticTarget(int levelIndex);
    void Shoot(int count, int s1, int s2, int s3, int s4, int state);

    // ---- damage, death, corpse and particle slots (NPC_damage.cpp) ----
    void AddNPCParticles(int part, int pivot, int effectType, float scale);
    void InitParticleEffects();
    bool KeepNPCCorpse();
    void Kill(int deathState);
    void KillNow();
    static void KillAllInArea(int area, int categoryFilter, int deathState);
    static void RemoveAllInArea(int area, int categoryFilter, int unused);
    void RemoveNPCParticles();
    void RemoveNPCParticlesById(int slot);
    void RemoveNPCParticlesByPivot(int pivot);
    void StopNPCParticles();
    void UpdateNPCParticles();

    // ---- spawning, respawn, parachutists, name label (NPC_spawn.cpp) ----
    void Spawn(int category, int waypointEntity, int slot, int person, int lod);
    void Respawn(int entity);
    bool IsSpawned();
    void SetAsParachutist(int sceneObjectId);
    void UnsetAsParachutist();
    void UpdateMoveParachutted();
    void UpdateParashutist();
    void RenderName();

    static int s_hurtStateProbaPercent;  // 50; 100 around a grenade's range damage
    static const int32_t PERSON[kPersons][4];
    static const float FACE_UV_RELATIVE_ORIGIN[kFaceVariants][2];
    static const float LIGHT_US_RELATIVE_ORIGIN[1][2];
    static const int DE_GEAR_CONFIG[kDeGearRows][kGearColumns];
    static const int US_GEAR_CONFIG[kUsGearRows][kGearColumns];

    bool m_aiEnabled;
    int m_aiState;
    int m_definitionWord;          // only saved and restored
    int m_aiCategory;              // 0..6
    int m_category;                // 0..21, -1 until set
    uint8_t m_moveMode;
    int m_nameTextId;
    int m_bodyVariant;             // row of FACE_UV_RELATIVE_ORIGIN
    int m_person;                  // row of PERSON, -1 none
    int m_headVariant;
    bool m_invulnerable;           // takes no damage; the player does not collide with it
    uint32_t m_flags;
    bool m_avoiding;
    bool m_moveBlocked;
    int m_startWaypoint;           // waypoint references, -1 none
    int m_currentWaypoint;
    int m_previousWaypoint;
    int m_pathMode;
    int m_actorScriptWaypoint;
    int m_actorScriptSlot;
    C3DVector* m_prevObjectivePos; // owned
    C3DVector* m_objectivePos;     // owned
    int m_weaponKind;
    float m_renderYaw;
    float m_objectiveYaw;
    int m_burnTime;                // msec, -1 not burnt
    int m_burnDuration;            // msec
    C3DVector* m_frameStartPos;    // owned
    C3DVector* m_deathPos;         // owned
    int m_particleIds[kParticleSlots];  // -1 free
    ParticlePivot m_particlePivots[kParticleSlots];
    int m_aiScript;                // -1 none
    ScriptState* m_aiScriptState;  // owned
    Waypoint* m_stationWaypoint;   // not owned
    int m_meleePartner;            // level index, -1 none
    int m_target;                  // level index, -1 none
    int m_staticTarget;            // level index, -1 none
    bool m_retarget;
    int m_shootBit;
    int m_shootSequence[kShootSequence];
    int m_shotsToNextBit;
    C3DVector* m_aimPoint;         // owned
    bool m_hasAimPoint;
    int m_lastState;
    float m_lastYaw;
    C3DVector* m_lastPos;          // owned
    C3DVector* m_lastTargetPos;    // owned
    int m_lastTargetState;
    // The last sight-line test of CanFireTarget: its target, weapon, answer and turn.
    static const int kLineOfFireTurns = 3;
    static const int kLineOfFireBudget = 10;
    static const int kLineOfFireHeld = 25;
    int m_lineOfFireTarget = -1;
    Weapon const* m_lineOfFireWeapon = nullptr;
    bool m_lineOfFireClear = false;
    int m_lineOfFireTurn = 0;
    int m_idleState;
    int m_moveState;
    int m_savedMoveState;          // -1 none
    float m_coverYaw;
    bool m_coverLeft;
    bool m_fireEnabled;
    int m_parachuteObject;         // -1 none
    float m_parachuteSwing;
    int m_attachedCollision;       // level index, -1 none
    uint8_t m_moveStateChanged;
    int m_netSlot;                 // -1 none
    float m_forcedYaw;             // -1000: none

    // Set by the script commands (scripting/ScriptCommands_actors.cpp).
    uint8_t m_stance = 0;
    int m_defaultTarget = -1;      // level index the stance commands return to, -1 none
    float m_speedFactor = 1.0f;    // movement speed multiplier; divides the scripted animation waits
    int m_highPolyModel = -1;      // high-detail model, -1 none

    // Damage, spawning and record (NPC_damage.cpp, NPC_spawn.cpp, NPC_save.cpp).
    int m_particleTypes[kParticleSlots] = {-1, -1, -1};  // effect type each slot started
    bool HoldsOwnEffect(int slot);  // the slot's effect is still the one this NPC started
    static constexpr int kRecordSize = 182;  // the NPC part of the checkpoint record
};

// AI script tables (NPC_ai.cpp): 128 routine slots, 0..13 filled by InitAllAiScripts.
static const int kAiScriptSlots = 128;
extern AiScriptRoutine s_pAiScripts[kAiScriptSlots];
extern const int s_scriptsMapping[NPC::kAiCategories][6];
extern const int s_scriptsProbs[NPC::kAiCategories][7];
extern const int WEAPON_FOR_CATEGORY[NPC::kCategories];
void InitAllAiScripts();
void AiScript_AI_Script_1(Actor* actor, ScriptState* state);
void AiScript_AI_Script_2(Actor* actor, ScriptState* state);
void AiScript_AI_Script_3(Actor* actor, ScriptState* state);
void AiScript_AI_Script_4(Actor* actor, ScriptState* state);
void AiScript_AI_MG1(Actor* actor, ScriptState* state);
void AiScript_AI_MG2(Actor* actor, ScriptState* state);
void AiScript_AI_Script_25(Actor* actor, ScriptState* state);
void AiScript_AI_MG3(Actor* actor, ScriptState* state);
void AiScript_AI_PF_1(Actor* actor, ScriptState* state);
void AiScript_AI_SNIPER_1(Actor* actor, ScriptState* state);
void AiScript_AI_SNIPER_2(Actor* actor, ScriptState* state);
void AiScript_AI_TOMMY_1(Actor* actor, ScriptState* state);
void AiScript_AI_TOMMY_2(Actor* actor, ScriptState* state);
void AiScript_AI_FLAK1(Actor* actor, ScriptState* state);
