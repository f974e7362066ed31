// The event loop driven for real: SDL events pushed before each turn's poll, the
// settable clock, and a recording canvas in place of the game object.
#include <gtest/gtest.h>

#include "game/Main.h"
#include "platform/ApplicationImpl.h"
#include "platform/EventLoop.h"
#include "platform/Movie.h"
#include "platform/display/DisplayEGL.h"
#include "promo/Vitra.h"
#include "social/CNuvelo.h"
#include "social/NuveloGlue.h"
#include "support/LoopRunner.h"
#include "support/RecordingCanvas.h"

namespace {
int s_state = 30;
int StateHook() { return s_state; }

// What reached the catalogue's entry points through the routes the game links.
struct VitraCallCounts {
    int backKey, touchMoved, touchPressed, touchReleased;
};
VitraCallCounts s_vitraCalls;
VitraCallCounts& Vitra_CallCounts() { return s_vitraCalls; }
void (*s_catalogueTouch)(int, int, int, int) = nullptr;
void CountedBackKey() {
    ++s_vitraCalls.backKey;
    Vitra_BackKey();
}
void CountedCatalogueTouch(int finger, int kind, int x, int y) {
    if (kind == TOUCH_PRESS) ++s_vitraCalls.touchPressed;
    if (kind == TOUCH_MOVE) ++s_vitraCalls.touchMoved;
    if (kind == TOUCH_RELEASE) ++s_vitraCalls.touchReleased;
    s_catalogueTouch(finger, kind, x, y);
}

class EventLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        RecordingCanvas::log = CanvasLog();
        Vitra_CallCounts() = VitraCallCounts{0, 0, 0, 0};
        s_state = 30;
        run.canvasFactory = RecordingCanvas::Create;
        run.gameState = StateHook;
        LinkEventLoop();  // the game's routes to the overlay and the catalogue
        ASSERT_EQ(g_loopRoutes.backKey, &Vitra_BackKey);
        g_loopRoutes.backKey = CountedBackKey;
        s_catalogueTouch = g_loopRoutes.catalogueTouch;
        ASSERT_NE(s_catalogueTouch, nullptr);
        g_loopRoutes.catalogueTouch = CountedCatalogueTouch;
    }
    void TearDown() override {
        StopMovie();
        exitNuvelo();
        g_loopRoutes = LoopRoutes{};
    }
    CanvasLog const& log() const { return RecordingCanvas::log; }

    LoopRun run;
    std::vector<uint32_t> delays;
};

TEST_F(EventLoopTest, MotionJumpsOf81OrMoreAreDropped) {
    struct Case {
        int xrel, yrel;
        bool passed;
    } const cases[] = {{81, 0, false}, {-81, 0, false}, {0, 81, false}, {0, -200, false},
                       {80, -80, true}, {-80, 80, true}, {0, 0, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "xrel " << c.xrel << " yrel " << c.yrel);
        RecordingCanvas::log = CanvasLog();
        g_mouseX = g_mouseY = -1;
        run.beforePoll = [&](int) { PushMouseMotion(100, 50, c.xrel, c.yrel); };
        RunLoop(run);
        ASSERT_EQ(log().touches.size(), c.passed ? 1u : 0u);
        if (c.passed) {
            // Window (100, 50) is the device's portrait point (320 - 50, 100).
            EXPECT_EQ(log().touches[0], (CanvasLog::Touch{'d', 0, 270, 100}));
            EXPECT_EQ(g_mouseX, 270);
            EXPECT_EQ(g_mouseY, 100);
        } else {
            EXPECT_EQ(g_mouseX, -1);
        }
    }
}

TEST_F(EventLoopTest, PressAndReleaseReachTheGameInTheDeviceFrame) {
    s_state = 20;  // in play a turn takes every button event that waits
    run.beforePoll = [](int) {
        PushMouseButton(true, 0, 0, 1);
        PushMouseButton(false, 479, 319, 1);
    };
    RunLoop(run);
    ASSERT_EQ(log().touches.size(), 2u);
    EXPECT_EQ(log().touches[0], (CanvasLog::Touch{'p', 1, 320, 0}));
    EXPECT_EQ(log().touches[1], (CanvasLog::Touch{'r', 1, 1, 479}));
}

