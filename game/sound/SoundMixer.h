#pragma once
#include <cstdint>

#include <SDL_mixer.h>

// The thin seam between the sound manager and SDL_mixer: one operation per mixer call the
// manager and the game's sound glue make, named after that call. The program uses the one
// SDL_mixer-backed instance (SoundMixerSDL); tests install a fake before the game object
// is built. No state of its own; allocates nothing.
class SoundMixer {
public:
    virtual ~SoundMixer() {}

    virtual int OpenAudio(int frequency, uint16_t format, int channels, int chunkSize) = 0;
    virtual char const* GetError() = 0;
    virtual void CloseAudio() = 0;
    virtual int ReserveChannels(int count) = 0;
    virtual void ChannelFinished(void (*callback)(int channel)) = 0;
    virtual void HookMusicFinished(void (*callback)()) = 0;

    // Music: the stream must outlive the music (the mixer reads from it while playing).
    virtual Mix_Music* LoadMUS_RW(SDL_RWops* stream) = 0;
    virtual void FreeMusic(Mix_Music* music) = 0;
    virtual int PlayMusic(Mix_Music* music, int loops) = 0;  // 0 started, -1 failed
    virtual int HaltMusic() = 0;
    virtual void PauseMusic() = 0;
    virtual void ResumeMusic() = 0;
    virtual int VolumeMusic(int volume) = 0;

    // Effects: with freeSource the stream is closed whatever the outcome.
    virtual Mix_Chunk* LoadWAV_RW(SDL_RWops* stream, int freeSource) = 0;
    virtual void FreeChunk(Mix_Chunk* chunk) = 0;
    virtual int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) = 0;  // channel, -1 none
    virtual int HaltChannel(int channel) = 0;
    virtual int Playing(int channel) = 0;
    virtual void Pause(int channel) = 0;
    virtual void Resume(int channel) = 0;
    virtual int Volume(int channel, int volume) = 0;
};

// The mixer the sound code uses; the SDL_mixer-backed one unless a test installed another.
SoundMixer* GetSoundMixer();
// Installs a mixer (null restores SDL_mixer) and returns the previous one.
SoundMixer* SetSoundMixer(SoundMixer* mixer);
