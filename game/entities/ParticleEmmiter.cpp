// Particle emitter entity.
#include "game/entities/ParticleEmmiter.h"

#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "game/scene/EffectsMgr.h"

// Ties one particle effect to a level object. Update starts the effect when the object is active
// and enabled, then clears m_active, so nothing more happens until that flag is set again, as
// LoadState does. The flag m_running stops a second start or a needless stop, and m_ownerId must
// be the same in both calls because the effect is stopped by its owner.
ParticleEmmiter::ParticleEmmiter(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_ownerId(levelIndex), m_effectType(1), m_running(false) {
    if (levelIndex >= 0) LoadFromEntity(file);
}

ParticleEmmiter::~ParticleEmmiter() { TriggerStopEmmiter(true); }

void ParticleEmmiter::LoadFromEntity(KeldaFile* file) {
    m_templateId = file != nullptr ? file->GetTemplateId(m_levelIndex) : -1;
    m_enabled = KeldaParams::Bool(file, m_levelIndex, 1);
    *m_pos = KeldaParams::Vector(file, m_levelIndex, 3);
    *m_extent = KeldaParams::Vector(file, m_levelIndex, 4);
    m_yaw = KeldaParams::Float(file, m_levelIndex, 5);
    // The effect type is only read when an effect starts, so a new value does not alter one
    // already running.
    m_effectType = KeldaParams::Int(file, m_levelIndex, 2);
}

void ParticleEmmiter::Update() {
    if (!m_active || !m_enabled) return;
    TriggerStartEmmiter();
    m_active = false;
}

void ParticleEmmiter::SaveState(BufferStream* out) { Entity::SaveState(out); }

void ParticleEmmiter::LoadState(BufferStream* in) {
    Entity::LoadState(in);
    // The effects were cleaned with the reload: an enabled emitter starts again next frame.
    m_active = true;
    m_running = false;
}

void ParticleEmmiter::TriggerStartEmmiter() {
    if (m_running) return;
    // A start refused for want of a slot still counts: no retry until a stop.
    if (m_game != nullptr && m_game->m_effectsMgr != nullptr)
        m_game->m_effectsMgr->StartParticleSystem(m_effectType, *m_pos, m_yaw, true, m_ownerId, -1, -1, 1.0f);
    m_running = true;
}

void ParticleEmmiter::TriggerStopEmmiter(bool immediate) {
    if (!m_running) return;
    if (m_game != nullptr && m_game->m_effectsMgr != nullptr) m_game->m_effectsMgr->StopParticleSystem(m_ownerId, immediate);
    // Allows the next start; Update makes it only once m_active is set again.
    m_running = false;
}
