/*
 * Holds the fixed pool of particle systems and runs each system's emission. Free systems are
 * linked through m_next, the same field that chains the systems of a running effect. A started
 * system works on its own copy of the record, so stopEmitting can change the limit without
 * touching the shared definition. Each update ages the living particles, fills dead slots with the
 * births that are due, and recounts what renderSystem will draw.
 */
#include "game/scene/ParticleSystem.h"

#include "engine/GameLink.h"
#include "engine/OGL2D.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/scene/Particle.h"

ParticleSystem** ParticleSystem::s_pArray = nullptr;
ParticleSystem* ParticleSystem::s_pFirstFree = nullptr;

void ParticleSystem::AllocArray() {
    if (s_pArray != nullptr) return;
    s_pArray = new ParticleSystem*[kPoolSize];
    for (int i = 0; i < kPoolSize; ++i) s_pArray[i] = new ParticleSystem();
    ResetArray();
}

// Relinks the whole pool in array order, whoever holds a system, so no effect may still own a
// chain when this runs.
void ParticleSystem::ResetArray() {
    if (s_pArray == nullptr) return;
    for (int i = 0; i < kPoolSize; ++i) s_pArray[i]->m_next = i + 1 < kPoolSize ? s_pArray[i + 1] : nullptr;
    s_pFirstFree = s_pArray[0];
}

void ParticleSystem::DeallocArray() {
    if (s_pArray == nullptr) return;
    for (int i = 0; i < kPoolSize; ++i) delete s_pArray[i];
    delete[] s_pArray;
    s_pArray = nullptr;
    s_pFirstFree = nullptr;
}

ParticleSystem::ParticleSystem() {
    m_particles = new Particle*[kParticles];
    for (int i = 0; i < kParticles; ++i) m_particles[i] = new Particle();
}

ParticleSystem::~ParticleSystem() {
    for (int i = 0; i < kParticles; ++i) delete m_particles[i];
    delete[] m_particles;
}

void ParticleSystem::init() {
    m_active = false;
    for (int i = 0; i < kParticles; ++i) m_particles[i]->init();
    m_visibleCount = 0;
    m_elapsed = 0;
}

void ParticleSystem::startSystem(ParticleParameters* record, C3DVector pos) {
    if (m_active || record == nullptr) return;
    m_elapsed = 0;
    m_emitted = 0;
    m_active = true;
    m_pos = pos;
    copyParticleParameters(record, &m_params);
}

void ParticleSystem::stopEmitting() {
    if (m_params.m_maxParticles != 0) return;
    // A limit of 0 would mean endless again, so the limit is at least 1. Raising m_emitted with it
    // means a system that has emitted nothing makes no particle.
    if (m_emitted <= 0) m_emitted = 1;
    m_params.m_maxParticles = m_emitted;
}

void ParticleSystem::updateSystem(float yaw, float pitch, float scale, int dt, C3DVector* pos, bool, bool) {
    if (!m_active) return;
    m_active = false;
    C3DVector old = m_pos;
    if (pos != nullptr) m_pos = *pos;
    m_elapsed += dt;
    int64_t delay = static_cast<int64_t>(m_params.m_startDelay) * 40;
    if (m_elapsed < delay) {
        m_active = true;
        return;
    }
    // The emission target grows with the time since the delay ended; the product is taken
    // in double, exact for every sane record and free of overflow for any other.
    float target =
        static_cast<float>(static_cast<double>(m_params.m_emitRate) * static_cast<double>(m_elapsed - delay)) / 400.0f;
    // Births due in this step. With rate 10, 200 ms after the delay and 3 emitted, target is 5 and
    // span is 3: k runs 0, 1, 2. A birth needs m_emitted <= target, so span is at least 1 and k
    // stays below it.
    float span = target - static_cast<float>(m_emitted) + 1.0f;
    float k = 0.0f;
    // Whether a dead particle is born again changes only with a birth.
    bool const endless = m_params.m_maxParticles == 0;
    auto emitting = [&] {
        return static_cast<float>(m_emitted) <= target && (endless || m_emitted < m_params.m_maxParticles);
    };
    bool emit = emitting();
    bool active = false;
    int visible = 0;
    for (int i = 0; i < kParticles; ++i) {
        Particle* p = m_particles[i];
        if (!p->isAlive()) {
            // An endless system stays active with no living particle; a limited one needs a birth
            // or a survivor in this step.
            if (endless) active = true;
            if (emit) {
                active = true;
                // Births spread back along this step's path, each advanced by its share of dt.
                C3DVector birth((old.x * k + m_pos.x * (span - k)) / span, (old.y * k + m_pos.y * (span - k)) / span,
                                (old.z * k + m_pos.z * (span - k)) / span);
                p->initParticle(&m_params, &birth, yaw, pitch, scale);
                // With dt 40 and span 3 the births are aged 0, 13 and 26 ms, matching their places
                // back along the path.
                p->updateParticle(static_cast<int>(static_cast<float>(dt) * k / span), nullptr);
                ++m_emitted;
                k += 1.0f;
                emit = emitting();
            }
        } else {
            p->updateParticle(dt, nullptr);
            // A particle that dies here leaves its slot empty until the next update.
            if (p->isAlive()) active = true;
        }
        if (p->isVisible()) ++visible;
    }
    m_active = active;
    m_visibleCount = visible;
}

void ParticleSystem::renderSystem() {
    if (!m_active || m_visibleCount <= 0) return;
    TextureMgr* textures = C3DTextureMgr();
    Texture* texture = textures != nullptr ? textures->GetTexture(m_params.m_textureId) : nullptr;
    OGL2DBindTexture(texture != nullptr ? texture->m_glName : 0, 1, 1);
    OGL2DSetShader(m_params.m_additive != 0 ? 19 : 1);
    int drawn = 0;
    // Stops once the number counted by the last update is drawn.
    for (int i = 0; i < kParticles && drawn < m_visibleCount; ++i) {
        Particle* p = m_particles[i];
        if (p->isAlive() && p->isVisible()) {
            p->renderParticle();
            ++drawn;
        }
    }
}
