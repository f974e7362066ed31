#pragma once

// A trace of game events on standard output, for driving the real program from outside
// (kills, damage, state and page changes, control of a vehicle, level loading). Off unless
// the environment variable CORVANE_TRACE is set to something other than "" or "0"; read once.
// Each event is one line: "TRACE <what> <key>=<value>... ms=<clock>", flushed at once.
// No allocation; no state but the cached switch.
class EventTrace {
public:
    static bool Enabled();
    static void Event(char const* format, ...) __attribute__((format(printf, 1, 2)));
};
