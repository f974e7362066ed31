#include "game/sound/cSoundMngSDL.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "engine/Lib.h"
#include "game/Main.h"
#include "game/sound/SoundIds.h"
#include "game/sound/SoundMixer.h"

MusicSlot** m_music_data = nullptr;
SfxSlot** m_sfx_data = nullptr;
int32_t Mix_currentMusicID = -1;

namespace {

const int kMixChannels = 8;       // effect channels 0 to 7
const int kMusicRecord = 8;
const int kEffectsGroup = 1;      // the mixer's tag for the effect channels
const int kLastBulkId = 1351;  // the last effect a bulk load takes

// The music-finished hand-off. Each music start gets a serial (game thread); the hook
// (on the halting thread, or whichever thread a mixer reports from), and the game thread
// finding the music's channel silent, only report the serial of the music that was
// playing. The game thread applies the end when that serial is still the current one, so a
// stop that the game made itself, or a music started since, is never taken for an end.
uint32_t s_nextSerial = 0;
std::atomic<uint32_t> s_playingSerial(0);
std::atomic<uint32_t> s_finishedSerial(0);

bool IsDuplicateGuarded(int id) {
    return id == 119 || id == 135 || id == 136 || id == 139 || id == 140 || (id >= 161 && id <= 184) ||
           id == 198 || id == 199;
}

}

void musicDone() {
    s_finishedSerial.store(s_playingSerial.load());
}

// The mixer reports every channel that stops; the music's channel is the music's end.
void sfxDone(int channel) {
    if (channel == cSoundMngSDL::kMusicChannel) {
        musicDone();
    }
}

void sfxDone2(int) {
}

cSoundMngSDL::cSoundMngSDL()
    : m_channelSfx(), m_masterVolume(0), m_musicVolume(0), m_sfxVolume(0), m_voiceVolume(0),
      m_introVoicePending(1), m_musicToResume(-1), m_musicOn(0), m_pendingVoice(-1), m_mixFrequency(0),
      m_mixFormat(0), m_mixChannels(0), m_mixChunkSize(0), m_lib(nullptr), m_frequency(8000), m_soundEnabled(true),
      m_sfxEnabled(true) {
    for (int32_t& record : m_channelSfx) {
        record = -1;
    }
    Mix_currentMusicID = -1;
    s_playingSerial.store(0);
    s_finishedSerial.store(0);
    m_musicOn = 0;
    m_pendingVoice = -1;
    SndInit();
    m_lib = new Lib();
}

cSoundMngSDL::~cSoundMngSDL() {
    // Every chunk goes back to the mixer, so nothing of this manager outlives it.
    StopSnd(kMusicRecord);
    GetSoundMixer()->ChannelFinished(nullptr);
    for (int id = 0; id < kMusicSlots; ++id) {
        FreeMusic(id);
    }
    FreeAllSFX();
    delete m_lib;
    m_lib = nullptr;
}

int cSoundMngSDL::SndInit() {
    m_mixFrequency = 22050;
    m_mixFormat = AUDIO_S16LSB;
    m_mixChannels = 1;
    m_mixChunkSize = 512;
    if (m_music_data == nullptr) {
        m_music_data = new MusicSlot*[kMusicSlots];
        for (int i = 0; i < kMusicSlots; ++i) {
            m_music_data[i] = new MusicSlot();
        }
        m_sfx_data = new SfxSlot*[kSfxSlots];
        for (int i = 0; i < kSfxSlots; ++i) {
            m_sfx_data[i] = new SfxSlot();
        }
    }
    for (int i = 0; i < kMusicSlots; ++i) {
        *m_music_data[i] = MusicSlot();
    }
    for (int i = 0; i < kSfxSlots; ++i) {
        *m_sfx_data[i] = SfxSlot();
    }
    SoundMixer* mixer = GetSoundMixer();
    if (mixer->OpenAudio(m_mixFrequency, m_mixFormat, m_mixChannels, m_mixChunkSize) < 0) {
        fprintf(stderr, "Audio error: %s (without a sound device, set SDL_AUDIODRIVER=dummy to play silently)\n",
                mixer->GetError());
        exit(1);
    }
    // The effects take the first free channel of their group; the channel past them is the
    // music's alone.
    mixer->AllocateChannels(kMixerChannels);
    mixer->ReserveChannels(0);
    mixer->GroupChannels(0, kMixChannels - 1, kEffectsGroup);
    mixer->ChannelFinished(sfxDone);
    return 1;
}

