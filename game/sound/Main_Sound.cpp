// The game's playback services: effects, voices and music by sound id, the four volumes,
// pausing, the background music kept across interruptions, and the front-end and level
// sound sets. The rest of the game plays sound only through these members.
#include "engine/C3DVector.h"
#include "game/Main.h"
#include "game/sound/SoundIds.h"
#include "game/sound/cSoundMngSDL.h"

namespace {

bool IsMusicId(int id) {
    return id >= 0 && id <= kLastMusicId;
}

// Effects StopSFX can stop: the flame loop and end, the low-health warning, the level
// script's stoppable effect and the voices. Other effects end by themselves.
bool IsStoppableEffect(int id) {
    return id == SND_FLAME_LOOP || id == SND_FLAME_END || id == SND_LOW_HEALTH || id == SND_SCRIPT_STOPPABLE ||
           IsVoiceId(id);
}

// The effects a level keeps loaded: the front end's set without 91, 108, 130, 133, 142 and
// 191, plus 195; and the soldiers' shout, which no level's sets name but any level can play
// (kept so that its first call in play reads nothing).
bool IsKeptLevelEffect(int id) {
    return (id >= 92 && id <= 195 && id != 108 && id != 130 && id != 133 && id != 142 && id != 191) ||
           id == SND_SOLDIER_SHOUT;
}

// The music of the menus, the briefing, the pause page and the end and death pages: loaded
// with the front end's sounds and kept for the whole run.
const int kFrontEndMusic[] = {SND_DEATH_MUSIC, SND_END_MUSIC_DEAD, SND_END_MUSIC, SND_BRIEFING_MUSIC,
                              SND_PAUSE_MUSIC, SND_MENU_MUSIC};

bool IsFrontEndMusic(int id) {
    for (int music : kFrontEndMusic) {
        if (music == id) {
            return true;
        }
    }
    return false;
}

int ClampVolume(int value) {
    return value < 0 ? 0 : (value > 100 ? 100 : value);
}

}

void Main::InitGameSoundValues() {
    if (m_soundMgr == nullptr) {
        m_soundMgr = new cSoundMngSDL();
    }
    m_musicMode = 0;
    m_currentMusic = -1;
    m_musicLoop = false;
    m_musicFirst = -1;
    m_savedMusic = -1;
    m_soundMgr->SetMasterVolume(100);
    m_soundMgr->SetVolume(100, cSoundMngSDL::KIND_MUSIC);
    m_soundMgr->SetVolume(100, cSoundMngSDL::KIND_SFX);
    m_soundMgr->SetVolume(100, cSoundMngSDL::KIND_VOICE);
    m_soundMgr->SetFrequency(8000);
    m_lastVoiceTime = 0;
    m_lastChatterVoice = -1;
    m_voiceInterval = 7500;
    Init3DSounds();
}

void Main::FreeGameSoundValues() {
    delete m_soundMgr;
    m_soundMgr = nullptr;
}

int Main::PlaySFX(int id, int entitySlot, bool, bool restart, int, int) {
    if (m_soundMgr == nullptr || id < 0 || id >= kSoundIdCount) {
        return -1;
    }
    bool withSlot = (entitySlot == 1 || entitySlot == 2) && m_soundSlots != nullptr;
    if (withSlot) {
        uint32_t word = m_soundSlots[id][entitySlot - 1];
        int channel = static_cast<int>((word >> 24) & 3) - 1;
        if (channel >= 0 && IsSFXPlaying(id, 0)) {
            if (!restart) {
                return -1;
            }
            StopSFX(id);
        }
    } else if (restart) {
        StopSFX(id);
    }
    // Volume, loop and frequency of the request are not applied: the mixer plays every
    // effect once at its class volume, and owners of lasting sounds ask again.
    m_soundMgr->PlaySnd(id, 0, 1);
    if (!withSlot) {
        C3DVector listener;
        GetListenerPosition(listener);
        SetEffectPosition(id, listener.x / 500.0f, listener.y / 500.0f, listener.z / 500.0f, -1);
    }
    return 0;
}

void Main::StopSFX(int id, int, int) {
    if (m_soundMgr == nullptr || id < 0) {
        return;
    }
    if (IsMusicId(id)) {
        m_soundMgr->StopSnd(cSoundMngSDL::KIND_MUSIC);
        return;
    }
    if (!IsStoppableEffect(id)) {
        return;
    }
    int sfx = cSoundMngSDL::GetSFXId(id);
    for (int channel = 0; channel < 8; ++channel) {
        if (m_soundMgr->GetChannelRecord(channel) == sfx) {
            m_soundMgr->StopSnd(channel);
        }
    }
}

bool Main::IsSFXPlaying(int id, int) {
    return m_soundMgr != nullptr && m_soundMgr->IsPlay(id);
}

void Main::PlayMenuMusic(int id, bool loop, bool, int) {
    if (m_soundMgr == nullptr) {
        return;
    }
    if (id == m_currentMusic && m_soundMgr->IsPlay(id)) {
        return;
    }
    m_currentMusic = id;
    m_musicLoop = loop;
    m_soundMgr->PlaySnd(id, 0, 1);
    // Stopping the previous music for this one cleared the current id: it is this one.
    m_currentMusic = id;
}

void Main::PlayMusic(int id, bool loop, bool, int) {
    if (m_soundMgr == nullptr || m_soundMgr->IsMusicOn() || id < 0) {
        return;
    }
    m_currentMusic = id;
    m_musicLoop = loop;
    m_soundMgr->PlaySnd(id, 0, 1);
    m_currentMusic = id;
}

