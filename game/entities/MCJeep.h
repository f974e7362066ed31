#pragma once

#include "game/entities/MCActor.h"

class BufferStream;
class Entity;
class KeldaFile;
class NPC;
class Weapon;

// The jeep the player drives: level template 32, actor definition 10. Steered with the move
// stick relative to the camera (a bicycle model within 90 degrees of the reference yaw), a
// gun turret that follows the look or the locked target within 60 degrees of the hull, a
// driver seat and a gunner seat, fitted to the ground by Vehicle::UpdateAngles.
//
// Level lifetime, made by the entity factory; allocates nothing during play. Speeds are in
// units per msec, angles in degrees.
class MCJeep : public MCActor {
public:
    static const int kActorDefinition = 10;
    static const int kIdleEngineSound = 139;
    static const int kDriveEngineSound = 140;

    MCJeep(KeldaFile* file, int levelIndex);   // levelIndex -1: no record
    ~MCJeep() override;

    // ---- overrides, in slot order ----
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void LoadFromEntity(KeldaFile* file) override;
    void Update() override;
    void Init() override;
    void UpdateState() override;
    void UpdateAttack() override;
    void UpdateMove() override;
    bool UpdateLife(int change, int attacker, int deathState, bool force, int weaponType = -1) override;
    bool CanTakeDamage(int attacker, bool force) override;
    void SetState(int state, float yaw) override;
    bool IsInExitCover(int) override { return false; }
    float getMaxHitRecoil() override { return 25.0f; }
    float getMaxHitPitch() override { return 7.5f; }
    float getMaxHitRoll() override { return 10.0f; }
    float getHitFadeOutSpeed() override { return 0.01f; }
    bool hasHitRecoil() override { return true; }
    float getMaxFireRecoil() override { return 2.5f; }
    float getMaxFirePitch() override { return 2.5f; }
    float getMaxFireRoll() override { return 5.0f; }
    float getFireFadeOutSpeed() override { return 0.01f; }
    bool hasFireRecoil() override { return false; }
    void RenderCrossHair(bool) override {}   // the jeep draws no crosshair
    void InitUnsavedVars() override;
    void UpdateCameraYaw() override {}
    void SetCamera(int state, int previousState) override;
    void SetYaw(float yaw) override;
    bool CanAutoUpdateState() override;
    void Hurt(int hurtState) override;
    bool RotatePivot() override;
    bool IsInLowCover(int = -1) override { return false; }
    bool IsInHighCover(int = -1) override { return false; }
    bool IsInCover(int = -1) override { return false; }
    bool IsShootingFromCover(int = -1) override { return false; }

    void Render(bool, bool, C3DVector*) override;
    float GetTurretYaw();
    void GetStartClimbPos(C3DVector& out);
    void AttachNpc(int npc, bool driverSeat);
    void DetachNPC(bool driverSeat);
    bool CanShootEnemy(NPC* npc);
    void UpdateJeepParts();
    void UpdateMoveInput();
    void UpdateMoveTopView();
    void UpdateRotation();
    void ComputeDisplacement(float& step, float& dx, float& dy, int time);
    // The edge of a geometry's box nearest to the jeep and the projected point; false when none.
    bool GetCloserPolySegFromPoint(Entity* geometry, int& edge, float& x, float& y);
    void UpdateSounds();
    void UpdateInCinematic();
    void UpdateHurt();
    void UpdateCamera() {}

    // Fields in declared order.
    int m_gunTurnRate = 100;            // percent per frame, 35..100
    bool m_blocked = false;             // ran into a wall in the last step
    float m_maxSpeed = 0.8f;
    float m_speed = 0.0f;               // negative when reversing
    float m_acceleration = 0.0f;        // units per msec squared: +0.3, -0.3 or 0
    float m_wheelBase = 100.0f;
    float m_rearAxleOffset = 60.0f;
    float m_steerFactor = 1.0f;
    float m_gunYaw = 0.0f;              // relative to the hull
    float m_gunPitch = 0.0f;
    float m_steerAngle = 0.0f;          // -55..55
    float m_wheelSpin = 0.0f;
    int m_targetIndex = -1;             // locked target of the current weapon
    float m_hullAngle = 0.0f;           // relative to the actor yaw, -90..90
    float m_desiredYaw = 0.0f;          // m_cameraYaw of the previous frame
    float m_wantedDirection = 0.0f;     // stick direction relative to the actor yaw
    float m_wallSteer = 0.0f;           // 0: none
    int m_wallSteerTime = 0;            // msec since m_wallSteer was set
    int m_gunnerIndex = -1;

    // Field-of-view widening at the current speed (degrees): 0 up to half the top speed.
    float SpeedFovBonus() const;

private:
    Weapon* CurrentWeapon();
    void SetCollisionLength(float length);  // box length, corners recomputed at the position
};