void cSoundMngSDL::CloseAudio() {
    StopSnd(kMusicRecord);
    for (int id = 0; id < kMusicSlots; ++id) {
        FreeMusic(id);
    }
    FreeAllSFX();
    GetSoundMixer()->CloseAudio();
}

void cSoundMngSDL::FreeAllSFX() {
    StopSnd(-1);
    for (int slot = 0; slot < kSfxSlots; ++slot) {
        FreeSfx(slot);
    }
}

void cSoundMngSDL::FreeSfx(int slot) {
    if (slot < 0 || slot >= kSfxSlots || m_sfx_data[slot]->chunk == nullptr) {
        return;
    }
    GetSoundMixer()->FreeChunk(m_sfx_data[slot]->chunk);
    m_sfx_data[slot]->chunk = nullptr;
}

void cSoundMngSDL::FreeMusic(int id) {
    if (id < 0 || id >= kMusicSlots) {
        return;
    }
    if (Mix_currentMusicID == id) {
        StopSnd(kMusicRecord);
    }
    MusicSlot* slot = m_music_data[id];
    if (slot->chunk) {
        GetSoundMixer()->FreeChunk(slot->chunk);
        slot->chunk = nullptr;
    }
    slot->playing = 0;
}

bool cSoundMngSDL::MusicLoaded(int id) const {
    return id >= 0 && id < kMusicSlots && m_music_data[id]->chunk != nullptr;
}

void cSoundMngSDL::MarkSoundForLoading(int id, bool, bool, int) {
    if (id >= 0 && id < kMusicSlots) {
        m_music_data[id]->needed = 1;
    } else if (id >= kFirstSfxId && id < kFirstSfxId + kSfxSlots) {
        m_sfx_data[GetSFXId(id)]->needed = 1;
    }
}

Mix_Chunk* cSoundMngSDL::LoadChunkFrom(Lib* lib, int id) {
    int size = lib->GetSize(id);
    unsigned char* bytes = lib->GetData(id, false);
    if (bytes == nullptr) {
        return nullptr;
    }
    // The mixer decodes and copies the sample and closes the stream itself.
    Mix_Chunk* chunk = nullptr;
    SDL_RWops* stream = SDL_RWFromMem(bytes, size);
    if (stream) {
        chunk = GetSoundMixer()->LoadWAV_RW(stream, 1);
    }
    delete[] bytes;
    return chunk;
}

void cSoundMngSDL::LoadSound(int id, bool loop) {
    if (id < 0 || id >= kFirstSfxId + kSfxSlots) {
        return;
    }
    if (m_lib->Open(kSoundsArchive) == 0) {
        return;
    }
    if (id < kMusicSlots) {
        MusicSlot* slot = m_music_data[id];
        if (slot->chunk == nullptr) {
            slot->chunk = LoadChunkFrom(m_lib, id);
            slot->loop = loop ? 1 : 0;
            slot->playing = 0;
        }
    } else {
        SfxSlot* slot = m_sfx_data[GetSFXId(id)];
        if (slot->chunk == nullptr) {
            slot->chunk = LoadChunkFrom(m_lib, id);
            slot->loop = loop ? 1 : 0;
            slot->started = 0;
        }
    }
    m_lib->Close();
}

int cSoundMngSDL::LoadMarked(Lib* lib, int budgetBytes) {
    int taken = 0;
    int count = 0;
    bool open = false;
    for (int id = 0; id <= kLastBulkId; ++id) {
        Mix_Chunk** chunk = nullptr;
        uint8_t* needed = nullptr;
        if (id < kMusicSlots) {
            chunk = &m_music_data[id]->chunk;
            needed = &m_music_data[id]->needed;
        } else {
            SfxSlot* slot = m_sfx_data[GetSFXId(id)];
            chunk = &slot->chunk;
            needed = &slot->needed;
        }
        if (!*needed || *chunk != nullptr) continue;
        if (!open) {
            open = lib->Open(kSoundsArchive) != 0;
            if (!open) break;  // nothing can be loaded: the caller clears the marks
        }
        int const size = lib->GetSize(id);
        if (budgetBytes >= 0 && taken > 0 && taken + size > budgetBytes) break;
        *needed = 0;  // tried once, loaded or not
        *chunk = LoadChunkFrom(lib, id);
        if (id >= kMusicSlots) {
            m_sfx_data[GetSFXId(id)]->channel = 0;
        }
        taken += size > 0 ? size : 1;
        ++count;
    }
    if (open) lib->Close();
    return count;
}

