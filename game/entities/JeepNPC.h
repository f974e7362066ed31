#pragma once

#include "game/entities/NPC.h"

class BufferStream;
class C3DVector;

// A computer-controlled jeep of the NPC pool (actor definitions 11 and 12): drives like a
// vehicle, turns its machine gun toward the target and carries a driver and a gunner; the
// player's soldier can man its gun. Its collision box rides with it.
//
// Level lifetime, made by the entity factory with (definition, level index); allocates
// nothing during play.
class JeepNPC : public NPC {
public:
    JeepNPC(int definition, int levelIndex);
    ~JeepNPC() override;

    // ---- overrides, in slot order ----
    void Render(bool, bool, C3DVector*) override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Update() override;
    void Init() override;
    void SetState(int state, float yaw) override;
    bool hasFireRecoil() override { return true; }
    void SetNextWaypoint(int waypoint) override;
    void UpdateRotation() override;
    void SetObjectivePos(C3DVector* pos) override;
    int GetTargetArea(float, C3DVector& centre, C3DVector& extent, int) override;
    int GetDyingState() override { return 19; }
    void UpdateNPCCorpse() override;
    void OrientToTarget() override {}

    void AttachNpc(int npc, bool driverSeat);
    void DetachNPC(bool driverSeat);
    void UpdateAttachedNPC();
    void StartFireAnimation();
    void StopFireAnimation();
    // With a gunner: fires when the target lies within 4 degrees of the gun; without one the
    // attack only tilts the jeep (the NPC's own attack fires).
    void UpdateFire();

    // Fields in declared order.
    int m_gunnerIndex = -1;
    int m_driverIndex = -1;
    float m_wheelBase = 100.0f;
    float m_rearAxleOffset = 60.0f;
    float m_gunYaw = 0.0f;              // relative to the hull
    float m_gunPitch = 0.0f;
    float m_steerAngle = 0.0f;
    float m_wheelSpin = 0.0f;
};
