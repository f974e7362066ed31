#pragma once

#include "game/entities/NPC.h"

class BufferStream;
class C3DVector;

// An enemy glider of the NPC pool (actor definition 14): flies to its objective positions,
// turning and pitching smoothly. Never culled.
//
// Level lifetime, made by the entity factory with (definition, level index); allocates
// nothing during play.
class GliderNPC : public NPC {
public:
    GliderNPC(int definition, int levelIndex);
    ~GliderNPC() override;

    // ---- overrides, in slot order ----
    void Render(bool, bool, C3DVector*) override;
    void LoadState(BufferStream* in) override;
    bool IsVisible() override;
    void UpdateRotation() override;
    void SetObjectivePos(C3DVector* pos) override;

    // Fields in declared order.
    float m_targetPitch = 0.0f;
    int m_yawTurnPercent = 10;          // of the remaining yaw per step
    int m_pitchTurnPercent = 10;        // of the remaining pitch per step
    bool m_rotating = false;
};
