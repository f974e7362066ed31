#include "game/scene/ParticleEffect.h"

ParticleEffect::ParticleEffect() { m_nodeParamB = 1; }

ParticleEffect::~ParticleEffect() { deallocateAll(); }

void ParticleEffect::Render(bool, bool, C3DVector*) {
    // STUB(cameras-effects): draws nothing.
}

int ParticleEffect::startEffect(int, ParticleEffectParameters*, C3DVector, float, float, bool, int) {
    // STUB(cameras-effects): takes no systems from the pool.
    return -1;
}

void ParticleEffect::updateEffect(float, float, C3DVector*, bool, float) {
    // STUB(cameras-effects): advances no system.
}

void ParticleEffect::killEffect(bool) {
    // STUB(cameras-effects): no systems to return.
}

void ParticleEffect::deallocateAll() {
    // STUB(cameras-effects): no chain to return to the pool.
}

bool ParticleEffect::isEffectContinuous() {
    // STUB(cameras-effects): never active.
    return false;
}

void ParticleEffect::AttachToVisBox() {
    // STUB(cameras-effects): looks for no visibility box.
}

bool ParticleEffect::IsInsideVisibilityBox(VisibilityBox*) {
    // STUB(cameras-effects): no box test.
    return false;
}

void ParticleEffect::renderEffect() {
    // STUB(cameras-effects): no systems to draw.
}