// The game's pages read their touch slots once a frame: two taps made within one slow turn
// reach them a press or a release a turn, so neither tap is lost; play takes all at once.
TEST_F(EventLoopTest, OnTheGamesPagesATurnTakesOnePressOrRelease) {
    struct Case {
        int state;
        std::vector<size_t> perTurn;  // touches the game has had after each turn
    } const cases[] = {
        {1, {1, 3, 4, 5}},   // language page (the hover to the second tap comes with the release)
        {30, {1, 3, 4, 5}},  // menu pages
        {70, {1, 3, 4, 5}},  // pause
        {90, {1, 3, 4, 5}},  // statistics
        {20, {5, 5, 5, 5}},  // play
        {45, {5, 5, 5, 5}},  // the loading page's tap to go on
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.state);
        RecordingCanvas::log = CanvasLog();
        s_state = c.state;
        std::vector<size_t> seen;
        run.turns = 4;
        run.beforePoll = [&](int turn) {
            if (turn > 0) seen.push_back(log().touches.size());
            if (turn != 0) return;
            PushMouseButton(true, 100, 100);
            PushMouseButton(false, 100, 100);
            PushMouseMotion(200, 100, 20, 0, 0, false);
            PushMouseButton(true, 200, 100);
            PushMouseButton(false, 200, 100);
        };
        RunLoop(run);
        seen.push_back(log().touches.size());
        EXPECT_EQ(seen, c.perTurn);
        ASSERT_EQ(log().touches.size(), 5u);
        EXPECT_EQ(log().touches[0].kind, 'p');
        EXPECT_EQ(log().touches[4].kind, 'r');
    }
}

TEST_F(EventLoopTest, EscapeDownAndUpEachReachTheCatalogueOtherKeysNothing) {
    run.beforePoll = [](int) {
        PushKey(true, SDLK_ESCAPE);
        PushKey(false, SDLK_ESCAPE);
        PushKey(true, SDLK_a);
        PushKey(false, SDLK_a);
    };
    RunLoop(run);
    EXPECT_EQ(Vitra_CallCounts().backKey, 2);
    EXPECT_TRUE(log().touches.empty());
}

TEST_F(EventLoopTest, ATapSkipsAMovieOnlyAfterMoreThan2000Ms) {
    bool playingAfterFirstTap = false;
    run.turns = 2;
    run.beforePoll = [&](int turn) {
        if (turn == 0) {
            LoadMovie("Orvek_iPhone_EN.m4v");
            PlayMovie();
            DropPendingUserEvents();  // the stand-in player ends its movie at once
            Clock::Set(run.startMs + 2000);
            PushMouseButton(false, 10, 10);
        } else {
            playingAfterFirstTap = IsMoviePlaying();
            Clock::Set(run.startMs + 2001);
            PushMouseButton(false, 10, 10);
        }
    };
    Clock::UseManual(run.startMs);
    RunLoop(run);
    EXPECT_TRUE(playingAfterFirstTap);
    EXPECT_FALSE(IsMoviePlaying());
    ASSERT_EQ(log().touches.size(), 2u);  // both releases still reach the game
    EXPECT_EQ(log().touches[1].kind, 'r');
}

TEST_F(EventLoopTest, TheEndOfMovieEventStopsTheMovie) {
    run.beforePoll = [](int) {
        LoadMovie("Orvek_iPhone_EN.m4v");
        PlayMovie();  // the stand-in posts the end-of-movie user event
    };
    RunLoop(run);
    EXPECT_FALSE(IsMoviePlaying());
    EXPECT_STREQ(movieFullPath + strlen(movieFullPath) - strlen("Orvek_iPhone_EN.m4v"), "Orvek_iPhone_EN.m4v");
    EXPECT_EQ(strncmp(movieFullPath, "file://", 7), 0);
}

TEST_F(EventLoopTest, FocusLossThenQuitInOnePollRunsNoFrameAndNoSwap) {
    int turnsPolled = 0;
    run.turns = 5;
    run.beforePoll = [&](int) {
        ++turnsPolled;
        PushFocus(false);
        PushQuit();
    };
    int swapsBefore = DisplayEGL::SwapCount();
    EXPECT_EQ(RunLoop(run, &delays), 0);
    EXPECT_EQ(turnsPolled, 1);
    EXPECT_EQ(log().runs, 0);
    EXPECT_EQ(DisplayEGL::SwapCount(), swapsBefore);
    EXPECT_EQ(log().hides, 1);
    EXPECT_EQ(delays, (std::vector<uint32_t>{100, 1}));  // the idle sleep plus the cap delay
    EXPECT_EQ(log().destroyed, 1);
}

TEST_F(EventLoopTest, FocusComesBackAndFramesResume) {
    run.turns = 3;
    run.beforePoll = [](int turn) {
        if (turn == 0) PushFocus(false);
        if (turn == 1) PushFocus(true);
    };
    int swapsBefore = DisplayEGL::SwapCount();
    RunLoop(run);
    EXPECT_EQ(log().runs, 2);  // turns 1 and 2
    EXPECT_EQ(log().shows, 1);
    EXPECT_EQ(DisplayEGL::SwapCount(), swapsBefore + 2);
    EXPECT_TRUE(g_active);
}

