/*
 * Copies a record; the same-object case returns early, since memcpy forbids overlap.
 */
#include "engine/ParticleParameters.h"

#include <cstring>

void copyParticleParameters(ParticleParameters* from, ParticleParameters* to) {
    if (from == to) return;
    std::memcpy(to, from, sizeof(ParticleParameters));
}
