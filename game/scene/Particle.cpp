#include "game/scene/Particle.h"

void Particle::init() {
    // STUB(cameras-effects): already dead and invisible.
}

void Particle::initParticle(ParticleParameters*, C3DVector*, float, float, float) {
    // STUB(cameras-effects): gives birth to nothing.
}

void Particle::createParticle(C3DVector*, float, float, float) {
    // STUB(cameras-effects): draws no start values.
}

void Particle::updateParticle(int, C3DVector*) {
    // STUB(cameras-effects): moves nothing.
}

void Particle::renderParticle() {
    // STUB(cameras-effects): draws nothing.
}
