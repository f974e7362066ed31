// Particle emitter entity.
#include "game/entities/ParticleEmmiter.h"

ParticleEmmiter::ParticleEmmiter(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_ownerId(levelIndex), m_effectType(1), m_running(false) {
    if (levelIndex >= 0) LoadFromEntity(file);
}

ParticleEmmiter::~ParticleEmmiter() { TriggerStopEmmiter(true); }

void ParticleEmmiter::LoadFromEntity(KeldaFile*) {
    // STUB(npc-behaviour): the parameters are not read
}

void ParticleEmmiter::Update() {
    // STUB(npc-behaviour): the effect is not started
}

void ParticleEmmiter::SaveState(BufferStream* out) { Entity::SaveState(out); }

void ParticleEmmiter::LoadState(BufferStream*) {
    // STUB(npc-behaviour): the Entity block is not read and the restart not armed
}

void ParticleEmmiter::TriggerStartEmmiter() {
    // STUB(npc-behaviour): no effect is started
}

void ParticleEmmiter::TriggerStopEmmiter(bool) {
    // STUB(npc-behaviour): no effect is stopped
}
