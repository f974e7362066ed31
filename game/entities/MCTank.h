#pragma once

#include "game/entities/MCActor.h"

class BufferStream;
class KeldaFile;

// The tank the player drives: level template 31, actor definition 6. The turret points
// where the camera looks and the gun pitches by a third of the camera pitch; the hull turns
// toward the stick direction and drives once within 45 degrees of it. Slot 0 is the cannon
// (weapon type 28), slot 1 the hull machine gun (type 42) that fires by itself.
//
// Level lifetime, made by the entity factory; the constructor builds the two weapons,
// nothing allocates during play. Speeds are in units per msec, angles in degrees.
class MCTank : public MCActor {
public:
    static const int kActorDefinition = 6;
    static const int kCannonWeaponType = 28;
    static const int kMachineGunWeaponType = 42;
    static const unsigned kWeaponImmunity = 0xFFFFBA77u;  // hurt only by classes 3, 7, 8, 10, 14

    MCTank(KeldaFile* file, int levelIndex);   // levelIndex -1: no record
    ~MCTank() override;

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
    bool IsMoving() override { return m_speed != 0.0f; }
    bool IsInExitCover(int) override { return false; }
    void GetPivotPosition(C3DVector& out, int pivot) override;
    float getMaxHitRecoil() override { return 25.0f; }
    float getMaxHitPitch() override { return 7.5f; }
    float getMaxHitRoll() override { return 10.0f; }
    float getHitFadeOutSpeed() override { return 0.01f; }
    bool hasHitRecoil() override { return true; }
    float getMaxFireRecoil() override { return 2.5f; }
    float getMaxFirePitch() override { return 2.5f; }
    float getMaxFireRoll() override { return 5.0f; }
    float getFireFadeOutSpeed() override { return 0.01f; }
    bool hasFireRecoil() override { return true; }
    void RenderCrossHair(bool) override;
    void InitUnsavedVars() override;
    void UpdateCameraYaw() override {}
    void SetCamera(int state, int previousState) override;
    void SetYaw(float yaw) override;
    bool CanAutoUpdateState() override { return m_isControlled; }
    void Hurt(int hurtState) override;
    bool CanEnterMelee() override;
    bool RotatePivot() override;
    bool IsInLowCover(int = -1) override { return false; }
    bool IsInHighCover(int = -1) override { return false; }
    bool IsInCover(int = -1) override { return false; }
    bool IsShootingFromCover(int = -1) override { return false; }

    void Render(bool, bool, C3DVector*) override;
    float GetTurretYaw() { return m_turretYaw; }
    bool IsTurretOnRight();
    bool IsTurretOnLeft();
    void GetStartClimbPos(C3DVector& out);
    bool IsFireing();
    void EnterReload(bool playSound);
    void UpdateTankMinigun();
    void UpdateSounds();
    void UpdateMoveInput();
    void UpdateMoveTopView();
    void ComputeDisplacement(float& step, float& dx, float& dy, int time);
    int TryAvoidingObstacles(float& dx, float& dy, int blocker, int kind);
    bool IsValidPositionAvoidObstacles(float dx, float dy, int& result, int kind);
    void UpdateHurt();
    // Turns the whole tank on the spot by degrees (the direction keys' turn without a drive);
    // nothing turns where the hull would overlap a solid.
    void Pivot(float degrees);
    void UpdateCamera() {}

    // Fields in declared order.
    float m_hullAngle = 0.0f;           // relative to the actor yaw
    float m_turretYaw = 0.0f;           // world yaw
    float m_prevTurretYaw = 0.0f;
    float m_gunPitch = 0.0f;            // m_cameraPitch / 3
    float m_maxSpeed = 0.6f;
    float m_speed = 0.0f;
    float m_acceleration = 0.0f;        // 0.0005 while the stick is held
    float m_steerFactor = 1.0f;

private:
    Weapon* Gun(int slot);                   // null when the slot holds none
    int HullCollision();                     // the hull's box at yaw + hull angle, -1 free
    GLObjAnimation3D* ModelPartAt(int variant, int part);
};