void cSoundMngSDL::ClearMarks() {
    for (int i = 0; i < kMusicSlots; ++i) {
        m_music_data[i]->needed = 0;
    }
    for (int i = 0; i < kSfxSlots; ++i) {
        m_sfx_data[i]->needed = 0;
    }
}

bool cSoundMngSDL::LoadNextNeededSounds(Lib* lib, int budgetBytes) {
    if (LoadMarked(lib, budgetBytes < 0 ? 0 : budgetBytes) > 0) return true;
    ClearMarks();
    return false;
}

void cSoundMngSDL::LoadNeededSounds(Lib* lib) {
    LoadMarked(lib, -1);
    ClearMarks();
}

void cSoundMngSDL::ProcessMusicFinished() {
    // A music that has played out: its channel is silent while it is still the current one.
    uint32_t const playing = s_playingSerial.load();
    if (playing != 0 && !GetSoundMixer()->Playing(kMusicChannel)) {
        s_finishedSerial.store(playing);
    }
    uint32_t finished = s_finishedSerial.exchange(0);
    if (finished == 0 || finished != s_playingSerial.load()) {
        return;
    }
    s_playingSerial.store(0);
    if (Mix_currentMusicID >= 0 && Mix_currentMusicID < kMusicSlots) {
        m_music_data[Mix_currentMusicID]->playing = 0;
    }
    Mix_currentMusicID = -1;
    m_musicOn = 0;
    if (Main* game = GetGame()) {
        game->m_currentMusic = -1;
    }
}

void cSoundMngSDL::PlaySnd(int id, int kind, int loops) {
    ProcessMusicFinished();
    if (id < 0 || id > kLastPlayableId) {
        return;
    }
    kind = id < kMusicSlots ? KIND_MUSIC : KIND_SFX;
    if (IsVoiceId(id)) {
        m_pendingVoice = id;
    }
    if (kind == KIND_MUSIC ? m_musicVolume < 1 : GetAppliedVolume(m_sfxVolume) < 1) {
        return;
    }
    SoundMixer* mixer = GetSoundMixer();
    if (kind == KIND_MUSIC) {
        if (Mix_currentMusicID == id) {
            return;
        }
        StopSnd(kMusicRecord);
        Mix_currentMusicID = id;
        MusicSlot* slot = m_music_data[id];
        if (slot->chunk == nullptr) {
            // A music no load marked: read now (the one start that allocates).
            LoadSound(id, false);
            if (slot->chunk == nullptr) {
                // No music is current, so the next request for this one tries to load it again.
                Mix_currentMusicID = -1;
                return;
            }
        }
        if (slot->playing) {
            return;
        }
        // Hook and serial are in place before the start so that even a very short music
        // cannot end unseen.
        uint32_t serial = ++s_nextSerial;
        if (serial == 0) {
            serial = ++s_nextSerial;
        }
        s_playingSerial.store(serial);
        mixer->ChannelFinished(sfxDone);
        // The count of plays as the music player took it (1 or 0 once, -1 for ever) as the
        // count of repeats a channel takes.
        int const repeats = loops < 0 ? -1 : (loops > 1 ? loops - 1 : 0);
        if (mixer->PlayChannelTimed(kMusicChannel, slot->chunk, repeats, -1) != kMusicChannel) {
            s_playingSerial.store(0);
            Mix_currentMusicID = -1;
            return;
        }
        mixer->Volume(kMusicChannel, m_musicVolume);
        m_musicOn = 1;
        m_channelSfx[kMusicRecord] = id;
        slot->playing = 1;
        return;
    }

    int sfx = GetSFXId(id);
    if (IsDuplicateGuarded(id)) {
        for (int channel = 0; channel < kMixChannels; ++channel) {
            if (m_channelSfx[channel] == sfx) {
                return;
            }
        }
    }
    SfxSlot* slot = m_sfx_data[sfx];
    if (slot->chunk == nullptr) {
        LoadSound(id, false);
        if (slot->chunk == nullptr) {
            return;
        }
    }
    int channel = mixer->GroupAvailable(kEffectsGroup);
    if (channel < 0 || mixer->PlayChannelTimed(channel, slot->chunk, 0, -1) < 0) {
        return;
    }
    if (m_pendingVoice == id) {
        m_pendingVoice = -1;
    }
    SetSFXChannel(sfx, channel);
    int volume = GetAppliedVolume(id < kFirstVoiceVolumeId ? m_sfxVolume : m_voiceVolume);
    if (id == 146 || id == 1213) {
        volume /= 2;
    }
    mixer->Volume(channel, volume);
    if (channel < kMixChannels) {
        m_channelSfx[channel] = sfx;
    }
    slot->started = 1;
    mixer->ChannelFinished(sfxDone);
}

