#pragma once

#include "engine/C3DVector.h"
#include "game/PlayerInput.h"
#include "game/entities/Actor.h"

class ActorWeapon;
class GLObjAnimation3D;
class Weapon;
class Bullet;
class BufferStream;
class KeldaFile;
class Trigger;

// Base of every actor the player can control: the soldier on foot (MC) and the glider,
// jeep and tank. Adds to Actor the link between the game's input masks and the state
// events, the camera yaw and pitch the input layer turns, the weapon inventory, the camera
// target, the scripted following of an entity, the head-shot slow motion and hurt overlay,
// the fixed machine gun and flak gun mounting, the HUD queries, three actor-attached
// particle effects and the melee search.
//
// Level lifetime: made by the entity factory from the level-entity file, deleted with the
// level. Exactly one player actor is controlled at a time (Main::m_player) and only that one
// runs the full Update. The constructors allocate the three owned vectors; nothing else
// allocates during play. Abstract: RenderCrossHair has no body.
//
// Files: MCActor.cpp (frame, input events, inventory, camera, helpers),
// MCActor_guns.cpp (fixed machine gun and flak gun entry and exit), MCActor_life.cpp
// (regeneration, hurt overlay, head-shot slow motion, sniper immunity).
class MCActor : public Actor {
public:
    // Which player actor a constructor makes; it gives the level template id (soldier 0,
    // glider 30, jeep 32, tank 31) that the Actor type tests read until a level record says
    // otherwise.
    enum Kind { KIND_SOLDIER, KIND_GLIDER, KIND_JEEP, KIND_TANK };

    static const int kParticleSlots = 3;
    static const int kNPCProximityTime = 5000;   // msec
    static const int kHeadShotWindow = 3500;     // msec opened by every head shot of the player
    static const int kHeadShotInputBlock = 99999;
    static const int kSniperImmunityTime = 300;  // msec

    // A model part and pivot that an attached particle effect follows.
    struct ParticleSlot {
        int part;
        int pivot;
    };

    MCActor(Kind kind, KeldaFile* file, int levelIndex);
    explicit MCActor(Kind kind, int levelIndex = 0);
    explicit MCActor(int levelIndex);
    ~MCActor() override;

    // ---- overrides of the Entity and Actor virtual operations ----
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Update() override;
    float GetYaw() override;          // m_bodyYaw
    void UpdateBoxId() override;
    void PreProcess() override;
    void PostProcess() override;
    void LookAt(int entity) override;

    // ---- virtual operations added by the player actors, in slot order ----
    virtual void RenderCrossHair(bool) = 0;
    virtual void SetCurrentWeapon(int slot, bool restartAnim, bool playSound);
    virtual void SetNextWeapon(bool restartAnim, bool playSound);
    virtual bool TryChangeWeapon(int slot, int direction);
    virtual bool CanSwitchWeapon();
    virtual bool IsWeaponIndexHigher(int slot);
    virtual bool TryEnterThrowGrenade(bool throwBack);
    virtual void ExitThrowGrenade(bool keep);
    virtual void InitUnsavedVars();
    virtual void ChangePersonView();
    virtual void UpdateLifeRegeneration();
    // The whole life points to heal over dt msec at rate life per second times percent / 100;
    // the part of a point left over is kept (m_regenCarry) and counts in the next frame, so a
    // small rate still heals at short frames. Not saved: a reload starts from a whole point.
    int TakeRegeneration(int dt, int rate, int percent);
    virtual void UpdateCameraYaw();
    virtual void SetCamera(int state, int previousState);
    virtual void SetYaw(float yaw);
    virtual void PaintHurt();
    virtual int GetCoverEntityIdx();
    virtual bool IsBehindDestroyableCover();
    virtual Entity* GetDestroyableCover();
    virtual bool CanAutoUpdateState();
    virtual void ResetAfterCinematic();
    virtual void Hurt(int hurtState);
    virtual bool IsInMelee();
    virtual bool CanShowMeleeHint();
    virtual void SetMelee(int attacker);
    virtual void SetCanReactToMelee(bool canReact);
    virtual void UpdateMelee();
    virtual bool CanEnterMelee();
    virtual bool IsInMeleeNoReact();
    virtual bool IsInTankMelee();
    virtual bool CanClimbTank();
    virtual void SetTankMelee();
    virtual void UpdateTankMelee();
    virtual bool IsOnTankMG();
    virtual bool IsOnJeepMG();
    virtual void Respawn();
    virtual void Respawn(int startEntity);
    virtual bool CanZoom();
    virtual bool CanShowZoom();
    virtual void EnterZoom();
    virtual void ExitZoom(bool changeState);
    virtual bool IsInSniperZoom();
    virtual void PaintSniper();
    virtual bool HasSniperInterface();
    virtual bool CanEnterCrouch();
    virtual bool CanExitCrouch();
    virtual void EnterOrExitCrouch();
    virtual bool ShowIGMGrenade();
    virtual bool ShowIGMFlare();
    virtual bool ShowIGMThrowBack();
    virtual int GetGrenadeCount();
    virtual void AddGrenades(int count);
    virtual int GetFlareCount();
    virtual bool IsSniper();
    virtual bool CanThrowGrenade(bool needBullets);
    virtual bool CanDash();
    virtual void EnterDash();
    virtual void SetDashMode(bool held);
    virtual bool IsInDashMode();
    virtual bool RotatePivot();

