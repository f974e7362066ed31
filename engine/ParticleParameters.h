#pragma once

#include <cstdint>

// The parameter record of one particle system: 61 little-endian 32-bit words (244 bytes),
// held in memory exactly as in the "particles" archive entry and copied word for word
// into each particle system that runs it. Ticks are 40 ms; "scale" is the effect's scale
// factor; min/max pairs are drawn with Main::Rand. A plain value type, no allocation.
// The field order is the file's: anything added here changes the archive format.
struct ParticleParameters {
    enum { kWords = 61, kSize = 244 };

    int32_t m_posJitter;        // start position jitter on x, y (and z with m_jitterZ)
    int32_t m_speedMin;         // units per tick
    int32_t m_speedMax;
    int32_t m_lifeMin;          // ticks
    int32_t m_lifeMax;
    float m_yawOffset;          // degrees
    float m_pitchOffset;        // degrees
    int32_t m_yawRandom;        // degrees
    int32_t m_pitchRandom;      // degrees
    int32_t m_alphaStart;       // 0..255
    int32_t m_alphaMidMin;
    int32_t m_alphaMidMax;
    int32_t m_alphaEnd;
    int32_t m_alphaMidTime;     // ticks; 0 = straight from start to end
    int32_t m_colorStart[3];    // r, g, b 0..255
    int32_t m_colorEnd[3];
    int32_t m_colorMidMin[3];
    int32_t m_colorMidMax[3];
    int32_t m_colorMidTime;     // ticks; 0 = straight from start to end
    int32_t m_textureId;
    int32_t m_texU0;            // texels of a 1024 x 1024 texture
    int32_t m_texU1;
    int32_t m_texV0;
    int32_t m_texV1;
    int32_t m_additive;         // nonzero: shader 19, else shader 1
    float m_drawOffset[3];      // x, y, z, times scale
    int32_t m_halfWidthStartMin;
    int32_t m_halfWidthStartMax;
    int32_t m_halfWidthMidMin;
    int32_t m_halfWidthMidMax;
    int32_t m_halfWidthEndMin;
    int32_t m_halfWidthEndMax;
    int32_t m_halfWidthMidTime;
    int32_t m_halfHeightStartMin;
    int32_t m_halfHeightStartMax;
    int32_t m_halfHeightMidMin;
    int32_t m_halfHeightMidMax;
    int32_t m_halfHeightEndMin;
    int32_t m_halfHeightEndMax;
    int32_t m_halfHeightMidTime;
    int32_t m_emitRate;         // particles per 400 ms
    int32_t m_spinRange;        // degrees
    int32_t m_maxParticles;     // 0 = continuous
    int32_t m_jitterZ;
    int32_t m_alignToMotion;
    int32_t m_faceCamera;
    int32_t m_useCameraYaw;
    int32_t m_targetPitch;      // negative: no turn
    int32_t m_turnDelayMax;     // ticks
    int32_t m_turnDurationMax;  // ticks
    int32_t m_startDelay;       // ticks
};

static_assert(sizeof(ParticleParameters) == ParticleParameters::kSize, "ParticleParameters is 61 words");

// Copies every word of from into to.
void copyParticleParameters(ParticleParameters* from, ParticleParameters* to);
