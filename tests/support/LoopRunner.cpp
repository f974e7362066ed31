/*
 * Runs loopGame under test control: RunLoop installs the clock, hooks, canvas factory and GL
 * backend, then puts them back when the loop returns. The hooks reach the current run through two
 * file-level pointers, so runs cannot be nested. The Push functions queue SDL events for the loop
 * to poll, usually from the beforePoll callback.
 */
#include "support/LoopRunner.h"

#include <cstring>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "support/GLFixture.h"

namespace {
LoopRun const* s_run = nullptr;
std::vector<uint32_t>* s_delays = nullptr;

void BeforePoll(int turn) {
    if (s_run && s_run->beforePoll) s_run->beforePoll(turn);
}

void RecordDelay(uint32_t ms) {
    if (s_delays) s_delays->push_back(ms);
}

void Push(SDL_Event& event) {
    SDL_PushEvent(&event);
}
}

int RunLoop(LoopRun const& run, std::vector<uint32_t>* delays) {
    OpenHeadlessPlatform();
    s_run = &run;
    s_delays = delays;
    Clock::UseManual(run.startMs);
    Clock::SetDelayObserver(RecordDelay);
    g_canvasFactory = run.canvasFactory;
    g_loopHooks.beforePoll = BeforePoll;
    g_loopHooks.maxTurns = run.turns;
    g_loopHooks.gameState = run.gameState;
    // A fixture that draws through the null backend already keeps it after the run.
    bool const ownNullGL = run.nullGL && !NullGLInUse();
    // The backend is switched back afterwards only if this run switched it on.
    if (ownNullGL) UseNullGL();

    int result = loopGame();

    if (ownNullGL) UseRealGL();
    // The hooks and pointers are cleared because run and delays belong to the caller and may be
    // gone after this returns.
    g_loopHooks = LoopHooks{nullptr, 0, nullptr};
    g_canvasFactory = nullptr;
    Clock::SetDelayObserver(nullptr);
    Clock::UseReal();
    s_run = nullptr;
    s_delays = nullptr;
    return result;
}

void PushMouseButton(bool down, int x, int y, int finger) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = static_cast<Uint8>(finger);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // SDL holds positions as unsigned 16-bit values, so x and y must not be negative; the relative
    // motion below is signed.
    e.button.x = static_cast<Uint16>(x);
    e.button.y = static_cast<Uint16>(y);
    Push(e);
}

void PushMouseMotion(int x, int y, int xrel, int yrel, int finger, bool held) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_MOUSEMOTION;
    e.motion.which = static_cast<Uint8>(finger);
    e.motion.x = static_cast<Uint16>(x);
    e.motion.y = static_cast<Uint16>(y);
    e.motion.xrel = static_cast<Sint16>(xrel);
    e.motion.yrel = static_cast<Sint16>(yrel);
    // The motion state is a mask of held buttons, not a pressed flag, hence the SDL_BUTTON macro.
    e.motion.state = held ? SDL_BUTTON(SDL_BUTTON_LEFT) : 0;
    Push(e);
}

void PushKey(bool down, SDLKey key, uint16_t character) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // The character goes with the press only; a release carries 0.
    e.key.keysym.unicode = down ? character : 0;
    Push(e);
}

void PushFocus(bool gained, uint8_t state) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_ACTIVEEVENT;
    e.active.gain = gained ? 1 : 0;
    e.active.state = state;
    Push(e);
}

void PushQuit() {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_QUIT;
    Push(e);
}

void PushUserEvent() {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    e.type = SDL_USEREVENT;
    Push(e);
}

void DropPendingUserEvents() {
    SDL_Event events[16];
    // SDL_PeepEvents does not gather new events itself, so they are pumped first. The mask takes
    // out user events alone and leaves the others queued. Twenty pending ones go as 16, then 4,
    // and the next pass finds none and ends the loop.
    SDL_PumpEvents();
    while (SDL_PeepEvents(events, 16, SDL_GETEVENT, SDL_EVENTMASK(SDL_USEREVENT)) > 0) {
    }
}