void cSoundMngSDL::StopSnd(int which) {
    SoundMixer* mixer = GetSoundMixer();
    if (which == kMusicRecord) {
        ProcessMusicFinished();
        if (Mix_currentMusicID < 0) {
            return;
        }
        s_playingSerial.store(0);  // what the hook may report for this halt is not an end
        mixer->HaltChannel(kMusicChannel);
        m_music_data[Mix_currentMusicID]->playing = 0;
        Mix_currentMusicID = -1;
        m_musicOn = 0;
        m_channelSfx[kMusicRecord] = -1;
        if (Main* game = GetGame()) {
            game->m_currentMusic = -1;
        }
    } else if (which == -1) {
        mixer->HaltGroup(kEffectsGroup);
        for (int channel = 0; channel < kMixChannels; ++channel) {
            m_channelSfx[channel] = -1;
        }
    } else if (which >= 0 && which < kMixChannels) {
        int sfx = m_channelSfx[which];
        if (sfx >= 0 && sfx < kSfxSlots) {
            // The channel of that effect's latest start, as the slot recorded it.
            mixer->HaltChannel(m_sfx_data[sfx]->channel);
        }
        m_channelSfx[which] = -1;
    }
}

void cSoundMngSDL::PauseSound(int which) {
    if (which >= -1 && which <= kMusicChannel) {
        GetSoundMixer()->Pause(which);
    }
}

void cSoundMngSDL::ResumeSound(int which) {
    if (which >= -1 && which <= kMusicChannel) {
        GetSoundMixer()->Resume(which);
    }
}

bool cSoundMngSDL::IsPlay(int id) {
    ProcessMusicFinished();
    if (id >= 0 && id < kMusicSlots) {
        return Mix_currentMusicID != -1;
    }
    if (id < kFirstSfxId || id >= kFirstSfxId + kSfxSlots) {
        return false;
    }
    int sfx = GetSFXId(id);
    SoundMixer* mixer = GetSoundMixer();
    for (int channel = 0; channel < kMixChannels; ++channel) {
        if (m_channelSfx[channel] == sfx && mixer->Playing(channel)) {
            return true;
        }
    }
    return false;
}

void cSoundMngSDL::SetSFXChannel(int slot, int channel) {
    if (slot >= 0 && slot < kSfxSlots) {
        m_sfx_data[slot]->channel = channel;
    }
}

int cSoundMngSDL::GetSFXChannel(int slot) {
    return slot >= 0 && slot < kSfxSlots ? m_sfx_data[slot]->channel : -1;
}

int cSoundMngSDL::GetSFXIdByChannel(int channel) {
    for (int slot = kSfxSlots - 1; slot >= 0; --slot) {
        if (m_sfx_data[slot]->channel == channel) {
            return slot;
        }
    }
    return -1;
}

int cSoundMngSDL::GetChannelRecord(int channel) const {
    return channel >= 0 && channel <= kMusicRecord ? m_channelSfx[channel] : -1;
}

void cSoundMngSDL::ClearChannelRecord(int channel) {
    if (channel >= 0 && channel < kMixChannels) {
        m_channelSfx[channel] = -1;
    }
}

void cSoundMngSDL::SetVolume(int value, int kind) {
    if (kind == KIND_MUSIC) {
        m_musicVolume = value;
        GetSoundMixer()->Volume(kMusicChannel, value);
    } else if (kind == KIND_SFX) {
        m_sfxVolume = value;
    } else if (kind == KIND_VOICE) {
        m_voiceVolume = value;
    }
}

int cSoundMngSDL::GetVolume(int kind) {
    switch (kind) {
    case KIND_MUSIC:
        return m_musicVolume;
    case KIND_SFX:
        return m_sfxVolume;
    case KIND_VOICE:
        return m_voiceVolume;
    default:
        return 0;
    }
}

bool cSoundMngSDL::Isbackgroundplaying() {
    ProcessMusicFinished();
    return Mix_currentMusicID != -1;
}

int cSoundMngSDL::GetCrtPlayingMusicId() {
    ProcessMusicFinished();
    return Mix_currentMusicID;
}

bool cSoundMngSDL::IsMusicOn() {
    ProcessMusicFinished();
    return m_musicOn != 0;
}
