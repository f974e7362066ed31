// A "particles" entry on arbitrary bytes (byte 0: update count in its low 5 bits, byte 1:
// the frame time in ms; the rest is the entry): the definition loads or stays empty, an
// effect of it starts, runs, draws on the null GL and gives every system back to the pool.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/ParticleEffectParameters.h"
#include "game/scene/ParticleSystem.h"
#include "tests/fuzz/FuzzGame.h"

namespace {
int FreeSystems() {
    int n = 0;
    for (ParticleSystem* s = ParticleSystem::s_pFirstFree; s != nullptr && n <= ParticleSystem::kPoolSize; s = s->m_next) ++n;
    return n;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2 || size > 1 << 16) return 0;
    std::string dir;
    static Main* game = FuzzGame("particles_entry", dir);
    static bool once = (GLDispatchInstallNull(), OGL2DAlloc(), ParticleSystem::AllocArray(), true);
    (void)once;
    game->SRand(1234);
    game->m_frameTime = data[1];
    int updates = data[0] & 31;

    char* entry = new char[size - 2 + 1];  // never empty, so the pointer is a real block
    std::memcpy(entry, data + 2, size - 2);
    ParticleEffectParameters definition;
    definition.loadFromBuffer(entry, static_cast<int>(size - 2));
    delete[] entry;
    if (definition.m_systemCount < 0 || (definition.m_systemCount == 0) != (definition.m_systems == nullptr)) {
        __builtin_trap();
    }

    ParticleEffect effect;
    int started = effect.startEffect(data[0] & 32 ? 5 : 7, &definition, C3DVector(10.0f, 20.0f, 30.0f), 45.0f,
                                     data[0] & 64 ? 0.5f : 1.0f, true, -1);
    if (started == 1 && definition.m_systemCount > ParticleSystem::kPoolSize) __builtin_trap();
    C3DVector pos(10.0f, 20.0f, 30.0f);
    for (int i = 0; i < updates; ++i) {
        pos.x += 7.0f;
        effect.updateEffect(effect.m_yaw, 0.0f, (data[0] & 128) ? &pos : nullptr, false, -1.0f);
        OGL2DReset();
        effect.Render(true, true, nullptr);
    }
    effect.killEffect(false);
    effect.updateEffect(0.0f, 0.0f, nullptr, false, -1.0f);
    effect.deallocateAll();
    if (FreeSystems() != ParticleSystem::kPoolSize) __builtin_trap();
    return 0;
}
