#pragma once
#include <SDL.h>

#include <functional>
#include <vector>

class Canvas;
class MutableImage;

// Runs the real loopGame for a bounded number of turns on the settable clock, with a
// callback before each turn's event poll that can push SDL events. The canvas factory
// puts a test canvas in place of the game object (null keeps the game object).
struct LoopRun {
    int turns = 1;
    std::function<void(int turn)> beforePoll;
    Canvas* (*canvasFactory)(MutableImage*) = nullptr;
    int (*gameState)() = nullptr;
    uint32_t startMs = 10000;
    // Draws through the null GL backend for the run (UseNullGL; the real entry points are put
    // back at its end): for scenarios that read the game's state, never its pixels.
    bool nullGL = false;
};

// Returns loopGame's result; every sleep the loop asked for is appended to delays.
int RunLoop(LoopRun const& run, std::vector<uint32_t>* delays = nullptr);

// SDL events as the window reports them (landscape window coordinates).
void PushMouseButton(bool down, int x, int y, int finger = 0);
// held: with the left button down (a finger moving on the screen); else a pointer hovering.
void PushMouseMotion(int x, int y, int xrel, int yrel, int finger = 0, bool held = true);
// `character` is the text the key types (SDL's unicode field), 0 for none.
void PushKey(bool down, SDLKey key, uint16_t character = 0);
// state: SDL_APPMOUSEFOCUS, SDL_APPINPUTFOCUS and/or SDL_APPACTIVE.
void PushFocus(bool gained, uint8_t state = SDL_APPINPUTFOCUS);
void PushQuit();
void PushUserEvent();
// Drops pending user events (the movie stand-in posts its end at once).
void DropPendingUserEvents();
