#pragma once

#include <cstdint>

#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "game/entities/MCActor.h"

class ActorState;
class BufferStream;
class GLObjAnimation3D;
class Weapon;
class Entity;
class CollisionGeometry;
class NPC;
class KeldaFile;
class SegmentConstraint;
class SegmentPathConstraint;

// The player's soldier on foot: the actor of level templates 0, 34 and 35. Adds to the
// player actor covers and dashes, crouch and zoom, reload and weapon change, the camera
// views, grenades, melee, mounted guns and boarding, and the soldier's state machine.
//
// One per level, made by the entity factory and deleted with the level. The constructor
// allocates the owned vectors; nothing allocates during play.
//
// Files: MC.cpp (core, state machine, movement), MC_draw.cpp (drawing and the cross-hair),
// MC_life.cpp (life and damage), MC_views.cpp (crouch, zoom, sniper, camera views, reload and
// weapon change), MC_cover.cpp (covers, moving along them, vaulting), MC_dash.cpp (dash,
// grenades, melee), MC_guns.cpp (mounted guns, boarding).
class MC : public MCActor {
public:
    static const int kCoverPathSegments = 10;
    static const int kDashRunning = 0x100;     // m_dashFlags: a dash runs
    static const int kDashButtonHeld = 0x200;  // m_dashFlags: the dash button is held
    static constexpr float kMaxStepHeight = 100.0f;  // the highest step the soldier takes

    MC();                                      // no level record, level index 0
    MC(KeldaFile* file, int levelIndex);
    ~MC() override;

    // ---- overrides of the Entity, Actor and MCActor virtual operations (MC.cpp; the life
    // ones in MC_life.cpp, Render and RenderCrossHair in MC_draw.cpp) ----
    void LoadFromEntity(KeldaFile* file) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Update() override;
    void Init() override;
    void UpdateState() override;
    void UpdateAttack() override;
    void UpdateMove() override;
    bool UpdateLife(int change, int attacker, int deathState, bool force, int weaponType = -1) override;
    bool CanTakeDamage(int attacker, bool force) override;
    void SetState(int state, float yaw) override;
    void Render(bool, bool, C3DVector*) override;
    void RenderCrossHair(bool) override;
    void InitUnsavedVars() override;
    void UpdateLifeRegeneration() override;
    void Hurt(int hurtState) override;
    bool CanAutoUpdateState() override;
    bool IsInDashMode() override;
    int GetCoverEntityIdx() override;
    bool IsWeaponIndexHigher(int slot) override;

    // ---- virtual operations the soldier adds after those of MCActor ----
    virtual void UpdateHighCoverTransition(int state);
    virtual void UpdateGrenade();

    // ---- core (MC.cpp) ----
    void SetActorType();
    void ChooseAnim() override;
    void HideWeapons();
    void ShowWeapons();
    void RestoreMC();
    bool HasFirstPersonAnimation(int state);
    bool GetActorWeaponAnimations(int& armColumn, int& weaponColumn, bool fallback);
    bool SetActorWeaponAnimation();

    // ---- life and damage (MC_life.cpp) ----
    bool CanTakeCoverDamage();
    void UpdateHurt();
    void ReportDeath(int attacker, int weaponType);  // multiplayer: tells the match who killed him, with what

    // ---- drawing (MC_draw.cpp) ----
    int SetShader(float groundColour, bool translucent, bool muzzleLight);

    // ---- movement and obstacle avoidance (MC.cpp) ----
    void UpdateMoveTopView();
    void UpdateDefaultTopView();
    void ComputeDisplacement(float& step, float& dx, float& dy, int time);
    int TryAvoidingObstacles(float& dx, float& dy, int blocker, int kind);
    bool IsValidPositionAvoidObstacles(float dx, float dy, int& result, int kind);
    int IsCollidingGeometry(int kind, int ignore);

    // ---- crouch, zoom and sniper view (MC_views.cpp) ----
    bool CanEnterCrouch() override;
    bool CanExitCrouch() override;
    void EnterOrExitCrouch() override;
    void SetCrouchOffsetSpeed(bool down);
    void UpdateCrouchTransition();
    bool CanShowZoom() override;
    bool CanZoom() override;
    void EnterZoom() override;
    void ExitZoom(bool changeState) override;
    bool IsInSniperZoom() override;
    bool HasSniperInterface() override;
    void PaintSniper() override;
    // Degrees the scope's needle turns for a sniper field of view (7..15 degrees).
    static float SniperNeedleAngle(float fov);

