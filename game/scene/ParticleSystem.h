#pragma once
#include "engine/C3DVector.h"
#include "engine/ParticleParameters.h"

class Particle;

// One particle system: up to kParticles particles emitted from a position by its own copy
// of a record. Systems live in a fixed pool of kPoolSize made at boot (AllocArray) and
// freed at exit (DeallocArray); effects take chains from the free list and return them.
// An empty free list makes the start fail; nothing is allocated in play.
class ParticleSystem {
public:
    enum { kParticles = 50, kPoolSize = 100 };

    static void AllocArray();
    static void ResetArray();
    static void DeallocArray();
    static ParticleSystem** s_pArray;
    static ParticleSystem* s_pFirstFree;

    ParticleSystem();
    ~ParticleSystem();

    void init();
    void startSystem(ParticleParameters* record, C3DVector pos);
    void updateSystem(float yaw, float pitch, float scale, int dt, C3DVector* pos, bool, bool);
    bool isSystemActive() const { return m_active; }
    // A continuous system emits no more: its living particles run out and it ends.
    void stopEmitting();
    void renderSystem();

    C3DVector m_pos;
    Particle** m_particles = nullptr;  // owned, kParticles
    bool m_active = false;
    int m_elapsed = 0;                 // msec
    int m_emitted = 0;
    int m_visibleCount = 0;
    ParticleParameters m_params = {};
    ParticleSystem* m_next = nullptr;  // free list or an effect's chain
};
