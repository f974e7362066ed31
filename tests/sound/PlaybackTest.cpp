// The game's playback services: StopSFX by id class, music requests, volume clamps, the
// background music kept by game state, the sound sets, the level voice tables, the pending
// voice retry and ids outside the table.
#include <gtest/gtest.h>

#include "engine/C3DVector.h"
#include "game/sound/SoundIds.h"
#include "support/SoundFixture.h"

namespace {

// The mixer hands out channels in order of the calls, so each check can name the channel its sound
// is on. How a stop acts depends on the id: 145 plays on, 194 and 300 free just their own channel,
// and a music id ends the music.
TEST_F(SoundTest, StopSfxByIdClass) {
    game->PlaySFX(145, 0, false, false, -1, -1);  // channel 0
    game->PlaySFX(194, 0, false, false, -1, -1);  // channel 1
    game->PlaySFX(300, 0, false, false, -1, -1);  // channel 2
    game->PlaySFX(10, 0, false, false, -1, -1);   // music

    game->StopSFX(145);  // ends by itself
    EXPECT_EQ(3, mixer.BusyChannels());
    game->StopSFX(300);  // a voice: its own channel, not channel 0
    EXPECT_EQ(-1, mixer.SoundOn(2));
    EXPECT_EQ(145, mixer.SoundOn(0));
    game->StopSFX(194);
    EXPECT_EQ(-1, mixer.SoundOn(1));
    // A negative id changes nothing; the music is ended by the next call, although 40 is not the
    // id that is playing.
    game->StopSFX(-4);
    game->StopSFX(40);  // any music id stops whatever music is current
    EXPECT_EQ(nullptr, mixer.MusicOn());
    EXPECT_EQ(-1, Mix_currentMusicID);
    EXPECT_EQ(145, mixer.SoundOn(0));
}

// The restart flag works only for sounds that can be stopped. Two requests of 146 leave two
// instances, while the second 119 halts the first, so four starts leave three busy channels.
TEST_F(SoundTest, PlaySfxRestartAndRepeats) {
    game->PlaySFX(146, 0, false, true, -1, -1);
    game->PlaySFX(146, 0, false, true, -1, -1);
    EXPECT_EQ(2, mixer.BusyChannels());  // 146 cannot be stopped: two instances

    game->PlaySFX(119, 0, true, true, -1, -1);
    game->PlaySFX(119, 0, true, true, -1, -1);  // stops the running flame and starts it again
    EXPECT_EQ(3, mixer.BusyChannels());
    EXPECT_EQ(4, mixer.chunkStarts);
    ASSERT_FALSE(mixer.halted.empty());

    game->PlayMenuMusic(20, true, false, -1);
    // A music id given to PlaySFX goes straight to the mixer. The game's own record then reads -1,
    // not 30, so the two ids must not be taken for one another.
    EXPECT_EQ(0, game->PlaySFX(30, 0, false, false, -1, -1));  // switches the mixer's music
    EXPECT_EQ(30, Mix_currentMusicID);
    EXPECT_EQ(-1, game->m_currentMusic);
}

// PlayMusic gives way to whatever music is on, even with another id, and leaves the loop flag
// alone. PlayMenuMusic replaces it unless the same id is already playing.
TEST_F(SoundTest, PlayMenuMusicVersusPlayMusic) {
    game->PlayMusic(10, true, false, -1);
    EXPECT_EQ(10, game->m_currentMusic);
    EXPECT_TRUE(game->m_musicLoop);
    game->PlayMusic(11, false, false, -1);  // a music is on: nothing changes
    EXPECT_EQ(10, Mix_currentMusicID);
    EXPECT_EQ(10, game->m_currentMusic);
    EXPECT_EQ(1, mixer.musicStarts);

    game->PlayMenuMusic(10, false, false, -1);  // current and on: nothing
    EXPECT_EQ(1, mixer.musicStarts);
    game->PlayMenuMusic(90, false, false, -1);  // another id replaces it
    EXPECT_EQ(90, Mix_currentMusicID);
    EXPECT_EQ(90, game->m_currentMusic);
    EXPECT_FALSE(game->m_musicLoop);

    mixer.FinishMusic();
    // The id alone is not enough to skip the request: with 90 recorded but the mixer silent, it
    // starts again. The three starts are 10, 90 and 90.
    game->m_currentMusic = 90;  // the current id while the mixer is silent
    game->PlayMenuMusic(90, false, false, -1);
    EXPECT_EQ(3, mixer.musicStarts);

    // An id of -1 starts nothing, and stopping with no music on is harmless.
    game->PlayMusic(-1, false, false, -1);
    game->StopMusic();
    EXPECT_EQ(-1, game->m_currentMusic);
    EXPECT_FALSE(game->IsMusicPlaying());
}

// Values are held to 0 to 100, so -5 is stored as 0 and 250 as 100, with both ends themselves
// allowed. The mixer gets the music value unscaled: 73 stays 73 though the master is also at 73.
TEST_F(SoundTest, VolumeSettersClamp) {
    struct Case {
        int value, stored;
    };
    Case const cases[] = {{-5, 0}, {250, 100}, {73, 73}, {0, 0}, {100, 100}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.value);
        game->SetMusicVolume(c.value);
        game->SetSfxVolume(c.value);
        game->SetVoiceVolume(c.value);
        game->SetMasterVolume(c.value);
        EXPECT_EQ(c.stored, game->GetMusicVolume());
        EXPECT_EQ(c.stored, game->GetSfxVolume());
        EXPECT_EQ(c.stored, game->GetVoiceVolume());
        EXPECT_EQ(c.stored, game->GetMasterVolume());
        EXPECT_EQ(c.stored, mixer.volume[FakeMixer::kMusic]);  // music is applied to the mixer at once
    }
}

