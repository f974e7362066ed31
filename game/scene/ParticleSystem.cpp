#include "game/scene/ParticleSystem.h"

ParticleSystem** ParticleSystem::s_pArray = nullptr;
ParticleSystem* ParticleSystem::s_pFirstFree = nullptr;

void ParticleSystem::AllocArray() {
    // STUB(cameras-effects): makes no pool; every start finds the free list empty.
}

void ParticleSystem::ResetArray() {
    // STUB(cameras-effects): no pool to relink.
}

void ParticleSystem::DeallocArray() {
    // STUB(cameras-effects): no pool to free.
}

ParticleSystem::ParticleSystem() {
    // STUB(cameras-effects): creates no particles.
}

ParticleSystem::~ParticleSystem() {
    // STUB(cameras-effects): owns no particles yet.
}

void ParticleSystem::init() {
    // STUB(cameras-effects): no particles to reset.
}

void ParticleSystem::startSystem(ParticleParameters*, C3DVector) {
    // STUB(cameras-effects): stays inactive.
}

void ParticleSystem::updateSystem(float, float, float, int, C3DVector*, bool, bool) {
    // STUB(cameras-effects): emits and moves nothing.
}

void ParticleSystem::renderSystem() {
    // STUB(cameras-effects): draws nothing.
}