    // True for the glider, the tank and the jeep.
    virtual bool IsVehicle() { return IsGlider() || IsTank() || IsJeep(); }

    // ---- frame, state and checkpoint (MCActor.cpp) ----
    void Teleport(int destination, int lookAt);
    // The checkpoint restart row (STATE_RESTART), the same for every player actor, in two
    // halves around the actor's own yaw reset. LoadRestartCheckpoint brings the level back
    // from the last checkpoint; when it cannot be restored the level starts again from its
    // beginning and it answers false (the state change stops). TakeControlAfterRestart gives
    // control to the player-controlled actor and raises the dying screen's red overlay; false
    // when control went to another actor (the state change stops).
    bool LoadRestartCheckpoint(char const* who);
    bool TakeControlAfterRestart();
    bool InFirstPersonView();
    float SetDisplayYaw();           // returns the offset RestoreDisplayYaw puts back
    void RestoreDisplayYaw(float offset);
    bool IsNPCProximityActive() { return m_npcProximityTime > 0; }
    void ActivateNPCProximityTimer() { m_npcProximityTime = kNPCProximityTime; }
    bool IsFollowingEntity() { return m_followEntity >= 0; }
    bool IsInHeadShotSpecialEffect() { return m_headShotEffect; }

    // ---- weapon inventory (MCActor.cpp) ----
    void SetWeapons();
    // Requests a weapon type's first-person models (normal and zoomed view) with their
    // weapon and arm animations, and gives them to the carried-weapon table at the slot.
    void RequestFirstPersonWeapon(int type, int slot);
    bool EnableWeapon(int type, int bullets);
    void DisableWeapon(int type);
    void EnableBonusWeapons();
    void UnlockWeapons();
    void LockWeapons();
    int GetBestWeapon();
    bool AddWeaponBullets(int type, int bullets);
    int IsWeaponEnabled(int type, bool& carried);
    int GetWeaponIndex(int type);    // first slot holding the type, -1 none
    bool CanChangeWeapon();
    bool CanReloadWeapon();

    // ---- camera and aiming input (MCActor.cpp) ----
    float GetCameraSpeedFactor();
    void UpdateCameraAccelFactor(bool turning);
    void CheckPitch();
    bool CanUseMoveJoystick();
    bool CanDoAutoLeveling();
    bool CanChangeAnimationSpeed();

    // ---- head-shot slow motion, sniper immunity (MCActor_life.cpp) ----
    void EnterSlowMotion(float timeScale);
    void ResetSlowMotion();
    void SetHeadShotSpecialEffect(Bullet* bullet);
    void UpdateHeadShotSE();
    void StopHeadShotSE();
    void SetSniperImunityTimer(int attacker);
    bool CheckCanTakeSniperDamage(int attacker);

    // ---- fixed machine gun and flak gun (MCActor_guns.cpp) ----
    bool CanEnterMG();
    bool CanEnterFlak();
    void EnterMG();
    void EnterFlak();
    void ExitMG(bool changeState);
    void ExitFlak(bool changeState);
    void StartFlakFireAnimation();
    void StopFlakFireAnimation();

    // ---- queries and helpers (MCActor.cpp) ----
    // The level record of a driven vehicle (tank, glider): its definition's data, model parts
    // and state animations, then its position, yaw, initial state and control flag.
    void LoadVehicleFromEntity(KeldaFile* file, int definition);
    void StartFollowEntity(int entity, int time, C3DVector* offset);
    void UpdateFollowEntity();
    bool CanTriggerAction();
    bool ShowCrossHair();
    bool HasShadow();
    void AddMCActorParticles(int part, int pivot, int effect, float value);
    void RemoveMCActorParticlesByPivot(int pivot);
    void UpdateMCActorParticles();
    void StopMCActorParticles();
    void InitParticleEffects();
    void CheckForMelee();
    void SetDisplacement(int thirdPersonAnim);
    void SetCinematicIdleState();
    bool CanTakeJeep() { return m_jeepProximity == 2; }
    bool CanTakeTank() { return m_tankProximity == 4; }

