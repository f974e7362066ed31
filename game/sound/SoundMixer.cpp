#include "game/sound/SoundMixer.h"
#include <SDL.h>

#include <cstdio>

#include "platform/Clock.h"

namespace {

// The SDL_mixer calls of the same names, with one difference the game relies on: whether a
// channel still plays, and which channel of a group is free, follow the game's clock
// (platform/Clock.h), not the audio thread's progress through the sample. Each start is
// booked with its sample's length; the sound has ended for the game once that much game time
// has passed (paused time not counted), whatever the audio device has actually played by
// then. Otherwise a music's end, and every rule that waits for a sound to end, would come at
// a frame that depends on the machine's speed. The channel hook is called for halts on the
// calling thread, as the mixer does; natural ends are read from Playing.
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
        int const result = Mix_OpenAudio(frequency, format, channels, chunkSize);
        m_bytesPerSecond = 0;
        if (result == 0) {
            int rate = 0, outChannels = 0;
            uint16_t outFormat = 0;
            if (Mix_QuerySpec(&rate, &outFormat, &outChannels) != 0)
                m_bytesPerSecond = static_cast<uint64_t>(rate) * outChannels * ((outFormat & 0xFF) / 8);
            // The mixer's own report of an end arrives on its thread, at its pace: never used.
            Mix_ChannelFinished(nullptr);
        }
        ForgetAll();
        return result;
    }
    char const* GetError() override {
        char const* error = m_error[0] ? m_error : Mix_GetError();
        return (error && error[0]) ? error : "no audio device could be opened";
    }
    void CloseAudio() override {
        Mix_CloseAudio();
        ForgetAll();
    }
    int AllocateChannels(int count) override { return Mix_AllocateChannels(count); }
    int ReserveChannels(int count) override { return Mix_ReserveChannels(count); }
    int GroupChannels(int from, int to, int tag) override {
        for (int c = from; c <= to; ++c)
            if (c >= 0 && c < kBooked) m_book[c].tag = tag;
        return Mix_GroupChannels(from, to, tag);
    }
    void ChannelFinished(void (*callback)(int)) override { m_hook = callback; }

    Mix_Chunk* LoadWAV_RW(SDL_RWops* stream, int freeSource) override { return Mix_LoadWAV_RW(stream, freeSource); }
    void FreeChunk(Mix_Chunk* chunk) override {
        // The mixer halts every channel still playing the chunk.
        for (int c = 0; c < kBooked; ++c) {
            if (chunk == nullptr || m_book[c].chunk != chunk) continue;
            if (Busy(c)) Ended(c);
            m_book[c].chunk = nullptr;
        }
        Mix_FreeChunk(chunk);
    }
    int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) override {
        if (channel == -1) {
            for (int c = 0; c < kBooked && channel == -1; ++c)
                if (!Busy(c)) channel = c;
            if (channel == -1) return -1;
        }
        // The channel is given outright: as the game sees it, it is free (the device may
        // still be playing the tail of an earlier sound there, which this start replaces).
        int const on = Mix_PlayChannelTimed(channel, chunk, loops, ticks);
        if (on >= 0 && on < kBooked) {
            Booking& b = m_book[on];
            b.chunk = chunk;
            b.start = Clock::Ticks();
            b.paused = false;
            b.forever = loops < 0;
            uint64_t length = LengthMs(chunk) * (loops < 0 ? 1 : static_cast<uint64_t>(loops) + 1);
            if (ticks >= 0) {
                b.forever = false;
                if (static_cast<uint64_t>(ticks) < length || loops < 0) length = static_cast<uint64_t>(ticks);
            }
            b.length = length > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(length);
        }
        return on;
    }
    int GroupAvailable(int tag) override {
        for (int c = 0; c < kBooked; ++c)
            if ((tag == -1 || m_book[c].tag == tag) && !Busy(c)) return c;
        return -1;
    }
    int HaltChannel(int channel) override {
        int const result = Mix_HaltChannel(channel);
        for (int c = 0; c < kBooked; ++c)
            if ((channel == -1 || channel == c) && Busy(c)) Ended(c);
        return result;
    }
    int HaltGroup(int tag) override {
        int const result = Mix_HaltGroup(tag);
        for (int c = 0; c < kBooked; ++c)
            if (m_book[c].tag == tag && Busy(c)) Ended(c);
        return result;
    }
    int Playing(int channel) override {
        if (channel >= 0) return channel < kBooked && Busy(channel) ? 1 : 0;
        int count = 0;
        for (int c = 0; c < kBooked; ++c) count += Busy(c) ? 1 : 0;
        return count;
    }
    void Pause(int channel) override {
        Mix_Pause(channel);
        uint32_t const now = Clock::Ticks();
        for (int c = 0; c < kBooked; ++c) {
            Booking& b = m_book[c];
            if ((channel == -1 || channel == c) && Busy(c) && !b.paused) {
                b.paused = true;
                b.pausedAt = now;
            }
        }
    }
    void Resume(int channel) override {
        Mix_Resume(channel);
        uint32_t const now = Clock::Ticks();
        for (int c = 0; c < kBooked; ++c) {
            Booking& b = m_book[c];
            if ((channel == -1 || channel == c) && b.chunk != nullptr && b.paused) {
                b.paused = false;
                b.start += now - b.pausedAt;  // the paused time does not count toward its end
            }
        }
    }
    int Volume(int channel, int volume) override { return Mix_Volume(channel, volume); }

private:
    enum { kBooked = 16 };  // more channels than the game allocates
    struct Booking {
        Mix_Chunk* chunk = nullptr;  // null: idle
        uint32_t start = 0;          // game ms the sound began (moved on by pauses)
        uint32_t length = 0;         // game ms it lasts
        uint32_t pausedAt = 0;
        bool forever = false;        // looped without end
        bool paused = false;
        int tag = -1;                // the channel's group
    };

    uint64_t LengthMs(Mix_Chunk const* chunk) const {
        if (chunk == nullptr || m_bytesPerSecond == 0) return 0;
        return (static_cast<uint64_t>(chunk->alen) * 1000 + m_bytesPerSecond - 1) / m_bytesPerSecond;
    }
    bool Busy(int c) {
        Booking& b = m_book[c];
        if (b.chunk == nullptr) return false;
        if (b.forever || b.paused) return true;
        if (Clock::Ticks() - b.start < b.length) return true;
        b.chunk = nullptr;  // played out on the game's clock
        return false;
    }
    void Ended(int c) {
        m_book[c].chunk = nullptr;
        m_book[c].paused = false;
        if (m_hook != nullptr) m_hook(c);
    }
    void ForgetAll() {
        for (Booking& b : m_book) {
            b.chunk = nullptr;
            b.paused = false;
        }
    }

    char m_error[256] = {};  // why the audio could not be opened, when SDL said
    Booking m_book[kBooked];
    uint64_t m_bytesPerSecond = 0;  // of the mixer's output, as opened
    void (*m_hook)(int) = nullptr;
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