void Main::StopMusic() {
    if (m_soundMgr == nullptr) {
        return;
    }
    if (m_currentMusic != -1) {
        m_soundMgr->StopSnd(cSoundMngSDL::KIND_MUSIC);
    }
    m_soundMgr->m_musicOn = 0;
    m_currentMusic = -1;
}

bool Main::IsMusicPlaying() {
    return m_currentMusic != -1 && m_soundMgr != nullptr && m_soundMgr->IsPlay(m_currentMusic);
}

bool Main::CanResumeGameMusicAfterInterrupt() const {
    return m_state == GS_MENUS || m_state == GS_TITLE || m_state == GS_LEVEL_READY || m_state == GS_MENUS_LOADING;
}

bool Main::SaveBGMusic() {
    bool allowed = CanResumeGameMusicAfterInterrupt();
    m_savedMusic = allowed ? m_currentMusic : -1;
    return allowed;
}

void Main::ResumeBGMusic() {
    int saved = m_savedMusic;
    bool loop = CanResumeGameMusicAfterInterrupt() ? m_musicLoop : false;
    StopMusic();
    m_actionPeriod = 0;
    if (saved != -1) {
        PlayMusic(saved, loop, false, -1);
    }
}

void Main::ClearMusicFades() {
    m_ambientElapsed = 0;
    m_ambientDelay = 0;
    m_actionElapsed = 0;
    m_actionPeriod = 0;
}

void Main::StopAllMusicAndSounds(bool effects, bool music) {
    if (m_soundMgr == nullptr) {
        return;
    }
    if (effects) {
        m_soundMgr->StopSnd(-1);
    }
    if (music) {
        m_soundMgr->StopSnd(cSoundMngSDL::KIND_MUSIC);
    }
}

void Main::PauseAllSounds() {
    if (m_soundMgr) {
        m_soundMgr->PauseSound(-1);
    }
}

void Main::ResumeAllSounds() {
    if (m_soundMgr) {
        m_soundMgr->ResumeSound(-1);
    }
}

void Main::SetMusicVolume(int value, bool) {
    if (m_soundMgr) {
        m_soundMgr->SetVolume(ClampVolume(value), cSoundMngSDL::KIND_MUSIC);
    }
}

void Main::SetSfxVolume(int value, bool) {
    if (m_soundMgr) {
        m_soundMgr->SetVolume(ClampVolume(value), cSoundMngSDL::KIND_SFX);
    }
}

void Main::SetVoiceVolume(int value, bool) {
    if (m_soundMgr) {
        m_soundMgr->SetVolume(ClampVolume(value), cSoundMngSDL::KIND_VOICE);
    }
}

void Main::SetMasterVolume(int value, bool) {
    if (m_soundMgr) {
        m_soundMgr->SetMasterVolume(ClampVolume(value));
    }
}

int Main::GetMusicVolume() {
    return m_soundMgr ? m_soundMgr->GetVolume(cSoundMngSDL::KIND_MUSIC) : 0;
}

int Main::GetSfxVolume() {
    return m_soundMgr ? m_soundMgr->GetVolume(cSoundMngSDL::KIND_SFX) : 0;
}

int Main::GetVoiceVolume() {
    return m_soundMgr ? m_soundMgr->GetVolume(cSoundMngSDL::KIND_VOICE) : 0;
}

int Main::GetMasterVolume() {
    return m_soundMgr ? m_soundMgr->GetMasterVolume() : 0;
}

void Main::SetSFXVolume(int, int value, int) {
    if (m_soundMgr) {
        m_soundMgr->SetVolume(value, cSoundMngSDL::KIND_SFX);
        m_soundMgr->SetVolume(value, cSoundMngSDL::KIND_VOICE);
    }
}

void Main::LoadLevelSounds(int level) {
    if (level != -1 || m_soundMgr == nullptr) {
        return;
    }
    StopAllMusicAndSounds(true, true);
    for (int music : kFrontEndMusic) {
        m_soundMgr->MarkSoundForLoading(music, false, false, 0);
    }
    for (int id = 91; id <= 194; ++id) {
        m_soundMgr->MarkSoundForLoading(id, false, false, 0);
    }
    LoadNeededSounds();
}

void Main::UnloadUnusedLevelSounds(int) {
    if (m_soundMgr == nullptr) {
        return;
    }
    StopAllMusicAndSounds(true, true);
    for (int id = kFirstSfxId; id <= 1349; ++id) {
        m_sfx_data[cSoundMngSDL::GetSFXId(id)]->needed = IsKeptLevelEffect(id) ? 1 : 0;
    }
    for (int slot = 0; slot < kSfxSlots; ++slot) {
        if (!m_sfx_data[slot]->needed) {
            m_soundMgr->FreeSfx(slot);
        }
    }
    // The level's own music goes; the front end's stays (or comes back, if it was lost).
    for (int id = 0; id <= kLastMusicId; ++id) {
        if (IsFrontEndMusic(id)) {
            m_soundMgr->MarkSoundForLoading(id, false, false, 0);
        } else {
            m_soundMgr->FreeMusic(id);
        }
    }
    LoadNeededSounds();
}

void Main::LoadNeededSounds() {
    // Loaded through the manager's own archive reader, so an archive the level loader
    // holds open on the game's reader is left alone.
    if (m_soundMgr) {
        m_soundMgr->LoadNeededSounds(m_soundMgr->m_lib);
    }
}

bool Main::IsVehicleSound(int id) {
    for (int vehicle : k_vehicle_sounds) {
        if (vehicle == id) {
            return true;
        }
    }
    return false;
}

bool Main::SoundMustBePlayed(int id) {
    for (int high : k_high_priority_sounds) {
        if (high == id) {
            return true;
        }
    }
    return false;
}
