// MINIMAL FORM — the game object's sound glue as far as construction, focus changes and
// destruction call it: it keeps the play bookkeeping of the minimal sound manager and
// plays nothing. The issue that builds the sound manager replaces this file.
#include "game/Main.h"
#include "game/sound/cSoundMngSDL.h"

namespace {
bool IsMusicId(int id) {
    return id >= 0 && id <= cSoundMngSDL::kLastMusicId;
}
bool IsSoundId(int id) {
    return id >= 0 && id < cSoundMngSDL::kSoundIds;
}
}

void Main::InitGameSoundValues() {
    if (m_soundMgr == nullptr) {
        m_soundMgr = new cSoundMngSDL();
    }
    m_soundMgr->m_masterVolume = 100;
    m_soundMgr->m_musicVolume = 100;
    m_soundMgr->m_sfxVolume = 100;
    m_soundMgr->m_voiceVolume = 100;
}

void Main::FreeGameSoundValues() {
    delete m_soundMgr;
    m_soundMgr = nullptr;
}

bool Main::IsSFXPlaying(int id, int) {
    if (m_soundMgr == nullptr) return false;
    if (IsMusicId(id)) return m_soundMgr->m_currentMusic >= 0;
    return IsSoundId(id) && m_soundMgr->m_playing[id];
}

void Main::StopSFX(int id, int, int) {
    if (m_soundMgr == nullptr) return;
    if (IsMusicId(id)) {
        StopMusic();
    } else if (IsSoundId(id)) {
        m_soundMgr->m_playing[id] = false;
    }
}

int Main::PlaySFX(int id, int, bool, bool restart, int, int) {
    if (m_soundMgr == nullptr || !IsSoundId(id)) return -1;
    if (IsMusicId(id)) {
        m_soundMgr->m_currentMusic = id;
        return 0;
    }
    if (m_soundMgr->m_playing[id] && !restart) return -1;
    m_soundMgr->m_playing[id] = true;
    if (id == m_soundMgr->m_pendingVoice) m_soundMgr->m_pendingVoice = -1;
    return 0;
}

void Main::PlayMusic(int id, bool loop, bool, int) {
    if (m_soundMgr == nullptr || m_soundMgr->m_currentMusic >= 0) return;
    m_soundMgr->m_currentMusic = id;
    m_soundMgr->m_currentMusicLoop = loop;
}

void Main::PlayMenuMusic(int id, bool loop, bool, int) {
    if (m_soundMgr == nullptr) return;
    m_soundMgr->m_currentMusic = id;
    m_soundMgr->m_currentMusicLoop = loop;
}

void Main::StopMusic() {
    if (m_soundMgr) m_soundMgr->m_currentMusic = -1;
}

void Main::StopAllMusicAndSounds(bool effects, bool music) {
    if (m_soundMgr == nullptr) return;
    if (effects) {
        for (bool& playing : m_soundMgr->m_playing) playing = false;
    }
    if (music) StopMusic();
}

void Main::PauseAllSounds() {
    if (m_soundMgr) m_soundMgr->m_paused = true;
}

void Main::ResumeAllSounds() {
    if (m_soundMgr) m_soundMgr->m_paused = false;
}

void Main::ResetListenerPosition() {
}

bool Main::CanResumeGameMusicAfterInterrupt() const {
    return m_state == 30 || m_state == 2 || m_state == 45 || m_state == 10;
}

void Main::ClearMusicFades() {
}

// The four volumes the profile stores, clamped to 0..100 (MINIMAL FORM as above).
namespace {
int ClampVolume(int volume) {
    return volume < 0 ? 0 : (volume > 100 ? 100 : volume);
}
}

void Main::SetMasterVolume(int volume, bool) {
    if (m_soundMgr) m_soundMgr->m_masterVolume = ClampVolume(volume);
}

void Main::SetMusicVolume(int volume, bool) {
    if (m_soundMgr) m_soundMgr->m_musicVolume = ClampVolume(volume);
}

void Main::SetSfxVolume(int volume, bool) {
    if (m_soundMgr) m_soundMgr->m_sfxVolume = ClampVolume(volume);
}

void Main::SetVoiceVolume(int volume, bool) {
    if (m_soundMgr) m_soundMgr->m_voiceVolume = ClampVolume(volume);
}

int Main::GetMasterVolume() const {
    return m_soundMgr ? m_soundMgr->m_masterVolume : 100;
}

int Main::GetMusicVolume() const {
    return m_soundMgr ? m_soundMgr->m_musicVolume : 100;
}

int Main::GetSfxVolume() const {
    return m_soundMgr ? m_soundMgr->m_sfxVolume : 100;
}

int Main::GetVoiceVolume() const {
    return m_soundMgr ? m_soundMgr->m_voiceVolume : 100;
}
