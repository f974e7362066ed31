#pragma once
#include <cstdint>

#include <SDL_mixer.h>

// The thin seam between the sound manager and SDL_mixer: one operation per mixer call the
// manager and the game's sound glue make, named after that call. Everything plays on the
// mixer's channels, music included (the manager keeps a channel of its own for it), so a
// start never loads or allocates. The program uses the one
// SDL_mixer-backed instance (SoundMixerSDL); tests install a fake before the game object
// is built. No state of its own; allocates nothing.
class SoundMixer {
public:
    virtual ~SoundMixer() {}

    virtual int OpenAudio(int frequency, uint16_t format, int channels, int chunkSize) = 0;
    virtual char const* GetError() = 0;
    virtual void CloseAudio() = 0;
    virtual int AllocateChannels(int count) = 0;
    virtual int ReserveChannels(int count) = 0;
    virtual int GroupChannels(int from, int to, int tag) = 0;
    virtual void ChannelFinished(void (*callback)(int channel)) = 0;

    // Samples (effects, voices and music): with freeSource the stream is closed whatever
    // the outcome. A chunk belongs to the caller until it gives it to FreeChunk.
    virtual Mix_Chunk* LoadWAV_RW(SDL_RWops* stream, int freeSource) = 0;
    virtual void FreeChunk(Mix_Chunk* chunk) = 0;
    virtual int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) = 0;  // channel, -1 none
    virtual int GroupAvailable(int tag) = 0;   // first idle channel of the group, -1 none
    virtual int HaltChannel(int channel) = 0;  // -1 every channel
    virtual int HaltGroup(int tag) = 0;
    virtual int Playing(int channel) = 0;
    virtual void Pause(int channel) = 0;       // -1 every channel
    virtual void Resume(int channel) = 0;
    virtual int Volume(int channel, int volume) = 0;
};

// The mixer the sound code uses; the SDL_mixer-backed one unless a test installed another.
SoundMixer* GetSoundMixer();
// Installs a mixer (null restores SDL_mixer) and returns the previous one.
SoundMixer* SetSoundMixer(SoundMixer* mixer);
