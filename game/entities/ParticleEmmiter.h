#pragma once

#include "game/entities/Entity.h"

// A level object (template 23) that starts one particle effect at its position when it is
// enabled and active, and stops it on request or when it is destroyed. Keeps the Entity
// checkpoint block; a reload restarts an enabled emitter's effect.
class ParticleEmmiter : public Entity {
public:
    ParticleEmmiter(KeldaFile* file, int levelIndex);
    ~ParticleEmmiter() override;
    void LoadFromEntity(KeldaFile* file) override;
    void Init() override { m_running = false; }
    void Update() override;
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void TriggerStartEmmiter();
    void TriggerStopEmmiter(bool immediate);

    int m_ownerId;     // its own level index, the owner of its effect
    int m_effectType;  // 1 until the record is read
    bool m_running;
};
