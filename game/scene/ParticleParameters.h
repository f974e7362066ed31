#pragma once
#include <cstdint>

// One particle system's record: 61 little-endian 32-bit words (244 bytes), held as in the
// particle archive and copied word for word into each system that uses it. Ticks are
// 40 ms; "scale" is the effect's scale factor; every min/max pair is drawn with Main::Rand.
struct ParticleParameters {
    enum { kWords = 61, kSize = 244 };

    int32_t m_posJitter;
    int32_t m_speedMin, m_speedMax;        // units per tick
    int32_t m_lifeMin, m_lifeMax;          // ticks
    float m_yawOffset, m_pitchOffset;      // degrees
    int32_t m_yawRandom, m_pitchRandom;    // degrees
    int32_t m_alphaStart;
    int32_t m_alphaMidMin, m_alphaMidMax;
    int32_t m_alphaEnd;
    int32_t m_alphaMidTime;                // ticks; 0 straight from start to end
    int32_t m_colorStart[3];
    int32_t m_colorEnd[3];
    int32_t m_colorMidMin[3];
    int32_t m_colorMidMax[3];
    int32_t m_colorMidTime;                // ticks
    int32_t m_textureId;
    int32_t m_texU0, m_texU1, m_texV0, m_texV1;  // texels of a 1024 x 1024 texture
    int32_t m_additive;                    // nonzero: shader 19, else 1
    float m_drawOffset[3];
    int32_t m_halfWidthStartMin, m_halfWidthStartMax;
    int32_t m_halfWidthMidMin, m_halfWidthMidMax;
    int32_t m_halfWidthEndMin, m_halfWidthEndMax;
    int32_t m_halfWidthMidTime;
    int32_t m_halfHeightStartMin, m_halfHeightStartMax;
    int32_t m_halfHeightMidMin, m_halfHeightMidMax;
    int32_t m_halfHeightEndMin, m_halfHeightEndMax;
    int32_t m_halfHeightMidTime;
    int32_t m_emitRate;                    // particles per 400 ms
    int32_t m_spinRange;                   // degrees
    int32_t m_maxParticles;                // 0: no limit (continuous)
    int32_t m_jitterZ;
    int32_t m_alignToMotion;
    int32_t m_faceCamera;
    int32_t m_useCameraYaw;
    int32_t m_targetPitch;                 // negative: no turn
    int32_t m_turnDelayMax;                // ticks
    int32_t m_turnDurationMax;             // ticks
    int32_t m_startDelay;                  // ticks
};
static_assert(sizeof(ParticleParameters) == ParticleParameters::kSize, "particle record is 61 words");
