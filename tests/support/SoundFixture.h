#pragma once
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "game/Main.h"
#include "game/sound/SoundMixer.h"
#include "game/sound/cSoundMngSDL.h"
#include "platform/Clock.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/WavWriter.h"

// A mixer of eight channels that plays nothing: channels stay busy until a test finishes
// them, music plays until halted or finished. Loads accept data that starts with "RIFF".
// Halting the music calls the music hook on the calling thread, as SDL_mixer does.
class FakeMixer : public SoundMixer {
public:
    ~FakeMixer() override;

    int OpenAudio(int, uint16_t, int, int) override { return openResult; }
    char const* GetError() override { return "fake mixer cannot open"; }
    void CloseAudio() override {}
    int ReserveChannels(int) override { return 0; }
    void ChannelFinished(void (*)(int)) override {}
    void HookMusicFinished(void (*callback)()) override { hook = callback; }

    Mix_Music* LoadMUS_RW(SDL_RWops* stream) override;
    void FreeMusic(Mix_Music* music) override;
    int PlayMusic(Mix_Music* music, int) override;
    int HaltMusic() override;
    void PauseMusic() override { musicPaused = true; }
    void ResumeMusic() override { musicPaused = false; }
    int VolumeMusic(int volume) override { return musicVolume = volume; }

    Mix_Chunk* LoadWAV_RW(SDL_RWops* stream, int freeSource) override;
    void FreeChunk(Mix_Chunk* chunk) override;
    int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) override;
    int HaltChannel(int channel) override;
    int Playing(int channel) override { return channel >= 0 && channel < 8 && chunkOn[channel] != nullptr; }
    void Pause(int channel) override;
    void Resume(int channel) override;
    int Volume(int channel, int volume) override;

    // Test controls.
    void FinishChannel(int channel) { chunkOn[channel] = nullptr; }
    void FinishMusic();               // the music reaches its end: the hook runs here
    int BusyChannels() const;
    int SoundOn(int channel) const;   // the sound id whose chunk plays there, -1 none

    int openResult = 0;
    Mix_Chunk* chunkOn[8] = {};
    int volume[8] = {};
    bool paused[8] = {};
    bool musicPaused = false;
    int musicVolume = -1;
    Mix_Music* playingMusic = nullptr;
    int musicStarts = 0;
    int chunkStarts = 0;
    int chunkLoads = 0;
    int musicLoads = 0;
    std::vector<int> halted;          // channels given to HaltChannel, -1 all
    void (*hook)() = nullptr;
    std::set<void*> liveMusic;
    std::set<Mix_Chunk*> liveChunks;
};

// The game object with the 2D/3D drawing left out.
class SoundMain : public Main {
public:
    SoundMain() : Main(nullptr) {}
    void Render() override {}
};

// A program directory with a "sounds" archive, the fake mixer installed and a game object.
// By default every id 0 to 1350 has a tiny valid WAV; ids in m_missing are left empty.
class SoundTest : public GLTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void WriteSounds(std::set<int> const& missing);
    void MakeGame();

    cSoundMngSDL& mng() { return *game->m_soundMgr; }
    bool SfxLoaded(int id) const { return m_sfx_data[id - 91]->chunk != nullptr; }

    FakeMixer mixer;
    TempProgramDir dir;
    std::unique_ptr<SoundMain> game;
};
