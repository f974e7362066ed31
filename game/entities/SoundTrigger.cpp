// Sound trigger box.
#include "game/entities/SoundTrigger.h"

#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/PlayerBox.h"

// Replays one sound, tied to this entity's index, while the player is inside the box. Loading
// reads the box, the volume and the timing; Update then tests box, silence and countdown in that
// order, so a countdown keeps its value when the player leaves. It starts at 0, so the first play
// comes without a delay.
SoundTrigger::SoundTrigger(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_soundId(-1), m_volume(0), m_continuous(false), m_interval(0), m_intervalRandom(0),
      m_timeToPlay(0) {
    LoadFromEntity(file);
}

void SoundTrigger::LoadFromEntity(KeldaFile* file) {
    m_templateId = file != nullptr ? file->GetTemplateId(m_levelIndex) : -1;
    PlayerBox::Load(*this, file);
    m_soundId = KeldaParams::Int(file, m_levelIndex, 5);
    // The product is 64-bit so that it can't overflow before the division; a parameter of 150
    // gives 75.
    m_volume = static_cast<int>((100LL * KeldaParams::Int(file, m_levelIndex, 6)) / 200);
    m_continuous = KeldaParams::Bool(file, m_levelIndex, 9);
    if (!m_continuous) {
        m_interval = KeldaParams::Int(file, m_levelIndex, 10);
        m_intervalRandom = KeldaParams::Int(file, m_levelIndex, 11);
    }
}

void SoundTrigger::Update() {
    if (!PlayerBox::IsPlayerInside(*this)) return;
    if (m_game->IsEntitySFXPlaying(m_soundId, m_levelIndex) != -1) return;
    if (!m_continuous) {
        // The delay runs only while the player is inside and the sound is silent.
        m_timeToPlay -= m_game->m_frameTime;
        if (m_timeToPlay >= 1) return;
        m_timeToPlay = GetNextTimePlay();
    }
    m_game->PlayEntitySfx(m_soundId, m_levelIndex, false, false, m_volume);
}

int SoundTrigger::GetNextTimePlay() {
    int delay = m_interval;
    // With a zero or negative spread the delay is the plain interval.
    if (m_intervalRandom >= 1 && m_game != nullptr) delay += m_game->Rand(0, m_intervalRandom);
    return delay;
}
