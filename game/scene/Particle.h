#pragma once
#include "engine/C3DVector.h"

struct ParticleParameters;

// One particle of a particle system; owned by its system, made once with it.
class Particle {
public:
    Particle() {}

    void init() {
        m_alive = false;
        m_visible = false;
        m_age = 0;
    }
    void initParticle(ParticleParameters* record, C3DVector* pos, float yaw, float pitch, float scale);
    void createParticle(C3DVector* pos, float yawBase, float pitchBase, float scale);
    void updateParticle(int dt, C3DVector*);
    void renderParticle();
    void renderParticlePointSprite() {}
    bool isAlive() const { return m_alive; }
    bool isVisible() const { return m_visible; }

    C3DVector m_pos;
    ParticleParameters* m_params = nullptr;  // the owning system's record, not owned
    int m_speed = 0;                   // units per tick
    int m_age = 0;                     // msec
    float m_yaw = 0.0f, m_pitch = 0.0f;  // degrees; pitch 90 straight up
    short m_alpha = 0;
    unsigned short m_midAlpha = 0;
    unsigned short m_color[3] = {};
    unsigned short m_midColor[3] = {};
    int m_textureId = 0, m_texU0 = 0, m_texU1 = 0, m_texV0 = 0, m_texV1 = 0;
    int m_life = 0;                    // ticks
    bool m_alive = false;
    float m_drawOffset[3] = {};
    float m_halfWidth = 0.0f, m_halfWidthStart = 0.0f, m_halfWidthMid = 0.0f, m_halfWidthEnd = 0.0f;
    float m_halfHeight = 0.0f, m_halfHeightStart = 0.0f, m_halfHeightMid = 0.0f, m_halfHeightEnd = 0.0f;
    int m_spin = 0;                    // degrees
    float m_turnRate = 0.0f;           // degrees per update inside the turn window
    float m_turnDuration = 0.0f, m_turnDelay = 0.0f;  // ticks
    bool m_visible = false;
};
