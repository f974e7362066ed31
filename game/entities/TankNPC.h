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
    virtual void SaveState(BufferStream* out);
    virtual void LoadState(BufferStream* in);
    virtual void Update();
    virtual void Init();
    virtual void SetState(int state, float yaw);
    virtual bool IsMoving();
    virtual float getMaxHitRecoil() { return 25.0f; }
    virtual float getMaxHitPitch() { return 7.5f; }
    virtual float getMaxHitRoll() { return 10.0f; }
    virtual float getHitFadeOutSpeed() { return 0.01f; }
    virtual bool hasHitRecoil() { return true; }
    virtual float getMaxFireRecoil() { return 2.5f; }
    virtual float getMaxFirePitch() { return 2.5f; }
    virtual float getMaxFireRoll() { return 5.0f; }
    virtual float getFireFadeOutSpeed() { return 0.01f; }
    virtual bool hasFireRecoil() { return true; }
    virtual void UpdateRotation();
    virtual void SetObjectivePos(C3DVector* pos);
    virtual int GetTargetArea(float, C3DVector& centre, C3DVector& extent, int);
    virtual int GetDyingState() { return 19; }
    virtual void UpdateNPCCorpse();
    virtual void OrientToTarget() {}
    virtual int GetDirectionalDamage(C3DVector* from, int damage);
    virtual void UpdateAttachedCollision();

    float GetTurretYaw();
    void SetTurningCoef(float coef) { m_turningCoef = coef; }
    void SetExplodeTimer(int ms) { m_explodeTimer = ms; }

    // Fields in declared order.
    int m_explodeTimer = -1;            // msec until the charge destroys the tank; <= 0 none
    float m_turretAngle = 0.0f;         // relative to the hull
    float m_gunPitch = 0.0f;
    float m_turningCoef = 1.0f;         // hull turning-rate multiplier
    C3DVector* m_coverSize = nullptr;   // owned; box extent while it serves as cover
};
