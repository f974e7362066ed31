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
#include "tools/datakit/formats/WavWriter.h"

// A mixer of nine channels that plays nothing: channels stay busy until a test finishes
// them (the manager plays music on channel 8). Loads accept data that starts with "RIFF".
// Halting a busy channel calls the channel hook on the calling thread, as SDL_mixer does.
class FakeMixer : public SoundMixer {
public:
    enum { kChannels = 9, kMusic = 8 };
    ~FakeMixer() override;

    int OpenAudio(int, uint16_t, int, int) override { return openResult; }
    char const* GetError() override { return "fake mixer cannot open"; }
    void CloseAudio() override {}
    int AllocateChannels(int count) override { return allocated = count; }
    int ReserveChannels(int) override { return 0; }
    int GroupChannels(int from, int to, int tag) override;
    void ChannelFinished(void (*callback)(int)) override { hook = callback; }

    Mix_Chunk* LoadWAV_RW(SDL_RWops* stream, int freeSource) override;
    void FreeChunk(Mix_Chunk* chunk) override;
    int PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int ticks) override;
    int GroupAvailable(int tag) override;
    int HaltChannel(int channel) override;
    int HaltGroup(int tag) override;
    int Playing(int channel) override { return channel >= 0 && channel < kChannels && chunkOn[channel] != nullptr; }
    void Pause(int channel) override;
    void Resume(int channel) override;
    int Volume(int channel, int volume) override;

    // Test controls.
    void FinishChannel(int channel) { chunkOn[channel] = nullptr; }
    void FinishMusic();               // the music reaches its end: the hook runs here
    int BusyChannels() const;         // of the effect channels 0 to 7
    int SoundOn(int channel) const;   // the sound id whose chunk plays there, -1 none
    Mix_Chunk* MusicOn() const { return chunkOn[kMusic]; }
    bool MusicPaused() const { return paused[kMusic]; }

    int openResult = 0;
    int allocated = 0;
    int tagOf[kChannels] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    Mix_Chunk* chunkOn[kChannels] = {};
    int loopsOn[kChannels] = {};
    int volume[kChannels] = {};
    bool paused[kChannels] = {};
    int musicStarts = 0;              // starts on the music channel
    int chunkStarts = 0;              // starts on the others
    int chunkLoads = 0;
    std::vector<int> halted;          // channels given to HaltChannel, -1 a group
    void (*hook)(int) = nullptr;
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