// Saving works in the menu, title and loading states listed as allowed. In play and pause it
// returns false, the saved id is -1, and the music is no longer on after the resume.
TEST_F(SoundTest, BackgroundMusicIsSavedAndResumedByGameState) {
    struct Case {
        int state;
        bool allowed;
    };
    Case const cases[] = {{GS_MENUS, true},        {GS_TITLE, true}, {GS_LEVEL_READY, true},
                          {GS_MENUS_LOADING, true}, {GS_PLAY, false}, {GS_PAUSE, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state);
        // Without this stop, 90 could still be playing from the last case and PlayMenuMusic would
        // skip it.
        game->StopMusic();
        game->m_state = c.state;
        game->PlayMenuMusic(90, true, false, -1);
        EXPECT_EQ(c.allowed, game->SaveBGMusic());
        EXPECT_EQ(c.allowed ? 90 : -1, game->m_savedMusic);
        // Any non-zero value will do: the resume must clear it whether or not there was music to
        // bring back.
        game->m_actionPeriod = 1234;
        game->ResumeBGMusic();
        EXPECT_EQ(0, game->m_actionPeriod);
        EXPECT_EQ(c.allowed, game->IsMusicPlaying());
    }
}

// Loading acts only for -1, the front end. The unload then silences every channel and the music,
// and keeps or drops sounds by id: 91 and 108 go although the front end loaded them, while 195,
// which it did not load, is there afterwards.
TEST_F(SoundTest, FrontEndSetAndTheLevelKeepSet) {
    game->LoadLevelSounds(3);  // a level: nothing happens here
    EXPECT_FALSE(SfxLoaded(91));
    game->LoadLevelSounds(-1);
    for (int id : {91, 108, 194}) EXPECT_TRUE(SfxLoaded(id)) << id;
    EXPECT_FALSE(SfxLoaded(195));
    // 195 and 300 are outside what was checked as loaded, and they keep channels busy so that the
    // unload has something to stop.
    game->PlaySFX(195, 0, false, false, -1, -1);
    game->PlaySFX(300, 0, false, false, -1, -1);
    game->PlayMenuMusic(90, true, false, -1);
    game->PlayMenuMusic(20, true, false, -1);  // a music no load marked, read on demand

    game->UnloadUnusedLevelSounds(-1);
    EXPECT_EQ(0, mixer.BusyChannels());
    EXPECT_EQ(nullptr, mixer.MusicOn());
    for (int id : {91, 108, 130, 133, 142, 191, 300}) EXPECT_FALSE(SfxLoaded(id)) << id;
    for (int id : {92, 120, 194, 195, int(SND_SOLDIER_SHOUT)}) EXPECT_TRUE(SfxLoaded(id)) << id;
    // The menus', briefing's, pause page's and end pages' music is kept; a level's goes.
    for (int id : {48, 49, 50, 88, 89, 90}) EXPECT_TRUE(mng().MusicLoaded(id)) << id;
    EXPECT_FALSE(mng().MusicLoaded(20));
}