    // Fields in declared order; times in msec of the game clock, angles in degrees.
    bool m_hidden = false;              // hidden by the script command Display_MC
    int m_actionPrompt = -1;            // action-button prompt a trigger offers, -1 none
    bool m_actionPressed = false;
    Trigger* m_actionTrigger = nullptr; // the trigger that offers the action
    int m_engineSoundId = -1;           // entity sound of the vehicle engine, -1 none
    int m_driveSoundId = -1;            // looped while the jeep or tank moves, -1 none
    float m_bankAngle = 0.0f;           // glider bank, -45..45
    float m_cameraYaw = 0.0f;
    float m_cameraPitch = 0.0f;         // clamped by CheckPitch
    bool m_inZoom = false;
    bool m_zoomChanging = false;
    int m_zoomTime = 0;
    float m_zoomStartYaw = 0.0f;
    float m_zoomStartPitch = 0.0f;
    int m_followEntity = -1;            // level index, -1 not following
    int m_followTime = 0;
    C3DVector* m_followOffset = nullptr;  // owned
    float m_bodyYawTarget = 0.0f;
    float m_bodyYaw = 0.0f;
    int m_inputBlockTime = 0;           // input events are not read while above 0
    int m_regenTime = 0;                // since the last damage
    int m_regenCarry = 0;               // healing not yet a whole point, in 1/100000 points
    int m_sniperImmunityTime = 0;
    float m_moveCos = 0.0f;
    float m_moveSin = 0.0f;
    float m_stickYawOffset = 0.0f;      // move stick relative to the state's direction
    bool m_isControlled = false;
    bool m_scanningEvents = false;      // true only while PreProcess walks the state events
    int m_cameraFollowTime = 0;
    int m_bodyFollowTime = 0;
    int m_hurtFrames = 0;               // frames
    int m_mgSceneObject = 0;
    int m_flakSceneObject = 0;
    int m_npcProximityTime = -1;
    PlayerInput m_input;                // this frame's input, handed by Main::HandPlayerInput
    int m_deathTime = -1;               // -1, or time left until the actor is killed
    C3DVector* m_cameraTarget = nullptr;  // owned
    int m_mgWaypoint = -1;
    int m_lastMgWaypoint = -1;
    int m_flakWaypoint = -1;
    int m_driverIndex = -1;             // entity in the player jeep's driver seat
    int m_jeepProximity = 0;
    int m_tankProximity = 0;
    bool m_flareEnabled = false;
    int m_grenadeSlot = -1;
    int m_flareSlot = -1;
    int m_throwBackBullet = -1;         // projectile-pool slot, -1 none
    bool m_throwingBack = false;
    bool m_throwBackAllowed = true;
    float m_cameraAccel = 0.0f;         // 0..0.15, flak gun only
    bool m_forceFire = false;
    int m_particleIds[kParticleSlots] = {-1, -1, -1};  // -1 free
    ParticleSlot m_particleSlots[kParticleSlots] = {};
    C3DVector* m_prevPos = nullptr;     // owned
    int m_prevState = 0;
    bool m_headShotEffect = false;
    int m_headShotTime = 0;
    C3DVector m_headShotCameraPos;
    Bullet* m_headShotBullet = nullptr; // not owned
    int m_headShotWindow = 0;
    ActorWeapon* m_actorWeapon = nullptr;  // owned; soldier only

    // Unsaved fields that the input layer and the state machine share with the player
    // actor, after the declared ones.
    // Added to the yaw when a root-motion step is turned into world space (degrees).
    float m_viewYawOffset = 0.0f;
    // Written by the view and movement controls each update (degrees; drive inputs 0..1).
    float m_yawChange = 0.0f;
    float m_pitchChange = 0.0f;
    float m_driveInput[2] = {0.0f, 0.0f};
    // Unsaved: how far the held weapon points away from the camera (degrees), turned by the
    // weapon's auto-aim (Weapon_aim.cpp) and read by the soldier's pose.
    float m_weaponAimYaw = 0.0f;
    float m_weaponAimPitch = 0.0f;
    // Unsaved: the player camera's preset blend as it runs on this actor (msec, written by
    // ManualCamera), and the camera pivot of the preset (-1 none) with its changed flag.
    int m_blendLeft = 0;
    int m_blendTotal = 0;
    int m_blendRun = 0;
    int m_cameraPivot = -1;
    int m_pivotChanged = 0;

    // ---- life and hits (MCActor_life.cpp) ----
    static constexpr float kAfterHitTimeScale = 0.25f;
    static const int kRegenLimit = 1 << 30;  // msec; the regeneration clock stops counting here
    // The hurt overlay for a life: false when none is drawn, else its HUD frame and alpha.
    static bool GetHurtOverlay(int life, int maxLife, int& frame, float& alpha);

private:
    Weapon* AttackerWeapon(int attacker);    // an NPC attacker's current weapon, null otherwise
    void AllocateOwned();
    Weapon* WeaponAt(int slot);              // null when the slot holds none
    int WeaponVariant();                     // the row variant the inventory asks for
    GLObjAnimation3D* ModelPart(int view, int part);  // null when not built
};
