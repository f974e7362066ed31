/*
 * Runs one particle through its life from a parameter record: initParticle starts it,
 * updateParticle ages and moves it, renderParticle draws it as a textured quad. Random choices are
 * made once at the start; each step then recomputes alpha, colour and size from the age, so those
 * three do not drift with the step length. The record is read during updates and drawing too, so
 * it must stay valid as long as the particle is in use.
 */
#include "game/scene/Particle.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "engine/GameLink.h"
#include "engine/Math.h"
#include "engine/OGL2D.h"
#include "engine/ParticleParameters.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/ParticleRandom.h"

namespace {
const int kTick = 40;          // ms
const float kTexels = 1024.0f;  // particle textures are 1024 x 1024

// Whole part of v as an int32, held at the int32 range (NaN gives 0), so that a stray
// record value cannot overflow the conversion.
int Trunc(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// start + (end - start) * age / span in integers, truncated toward zero; span > 0.
int LerpInt(int64_t start, int64_t end, int64_t age, int64_t span) {
    // The product comes before the division so that the fraction is not lost: from 255 to 0 at 400
    // of 1000 gives 255 - 102 = 153.
    return Trunc(static_cast<double>(start + (end - start) * age / span));
}
}

// Does nothing on a particle that is still alive, so one can be started again only after its life
// has ended. m_visible stays false until an update has tested the frustum.
void Particle::initParticle(ParticleParameters* record, C3DVector* pos, float yaw, float pitch, float scale) {
    if (m_alive || record == nullptr || pos == nullptr) return;
    m_params = record;
    createParticle(pos, yaw, pitch, scale);
    m_visible = false;
}

void Particle::createParticle(C3DVector* pos, float yawBase, float pitchBase, float scale) {
    ParticleParameters const& p = *m_params;
    m_alive = true;
    ParticleDraws draw;

    int j = p.m_posJitter;
    float dx = draw(ParticleNeg(j), j) * scale;
    float dy = draw(ParticleNeg(j), j) * scale;
    float dz = p.m_jitterZ != 0 ? draw(ParticleNeg(j), j) * scale : 0.0f;
    m_pos.Set(pos->x + dx, pos->y + dy, pos->z + dz);

    // Cut to a whole number after scaling: a draw of 3 at scale 0.5 becomes 1.
    m_speed = Trunc(static_cast<float>(draw(p.m_speedMin, p.m_speedMax)) * scale);
    // Counted in ticks of 40 ms, so 25 lasts one second.
    m_life = draw(p.m_lifeMin, p.m_lifeMax);
    m_midAlpha = static_cast<unsigned short>(draw(p.m_alphaMidMin, p.m_alphaMidMax));
    m_age = 0;

    m_textureId = p.m_textureId;
    m_texU0 = p.m_texU0;
    m_texU1 = p.m_texU1;
    m_texV0 = p.m_texV0;
    m_texV1 = p.m_texV1;
    for (int c = 0; c < 3; ++c) m_color[c] = static_cast<unsigned short>(p.m_colorStart[c]);
    for (int c = 0; c < 3; ++c) {
        m_midColor[c] = static_cast<unsigned short>(draw(p.m_colorMidMin[c], p.m_colorMidMax[c]));
    }
    for (int c = 0; c < 3; ++c) m_drawOffset[c] = p.m_drawOffset[c] * scale;

    float base = yawBase;
    if (p.m_useCameraYaw != 0) {
        Main* game = g_gameLink.game;
        if (game != nullptr && game->m_player != nullptr) base = game->m_player->m_cameraYaw;
    }
    m_yaw = Math::NormAngle360(p.m_yawOffset + static_cast<float>(draw(0, p.m_yawRandom)) + base - 90.0f);
    m_pitch = Math::NormAngle360(p.m_pitchOffset + static_cast<float>(draw(0, p.m_pitchRandom)) + pitchBase);

    m_halfWidthStart = draw(p.m_halfWidthStartMin, p.m_halfWidthStartMax) * scale;
    m_halfWidthMid = draw(p.m_halfWidthMidMin, p.m_halfWidthMidMax) * scale;
    m_halfWidthEnd = draw(p.m_halfWidthEndMin, p.m_halfWidthEndMax) * scale;
    m_halfWidth = m_halfWidthStart;
    m_halfHeightStart = draw(p.m_halfHeightStartMin, p.m_halfHeightStartMax) * scale;
    m_halfHeightMid = draw(p.m_halfHeightMidMin, p.m_halfHeightMidMax) * scale;
    m_halfHeightEnd = draw(p.m_halfHeightEndMin, p.m_halfHeightEndMax) * scale;
    m_halfHeight = m_halfHeightStart;

    m_alpha = static_cast<short>(p.m_alphaStart);
    m_spin = draw(ParticleNeg(p.m_spinRange), p.m_spinRange);

    m_turnRate = m_turnDuration = m_turnDelay = 0.0f;
    if (p.m_targetPitch >= 0) {
        m_turnDuration = static_cast<float>(draw(p.m_turnDurationMax >> 1, p.m_turnDurationMax));
        m_turnDelay = static_cast<float>(draw(1, p.m_turnDelayMax));
        // Signed shortest way to the target pitch plus 90. Target 0 from pitch 170 gives 280,
        // taken as -80; over a duration of 20 that is -4 degrees a step. A negative target means
        // no turn.
        float d = Math::NormAngle360(static_cast<float>(p.m_targetPitch) + 90.0f - m_pitch + 360.0f);
        if (d > 180.0f) d = -(360.0f - d);
        m_turnRate = m_turnDuration > 0.0f ? d / m_turnDuration : 0.0f;
    }
}

void Particle::updateParticle(int dt, C3DVector*) {
    m_age += dt;
    int64_t life = static_cast<int64_t>(m_life) * kTick;
    // The exact end of the life still counts as alive: with 25 ticks the particle lives at 1000 ms
    // and ends beyond it.
    if (m_age > life) m_alive = false;
    m_visible = false;
    if (!m_alive) return;
    ParticleParameters const& p = *m_params;
    int64_t age = m_age;

    // The turn runs once per step inside its window, whatever the step's length.
    float t = static_cast<float>(m_age);
    if (m_turnDelay * kTick < t && t < (m_turnDuration + m_turnDelay) * kTick) m_pitch += m_turnRate;

    float s, c;
    Math::SinCos(m_pitch, s, c);
    // dt * 25 / 1000 is dt in ticks, so speed is distance per tick: speed 10 at pitch 0 over 80 ms
    // moves 20. The cosine of the pitch goes to the ground plane, the sine to the height.
    float h = static_cast<float>(m_speed) * c * static_cast<float>(dt) * 25.0f / 1000.0f;
    float sy, cy;
    Math::SinCos(m_yaw, sy, cy);
    m_pos.x += cy * h;
    m_pos.y += sy * h;
    m_pos.z += static_cast<float>(m_speed) * s * static_cast<float>(dt) * 25.0f / 1000.0f;

    // A 0-tick life (or a middle time equal to it) would divide by zero: such a particle
    // keeps its current values for the one step it lives.
    int64_t midA = static_cast<int64_t>(p.m_alphaMidTime) * kTick;
    if (p.m_alphaStart != p.m_alphaEnd || midA != 0) {
        int value = m_alpha;
        // Without a middle time the alpha runs straight from start to end. With start 0, middle
        // 200 at 400 ms, end 0 and a life of 1000 ms it is 100 at age 200 and again at age 700.
        if (midA < 1) {
            if (life > 0) value = LerpInt(p.m_alphaStart, p.m_alphaEnd, age, life);
        } else if (age < midA || life == midA) {
            value = LerpInt(p.m_alphaStart, m_midAlpha, age, midA);
        } else if (life != midA) {
            // The divisor is above zero here: age has reached midA and cannot exceed life, and the
            // two differ.
            value = LerpInt(m_midAlpha, p.m_alphaEnd, age - midA, life - midA);
        }
        m_alpha = static_cast<short>(value);
    }

    int64_t midC = static_cast<int64_t>(p.m_colorMidTime) * kTick;
    for (int ch = 0; ch < 3; ++ch) {
        int64_t start = p.m_colorStart[ch], end = p.m_colorEnd[ch], mid = m_midColor[ch];
        int value = m_color[ch];
        if (midC == 0) {
            if (start != end && life > 0) value = LerpInt(start, end, age, life);
        } else if (age < midC || life == midC) {
            float f = static_cast<float>(age) / static_cast<float>(midC);
            value = Trunc(start + Trunc(static_cast<double>((mid - start) * f)));
        } else {
            float f = static_cast<float>(age - midC) / static_cast<float>(life - midC);
            value = Trunc(mid + Trunc(static_cast<double>((end - mid) * f)));
        }
        m_color[ch] = static_cast<unsigned short>(value);
    }

    auto size = [&](float start, float mid, float end, int32_t midTicks, float current) {
        float a = static_cast<float>(age), l = static_cast<float>(life);
        float m = static_cast<float>(static_cast<int64_t>(midTicks) * kTick);
        // Comparing with 0 is exact because m comes from a whole number of ticks. With no life to
        // divide by, the current size is returned.
        if (m == 0.0f) return (start != end && life > 0) ? start + a * (end - start) / l : current;
        if (a < m || l == m) return start + a * (mid - start) / m;
        return mid + (a - m) * (end - mid) / (l - m);
    };
    m_halfWidth = size(m_halfWidthStart, m_halfWidthMid, m_halfWidthEnd, p.m_halfWidthMidTime, m_halfWidth);
    m_halfHeight = size(m_halfHeightStart, m_halfHeightMid, m_halfHeightEnd, p.m_halfHeightMidTime, m_halfHeight);

    float radius = std::max(m_halfWidth, m_halfHeight);
    // With no frustum test installed the particle counts as visible.
    m_visible = g_gameLink.isSphereInFrustum == nullptr || g_gameLink.isSphereInFrustum(m_pos.x, m_pos.y, m_pos.z, radius);
}

void Particle::renderParticle() {
    if (m_params == nullptr) return;
    ParticleParameters const& p = *m_params;
    float w = m_halfWidth, h = m_halfHeight;
    // The quad lies in the plane y = 0 and is turned by the rotations below. uv lists its corners
    // in the same order, so +w goes with u1 and +h with v1.
    float xyz[12] = {w, 0, -h, w, 0, h, -w, 0, h, -w, 0, -h};
    // One texel in from each edge; taken in float, so extreme texel values cannot overflow.
    float u0 = (static_cast<float>(m_texU0) + 1.0f) / kTexels, u1 = (static_cast<float>(m_texU1) - 1.0f) / kTexels;
    float v0 = (static_cast<float>(m_texV0) + 1.0f) / kTexels, v1 = (static_cast<float>(m_texV1) - 1.0f) / kTexels;
    float uv[8] = {u1, v0, u1, v1, u0, v1, u0, v0};
    unsigned char rgba[16];
    for (int c = 0; c < 4; ++c) {
        rgba[c * 4] = static_cast<unsigned char>(m_color[0] & 0xFF);
        rgba[c * 4 + 1] = static_cast<unsigned char>(m_color[1] & 0xFF);
        rgba[c * 4 + 2] = static_cast<unsigned char>(m_color[2] & 0xFF);
        rgba[c * 4 + 3] = static_cast<unsigned char>(m_alpha & 0xFF);
    }
    // Cleared before and after, so neither an earlier transform nor this one carries over into
    // other drawing.
    OGL2DClearMatrix();
    OGL2DSetTranslate(m_pos.x + m_drawOffset[0], m_pos.y + m_drawOffset[1], m_pos.z + m_drawOffset[2]);
    float cameraYaw = 0.0f;
    if (p.m_faceCamera != 0) {
        Main* game = g_gameLink.game;
        CameraController* cc = game != nullptr ? game->m_cameraController : nullptr;
        if (cc != nullptr && cc->m_currentCamera != nullptr) cameraYaw = cc->m_currentCamera->m_yaw;
    }
    OGL2DSetRotationZ(cameraYaw);
    // m_spin is drawn once at creation and no step changes it, so it is a fixed tilt; aligned
    // particles use their pitch instead, which a turn can change.
    OGL2DSetRotationY(p.m_alignToMotion != 0 ? m_pitch - 90.0f : static_cast<float>(m_spin));
    OGL2DAddModule(xyz, uv, rgba, 0);
    OGL2DClearMatrix();
}
