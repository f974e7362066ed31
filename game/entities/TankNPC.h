#pragma once

#include "game/entities/NPC.h"

class BufferStream;
class C3DVector;

// A computer-controlled tank of the NPC pool (actor definitions 7 and 8): drives along its
// waypoints with the vehicle steering, turns its turret toward the target, takes
// directional damage (side hits double, rear hits four times), can carry the player's
// soldier on a turret machine gun, serves as high cover while parked and can be blown up by
// a charge placed in the tank melee. Its collision box rides with it.
//
// Level lifetime, made by the entity factory with (definition, level index); the
// constructor allocates m_coverSize, nothing allocates during play.
class TankNPC : public NPC {
public:
    static const unsigned kWeaponImmunity = 0xFFFFBB77u;  // hurt only by classes 3, 7, 10, 14

    TankNPC(int definition, int levelIndex);
    ~TankNPC() override;

    // ---- overrides, in slot order ----
    void Render(bool, bool, C3DVector*) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Update() override;
    void Init() override;
    void SetState(int state, float yaw) override;
    bool IsMoving() override;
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
    void UpdateRotation() override;
    void SetObjectivePos(C3DVector* pos) override;
    int GetTargetArea(float, C3DVector& centre, C3DVector& extent, int) override;
    int GetDyingState() override { return 19; }
    void UpdateNPCCorpse() override;
    void OrientToTarget() override {}
    int GetDirectionalDamage(C3DVector* from, int damage) override;
    void UpdateAttachedCollision() override;

    float GetTurretYaw();
    void SetTurningCoef(float coef) { m_turningCoef = coef; }
    void SetExplodeTimer(int ms) { m_explodeTimer = ms; }
    void UpdateTankParts();    // the turret and barrel toward the target, 1.5 degrees a frame
    void UpdateFire();         // fires when the target lies within 4 degrees of the turret
    void UpdateEngineShake();  // the soldier on foot near the moving tank feels it

    // Fields in declared order.
    int m_explodeTimer = -1;            // msec until the charge destroys the tank; <= 0 none
    float m_turretAngle = 0.0f;         // relative to the hull
    float m_gunPitch = 0.0f;
    float m_turningCoef = 1.0f;         // hull turning-rate multiplier
    C3DVector* m_coverSize = nullptr;   // owned; box extent while it serves as cover
};