// Levels 1, 10 and 13 get the Japanese chatter, 1301 to 1341, and the other levels with chatter
// 1259 to 1300. Levels 6 and 7 share one voice range. A level without a set gives -1, which
// callers must check before using the range.
TEST_F(SoundTest, LevelVoiceAndChatterSets) {
    struct Case {
        int level, voiceFirst, voiceLast, chatterFirst;
    };
    Case const cases[] = {{1, 213, 334, 1301},  {2, 807, 894, 1259},  {6, 1072, 1155, 1259}, {7, 1072, 1155, 1259},
                          {10, 335, 379, 1301}, {12, 380, 513, 1259}, {13, 514, 634, 1301},  {0, -1, -1, -1},
                          {14, -1, -1, -1},     {18, -1, -1, -1},     {-1, -1, -1, -1}};
    EXPECT_TRUE(Main::IsJpLevel(14));  // the Japanese multiplayer map, without chatter
    for (Case const& c : cases) {
        SCOPED_TRACE(c.level);
        SoundIdRange voices = GetLevelVoiceSet(c.level);
        SoundIdRange chatter = GetLevelChatterSet(c.level);
        EXPECT_EQ(c.voiceFirst, voices.first);
        EXPECT_EQ(c.voiceLast, voices.last);
        EXPECT_EQ(c.chatterFirst, chatter.first);
        // The link between chatter and IsJpLevel holds only where there is chatter; level 14 is
        // Japanese and has none.
        if (c.chatterFirst != -1) {
            EXPECT_EQ(c.chatterFirst == 1301 ? 1341 : 1300, chatter.last);
            EXPECT_EQ(c.chatterFirst == 1301, Main::IsJpLevel(c.level));
        }
    }
}

// At effect volume 0 the voice is remembered instead of started, and a resume check at that volume
// leaves it waiting. Once it has started, the pending id returns to -1.
TEST_F(SoundTest, PendingVoiceIsRetriedOnceEffectsMayPlay) {
    game->SetSfxVolume(0);
    game->PlaySFX(1156, 0, false, false, -1, -1);
    EXPECT_EQ(1156, mng().m_pendingVoice);
    game->CheckSoundEngineNeedsResume();
    EXPECT_EQ(0, mixer.chunkStarts);
    game->SetSfxVolume(100);
    game->CheckSoundEngineNeedsResume();
    EXPECT_EQ(1156, mixer.SoundOn(0));
    EXPECT_EQ(-1, mng().m_pendingVoice);
}

// Ids above and below the table go through every entry point. Several of these return nothing, so
// the two zero start counts at the end are what covers them.
TEST_F(SoundTest, IdsOutsideTheTableAreIgnored) {
    C3DVector origin;
    EXPECT_EQ(-1, game->PlaySFX(1351, 0, false, false, -1, -1));
    EXPECT_EQ(-1, game->PlaySFX(-3, 1, false, false, -1, -1));
    game->StopSFX(5000);
    game->PlayEntitySfx(1400, 0, false, false, -1);
    game->StopEntitySfx(1400, 0);
    EXPECT_EQ(-1, game->IsEntitySFXPlaying(-2, 0));
    game->PlayPositionalSfx(99999, origin, false, false, -1);
    mng().PlaySnd(1351, 0, 1);
    mng().MarkSoundForLoading(7000, false, false, 0);
    EXPECT_FALSE(game->IsSFXPlaying(1400, 0));
    EXPECT_EQ(0, mixer.chunkStarts);
    EXPECT_EQ(0, mixer.musicStarts);
}

// The vehicle ids are not one range: 184 and 187 belong, 185 between them does not. 157 is the id
// the entity sound tests use to get past the limit per frame.
TEST_F(SoundTest, VehicleAndHighPrioritySoundTables) {
    for (int id : {181, 182, 183, 184, 187, 139, 140}) EXPECT_TRUE(Main::IsVehicleSound(id)) << id;
    EXPECT_FALSE(Main::IsVehicleSound(185));
    for (int id : {157, 114, 96, 143, 1255, 1335}) EXPECT_TRUE(Main::SoundMustBePlayed(id)) << id;
    EXPECT_FALSE(Main::SoundMustBePlayed(118));
}

}
