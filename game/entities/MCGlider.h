#pragma once

#include "game/entities/MCActor.h"

class BufferStream;
class KeldaFile;

// The glider the player flies: level template 30, actor definition 5, no weapons. The
// input layer turns the device tilt into m_bankAngle and the camera pitch; the glider
// follows the camera, gains speed nose down, and stalls (losing the player's control) when
// too slow. Collides only with collision geometry.
//
// Level lifetime, made by the entity factory; allocates nothing during play. Speeds are in
// units per second, angles in degrees.
class MCGlider : public MCActor {
public:
    static const int kActorDefinition = 5;

    MCGlider();                                // no level record, level index 0
    MCGlider(KeldaFile* file, int levelIndex); // levelIndex -1: no record
    ~MCGlider() override;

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
    void RenderCrossHair(bool) override {}   // the glider draws no crosshair
    void InitUnsavedVars() override;
    void UpdateLifeRegeneration() override;
    void UpdateCameraYaw() override {}
    void SetCamera(int state, int previousState) override;
    bool CanAutoUpdateState() override { return m_isControlled; }
    void ResetAfterCinematic() override {}
    bool RotatePivot() override;
    bool IsInLowCover(int = -1) override { return false; }
    bool IsInHighCover(int = -1) override { return false; }
    bool IsInCover(int = -1) override { return false; }
    bool IsShootingFromCover(int = -1) override { return false; }

    void Render(bool, bool, C3DVector*) override;
    void ComputeDisplacement(float& step, float& dx, float& dy, float& dz, int time);
    void UpdateMoveTopView();
    int TryAvoidingObstacles(float& dx, float& dy, float& dz, int blocker, int kind);
    bool IsValidPositionAvoidObstacles(float dx, float dy, float dz, int& result, int kind);
    void UpdateHurt();
    void UpdateCamera() {}

    // Fields in declared order.
    float m_speed = 0.0f;               // 1200 after Init
    float m_acceleration = 0.0f;        // m_cameraPitch * 20
    bool m_stalled = false;             // the player has lost control; the tilt input stops
    bool m_stallWarned = false;
    int m_stallTime = 0;                // msec since the stall, compared unsigned
    float m_stallPitch = 0.0f;
    float m_stallRoll = 0.0f;

private:
    void Construct(KeldaFile* file);         // the part both constructors share
};
