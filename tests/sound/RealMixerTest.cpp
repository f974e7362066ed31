// Through the real SDL_mixer (dummy audio driver): effects and music from the "sounds"
// archive play, an IMA ADPCM effect loads, and the end of a music reaches the game thread,
// on the game's clock; the music's channel is its own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "game/sound/SoundMixer.h"
#include "platform/Clock.h"
#include "support/SoundFixture.h"

namespace {

class RealMixerTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        std::map<int, datakit::Bytes> entries;
        entries[10] = datakit::WavPcm16(11025, 1, datakit::Tone(330, 150, 11025, 0.3));
        entries[11] = datakit::WavPcm16(11025, 1, datakit::Tone(440, 5000, 11025, 0.3));
        entries[145] = datakit::WavPcm16(22050, 1, datakit::Tone(660, 2000, 22050, 0.3));
        entries[301] = datakit::WavImaAdpcm(22050, 1, 256, datakit::Tone(550, 2000, 22050, 0.3));
        dir.WriteBin("sounds", datakit::SoundsArchive(entries));
        SetSoundMixer(nullptr);
        game.reset(new SoundMain());
    }
    void TearDown() override { game.reset(); }

    TempProgramDir dir;
    std::unique_ptr<SoundMain> game;
};

TEST_F(RealMixerTest, EffectsFromTheArchivePlay) {
    EXPECT_EQ(0, game->PlaySFX(145, 0, false, false, -1, -1));
    EXPECT_TRUE(game->IsSFXPlaying(145, 0));
    EXPECT_EQ(1, Mix_Playing(-1));
    EXPECT_EQ(90, Mix_Volume(game->m_soundMgr->GetSFXChannel(145 - 91), -1));

    game->PlaySFX(301, 0, false, false, -1, -1);  // an IMA ADPCM voice
    EXPECT_TRUE(game->IsSFXPlaying(301, 0));
    EXPECT_EQ(-1, game->m_soundMgr->m_pendingVoice);

    game->StopAllMusicAndSounds(true, true);
    EXPECT_FALSE(game->IsSFXPlaying(145, 0));
    EXPECT_EQ(0, Mix_Playing(-1));
}

TEST_F(RealMixerTest, TheEndOfAMusicReachesTheGameThread) {
    int const music = cSoundMngSDL::kMusicChannel;
    game->PlayMenuMusic(10, false, false, -1);
    ASSERT_TRUE(game->IsMusicPlaying());
    EXPECT_EQ(1, Mix_Playing(music));
    EXPECT_EQ(100, Mix_Volume(music, -1));
    bool ended = false;
    for (int waited = 0; waited < 5000 && !ended; waited += 20) {
        SDL_Delay(20);
        game->UpdateSounds();
        ended = !game->IsMusicPlaying();
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(-1, game->m_currentMusic);
    EXPECT_FALSE(game->m_soundMgr->IsMusicOn());

    // A music the game stops itself is not reported as ended afterwards.
    game->PlayMenuMusic(11, false, false, -1);
    game->PlayMenuMusic(10, false, false, -1);
    EXPECT_EQ(10, game->m_currentMusic);
    EXPECT_TRUE(game->IsMusicPlaying());
    // Stopping every effect leaves the music; pausing for the pause page holds it.
    game->StopAllMusicAndSounds(true, false);
    EXPECT_EQ(1, Mix_Playing(music));
    game->m_soundMgr->PauseSound(music);
    EXPECT_EQ(1, Mix_Paused(music));
    game->StopMusic();
    EXPECT_EQ(0, Mix_Playing(music));
}

// A sound lasts its length in game time: on the settable clock, however far the audio
// device has played it, the music is still on until its length has passed, and so is an
// effect's channel.
TEST_F(RealMixerTest, ASoundEndsOnTheGamesClockNotTheDevices) {
    Clock::UseManual(50000);
    game->PlayMenuMusic(10, false, false, -1);  // 150 ms
    EXPECT_EQ(0, game->PlaySFX(145, 0, false, false, -1, -1));  // 2 s
    int const channel = game->m_soundMgr->GetSFXChannel(145 - 91);
    SDL_Delay(400);  // the device plays on in real time; the game's clock stands
    game->UpdateSounds();
    EXPECT_TRUE(game->IsMusicPlaying());
    EXPECT_EQ(10, game->m_currentMusic);
    Clock::Advance(149);
    game->UpdateSounds();
    EXPECT_TRUE(game->IsMusicPlaying());
    Clock::Advance(2);
    game->UpdateSounds();
    EXPECT_FALSE(game->IsMusicPlaying());
    EXPECT_EQ(-1, game->m_currentMusic);
    EXPECT_TRUE(game->IsSFXPlaying(145, 0));
    // Paused for a while, the effect's time stands too.
    game->m_soundMgr->PauseSound(-1);
    Clock::Advance(5000);
    game->m_soundMgr->ResumeSound(-1);
    EXPECT_TRUE(game->IsSFXPlaying(145, 0));
    Clock::Advance(1900);
    EXPECT_FALSE(game->IsSFXPlaying(145, 0));
    EXPECT_EQ(channel, GetSoundMixer()->GroupAvailable(1));  // its channel is the first free one again
    Clock::UseReal();
}

// The sample data set's archive: every music and effect id the game can play decodes in
// SDL_mixer (PCM music, PCM and IMA ADPCM effects).
TEST_F(RealMixerTest, EverySoundOfTheSampleDataLoads) {
    // The build directory (the tests run in its tests/ folder when the variable is unset).
    char const* data = getenv("CORVANE_TEST_DATA");
    std::ifstream in(std::string(data ? data : "..") + "/sounds.bin", std::ios::binary);
    ASSERT_TRUE(in) << "the build writes the sample data";
    datakit::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    dir.WriteBin("sounds", bytes);
    cSoundMngSDL& mng = *game->m_soundMgr;
    for (int id = 0; id <= 1350; ++id) {
        mng.LoadSound(id, false);
        if (id <= 90) {
            ASSERT_TRUE(mng.MusicLoaded(id)) << id << ": " << Mix_GetError();
        } else {
            ASSERT_NE(nullptr, m_sfx_data[id - 91]->chunk) << id << ": " << Mix_GetError();
        }
    }
    game->PlayMenuMusic(90, true, false, -1);
    EXPECT_EQ(1, Mix_Playing(cSoundMngSDL::kMusicChannel));
}

}
