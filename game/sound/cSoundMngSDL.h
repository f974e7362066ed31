#pragma once
#include <cstdint>

#include <SDL.h>
#include <SDL_mixer.h>

class Lib;

// One record per music id (0 to 90). Allocated once by the first SndInit and never freed
// during the run (reached by the music-finished hook, which has no context argument).
struct MusicSlot {
    Mix_Chunk* chunk;     // the whole track decoded in the mixer's format, null while not loaded
    uint8_t loop;         // stored by LoadSound, never consulted
    uint8_t needed;       // set by MarkSoundForLoading
    uint8_t playing;      // 1 from a successful start until the music is stopped or ends
};

// One record per effect slot (effect id - 91). Allocated once like the music slots.
struct SfxSlot {
    Mix_Chunk* chunk;     // decoded sample, null while not loaded
    int32_t channel;      // mixer channel of the latest start; 0 after a bulk load
    uint8_t loop;         // never consulted
    uint8_t needed;
    uint8_t started;      // set on every start, never consulted
};

const int kMusicSlots = 91;      // ids 0 to 90
const int kSfxSlots = 1262;      // ids 91 to 1352
const int kFirstSfxId = 91;
const int kLastPlayableId = 1350;

extern MusicSlot** m_music_data;
extern SfxSlot** m_sfx_data;
// The music id last handed to the mixer, -1 none. Game thread only: the music-finished
// hook does not write it but hands the end over (see ProcessMusicFinished).
extern int32_t Mix_currentMusicID;

void musicDone();
void sfxDone(int channel);
void sfxDone2(int channel);

// The sound manager: the one object through which the game touches the mixer (through
// GetSoundMixer()). 91 music slots and 1,262 effect slots, made at start-up, loaded from
// the "sounds" archive (entry index = sound id) when the game marks them at a load (or, for
// one that was never marked, on first use). Music is decoded whole like an effect and plays
// on a mixer channel of its own (8), so changing track neither reads nor allocates; effects
// share channels 0 to 7, and a request that finds none free is dropped. Sounds stay loaded
// until the game unloads them. Program lifetime (made and destroyed by the game object).
// Allocates only when loading a sound, never while playing.
class cSoundMngSDL {
public:
    // Volume kinds of SetVolume / GetVolume.
    enum { KIND_VOICE = 0, KIND_SFX = 1, KIND_MUSIC = 8 };

    cSoundMngSDL();
    ~cSoundMngSDL();

    int SndInit();
    void CloseAudio();
    void FreeAllSFX();

    void MarkSoundForLoading(int id, bool, bool, int);
    void LoadSound(int id, bool loop);
    // Loads every marked music and effect not yet loaded (an effect's channel field 0), then
    // clears every mark. The archive is read through lib, opened on "sounds" and closed again.
    void LoadNeededSounds(Lib* lib);
    // The same spread over calls (a loading step each): the marked sounds in id order (music
    // first) up to
    // budgetBytes of archive data a call (at least one); true when some were taken (loaded or
    // failed), false when none is left, and then every mark is cleared.
    bool LoadNextNeededSounds(Lib* lib, int budgetBytes);
    void FreeSfx(int slot);                // frees one effect slot's chunk
    void FreeMusic(int id);                // frees one music's chunk, stopping it first
    bool MusicLoaded(int id) const;

    void PlaySnd(int id, int kind, int loops);
    void StopSnd(int which);               // 8 music, 0..7 a channel's effect, -1 all effects
    void PauseSound(int which);            // 8 music, 0..7 a channel, -1 everything
    void ResumeSound(int which);
    bool IsPlay(int id);

    void SetSFXChannel(int slot, int channel);
    int GetSFXChannel(int slot);
    static int GetSFXId(int id) { return id - kFirstSfxId; }
    int GetSFXIdByChannel(int channel);
    int GetChannelRecord(int channel) const;  // the effect slot recorded on 0..7, the music on 8
    void ClearChannelRecord(int channel);     // 0..7; the game's bookkeeping of idle channels

    void SetVolume(int value, int kind);
    int GetVolume(int kind);
    void SetMasterVolume(int value) { m_masterVolume = value; }
    int GetMasterVolume() { return m_masterVolume; }
    int GetAppliedVolume(int setting) const { return setting * 90 / 100; }

    int GetFrequency() { return m_frequency; }
    void SetFrequency(int value) { m_frequency = value; }

    void SuspendSnd() {}
    void SetSoundEnable(bool enable) { m_soundEnabled = enable; }
    void SetSFXEnable(bool enable) { m_sfxEnabled = enable; }
    bool Isbackgroundplaying();
    int GetCrtPlayingMusicId();
    bool IsMusicOn();

    // Applies, on the game thread, the end of a music that the mixer reported from its own
    // thread: the slot's playing flag, Mix_currentMusicID, m_musicOn and the game's current
    // music. Every music operation runs it first; the game runs it once per frame too.
    void ProcessMusicFinished();

    int32_t m_channelSfx[9];   // effect slot per channel 0..7, music id in 8; -1 none
    int32_t m_masterVolume;
    int32_t m_musicVolume;
    int32_t m_sfxVolume;
    int32_t m_voiceVolume;
    uint8_t m_introVoicePending;
    int32_t m_musicToResume;
    uint8_t m_musicOn;
    int32_t m_pendingVoice;    // voice id 200..1169 requested and not yet started, -1 none
    int32_t m_mixFrequency;
    uint16_t m_mixFormat;
    int32_t m_mixChannels;
    int32_t m_mixChunkSize;
    Lib* m_lib;
    int32_t m_frequency;
    bool m_soundEnabled;
    bool m_sfxEnabled;

    static const int kMusicChannel = 8;   // the mixer channel kept for music
    static const int kMixerChannels = 9;  // effects 0 to 7, the music

private:
    Mix_Chunk* LoadChunkFrom(Lib* lib, int id);
    // Loads the marked sounds not yet loaded, music first, up to budgetBytes of archive
    // data (at least one sound; no limit when negative). Returns how many were taken.
    int LoadMarked(Lib* lib, int budgetBytes);
    void ClearMarks();
};
