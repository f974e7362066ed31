/*
 * Implements a mixer that only keeps books, and the fixture that runs the game's sound code
 * against it. Loading, playing and halting change per-channel arrays and counters which tests read
 * afterwards. A channel stays busy for as long as chunkOn holds a chunk for it; the halting calls
 * and FinishMusic clear that entry and then call the hook.
 */
#include "support/SoundFixture.h"

#include <cstdlib>
#include <cstring>

namespace {
// Every mixer these tests open is SDL's dummy audio driver, whatever the environment says.
int s_dummyAudio = setenv("SDL_AUDIODRIVER", "dummy", 1);

bool StartsWithRiff(SDL_RWops* stream) {
    char magic[4] = {0, 0, 0, 0};
    return stream && SDL_RWread(stream, magic, 1, 4) == 4 && memcmp(magic, "RIFF", 4) == 0;
}
}

FakeMixer::~FakeMixer() {
    for (Mix_Chunk* c : liveChunks) delete c;
}

// Counts the channels it tagged: 0 to 7 gives 8, and a range past the last channel is cut off
// there.
int FakeMixer::GroupChannels(int from, int to, int tag) {
    int n = 0;
    for (int c = from; c <= to && c < kChannels; ++c, ++n) tagOf[c] = tag;
    return n;
}

void FakeMixer::FinishMusic() {
    if (chunkOn[kMusic] == nullptr) return;
    // Cleared before the hook runs, so a hook that asks Playing or starts new music finds the
    // channel idle.
    chunkOn[kMusic] = nullptr;
    if (hook) hook(kMusic);
}

Mix_Chunk* FakeMixer::LoadWAV_RW(SDL_RWops* stream, int freeSource) {
    bool ok = StartsWithRiff(stream);
    // Closed only after the check has read from it, and also when the data is refused, since the
    // caller handed over ownership.
    if (freeSource && stream) SDL_RWclose(stream);
    if (!ok) return nullptr;
    chunkLoads += 1;
    Mix_Chunk* chunk = new Mix_Chunk();
    liveChunks.insert(chunk);
    return chunk;
}

void FakeMixer::FreeChunk(Mix_Chunk* chunk) {
    // No channel may keep a pointer to the deleted chunk. The hook is not called here, unlike in a
    // halt.
    for (Mix_Chunk*& on : chunkOn) {
        if (on == chunk) on = nullptr;
    }
    liveChunks.erase(chunk);
    delete chunk;
}

int FakeMixer::PlayChannelTimed(int channel, Mix_Chunk* chunk, int loops, int) {
    // A negative channel asks for the first idle one of any tag; with all nine busy it stays -1
    // and the start fails.
    if (channel < 0) channel = GroupAvailable(-1);
    if (channel < 0 || channel >= kChannels || chunk == nullptr) return -1;
    chunkOn[channel] = chunk;
    loopsOn[channel] = loops;
    paused[channel] = false;
    (channel == kMusic ? musicStarts : chunkStarts) += 1;
    return channel;
}

int FakeMixer::GroupAvailable(int tag) {
    for (int channel = 0; channel < kChannels; ++channel) {
        if ((tag == -1 || tagOf[channel] == tag) && chunkOn[channel] == nullptr) return channel;
    }
    return -1;
}

int FakeMixer::HaltChannel(int channel) {
    // Recorded even if the channel is idle, so a test sees the request itself.
    halted.push_back(channel);
    for (int c = 0; c < kChannels; ++c) {
        if ((channel == -1 || channel == c) && chunkOn[c] != nullptr) {
            chunkOn[c] = nullptr;
            if (hook) hook(c);
        }
    }
    return 0;
}

int FakeMixer::HaltGroup(int tag) {
    halted.push_back(-1);
    for (int c = 0; c < kChannels; ++c) {
        if (tagOf[c] == tag && chunkOn[c] != nullptr) {
            chunkOn[c] = nullptr;
            if (hook) hook(c);
        }
    }
    return 0;
}

void FakeMixer::Pause(int channel) {
    for (int c = 0; c < kChannels; ++c) {
        if (channel == -1 || channel == c) paused[c] = true;
    }
}

void FakeMixer::Resume(int channel) {
    for (int c = 0; c < kChannels; ++c) {
        if (channel == -1 || channel == c) paused[c] = false;
    }
}

int FakeMixer::Volume(int channel, int value) {
    if (channel >= 0 && channel < kChannels) volume[channel] = value;
    return value;
}

int FakeMixer::BusyChannels() const {
    int n = 0;
    for (int c = 0; c < kMusic; ++c) n += chunkOn[c] != nullptr;
    return n;
}

int FakeMixer::SoundOn(int channel) const {
    if (chunkOn[channel] == nullptr) return -1;
    for (int slot = 0; slot < kSfxSlots; ++slot) {
        // Effect slots start at id 91, so slot 0 is sound 91 and slot 9 is sound 100. Music slots
        // use their index as the id.
        if (m_sfx_data[slot]->chunk == chunkOn[channel]) return slot + 91;
    }
    for (int id = 0; id < kMusicSlots; ++id) {
        if (m_music_data[id]->chunk == chunkOn[channel]) return id;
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
    // The game is destroyed while the fake mixer is still the installed one.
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
    // The old game must be gone before the new one is constructed; the next line alone would build
    // the new one first.
    game.reset();
    game.reset(new SoundMain());
}
