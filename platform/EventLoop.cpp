#include "platform/EventLoop.h"

#include <EGL/egl.h>
#include <GLES/gl.h>

#include "platform/Application.h"
#include "platform/ApplicationImpl.h"
#include "platform/BlockingCalls.h"
#include "platform/Canvas.h"
#include "platform/Clock.h"
#include "platform/EventTrace.h"
#include "platform/GameState.h"
#include "platform/KeyControls.h"
#include "platform/Movie.h"
#include "platform/ProgramEntry.h"
#include "platform/System.h"
#include "platform/display/DisplayEGL.h"
#include "platform/pdl/PDL.h"

bool g_isRunning = true;
bool g_active = true;
int g_mouseX = 0;
int g_mouseY = 0;
LoopHooks g_loopHooks = {nullptr, 0, nullptr};
LoopRoutes g_loopRoutes = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {
const int kEscapeKey = 27;

int Abs(int v) {
    return v < 0 ? -v : v;
}

// With the trace on, a line about once a second: how many turns ran, the longest one's own
// work (events, the game's frame, the swap; the cap's sleep not counted) and the calls that
// can block the game thread made so far, so that a driver from outside sees whether any
// turn could wait on the network.
void TraceTurnTimes(uint32_t turnStart, uint32_t turnEnd) {
    static uint32_t s_since = 0;
    static uint32_t s_longest = 0;
    static int s_count = 0;
    if (!EventTrace::Enabled()) return;
    if (s_count == 0) s_since = turnStart;
    uint32_t const took = turnEnd - turnStart;
    if (took > s_longest) s_longest = took;
    ++s_count;
    if (turnEnd - s_since >= 1000) {
        EventTrace::Event("frames count=%d longest=%u blocking=%d", s_count, static_cast<unsigned>(s_longest),
                          BlockingCalls::Total());
        s_count = 0;
        s_longest = 0;
    }
}

// held: false for a pointer moving with no button down. A touch screen has no such move, and
// the overlay, which reads its finger as down or up, takes only a held one's: a hover to the
// next key right after a release, both in one slow turn, left it a finger down there, and
// the key typed before was lost.
void RouteTouch(ApplicationImpl& app, bool overlayOpen, int finger, TouchEventType kind, int x, int y,
                bool held = true) {
    g_mouseX = x;
    g_mouseY = y;
    app.HandleTouchScreenEvent(finger, kind, static_cast<unsigned>(x), static_cast<unsigned>(y));
    int state = LoopGameState();
    if (held && overlayOpen && state == GS_SOCIAL_OVERLAY && g_loopRoutes.overlayTouch != nullptr) {
        g_loopRoutes.overlayTouch(static_cast<float>(x), static_cast<float>(y), kind != TOUCH_RELEASE);
    }
    if (state == GS_PROMO_CATALOGUE && g_loopRoutes.catalogueTouch != nullptr) {
        g_loopRoutes.catalogueTouch(finger, kind, x, y);
    }
}

// SDL reports window (landscape) positions; the game expects the device's portrait frame.
void ToDeviceFrame(SDL_Event& event) {
    int x, y;
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        DisplayEGL::WindowToDevice(event.motion.x, event.motion.y, &x, &y);
        event.motion.x = static_cast<Uint16>(x);
        event.motion.y = static_cast<Uint16>(y);
        // The same turn applied to the relative motion: (dx, dy) -> (-dy, dx).
        Sint16 xrel = event.motion.xrel;
        event.motion.xrel = static_cast<Sint16>(-event.motion.yrel);
        event.motion.yrel = xrel;
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        DisplayEGL::WindowToDevice(event.button.x, event.button.y, &x, &y);
        event.button.x = static_cast<Uint16>(x);
        event.button.y = static_cast<Uint16>(y);
        break;
    default:
        break;
    }
}

