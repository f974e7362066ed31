// Scripted music: the ambient pause drawn between tracks, the action switch rhythm, the
// script commands' effect on the mode, the timers zeroed by a checkpoint load, and no
// progress outside play.
#include <gtest/gtest.h>

#include "support/SoundFixture.h"

namespace {

class ScriptedMusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        game->m_state = GS_PLAY;
        game->m_frameTime = 40;
    }
    // Runs play frames until a new music starts; the play time that passed, -1 if none in
    // the limit.
    int FramesUntilAStart(int limitMs) {
        int starts = mixer.musicStarts;
        for (int elapsed = 0; elapsed <= limitMs; elapsed += game->m_frameTime) {
            game->UpdateSounds();
            if (mixer.musicStarts != starts) return elapsed;
        }
        return -1;
    }
};

TEST_F(ScriptedMusicTest, AmbientPausesAreDrawnBetweenTheOrderedBounds) {
    game->SetAmbientMusic(12, 10, 3000, 6000);
    EXPECT_EQ(1, game->m_musicMode);
    EXPECT_EQ(10, game->m_musicFirst);
    EXPECT_EQ(12, game->m_musicLast);
    ASSERT_EQ(1, mixer.musicStarts);
    EXPECT_TRUE(Mix_currentMusicID == 10 || Mix_currentMusicID == 11);  // upper bound excluded

    bool sawLast = false;
    for (int track = 0; track < 12; ++track) {
        SCOPED_TRACE(track);
        mixer.FinishMusic();
        int silence = FramesUntilAStart(7000);
        EXPECT_GE(silence, 3000);
        EXPECT_LT(silence, 6000 + game->m_frameTime);
        EXPECT_GE(Mix_currentMusicID, 10);
        EXPECT_LE(Mix_currentMusicID, 12);
        sawLast = sawLast || Mix_currentMusicID == 12;
    }
    EXPECT_TRUE(sawLast);  // both bounds can be drawn
}

TEST_F(ScriptedMusicTest, ActionSwitchesAfter18SecondsThenEvery8OnlyWhenNoMusicIsOn) {
    game->m_frameTime = 100;
    game->SetActionMusic(21, 20, 0);
    EXPECT_EQ(2, game->m_musicMode);
    EXPECT_EQ(20000, game->m_actionPeriod);
    ASSERT_EQ(1, mixer.musicStarts);
    mixer.FinishMusic();
    int first = FramesUntilAStart(30000);
    EXPECT_GT(first, 18000);
    EXPECT_LE(first, 18100);

    // While a track plays the attempt is spent and starts nothing.
    int before = mixer.musicStarts;
    for (int ms = 0; ms <= 8100; ms += 100) game->UpdateSounds();
    EXPECT_EQ(before, mixer.musicStarts);
    EXPECT_LT(game->m_actionElapsed, 1000);  // the attempt came and reset the timer

    mixer.FinishMusic();
    int next = FramesUntilAStart(10000);
    EXPECT_GT(next, 0);
    EXPECT_LE(next, 8100);
}

TEST_F(ScriptedMusicTest, ActionCommandAgainOnlyChangesTheRange) {
    game->SetActionMusic(20, 21, 0);
    for (int i = 0; i < 10; ++i) game->UpdateSounds();
    int elapsed = game->m_actionElapsed;
    game->SetActionMusic(30, 35, 0);
    EXPECT_EQ(20000, game->m_actionPeriod);
    EXPECT_EQ(elapsed, game->m_actionElapsed);
    EXPECT_EQ(30, game->m_musicFirst);
    EXPECT_EQ(35, game->m_musicLast);
    EXPECT_EQ(1, mixer.musicStarts);
}

TEST_F(ScriptedMusicTest, SingleTrackAndStopCommandsEndTheMode) {
    game->SetAmbientMusic(10, 12, 3000, 6000);
    int playing = Mix_currentMusicID;
    game->SetAmbientMusic(7, 7, 0, 0);  // another track plays: nothing audible
    EXPECT_EQ(0, game->m_musicMode);
    EXPECT_EQ(playing, Mix_currentMusicID);
    game->SetActionMusic(20, 21, 0);
    game->SetAmbientMusic(-1, 0, 0, 0);
    EXPECT_EQ(0, game->m_musicMode);
    EXPECT_EQ(nullptr, mixer.MusicOn());
    EXPECT_EQ(-1, game->m_currentMusic);
    game->SetActionMusic(7, 7, 0);
    EXPECT_EQ(7, Mix_currentMusicID);
    game->SetActionMusic(-1, 0, 0);
    EXPECT_EQ(-1, Mix_currentMusicID);
}

TEST_F(ScriptedMusicTest, ACheckpointLoadStartsTheNextTrackInTheFirstSilentFrame) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        game->StopMusic();
        game->m_musicMode = mode;
        game->m_musicFirst = 40;
        game->m_musicLast = 44;
        game->m_ambientMinDelay = 3000;
        game->m_ambientMaxDelay = 6000;
        game->m_actionLead = 2000;
        game->m_ambientElapsed = 1500;
        game->m_ambientDelay = 5000;
        game->m_actionElapsed = 700;
        game->m_actionPeriod = 10000;
        game->ClearMusicFades();  // what the checkpoint load does to the timers
        EXPECT_EQ(0, game->m_ambientElapsed);
        EXPECT_EQ(0, game->m_ambientDelay);
        EXPECT_EQ(0, game->m_actionElapsed);
        EXPECT_EQ(0, game->m_actionPeriod);
        int starts = mixer.musicStarts;
        game->UpdateSounds();
        EXPECT_EQ(starts + 1, mixer.musicStarts);
        EXPECT_GE(Mix_currentMusicID, 40);
        EXPECT_LE(Mix_currentMusicID, 44);
    }
}

TEST_F(ScriptedMusicTest, NothingAdvancesOutsidePlay) {
    game->SetAmbientMusic(10, 12, 100, 200);
    mixer.FinishMusic();
    game->SetActionMusic(20, 21, 0);  // mode 2 now; back to ambient below
    game->m_musicMode = 1;
    game->m_state = GS_PAUSE;
    int starts = mixer.musicStarts;
    for (int i = 0; i < 100; ++i) game->UpdateSounds();
    EXPECT_EQ(starts, mixer.musicStarts);
    EXPECT_EQ(-1, game->m_ambientDelay);
    game->m_musicMode = 2;
    int elapsed = game->m_actionElapsed;
    for (int i = 0; i < 100; ++i) game->UpdateSounds();
    EXPECT_EQ(elapsed, game->m_actionElapsed);
    game->m_state = GS_PLAY;
    game->UpdateSounds();
    EXPECT_EQ(elapsed + 40, game->m_actionElapsed);
}

}
