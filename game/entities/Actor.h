#pragma once

#include <cstdint>

#include "engine/C3DMatrix44.h"
#include "engine/C3DAniPlayer.h"
#include "game/entities/ActorStates.h"
#include "game/entities/Entity.h"

class ActorData;
class ActorState;
class C3DSimpleRenderObject;
class GLObjAnimation3D;
class Weapon;

// One bone transform applied to the next drawn model (the engine's pose pass takes them).
typedef C3DExtraTransform EXTRA_TRANSFM;

// Base of every animated character and vehicle: the link to its definition and state
// table, the current state, the animated model (variants of parts, one animation player
// per part), level of detail, the weapons array, life, speed and mass. The state machine is
// Actor_state.cpp, the state predicates Actor_predicates.cpp, drawing Actor_draw.cpp.
// Owns its animation players, level-of-detail meshes, anchor and scale; the weapons belong
// to the derived classes. Lives from the entity factory to the level unload.
//
// PreProcess, UpdateState, UpdateAttack, UpdateMove, UpdateLife, CanTakeDamage and
// UpdateBoxId are each derived class's own; the base bodies here only keep the classes that
// do not override them yet buildable.
class Actor : public Entity, public ActorStateRows {
public:
    static const int kStateKeys = 32;
    enum { kMaxExtraTransforms = 8 };
    using ExtraTransform = EXTRA_TRANSFM;

    Actor() : Actor(nullptr, 0) {}
    explicit Actor(int levelIndex) : Actor(nullptr, levelIndex) {}
    Actor(KeldaFile* file, int levelIndex);
    ~Actor() override;

    // ---- Entity overrides ----
    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Update() override;
    bool IsVisible() override;
    void ResetTargetedBy() override { m_targetedBy = -1; }

    // ---- virtual operations added by Actor, in slot order ----
    virtual void Load();
    virtual void Reset();
    virtual void CheckStateTriggeredEvents();
    virtual void CheckStateSounds(bool restart);
    virtual void UpdateState();
    virtual void UpdateAttack();
    virtual void UpdateMove();
    // A life change; true when applied. weaponType is the weapon-type row of the hit that
    // makes it (-1: no weapon's hit, such as healing, scripts or falls).
    virtual bool UpdateLife(int delta, int attacker, int damageType, bool flag, int weaponType = -1);
    virtual bool CanTakeDamage(int attacker, bool flag);
    virtual void UpdateBoxId();
    virtual void PreProcess();
    virtual void PostProcess();
    virtual void SetState(int state, float yaw);
    virtual void LookAt(int) {}
    virtual bool IsMoving();
    // State predicates: -1 tests the current state.
    virtual bool IsInCover(int state = -1);
    virtual bool IsInCoverTransition(int state = -1);
    virtual bool IsInHighCoverTransition(int state = -1);
    virtual bool IsInHighCoverLeftSide(int state = -1);
    virtual bool IsInHighCoverRightSide(int state = -1);
    virtual bool IsInHighCoverRotateTransition(int state = -1);
    virtual bool IsInHighCover(int state = -1);
    virtual bool IsInLowCover(int state = -1);
    virtual bool IsInLowCoverLeftSide(int state = -1);
    virtual bool IsInLowCoverRightSide(int state = -1);
    virtual bool IsInCoverLeftSide(int state = -1);
    virtual bool IsInCoverRightSide(int state = -1);
    virtual bool IsShootingFromLowCover(int state = -1);
    virtual bool IsAimingFromLowCover(int state = -1);
    virtual bool IsShootingFromHighCover(int state = -1);
    virtual bool IsAimingFromHighCover(int state = -1);
    virtual bool IsShootingFromCover(int state = -1);
    virtual bool IsAimingFromCover(int state = -1);
    virtual bool IsInExitCover(int state = -1);
    virtual bool IsInThrowGrenade(int state = -1);
    virtual bool IsEnterGrenadeState(int state = -1);
    virtual bool IsPrepareGrenadeState(int state = -1);
    virtual bool IsThrowGrenadeState(int state = -1);
    virtual bool IsInCrouchState(int state = -1);
    virtual bool IsInMGOverheated(int state = -1);
    virtual void UpdateRavoMatrices(float yaw, float pitch, float roll, int part);
    virtual void GetPivotPosition(C3DVector& out, int pivot);
    virtual void ChooseAnim();
    virtual bool IsObjectiveReached(C3DVector* point);
    virtual int GetMaxLife();
    virtual float getMaxHitRecoil() { return 0.0f; }
    virtual float getMaxHitPitch() { return 0.0f; }
    virtual float getMaxHitRoll() { return 0.0f; }
    virtual float getHitFadeOutSpeed() { return 0.0f; }
    virtual bool hasHitRecoil() { return false; }
    virtual float getMaxFireRecoil() { return 0.0f; }
    virtual float getMaxFirePitch() { return 0.0f; }
    virtual float getMaxFireRoll() { return 0.0f; }
    virtual float getFireFadeOutSpeed() { return 0.0f; }
    virtual bool hasFireRecoil() { return false; }
    virtual void ExitFromCover(bool) {}

