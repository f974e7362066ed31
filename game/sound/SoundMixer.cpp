#include "game/sound/SoundMixer.h"
#include <SDL.h>

#include <cstdio>

namespace {

// Every operation is the SDL_mixer call of the same name.
class SoundMixerSDL : public SoundMixer {
public:
    int OpenAudio(int frequency, uint16_t format, int channels, int chunkSize) override {
        char driver[32];
        m_error[0] = '\0';
        if (!SDL_AudioDriverName(driver, sizeof(driver))) {
            // SDL found no audio driver when it started and keeps no word of why (the mixer
            // then fails without an error of its own); starting the audio subsystem again
            // sets the reason as the current error.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_ClearError();
            SDL_InitSubSystem(SDL_INIT_AUDIO);
            if (!SDL_AudioDriverName(driver, sizeof(driver))) {
                snprintf(m_error, sizeof(m_error), "%s", SDL_GetError());
                return -1;
            }
        }
        // SDL keeps its last error until a new one is set: clear it so a failure that sets
        // none is not reported with an older, unrelated message.
        SDL_ClearError();
        return Mix_OpenAudio(frequency, format, channels, chunkSize);
    }
    char const* GetError() override {
        char const* error = m_error[0] ? m_error : Mix_GetError();
        return (error && error[0]) ? error : "no audio device could be opened";
    }
    void CloseAudio() override { Mix_CloseAudio(); }
    int AllocateChannels(int count) override { return Mix_AllocateChannels(count); }
    int ReserveChannels(int count) override { return Mix_ReserveChannels(count); }
    int GroupChannels(int from, int to, int tag) override { return Mix_GroupChannels(from, to, tag); }
    void ChannelFinished(void (*callback)(int)) override { Mix_ChannelFinished(callback); }

    Mix_Chunk* LoadWAV_RW(SDL_RWops* stream, int freeSource) override { return Mix_LoadWAV_RW(stream, freeSource); }
    void FreeChunk(Mix_Chunk* chunk) override { Mix_FreeChunk(chunk); }
    int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) override {
        return Mix_PlayChannelTimed(channel, chunk, loops, ticks);
    }
    int GroupAvailable(int tag) override { return Mix_GroupAvailable(tag); }
    int HaltChannel(int channel) override { return Mix_HaltChannel(channel); }
    int HaltGroup(int tag) override { return Mix_HaltGroup(tag); }
    int Playing(int channel) override { return Mix_Playing(channel); }
    void Pause(int channel) override { Mix_Pause(channel); }
    void Resume(int channel) override { Mix_Resume(channel); }
    int Volume(int channel, int volume) override { return Mix_Volume(channel, volume); }

private:
    char m_error[256] = {};  // why the audio could not be opened, when SDL said
};

SoundMixerSDL s_sdlMixer;
SoundMixer* s_mixer = &s_sdlMixer;

}

SoundMixer* GetSoundMixer() {
    return s_mixer;
}

SoundMixer* SetSoundMixer(SoundMixer* mixer) {
    SoundMixer* previous = s_mixer;
    s_mixer = mixer ? mixer : &s_sdlMixer;
    return previous;
}
