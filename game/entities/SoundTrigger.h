#pragma once

#include "game/entities/Entity.h"

// A box (template 21) that plays a sound while the controlled actor is inside, continuously
// or after a random delay. Tests on alternate frames; keeps the Entity checkpoint block only.
class SoundTrigger : public Entity {
public:
    SoundTrigger(KeldaFile* file, int levelIndex);
    void LoadFromEntity(KeldaFile* file) override;
    void Update() override;
    int GetNextTimePlay();
    void Render() {}

    int m_soundId;
    int m_volume;          // 100 * parameter 6 / 200
    bool m_continuous;     // replay whenever the sound has stopped
    int m_interval;        // msec between plays
    int m_intervalRandom;  // msec of random extra delay
    int m_timeToPlay;      // msec left before the next play
};