TEST_F(EventLoopTest, OnlyARealFocusChangeSuspendsTheGame) {
    struct Case {
        char const* what;
        uint8_t state;
        int runs, hides, shows;
    } const cases[] = {
        {"pointer leaves and re-enters the window", SDL_APPMOUSEFOCUS, 3, 0, 0},
        {"input focus lost and regained", SDL_APPINPUTFOCUS, 2, 1, 1},
        {"iconified and restored", SDL_APPACTIVE, 2, 1, 1},
        {"iconified with the pointer gone", SDL_APPACTIVE | SDL_APPMOUSEFOCUS, 2, 1, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingCanvas::log = CanvasLog();
        run.turns = 3;
        run.beforePoll = [&](int turn) {
            if (turn == 0) PushFocus(false, c.state);
            if (turn == 1) PushFocus(true, c.state);
        };
        RunLoop(run);
        EXPECT_EQ(log().runs, c.runs);
        EXPECT_EQ(log().hides, c.hides);
        EXPECT_EQ(log().shows, c.shows);
        EXPECT_TRUE(g_active);
    }
}

TEST_F(EventLoopTest, TheCapSleepsUntil40MsHavePassedAtLeast1) {
    struct Case {
        unsigned frameMs, delay;
    } const cases[] = {{0, 40}, {15, 25}, {39, 1}, {40, 1}, {75, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.frameMs);
        RecordingCanvas::log = CanvasLog();
        RecordingCanvas::log.frameCostMs = c.frameMs;
        delays.clear();
        RunLoop(run, &delays);
        EXPECT_EQ(delays, (std::vector<uint32_t>{c.delay}));
    }
}

TEST_F(EventLoopTest, TouchesGoToTheOverlayAndTheCatalogueOnlyInTheirStates) {
    auto tap = [](int) {
        PushMouseButton(true, 100, 100);
        PushMouseMotion(110, 100, 10, 0);
        PushMouseButton(false, 110, 100);
    };
    run.beforePoll = tap;

    s_state = 101;  // overlay state, but no overlay exists: only the game gets them
    RunLoop(run);
    EXPECT_EQ(log().touches.size(), 3u);
    EXPECT_EQ(Vitra_CallCounts().touchPressed, 0);

    // The overlay and the catalogue read their finger once a frame, so the release of a tap
    // made within one turn comes a turn later: the finger is seen down for a whole frame.
    loadNuvelo(0);
    ASSERT_NE(GetNuveloInstance(), nullptr);
    bool downAfterFirstTurn = false;
    int touchesAfterFirstTurn = 0;
    run.turns = 3;
    run.beforePoll = [&](int turn) {
        if (turn == 0) tap(turn);
        if (turn == 1) {
            downAfterFirstTurn = GetNuveloInstance()->IsTouchDown();
            touchesAfterFirstTurn = GetNuveloInstance()->GetTouchCount();
        }
    };
    RunLoop(run);
    EXPECT_TRUE(downAfterFirstTurn);
    EXPECT_EQ(touchesAfterFirstTurn, 2);
    EXPECT_EQ(GetNuveloInstance()->GetTouchCount(), 3);
    EXPECT_FALSE(GetNuveloInstance()->IsTouchDown());
    EXPECT_EQ(log().touches.size(), 6u);

    // Two keys typed within one slow turn, the pointer hovering over to the second between
    // them as a mouse does: each press and each release has a turn of its own, and the hover
    // is no finger for the overlay, so the finger is seen up between the two (it had gone from
    // down to down again, and the first key was lost).
    std::vector<int> seen;  // per turn: 1 down, 0 up
    run.turns = 5;
    run.beforePoll = [&](int turn) {
        if (turn == 0) {
            tap(turn);
            PushMouseMotion(200, 100, 20, 0, 0, false);
            PushMouseButton(true, 200, 100);
            PushMouseButton(false, 200, 100);
        } else {
            seen.push_back(GetNuveloInstance()->IsTouchDown() ? 1 : 0);
        }
    };
    RunLoop(run);
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_EQ(GetNuveloInstance()->GetTouchCount(), 8);
    EXPECT_EQ(log().touches.size(), 12u) << "the game itself still gets the hover";

    // The catalogue gets each kind once, the overlay nothing more.
    s_state = 102;
    VitraCallCounts firstTurn{};
    run.beforePoll = [&](int turn) {
        if (turn == 0) tap(turn);
        if (turn == 1) firstTurn = Vitra_CallCounts();
    };
    RunLoop(run);
    EXPECT_EQ(firstTurn.touchPressed, 1);
    EXPECT_EQ(firstTurn.touchMoved, 1);
    EXPECT_EQ(firstTurn.touchReleased, 0);
    EXPECT_EQ(GetNuveloInstance()->GetTouchCount(), 8);
    EXPECT_EQ(Vitra_CallCounts().touchPressed, 1);
    EXPECT_EQ(Vitra_CallCounts().touchMoved, 1);
    EXPECT_EQ(Vitra_CallCounts().touchReleased, 1);
    EXPECT_EQ(log().touches.size(), 15u);
}

TEST(EventLoopWithoutApplication, TouchesAreDroppedWithoutEffect) {
    g_mouseX = g_mouseY = -1;
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = 5;
    e.button.y = 6;
    HandleLoopEvent(e, false);  // no ApplicationImpl exists
    EXPECT_EQ(g_mouseX, -1);
}
}