    // ---- camera views and cut-scene hand-over (MC_views.cpp) ----
    void SetCamera(int state, int previousState) override;
    void UpdateCameraYaw() override;
    void ChangePersonView() override;
    void UpdateInCinematic();
    void ResetAfterCinematic() override;

    // ---- reload and weapon change (MC_views.cpp) ----
    void EnterReload(bool playSound);
    void ReloadWeapon(bool evenWithBullets);
    void SetCurrentWeapon(int slot, bool restartAnim, bool playSound) override;
    bool TryChangeWeapon(int slot, int direction) override;
    int GetNextWeapon(int slot, int direction);
    bool CanSwitchWeapon() override;
    void SetNextWeapon(bool restartAnim, bool playSound) override;

    // ---- covers, moving along them, vaulting (MC_cover.cpp) ----
    bool CheckEnterCover(int cover, bool forced, int side, int face);
    void UpdateLowCoverTopView();
    void UpdateHighCoverTopView();
    void UpdateLowCoverState();
    void UpdateHighCoverState();
    void SetCoverLocation(int end);
    bool CheckShootFromHighCover(int state);
    void ExitLowCover();
    void ExitHighCover();
    void ExitFromCover(bool withSound) override;
    Entity* GetDestroyableCover() override;
    bool IsBehindDestroyableCover() override;
    void UpdateCoverMovement(float dx, float dy, bool handOver);
    bool CheckEnterNextCoverSegment(int direction);
    void ComputePosForNextCover(C3DVector* out, int direction, int depth);
    void SetCoverSafePositionParams(float x, float y, float yaw);
    void ResetCoverSafePositionParams();
    bool CheckEnterCoverSafePosition();
    bool CheckJumpOverLowCover(int cover, int vaultState, bool commit);

    // ---- dash (MC_dash.cpp) ----
    void SetDashMode(bool held) override;
    bool CanDash() override;
    void EnterDash() override;
    void UpdateDash();
    void EnterOrExitDash();
    void ExitDash(bool takeCameraYaw);
    int DashSearchClosestCover(C3DVector* out, int leaveOut);
    bool CheckValidDashCover(int cover);
    bool DashCanUseCover(Entity* cover, C3DVector* out, bool lowCover);
    bool DashCanUseCoverFace(Entity* cover, int cornerA, int cornerB, C3DVector* out, bool lowCover);

    // ---- grenades (MC_dash.cpp) ----
    bool CanThrowGrenade(bool needBullets) override;
    bool TryEnterThrowGrenade(bool throwBack) override;
    void ResetThrowGrenade();
    void ExitThrowGrenade(bool keep) override;

    // ---- melee and tank melee (MC_dash.cpp) ----
    void SetMelee(int attacker) override;
    void SetCanReactToMelee(bool canReact) override;
    void StartMelee();
    void UpdateMelee() override;
    void ExitMelee();
    bool IsInMelee() override;
    bool IsInMeleeNoReact() override;
    bool CanEnterMelee() override;
    bool CanHitMeleeCurrentTarget();
    bool CanShowMeleeHint() override;
    bool CanClimbTank() override;
    void SetTankMelee() override;
    void UpdateTankMelee() override;
    bool IsInTankMelee() override;

    // ---- mounted guns and boarding (MC_guns.cpp) ----
    void UpdateMG();
    void UpdateFlak();
    void UpdateMConTankMG();
    void UpdateMConJeepMG();
    void SetMConJeepMG(int jeep);
    void SetMCoffJeepMG();
    // Sets him down beside a vehicle when he stands inside its box.
    void StepClearOf(NPC* vehicle, CollisionGeometry* box);
    void SetMConTankMG(int tank, int object);
    void SetMCoffTankMG();
    bool IsOnTankMG() override;
    bool IsOnJeepMG() override;
    void StartMgAnimation();
    void StopMgAnimation();
    void EnterJeep();
    void EnterTank();
    void ExitJeep();
    void ExitTank();
    bool RotatePivot() override;

