// The game object's frame clock, paint skip, state switching, focus changes, movie state
// and platform language.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "game/gui/Menu.h"
#include <SDL_mixer.h>

#include "game/sound/cSoundMngSDL.h"
#include "platform/Movie.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/WavWriter.h"

namespace {

// Checks that GetGame() gives the game once it is built and set up, and null again after its scope
// closes. The inner block matters: the destructor has to run before the last check.
TEST_F(MainTest, ConstructionMakesTheGameReachableAndDestructionClearsIt) {
    EXPECT_EQ(nullptr, GetGame());
    {
        RecordingMain game;
        game.Init();
        EXPECT_EQ(&game, GetGame());
        EXPECT_EQ(GS_BOOT, game.m_state);
        EXPECT_EQ(Main::STEP_UPDATE, game.m_stateStep);
        EXPECT_EQ(1, game.m_paintSkip);
        EXPECT_EQ(33, game.m_frameTime);
        EXPECT_EQ(4, game.m_orientation);
        // The test clock stands at 10000 ms when a game is built, so times expected further down
        // are 10000 plus whatever the test has advanced.
        EXPECT_EQ(10000, game.m_lastFrameTime);
        EXPECT_NE(nullptr, game.m_menu);
        EXPECT_NE(nullptr, game.m_soundMgr);
        EXPECT_NE(nullptr, game.m_networkGame);
        EXPECT_EQ(nullptr, game.m_postEffects);  // never created on this platform
        ASSERT_NE(nullptr, game.m_sprites);
        for (int i = 0; i < Main::kSpriteSlots; ++i) EXPECT_EQ(nullptr, game.m_sprites[i]);
    }
    EXPECT_EQ(nullptr, GetGame());
}

// Follows one game through four frames. The real time is at least 1 ms, m_frameTime is the scaled
// time cut to whole milliseconds and at most 100, and m_gameTime adds up m_frameTime.
TEST_F(MainTest, FrameClock) {
    RecordingMain game;
    game.m_timeScale = 0.5f;
    game.run();  // same millisecond as construction
    // No time has passed, yet the real time is raised from 0 to 1. Scaled by 0.5 that truncates to
    // 0, and the clamped value is lifted back to 1, so it can differ from m_frameTime.
    EXPECT_EQ(1, game.m_realFrameTime);
    EXPECT_EQ(0, game.m_frameTime);
    EXPECT_EQ(1, game.m_clampedFrameTime);
    game.run();
    EXPECT_EQ(1, game.m_realFrameTime);
    EXPECT_EQ(0, game.m_frameTime);

    Clock::Advance(33);
    game.run();
    EXPECT_EQ(16, game.m_frameTime);  // 33 * 0.5, truncated

    game.m_timeScale = 1.0f;
    Clock::Advance(5000);  // a long stall
    game.run();
    // Only the real time keeps the whole stall; the other two stop at 100, so one slow frame
    // cannot move the game on by five seconds.
    EXPECT_EQ(5000, game.m_realFrameTime);
    EXPECT_EQ(100, game.m_frameTime);
    EXPECT_EQ(100, game.m_clampedFrameTime);
    EXPECT_EQ(4, game.m_frameCounter);
    EXPECT_EQ(0 + 0 + 16 + 100, game.m_gameTime);
    // 10000 at the start, plus 33, plus 5000: the start time follows the unscaled clock.
    EXPECT_EQ(15033, game.m_frameStartTime);
}

// After a state change the first frames update without painting: three for play, one for menus and
// pause. A fresh game per case keeps one countdown from running into the next.
TEST_F(MainTest, PaintSkipAfterStateChanges) {
    struct Case {
        int state;
        int skipped;
    };
    Case const cases[] = {{GS_PLAY, 3}, {GS_MENUS, 1}, {GS_PAUSE, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state);
        RecordingMain game;
        game.setState(c.state);
        for (int frame = 0; frame < c.skipped; ++frame) {
            game.run();
            EXPECT_EQ(0, game.renders) << "frame " << frame;
        }
        game.run();
        EXPECT_EQ(1, game.renders);
        game.run();
        EXPECT_EQ(2, game.renders);
        // The countdown stops at -1 and stays there while frames are painted.
        EXPECT_EQ(-1, game.m_paintSkip);  // steady state
    }
}

// Setting a state runs the old state's EXIT and then the new one's INIT at once, inside setState,
// even when both are the same state. No run() is needed in between.
TEST_F(MainTest, SetStateRunsExitThenInitAndRestartsTheClock) {
    RecordingMain game;
    game.setState(GS_MENUS);
    // Drops the calls recorded by the first switch, so that entries 0 and 1 below belong to the
    // second.
    game.updates.clear();
    Clock::Advance(700);
    game.setState(GS_MENUS);  // the same state again
    using Call = RecordingMain::Call;
    ASSERT_EQ(2u, game.updates.size());
    // A Call holds the state being updated, the step, and the state current or pending at that
    // moment; 30 is GS_MENUS.
    EXPECT_EQ((Call{30, Main::STEP_EXIT, 30}), game.updates[0]);
    EXPECT_EQ((Call{30, Main::STEP_INIT, 30}), game.updates[1]);
    EXPECT_EQ(Main::STEP_UPDATE, game.m_stateStep);
    // 10000 + 700: the switch takes the present time as the last frame's, so the 700 ms before it
    // are not charged to the next frame.
    EXPECT_EQ(10700, game.m_lastFrameTime);

    game.updates.clear();
    game.setState(GS_LEVEL_READY);
    ASSERT_EQ(2u, game.updates.size());
    EXPECT_EQ((Call{30, Main::STEP_EXIT, 45}), game.updates[0]);  // EXIT sees the next state
    EXPECT_EQ((Call{45, Main::STEP_INIT, 45}), game.updates[1]);
}

TEST_F(MainTest, SuspendedSinglePlayerSkipsUpdateButPaints) {
    RecordingMain game;
    game.Init();
    game.setState(GS_MENUS);
    game.run();
    game.hideNotify();
    game.updates.clear();
    int renders = game.renders;
    game.run();
    EXPECT_TRUE(game.updates.empty());
    EXPECT_EQ(renders + 1, game.renders);

    // The game is still suspended here, as showNotify has not been called; the multiplayer mode
    // alone lets the update through.
    game.m_multiplayerMode = 1;  // a match keeps running
    game.run();
    EXPECT_EQ(1u, game.updates.size());
}

// Losing the focus in play switches to the pause state with its menu and stops the music; getting
// it back ends the suspension but does not leave the pause.
TEST_F(MainTest, FocusLossInPlayPausesTheGame) {
    // A music long enough to be playing when the focus goes.
    m_dir.WriteBin("sounds", datakit::SoundsArchive({{10, datakit::WavPcm16(22050, 1, datakit::Tone(330, 5000, 22050, 0.3))}}));
    RecordingMain game;
    game.Init();
    game.setState(GS_PLAY);
    game.PlayMenuMusic(10, false, false, -1);
    // Makes sure the music really plays, or the check for silence after hideNotify would pass for
    // nothing.
    ASSERT_EQ(1, Mix_Playing(cSoundMngSDL::kMusicChannel));
    game.hideNotify();
    EXPECT_EQ(GS_PAUSE, game.m_state);
    EXPECT_EQ(19, game.m_menu->GetCurrentMenu());
    EXPECT_EQ(1, game.m_menu->GetDepth());
    EXPECT_TRUE(game.m_isSuspended);
    // Mix_Playing also counts a paused channel as playing, so 0 means the music was halted, not
    // just held.
    EXPECT_EQ(0, Mix_Playing(cSoundMngSDL::kMusicChannel));  // the music went with the focus

    // Music asked for while suspended does not survive the return: showNotify finds the pause
    // state and leaves no current music.
    game.PlayMenuMusic(90, true, false, -1);
    game.showNotify();
    EXPECT_EQ(GS_PAUSE, game.m_state);
    EXPECT_EQ(-1, game.m_currentMusic);  // in pause the music is stopped
    EXPECT_FALSE(game.m_isSuspended);

    // Focus loss while the pause menu shows: the pause menu is pushed afresh.
    game.hideNotify();
    EXPECT_EQ(GS_PAUSE, game.m_state);
    // Depth 1 again, not 2: repeated focus losses do not stack pause menus.
    EXPECT_EQ(1, game.m_menu->GetDepth());

    // Entering the pause with a music on holds it.
    game.setState(GS_PLAY);
    game.PlayMenuMusic(10, false, false, -1);
    game.setState(GS_PAUSE);
    // Unlike a focus loss, a plain switch to pause keeps the channel's place, so the music can go
    // on from there.
    EXPECT_EQ(1, Mix_Paused(cSoundMngSDL::kMusicChannel));
}

TEST_F(MainTest, FocusChangesResumeTheSoundsThatPlayed) {
    // The end-of-level music exists, so it really plays.
    m_dir.WriteBin("sounds", datakit::SoundsArchive({{89, datakit::WavPcm16(22050, 1, {0, 100, -100, 0})}}));
    RecordingMain game;
    game.Init();
    game.setState(GS_LEVEL_READY);
    game.PlaySFX(89, 0, true, false, -1, -1);
    game.hideNotify();
    // hideNotify notes which sounds were playing before it stops them, and showNotify restarts
    // those noted. Sound 48 was not playing, so its flag stays false.
    EXPECT_TRUE(game.m_resumeSound89);
    EXPECT_FALSE(game.m_resumeSound48);
    EXPECT_FALSE(game.IsSFXPlaying(89, 0));
    Clock::Advance(60000);
    game.showNotify();
    EXPECT_TRUE(game.IsSFXPlaying(89, 0));
    EXPECT_EQ(70000, game.m_lastFrameTime);  // time away is not frame time
    game.run();
    // The frame runs in the same millisecond as showNotify, so the elapsed 0 is raised to 1; the
    // 60000 ms away do not show up.
    EXPECT_EQ(1, game.m_realFrameTime);
}

TEST_F(MainTest, MovieFileFollowsTheOrientation) {
    struct Case {
        int orientation;
        char const* file;
    };
    Case const cases[] = {{4, "Orvek_iPhone_EN.m4v"}, {2, "Orvek_iPhone_EN_flip.m4v"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.orientation);
        RecordingMain game;
        game.SetOrientation(c.orientation, false);
        // The argument is the state to enter once the movie is over: 30, GS_MENUS, as checked at
        // the end of the loop.
        game.Movie_Create(30);
        EXPECT_EQ(GS_MOVIE, game.m_state);
        std::string path = movieFullPath;
        EXPECT_EQ(std::string("file://") + m_dir.path() + c.file, path);
        game.run();  // first update starts the movie
        EXPECT_TRUE(game.m_movieStarted);
        // Clearing the flag by hand stands for the player's end; the next update sees it and
        // leaves the movie state.
        isMoviePlaying = false;  // ended (or skipped)
        game.run();
        EXPECT_EQ(GS_MENUS, game.m_state);
    }
}

TEST(Language, PlatformCodes) {
    struct Case {
        char const* code;
        int language;
    };
    // Two letters are enough for French, but Chinese needs a script or region that means
    // traditional or Hans: bare "zh" and "zh_cn" give -1. Unlisted languages and codes too short
    // to match give -1 as well.
    Case const cases[] = {
        {"en_us", 0}, {"de_de", 1}, {"fr", 2}, {"it_it", 3}, {"es_es", 4}, {"ja_jp", 5},
        {"zh_Hans", 6}, {"zh_TW", 6}, {"zh-Hant", 6}, {"zh_hans", 6}, {"zh", -1}, {"zh_cn", -1},
        {"pt_br", -1}, {"", -1}, {"d", -1},
    };
    for (Case const& c : cases) {
        EXPECT_EQ(c.language, Main::LanguageFromCode(c.code)) << c.code;
    }
}

TEST(Language, ThroughThePlatformCall) {
    char const* saved[3] = {getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG")};
    std::string keep[3];
    // Copies the values, because the pointers from getenv may not outlive the setenv and unsetenv
    // calls below.
    for (int i = 0; i < 3; ++i) keep[i] = saved[i] ? saved[i] : "";
    // LC_ALL and LC_MESSAGES take precedence over LANG, so both must go for LANG to decide.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    setenv("LANG", "de_DE.UTF-8", 1);
    EXPECT_EQ(1, Main::GetOwnerLanguage());
    setenv("LANG", "pt_PT.UTF-8", 1);
    EXPECT_EQ(-1, Main::GetOwnerLanguage());
    setenv("LANG", "C", 1);  // the platform call fails
    EXPECT_EQ(-1, Main::GetOwnerLanguage());
    char const* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // saved[i] is now used only as a flag, telling a variable that was unset from one that was
    // empty. The checks above are EXPECT, so a failure still reaches this restore.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(names[i], keep[i].c_str(), 1); else unsetenv(names[i]);
    }
}

}
