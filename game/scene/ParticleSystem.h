#pragma once

// MINIMAL FORM — the particle-system pool's allocation calls; no pool exists yet. The issue
// that builds the particle effects replaces this file.
class ParticleSystem {
public:
    static void AllocArray() {}
    static void DeallocArray() {}
};