    // Soldier core; times in msec, angles in degrees.
    C3DVector m_workPos;                // the soldier's own scratch vector and matrix
    C3DMatrix44 m_workMatrix;
    bool m_weaponsHidden = false;
    bool m_coverNoProtection = false;   // cover never stops damage (multiplayer)
    uint32_t m_coverTime = 0;
    uint32_t m_coverExposedTime = 0;    // in cover while shooting or aiming from it
    uint32_t m_idleVoiceTime = 0;

    // Movement.
    int m_autoReloadTime = 0;           // idle with a reloadable weapon

    // Crouch and zoom.
    float m_crouchOffsetSpeed = 0.0f;   // units per msec: -0.2 going down, 0.2 coming up
    float m_crouchOffset = 0.0f;        // 0 standing .. -40 crouched

    // Covers, in declared order.
    C3DVector* m_savedCoverPos = nullptr;  // owned
    int m_coverEntityIdx = -1;          // level index of the cover geometry, -1 none
    int m_coverFaceIdx = 0;             // 0..3
    int m_coverKeyTime = 0;             // the vault timer
    float m_coverYaw = 0.0f;            // cover yaw of the current face
    int m_coverLocation = 0;            // 0 along the face, 1 left end, 2 right end
    SegmentPathConstraint* m_coverPath = nullptr;  // owned; chain of cover faces, 10 entries
    int8_t m_coverSide = 0;             // -1 left, 1 right, 0 none
    int m_vaultCoverIdx = -1;           // cover entered when the backward vault ends
    // Covers: the face being examined by an entry or a probe (shared scratch, MC_cover.cpp).
    static SegmentConstraint s_coverSegmentConstraint;

    // Dash, in declared order.
    uint16_t m_dashFlags = 0;           // low byte: phase; kDashRunning, kDashButtonHeld
    int16_t m_dashAction = 0;           // 0..6, numbered as the phases
    int m_dashTime = 0;
    int m_dashCoverIdx = 0;             // below 1: none
    int m_dashCandidate = -1;
    int m_dashLeftCover = -1;
    float m_dashYaw = 0.0f;
    C3DVector* m_dashTarget = nullptr;  // owned

    // Grenades.
    int m_pendingGrenade = -1;          // -1 no throw, 0 until the projectile has left
    float m_grenadeRange = 0.0f;        // 150..2400

    // Melee, in declared order.
    int m_meleeTarget = -1;             // level index, -1 none
    bool m_meleeCanReact = false;
    int m_meleePhase = 0;               // -1 own strike, 0, 2, 4, 5, 6
    int m_meleeTime = 0;                // unscaled msec
    int m_tankMeleePhase = 0;           // 0 none, 1 climbing, 2 on the tank, 3 jumping off
    int m_climbTankIdx = -1;
    bool m_climbTankSide = false;       // reached at pivot 10 (true) or 11 (false)

    // Moving along covers: the safe-position test.
    bool m_coverSafePos = false;
    float m_coverSafeYaw = 0.0f;
    float m_coverSafeX = 0.0f;
    float m_coverSafeY = 0.0f;

    // Mounted guns.
    int m_mgTank = -1;                  // level index of the tank whose gun he mans
    float m_mgTankTurretYaw = -1.0f;    // turret yaw of the previous frame
    int m_mgTankObject = -1;            // scene object of the gun model on that tank
    int m_mgJeep = -1;                  // level index of the jeep whose gun he mans
    float m_mgYaw = -1.0f;              // rest yaw of the manned gun, -1 none

    // Read by the input layer until the state predicates and Entity carry them.
    bool m_inLowCover = false;

    // Flanked: an NPC that hits the soldier in cover from his own side of the cover sets this
    // for the length of that damage call; the cover then does not protect him.
    uint8_t m_flanked = 0;

private:
    void AllocateOwned();
    // Soldier helpers (MC.cpp).
    ActorState* Row(int id);                 // the row of an id, the current one for -1
    Weapon* CurrentWeapon();                 // null when the slot holds none
    int CurrentWeaponClass();                // -1 without a weapon
    bool IsEntityIndexOrNone(int index);
    GLObjAnimation3D* ModelPartOf(int variant);
    void UpdateEmptyWeapon();
    float HandleBlock(int blocker, float startX, float startY, float dx, float dy);
    bool StepsIntoParkedVehicle(float startX, float startY);
    bool StepLeavesSolids(float fromX, float fromY, float fromZ);
};