    // ---- plain operations (Actor.cpp) ----
    void InitAnims();
    void SetModel();
    void SetPos(float x, float y, float z);
    void SetPos(C3DVector* p);
    void SetPosOnGround(C3DVector* p);
    void SetYaw(float yaw) { m_yaw = yaw; }
    void SetTargetedBy(int levelIndex) { m_targetedBy = levelIndex; }
    void ActivateWeapons(bool on);
    int IsCollidingPos(C3DVector* p);
    int IsCollidingGeometry(int kind, int ignore);
    bool IsFacing(Actor* other);

    // ---- state machine and animation (Actor_state.cpp) ----
    void SetStateAnim(bool keepVariant, bool frozen, bool reverse, bool once);
    void UpdateModelAnimation();
    int GetActionForStateTrigger(int state, int kind, int code);
    bool TryJumpOverLowCover(int geometry, int skipEdge, float yaw, int jumpState, bool apply);
    void SimulateAnimation();
    void SetAnim(int id);
    void SetFrame(int frame);
    void SetAnimationYaw(float yaw);
    bool IsAnimEnding();
    bool IsAnimEndingThisFrame(float dt);

    // ---- plain state and class predicates (Actor_predicates.cpp) ----
    bool IsInMGMode(int state = -1);
    bool IsInFixedMGMode(int state = -1);
    bool IsInFlakMode(int state = -1);
    bool IsChangingWeapon(int state = -1);
    bool IsChangingWeaponFirstPart(int state = -1);
    bool IsInAttackState(int state = -1);
    bool IsReloading(int state = -1);
    bool IsZoomState(int state = -1);
    bool IsParachutistState(int state = -1);
    // Virtual so the player actors' minimal forms can still answer by their kind.
    virtual bool IsGlider();
    bool IsTank();
    bool IsJeep();
    bool IsMC();
    bool IsMCActor();
    bool IsMCOnFoot();
    bool IsInfantry();

    // ---- drawing (Actor_draw.cpp) ----
    static void ResetExtraTransforms() { s_extraTransformsCount = 0; }
    static void PushExtraTransform(int pivot, C3DMatrix44& m);
    float GetGroundColor();

    static const uint32_t m_stateKeys[kStateKeys];  // key mask by event key code
    static bool m_bDontLoopAnim;                    // a script asks the next state's animation to play once
    // Set just before an actor's model is applied and drawn, cleared afterwards.
    static EXTRA_TRANSFM s_extraTransforms[kMaxExtraTransforms];
    static int s_extraTransformsCount;

    int m_stateSoundIndex;
    uint32_t m_weaponImmunity;    // weapon classes that cannot hurt the actor
    int m_definition;             // index in the game object's definitions table
    int m_corpseTime;
    int m_animSet;
    int m_updatedAnimId;
    GLObjAnimation3D*** m_models; // owned [variant][part]
    C3DSimpleRenderObject** m_lodMeshes;  // owned, per variant
    C3DVector* m_anchor;          // owned
    bool m_rootMotion;
    int m_loopCount;
    bool m_animEnded;
    int m_stateAnimId;
    C3DVector* m_scale;           // owned
    int m_modelVariant;
    int m_lodVariant;
    int m_forcedVariant;          // -1: chosen by distance
    float m_animSpeed;
    float m_spareValue;
    float m_moveSpeed;            // units per second
    float m_targetHeightOffset;
    float m_heightOffset;
    C3DVector* m_animOffset;      // owned by the computer-controlled actors, null otherwise
    float m_defHeightOffset;
    float m_defHeightOffset2;
    C3DVector m_push;             // push velocity (x, y)
    int m_mass;
    Weapon** m_weapons;           // one per slot; created and owned by the derived classes
    int m_currentWeapon;
    int m_secondWeapon;           // -1 none
    int m_thirdWeapon;            // -1 none
    int m_previousWeapon;
    int m_nextWeapon;             // -1 none
    int m_weaponCount;
    int m_targetedBy;             // -1 none
    int m_state;
    int m_initialState;
    int m_stateSound;             // -1 none
    ActorData* m_actorData;       // shared, not owned
    int m_life;
    bool m_invulnerable;
    bool m_loaded;
    float m_alpha;                // drawn only above 0
    uint8_t m_groundBrightness;
    float m_shadowScaleX, m_shadowScaleY;
    float m_fireRecoilPitch, m_fireRecoilRoll;
    float m_hitRecoilPitch, m_hitRecoilRoll;
    float m_basePitch, m_baseRoll;
    float m_displacement;
    float m_travelled;
    float m_displacementFactor;
    float m_moveDirOffset;

protected:
    ActorState* CurrentState(int state);  // the state of an id, the current one for -1; null when out of range

private:
    // Actor.cpp: the shape of the owned model tables as built, so they are freed by what
    // was made whatever the definition says later.
    int m_modelRows = 0;
    int m_modelParts = 0;
    int m_lodMeshCount = 0;
};