// The catalogue and the overlay read their finger as a state once a frame (where it went
// down, where it came up): a press and its release handed over in one turn leave them only
// the release, and a quick tap during a slow frame did nothing; a release and the next press
// in one turn leave them only the press, and a key typed on the overlay's keyboard was lost.
// The game's pages read their touch slots once a frame too: two taps in one slow turn left
// them the second alone (a field tapped and a key typed into it, the key landed in the field
// before). On those screens a turn takes one press or release: the next one stays queued,
// with whatever came after it, for the next turn. Play reads its fingers as it always has.
bool TakesOneButtonATurn(int state, bool overlayOpen) {
    switch (state) {
    case GS_LANGUAGE:
    case GS_TITLE:
    case GS_MENUS:
    case GS_PAUSE:
    case GS_STATISTICS:
    case GS_NEW_UNLOCK:
    case GS_CONGRATULATIONS:
    case GS_END_SCREEN:
    case GS_MUSIC_PLAYER:
    case GS_PROMO_CATALOGUE:
        return true;
    case GS_SOCIAL_OVERLAY:
        return overlayOpen;
    default:
        return false;
    }
}

bool ButtonWaits(bool overlayOpen) {
    if (!TakesOneButtonATurn(LoopGameState(), overlayOpen)) return false;
    SDL_Event next;
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_ALLEVENTS) == 1 &&
           (next.type == SDL_MOUSEBUTTONUP || next.type == SDL_MOUSEBUTTONDOWN);
}

// The keyboard's finger and tilt for this turn (KeyControls.h); a joystick's axes win over
// the tilt keys.
void StepKeyControls(ApplicationImpl& app, int turn) {
    int kind, x, y;
    if (KeyControls::StepFinger(g_loopRoutes.moveStickPoint, g_loopRoutes.fingerHeld, kind, x, y)) {
        // Only play takes this finger (the game answers no stick elsewhere): it goes to the
        // game alone and leaves the mouse position as it is.
        if (kind == TOUCH_CANCEL) {
            if (g_loopRoutes.withdrawFinger != nullptr) g_loopRoutes.withdrawFinger(KeyControls::kFinger);
        } else {
            app.HandleTouchScreenEvent(KeyControls::kFinger, kind, static_cast<unsigned>(x), static_cast<unsigned>(y));
        }
    }
    if (g_joystick) {
        g_accelX = SDL_JoystickGetAxis(g_joystick, 0);
        g_accelY = SDL_JoystickGetAxis(g_joystick, 1);
        g_accelZ = SDL_JoystickGetAxis(g_joystick, 2);
    } else {
        int orientation = g_loopRoutes.orientation != nullptr ? g_loopRoutes.orientation() : 4;
        KeyControls::TiltAxes(KeyControls::HeldBits(), orientation, turn, g_accelX, g_accelY, g_accelZ);
    }
}
}

// The character a key types, as a text field takes it (0 none): Backspace 8 and Enter 13
// also without the keyboard's text translation; Escape is never text (-1: it goes back).
static int TypedCharacter(SDL_keysym const& key) {
    if (key.sym == SDLK_ESCAPE) return -1;
    if (key.sym == SDLK_BACKSPACE) return '\b';
    if (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) return '\r';
    return key.unicode;
}

int LoopGameState() {
    if (g_loopHooks.gameState) {
        return g_loopHooks.gameState();
    }
    Application* application = GetApplication();
    Canvas* canvas = application != nullptr ? application->GetCanvas() : nullptr;
    return canvas != nullptr ? canvas->GetGameState() : -1;
}

