/*
 * Switches time and sleeping between SDL and a manual counter, both kept in file-level state, so
 * all callers share one clock.
 */
#include "platform/Clock.h"

#include <SDL.h>

namespace {
bool s_manual = false;
uint32_t s_manualNow = 0;
Clock::DelayObserver s_delayObserver = nullptr;
}

uint32_t Clock::Ticks() {
    return s_manual ? s_manualNow : SDL_GetTicks();
}

void Clock::Delay(uint32_t ms) {
    // Runs before the time moves, so an observer that reads Ticks sees the moment the delay began.
    if (s_delayObserver) {
        s_delayObserver(ms);
    }
    if (s_manual) {
        s_manualNow += ms;
    } else {
        SDL_Delay(ms);
    }
}

void Clock::UseManual(uint32_t startMs) {
    s_manual = true;
    s_manualNow = startMs;
}

void Clock::UseReal() {
    s_manual = false;
}

bool Clock::IsManual() {
    return s_manual;
}

void Clock::Set(uint32_t ms) {
    s_manualNow = ms;
}

void Clock::Advance(uint32_t ms) {
    s_manualNow += ms;
}

void Clock::SetDelayObserver(DelayObserver observer) {
    s_delayObserver = observer;
}
