#pragma once

#include "game/entities/NPC.h"

class BufferStream;
class C3DVector;

// An enemy plane of the NPC pool (actor definition 15): flies from waypoint to waypoint,
// banking into its turns, and at waypoints that say so fires up to three weapons at the
// player while he flies the glider. Never culled.
//
// Level lifetime, made by the entity factory with (definition, level index); allocates
// nothing during play.
class PlaneNPC : public NPC {
public:
    PlaneNPC(int definition, int levelIndex);
    ~PlaneNPC() override;

    // ---- overrides, in slot order ----
    void Render(bool, bool, C3DVector*) override;
    void LoadState(BufferStream* in) override;
    bool IsVisible() override;
    void SetState(int state, float yaw) override;
    bool IsObjectiveReached(C3DVector* pos) override;
    void SetCategory(int category) override;
    void ApplyCurrentWaypoint(int waypoint) override;
    void SetCurrentWaypoint(int waypoint) override;
    void UpdateRotation() override;
    void SetObjectivePos(C3DVector* pos) override;
    void UpdateTarget() override;

    bool CanFireTarget(int entity);

    // Fields in declared order.
    float m_targetPitch = 0.0f;
    float m_targetRoll = 0.0f;
    bool m_rotating = false;            // yaw, pitch or roll still short of their targets
    bool m_snapTurn = false;            // the next rotation step goes all the way
};
