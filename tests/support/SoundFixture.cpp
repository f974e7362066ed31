#include "support/SoundFixture.h"

#include <cstdlib>
#include <cstring>

namespace {
// Every mixer these tests open is SDL's dummy audio driver, whatever the environment says.
int s_dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 1);

// A stand-in music object: the fake hands out addresses of these.
struct FakeMusic {
    int serial;
};

bool StartsWithRiff(SDL_RWops* stream) {
    char magic[4] = {0, 0, 0, 0};
    return stream && SDL_RWread(stream, magic, 1, 4) == 4 && memcmp(magic, "RIFF", 4) == 0;
}
}

FakeMixer::~FakeMixer() {
    for (void* m : liveMusic) delete static_cast<FakeMusic*>(m);
    for (Mix_Chunk* c : liveChunks) delete c;
}

Mix_Music* FakeMixer::LoadMUS_RW(SDL_RWops* stream) {
    if (!StartsWithRiff(stream)) return nullptr;
    musicLoads += 1;
    FakeMusic* music = new FakeMusic{musicLoads};
    liveMusic.insert(music);
    return reinterpret_cast<Mix_Music*>(music);
}

void FakeMixer::FreeMusic(Mix_Music* music) {
    if (playingMusic == music) playingMusic = nullptr;
    liveMusic.erase(music);
    delete reinterpret_cast<FakeMusic*>(music);
}

int FakeMixer::PlayMusic(Mix_Music* music, int) {
    playingMusic = music;
    musicStarts += 1;
    return 0;
}

int FakeMixer::HaltMusic() {
    if (playingMusic) {
        playingMusic = nullptr;
        if (hook) hook();
    }
    return 0;
}

void FakeMixer::FinishMusic() {
    playingMusic = nullptr;
    if (hook) hook();
}

Mix_Chunk* FakeMixer::LoadWAV_RW(SDL_RWops* stream, int freeSource) {
    bool ok = StartsWithRiff(stream);
    if (freeSource && stream) SDL_RWclose(stream);
    if (!ok) return nullptr;
    chunkLoads += 1;
    Mix_Chunk* chunk = new Mix_Chunk();
    liveChunks.insert(chunk);
    return chunk;
}

void FakeMixer::FreeChunk(Mix_Chunk* chunk) {
    for (Mix_Chunk*& on : chunkOn) {
        if (on == chunk) on = nullptr;
    }
    liveChunks.erase(chunk);
    delete chunk;
}

int FakeMixer::PlayChannelTimed(int, Mix_Chunk* chunk, int, int) {
    for (int channel = 0; channel < 8; ++channel) {
        if (chunkOn[channel] == nullptr) {
            chunkOn[channel] = chunk;
            chunkStarts += 1;
            return channel;
        }
    }
    return -1;
}

int FakeMixer::HaltChannel(int channel) {
    halted.push_back(channel);
    for (int c = 0; c < 8; ++c) {
        if (channel == -1 || channel == c) chunkOn[c] = nullptr;
    }
    return 0;
}

void FakeMixer::Pause(int channel) {
    for (int c = 0; c < 8; ++c) {
        if (channel == -1 || channel == c) paused[c] = true;
    }
}

void FakeMixer::Resume(int channel) {
    for (int c = 0; c < 8; ++c) {
        if (channel == -1 || channel == c) paused[c] = false;
    }
}

int FakeMixer::Volume(int channel, int value) {
    if (channel >= 0 && channel < 8) volume[channel] = value;
    return value;
}

int FakeMixer::BusyChannels() const {
    int n = 0;
    for (Mix_Chunk* c : chunkOn) n += c != nullptr;
    return n;
}

int FakeMixer::SoundOn(int channel) const {
    if (chunkOn[channel] == nullptr) return -1;
    for (int slot = 0; slot < kSfxSlots; ++slot) {
        if (m_sfx_data[slot]->chunk == chunkOn[channel]) return slot + 91;
    }
    return -1;
}

void SoundTest::SetUp() {
    GLTest::SetUp();
    Clock::UseManual(10000);
    SetSoundMixer(&mixer);
    WriteSounds({});
    MakeGame();
}

void SoundTest::TearDown() {
    game.reset();
    SetSoundMixer(nullptr);
    Clock::UseReal();
}

void SoundTest::WriteSounds(std::set<int> const& missing) {
    datakit::Bytes tiny = datakit::WavPcm16(22050, 1, {0, 100, -100, 0});
    std::map<int, datakit::Bytes> entries;
    for (int id = 0; id <= 1350; ++id) {
        if (!missing.count(id)) entries[id] = tiny;
    }
    dir.WriteBin("sounds", datakit::SoundsArchive(entries));
}

void SoundTest::MakeGame() {
    game.reset();
    game.reset(new SoundMain());
}
