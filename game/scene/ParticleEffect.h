#pragma once
#include "engine/C3DVector.h"
#include "game/scene/RenderNode.h"

class ParticleEffectParameters;
class ParticleSystem;
class VisibilityBox;

// One effect slot of the effects manager: a chain of particle systems taken from the
// shared pool when started and returned when it ends or is killed. A start that finds too
// few free systems returns -1 and changes nothing. Owned by the effects manager.
class ParticleEffect : public RenderNode {
public:
    // Set while the next item drawn is another effect: its particles join the same 2D batch
    // (drawn when the texture or shader changes, or after the last effect of the run).
    static bool s_runContinues;

    ParticleEffect();
    ~ParticleEffect() override;

    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    int startEffect(int type, ParticleEffectParameters* definition, C3DVector pos, float yaw, float scale,
                    bool autoUpdate, int ownerId);
    void updateEffect(float yaw, float pitch, C3DVector* newPos, bool, float newScale);
    void killEffect(bool immediate);
    void deallocateAll();
    // Whether the effect runs until it is stopped (one of its systems emits without end); an
    // effect whose emission is limited is not.
    bool isEffectContinuous();
    // Ends the emission of a running effect after ms: it then ends as a one-shot effect
    // does, and it is drawn and aged wherever it is, like one.
    void LimitEmission(int ms);
    void AttachToVisBox();
    bool IsInsideVisibilityBox(VisibilityBox* box);
    void renderEffect();

    bool m_active = false;
    int m_ownerId = -1;
    bool m_autoUpdate = false;
    C3DVector m_pos;
    float m_yaw = 0.0f;
    ParticleEffectParameters* m_definition = nullptr;  // not owned
    int m_systemCount = 0;
    ParticleSystem* m_firstSystem = nullptr;           // chain taken from the pool
    ParticleSystem* m_lastSystem = nullptr;
    float m_scale = 1.0f;
    int m_type = 0;
    bool m_visible = false;
    int m_visBox = -1;                                 // -1 not looked for, -2 in no box
    int m_emitMsLeft = -1;                             // -1: emission not limited
};
