// Sound trigger box.
#include "game/entities/SoundTrigger.h"

SoundTrigger::SoundTrigger(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_soundId(-1), m_volume(0), m_continuous(false), m_interval(0), m_intervalRandom(0),
      m_timeToPlay(0) {
    LoadFromEntity(file);
}

void SoundTrigger::LoadFromEntity(KeldaFile*) {
    // STUB(static-world): the box, sound and timing are not read
}

void SoundTrigger::Update() {
    // STUB(static-world): the player is not tested and nothing is played
}

int SoundTrigger::GetNextTimePlay() {
    // STUB(static-world): no random extra delay
    return 0;
}