void HandleLoopEvent(SDL_Event const& event, bool overlayOpen) {
    ApplicationImpl* app = ApplicationImpl::Instance();
    switch (event.type) {
    case SDL_ACTIVEEVENT:
        // SDL reports the pointer entering or leaving the window with the same event kind as
        // a real change of the application's focus; only the latter suspends the game.
        if ((event.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) == 0) {
            break;
        }
        if (event.active.gain == 0) {
            PDL_ScreenTimeoutEnable(1);
            g_active = false;
            KeyControls::ReleaseKeys();
            if (app) app->Suspend();
        } else {
            PDL_NotifyMusicPlaying(1);
            PDL_ScreenTimeoutEnable(0);
            g_active = true;
            if (app) app->Resume();
        }
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (event.type == SDL_KEYDOWN && g_loopRoutes.typedKey != nullptr) {
            int const typed = TypedCharacter(event.key.keysym);
            if (typed >= 0 && g_loopRoutes.typedKey(typed)) break;
        }
        if (KeyControls::HandleKey(event.key.keysym.sym, event.type == SDL_KEYDOWN)) break;
        if (event.key.keysym.sym == kEscapeKey) {
            if (g_loopRoutes.backKey != nullptr) g_loopRoutes.backKey();
            // The menus take the back gesture as their back entry; the catalogue has its own.
            Application* application = app ? app->GetApplication() : nullptr;
            if (event.type == SDL_KEYDOWN && application != nullptr && LoopGameState() != GS_PROMO_CATALOGUE) {
                application->BackKey();
            }
        }
        break;
    case SDL_MOUSEMOTION:
        if (Abs(event.motion.xrel) >= kMotionJumpLimit || Abs(event.motion.yrel) >= kMotionJumpLimit) {
            break;
        }
        if (app) {
            RouteTouch(*app, overlayOpen, event.motion.which, TOUCH_MOVE, event.motion.x, event.motion.y,
                       event.motion.state != 0);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (app) RouteTouch(*app, overlayOpen, event.button.which, TOUCH_PRESS, event.button.x, event.button.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (isMoviePlaying &&
            static_cast<unsigned>(System::CurrentTimeMillis()) - g_videofirsttime > kMovieSkipAfterMs) {
            StopMovie();
        }
        if (app) RouteTouch(*app, overlayOpen, event.button.which, TOUCH_RELEASE, event.button.x, event.button.y);
        break;
    case SDL_QUIT:
        g_isRunning = false;
        break;
    case SDL_USEREVENT:
        StopMovie();
        break;
    default:
        break;
    }
}

void LoopTurn(ApplicationImpl& app, int turn) {
    uint32_t turnStart = Clock::Ticks();

    if (isMoviePlaying) {
        glColorMask(1, 1, 1, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        glColorMask(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glColorMask(1, 1, 1, 0);
    }

    bool overlayOpen = g_loopRoutes.overlayOpen != nullptr && g_loopRoutes.overlayOpen();
    if (g_loopHooks.beforePoll) {
        g_loopHooks.beforePoll(turn);
    }
    SDL_Event event;
    bool button = false;
    while (!(button && ButtonWaits(overlayOpen)) && SDL_PollEvent(&event)) {
        button |= event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP;
        ToDeviceFrame(event);
        HandleLoopEvent(event, overlayOpen);
    }

    if (!g_active) {
        Clock::Delay(kInactiveSleepMs);
    } else {
        StepKeyControls(app, turn);
        app.Run();
        DisplayEGL::Swap();
    }

    uint32_t const turnEnd = Clock::Ticks();
    TraceTurnTimes(turnStart, turnEnd);
    int delay = kFrameCapMs - static_cast<int>(turnEnd - turnStart);
    if (delay < 1) {
        delay = 1;
    }
    Clock::Delay(static_cast<uint32_t>(delay));
}

int loopGame() {
    ApplicationImpl app;
    app.Init(480, 320);

    g_isRunning = true;
    g_active = true;
    int turn = 0;
    while (g_isRunning) {
        LoopTurn(app, turn);
        ++turn;
        if (g_loopHooks.maxTurns > 0 && turn >= g_loopHooks.maxTurns) {
            break;
        }
    }
    return 0;
}

void* proc_loader(void*, char const* name) {
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

void debug_out(char const*, ...) {
}

void* GetIDisplay() { return nullptr; }
void* GetHWND() { return nullptr; }
void* GetEgl() { return nullptr; }
