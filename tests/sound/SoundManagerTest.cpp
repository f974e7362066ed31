// The sound manager over a fake mixer: music and effect slots, the volume gates, the
// duplicate guard, channel volumes, a full mixer, loading failures, pausing, and the
// music-finished hand-off from the mixer's thread.
#include <gtest/gtest.h>

#include <thread>

#include "support/SoundFixture.h"
#include "tools/datakit/formats/WavWriter.h"

namespace {

TEST_F(SoundTest, MusicPlaysOnceOnItsOwnChannelAndAChangeOfTrackLoadsNothingTwice) {
    mng().PlaySnd(10, 0, 1);
    EXPECT_EQ(1, mixer.musicStarts);
    EXPECT_EQ(10, Mix_currentMusicID);
    EXPECT_TRUE(mng().IsMusicOn());
    EXPECT_EQ(10, mixer.SoundOn(FakeMixer::kMusic));
    EXPECT_EQ(0, mixer.loopsOn[FakeMixer::kMusic]);  // one play, no repeat
    EXPECT_EQ(100, mixer.volume[FakeMixer::kMusic]);

    mng().PlaySnd(10, 0, 1);
    EXPECT_EQ(1, mixer.musicStarts);

    mng().PlaySnd(11, 0, 1);
    EXPECT_EQ(2, mixer.musicStarts);
    EXPECT_EQ(11, Mix_currentMusicID);
    EXPECT_EQ(11, mixer.SoundOn(FakeMixer::kMusic));
    EXPECT_EQ(0, m_music_data[10]->playing);
    // The halt reported through the hook is not taken for the end of the new music.
    EXPECT_TRUE(mng().IsMusicOn());
    EXPECT_EQ(11, mng().GetChannelRecord(8));

    // Both tracks stay decoded: going back reads nothing.
    int const loads = mixer.chunkLoads;
    mng().PlaySnd(10, 0, 1);
    EXPECT_EQ(10, mixer.SoundOn(FakeMixer::kMusic));
    EXPECT_EQ(loads, mixer.chunkLoads);
    EXPECT_TRUE(mng().MusicLoaded(11));

    // Effects never take the music's channel, and stopping them all leaves the music on.
    for (int i = 0; i < 9; ++i) mng().PlaySnd(145, 0, 1);
    EXPECT_EQ(8, mixer.chunkStarts);
    EXPECT_EQ(10, mixer.SoundOn(FakeMixer::kMusic));
    mng().StopSnd(-1);
    EXPECT_EQ(0, mixer.BusyChannels());
    EXPECT_EQ(10, mixer.SoundOn(FakeMixer::kMusic));
    EXPECT_TRUE(mng().IsMusicOn());

    // A music freed while it plays is stopped first.
    mng().FreeMusic(10);
    EXPECT_EQ(nullptr, mixer.MusicOn());
    EXPECT_EQ(-1, Mix_currentMusicID);
    EXPECT_FALSE(mng().MusicLoaded(10));
}

TEST_F(SoundTest, VolumeGates) {
    mng().SetVolume(0, cSoundMngSDL::KIND_MUSIC);
    mng().PlaySnd(10, 0, 1);
    EXPECT_EQ(-1, Mix_currentMusicID);
    EXPECT_EQ(0, mixer.musicStarts);

    for (int setting : {0, 1}) {
        SCOPED_TRACE(setting);
        mng().SetVolume(setting, cSoundMngSDL::KIND_SFX);
        mng().PlaySnd(145, 0, 1);
        mng().PlaySnd(300, 0, 1);  // a voice: blocked by the effect setting too
        EXPECT_EQ(0, mixer.chunkStarts);
        EXPECT_EQ(300, mng().m_pendingVoice);
    }
    mng().SetVolume(2, cSoundMngSDL::KIND_SFX);  // applied 1: let through
    mng().PlaySnd(300, 0, 1);
    EXPECT_EQ(1, mixer.chunkStarts);
    EXPECT_EQ(-1, mng().m_pendingVoice);
}

TEST_F(SoundTest, DuplicateGuardHoldsFor139AndNotFor145) {
    mng().PlaySnd(139, 0, 1);
    mng().PlaySnd(139, 0, 1);
    EXPECT_EQ(1, mixer.BusyChannels());
    mng().PlaySnd(145, 0, 1);
    mng().PlaySnd(145, 0, 1);
    EXPECT_EQ(3, mixer.BusyChannels());
    EXPECT_EQ(145, mixer.SoundOn(1));
    EXPECT_EQ(145, mixer.SoundOn(2));
}

TEST_F(SoundTest, ChannelVolumesByClassWithTheHalvedIds) {
    struct Case {
        int id, sfx, voice, expected;
    };
    Case const cases[] = {
        {145, 100, 100, 90}, {146, 100, 100, 45}, {1213, 100, 100, 45}, {1213, 100, 50, 22},
        {199, 50, 100, 45},  {300, 100, 50, 45},  {146, 1, 100, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        mng().StopSnd(-1);
        mng().SetVolume(c.sfx, cSoundMngSDL::KIND_SFX);
        mng().SetVolume(c.voice, cSoundMngSDL::KIND_VOICE);
        mng().PlaySnd(c.id, 0, 1);
        if (c.sfx * 90 / 100 < 1) {
            EXPECT_EQ(0, mixer.BusyChannels());
            continue;
        }
        ASSERT_EQ(c.id, mixer.SoundOn(0));
        EXPECT_EQ(c.expected, mixer.volume[0]);
    }
}

TEST_F(SoundTest, AllChannelsBusyDropsTheRequestAndKeepsTheVoicePending) {
    for (int i = 0; i < 8; ++i) mng().PlaySnd(145, 0, 1);
    EXPECT_EQ(8, mixer.BusyChannels());
    mng().PlaySnd(300, 0, 1);
    EXPECT_EQ(8, mixer.chunkStarts);
    EXPECT_EQ(300, mng().m_pendingVoice);
    for (int channel = 0; channel < 8; ++channel) EXPECT_EQ(145 - 91, mng().GetChannelRecord(channel));
}

TEST_F(SoundTest, IsPlayOfAMusicIdMeansAnyMusic) {
    EXPECT_FALSE(mng().IsPlay(20));
    mng().PlaySnd(10, 0, 1);
    EXPECT_TRUE(mng().IsPlay(20));
    EXPECT_TRUE(mng().IsPlay(10));
    EXPECT_FALSE(mng().IsPlay(145));
    mng().PlaySnd(145, 0, 1);
    EXPECT_TRUE(mng().IsPlay(145));
    mixer.FinishChannel(0);
    EXPECT_FALSE(mng().IsPlay(145));
    EXPECT_FALSE(mng().IsPlay(-1));
    EXPECT_FALSE(mng().IsPlay(5000));
}

TEST_F(SoundTest, StopSndOfAChannelHaltsTheLatestStartOfItsEffect) {
    mng().StopSnd(3);  // record -1: only the record is reset
    EXPECT_TRUE(mixer.halted.empty());

    mng().PlaySnd(145, 0, 1);  // channel 0
    mng().PlaySnd(145, 0, 1);  // channel 1, now the slot's channel
    mng().StopSnd(0);
    ASSERT_EQ(1u, mixer.halted.size());
    EXPECT_EQ(1, mixer.halted[0]);
    EXPECT_EQ(-1, mng().GetChannelRecord(0));
    EXPECT_EQ(145 - 91, mng().GetChannelRecord(1));

    mng().StopSnd(-1);
    EXPECT_EQ(-1, mixer.halted.back());
    for (int channel = 0; channel < 8; ++channel) EXPECT_EQ(-1, mng().GetChannelRecord(channel));
}

TEST_F(SoundTest, SoundsThatCannotBeLoadedAreNotHeardAndAreRetried) {
    WriteSounds({12, 150});
    mng().PlaySnd(150, 0, 1);
    EXPECT_EQ(0, mixer.chunkStarts);
    EXPECT_FALSE(SfxLoaded(150));
    WriteSounds({12});
    mng().PlaySnd(150, 0, 1);  // retried at the next request
    EXPECT_EQ(1, mixer.chunkStarts);

    // A music that cannot be loaded leaves no music current: the next request for the
    // same id loads it again.
    mng().PlaySnd(12, 0, 1);
    EXPECT_EQ(-1, Mix_currentMusicID);
    EXPECT_FALSE(mng().IsMusicOn());
    EXPECT_FALSE(mng().IsPlay(12));
    EXPECT_FALSE(mng().MusicLoaded(12));
    WriteSounds({});
    mng().PlaySnd(12, 0, 1);
    EXPECT_EQ(1, mixer.musicStarts);
    EXPECT_EQ(12, Mix_currentMusicID);
    EXPECT_TRUE(mng().IsMusicOn());
}

TEST_F(SoundTest, AMissingArchivePlaysNothing) {
    std::remove(dir.BinPath("sounds").c_str());
    mng().PlaySnd(145, 0, 1);
    mng().PlaySnd(10, 0, 1);
    EXPECT_EQ(0, mixer.chunkStarts);
    EXPECT_EQ(0, mixer.musicStarts);
}

TEST_F(SoundTest, PauseAndResumeAllChannelsAndTheMusic) {
    mng().PlaySnd(10, 0, 1);
    mng().PauseSound(-1);
    EXPECT_TRUE(mixer.MusicPaused());
    for (bool p : mixer.paused) EXPECT_TRUE(p);
    mng().ResumeSound(3);
    EXPECT_FALSE(mixer.paused[3]);
    EXPECT_TRUE(mixer.MusicPaused());
    mng().ResumeSound(-1);
    EXPECT_FALSE(mixer.MusicPaused());
    mng().PauseSound(8);  // the music alone
    EXPECT_TRUE(mixer.MusicPaused());
    EXPECT_FALSE(mixer.paused[0]);
    mng().PauseSound(9);  // not a channel: nothing
    EXPECT_FALSE(mixer.paused[0]);
    // The next music starts unpaused, as a new music did on the music player.
    mng().PlaySnd(11, 0, 1);
    EXPECT_FALSE(mixer.MusicPaused());
}

TEST_F(SoundTest, TheEndOfAMusicReachesTheGameThread) {
    game->PlayMenuMusic(10, true, false, -1);
    ASSERT_TRUE(game->IsMusicPlaying());
    std::thread mixerThread([this] { mixer.FinishMusic(); });
    mixerThread.join();
    // Applied on the game thread: the slot, the current id, the music-on flag and the
    // game's current music all change together.
    EXPECT_FALSE(game->IsMusicPlaying());
    EXPECT_EQ(-1, Mix_currentMusicID);
    EXPECT_EQ(0, m_music_data[10]->playing);
    EXPECT_FALSE(mng().IsMusicOn());
    EXPECT_EQ(-1, game->m_currentMusic);
    // An end reported just before the next request is applied before that request.
    game->PlayMenuMusic(11, true, false, -1);
    musicDone();
    game->PlayMenuMusic(12, true, false, -1);
    EXPECT_TRUE(game->IsMusicPlaying());
    EXPECT_EQ(12, game->m_currentMusic);
}

TEST_F(SoundTest, MarkedSoundsLoadInBulk) {
    mng().MarkSoundForLoading(150, false, false, 0);
    mng().MarkSoundForLoading(10, false, false, 0);
    game->LoadNeededSounds();
    EXPECT_TRUE(SfxLoaded(150));
    EXPECT_EQ(0, mng().GetSFXChannel(150 - 91));
    EXPECT_TRUE(mng().MusicLoaded(10));
    EXPECT_FALSE(mng().MusicLoaded(11));
    EXPECT_EQ(0, m_sfx_data[150 - 91]->needed);
    EXPECT_EQ(0, m_music_data[10]->needed);
}

// A level's voices too large for the loading steps' shares: the last sound step stays
// until every one is decoded, and the scene's step finds them all.
TEST_F(SoundTest, TheLastSoundStepStaysUntilEveryMarkedSoundIsDecoded) {
    datakit::Bytes const voice = datakit::WavPcm16(22050, 1, datakit::Samples(4000, 100));  // 8 kB
    std::map<int, datakit::Bytes> entries;
    for (int id = 0; id <= 1350; ++id) entries[id] = voice;
    dir.WriteBin("sounds", datakit::SoundsArchive(entries));
    MakeGame();
    game->m_loadStep = 3;  // level 1's voices (213 to 334) and chatter (1301 to 1341) marked
    int turnsAt14 = 0;
    for (int guard = 0; game->m_loadStep < 15 && guard < 500; ++guard) {
        if (game->m_loadStep == 14) ++turnsAt14;
        game->LoadLevel(1);
    }
    ASSERT_EQ(15, game->m_loadStep);
    EXPECT_GT(turnsAt14, 1) << "the sounds fit the steps' shares: the test shows nothing";
    for (int id : {213, 280, 334, 1301, 1341}) EXPECT_TRUE(SfxLoaded(id)) << id;
    // With them, every music level 1's scripts can start (its ambient 71 to 87, its action
    // 35 to 44, each range with both ends, the music its trigger plays as a sound), and
    // none other.
    for (int id : {35, 39, 40, 44, 46, 71, 81, 83, 87}) EXPECT_TRUE(mng().MusicLoaded(id)) << id;
    for (int id : {34, 45, 70}) EXPECT_FALSE(mng().MusicLoaded(id)) << id;
}

using SoundDeathTest = SoundTest;

TEST_F(SoundDeathTest, AMixerThatCannotOpenEndsTheProgramWithItsError) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    mixer.openResult = -1;
    EXPECT_EXIT({ cSoundMngSDL failing; }, ::testing::ExitedWithCode(1), "fake mixer cannot open");
}

}
