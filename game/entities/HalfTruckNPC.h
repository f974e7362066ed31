#pragma once

#include "game/entities/NPC.h"

class BufferStream;
class C3DVector;

// A computer-controlled half-track of the NPC pool (actor definition 9): drives like a
// vehicle, turns its gun toward the target and carries a gunner, who may be brought back
// when killed. Its collision box rides with it.
//
// Level lifetime, made by the entity factory with (definition, level index); allocates
// nothing during play.
class HalfTruckNPC : public NPC {
public:
    static const unsigned kWeaponImmunity = 0xFFFFBA77u;  // hurt only by classes 3, 7, 8, 10, 14

    HalfTruckNPC(int definition, int levelIndex);
    ~HalfTruckNPC() override;

    // ---- overrides, in slot order ----
    void Render(bool, bool, C3DVector*) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Update() override;
    void Init() override;
    void SetState(int state, float yaw) override;
    float getMaxHitRecoil() override { return 25.0f; }
    float getMaxHitPitch() override { return 7.5f; }
    float getMaxHitRoll() override { return 10.0f; }
    float getHitFadeOutSpeed() override { return 0.01f; }
    bool hasHitRecoil() override { return true; }
    void UpdateRotation() override;
    void SetObjectivePos(C3DVector* pos) override;
    int GetTargetArea(float, C3DVector& centre, C3DVector& extent, int) override;
    int GetDyingState() override { return 19; }
    void UpdateNPCCorpse() override;
    void OrientToTarget() override {}

    void AttachNpc(int npc, bool respawn);
    void DetachNPC();
    void UpdateAttachedNPC();

    // Fields in declared order.
    int m_gunnerIndex = -1;
    bool m_respawnGunner = true;        // a dead gunner is brought back instead of released
    float m_wheelBase = 200.0f;
    float m_rearAxleOffset = 100.0f;
    float m_gunYaw = 0.0f;
    float m_gunPitch = 0.0f;
    float m_steerAngle = 0.0f;
    float m_wheelSpin = 0.0f;
};
