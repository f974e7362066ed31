#include "game/scene/ParticleEffectParameters.h"

#include "engine/ParticleParameters.h"

ParticleEffectParameters::~ParticleEffectParameters() {
    // STUB(cameras-effects): owns no records yet.
}

void ParticleEffectParameters::loadFromBuffer(char*, int) {
    // STUB(cameras-effects): reads no header or records; the definition stays empty.
}
