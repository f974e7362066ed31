#pragma once
#include <cstdint>

// The game's millisecond clock and sleep.
//
// Real mode (the default) reads SDL_GetTicks and sleeps with SDL_Delay. Manual mode, which
// only tests switch on, holds a settable millisecond counter: Delay advances it instead of
// sleeping, so timing rules can be checked exactly. No allocation; program lifetime.
class Clock {
public:
    static uint32_t Ticks();                  // msec
    static void Delay(uint32_t ms);

    static void UseManual(uint32_t startMs);  // tests only
    static void UseReal();
    static bool IsManual();
    static void Set(uint32_t ms);             // manual mode: the counter's new value
    static void Advance(uint32_t ms);         // manual mode: move the counter on

    // Called with every Delay request (real or manual); tests observe the loop's sleeps.
    typedef void (*DelayObserver)(uint32_t ms);
    static void SetDelayObserver(DelayObserver observer);
};
