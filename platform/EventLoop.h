#pragma once
#include <SDL.h>

// The one event loop of the program: pumps SDL events, routes touches, focus changes and
// the back gesture, runs one game frame per active turn, swaps, and caps the loop at one
// turn per 40 ms. Runs on the game thread only.

const int kFrameCapMs = 40;
const int kInactiveSleepMs = 100;
const int kMotionJumpLimit = 81;      // a motion of this many pixels or more in one event is noise
const unsigned kMovieSkipAfterMs = 2000;
const int kUserEventEndOfMovie = SDL_USEREVENT;   // 24

extern bool g_isRunning;
extern bool g_active;
extern int g_mouseX, g_mouseY;

int loopGame();

class ApplicationImpl;
// One turn of the loop: pumps and routes the pending events, runs the game's frame and
// swaps when active, then sleeps what is left of the turn's 40 ms. loopGame runs it until
// the program quits; a benchmark steps frames with it on an application of its own.
void LoopTurn(ApplicationImpl& app, int turn);

// Where the loop hands what it does not own: touches in the social overlay's state (101)
// and the promotion catalogue's state (102), and the back key. The game fills the table;
// an unset entry drops what it would have received.
struct LoopRoutes {
    bool (*overlayOpen)();                                      // read at the start of each turn
    void (*overlayTouch)(float x, float y, bool down);
    void (*catalogueTouch)(int finger, int kind, int x, int y); // kind: TouchEventType
    void (*backKey)();
    // The keyboard finger's stick (see KeyControls::StickPoint) and the game's screen
    // orientation for the tilt keys (2 or 4); unset: no keyboard finger, orientation 4.
    bool (*moveStickPoint)(int dirX, int dirY, int* x, int* y);
    int (*orientation)();
    // Whether the game still holds a finger, and its withdrawal without a release (the
    // keyboard finger once the game no longer takes it; see KeyControls::StepFinger).
    bool (*fingerHeld)(int finger);
    void (*withdrawFinger)(int finger);
    // A character typed on the keyboard (Backspace 8, Enter 13; never Escape): true when an
    // open text field took it, and then it is no game control.
    bool (*typedKey)(int character);
};
extern LoopRoutes g_loopRoutes;

// Routes one SDL event (positions already in the device's portrait frame). overlayOpen is
// what the routes said at the start of the turn.
void HandleLoopEvent(SDL_Event const& event, bool overlayOpen);

// The game state the event routing tests (101 social overlay, 102 promotion catalogue):
// the canvas's, or -1 while there is none.
int LoopGameState();

// Test seams; all null/zero in the program.
struct LoopHooks {
    void (*beforePoll)(int turn); // called at the start of each turn's event poll
    int maxTurns;                 // the loop ends after this many turns; 0 = no limit
    int (*gameState)();           // replaces the game object's state for the routing
};
extern LoopHooks g_loopHooks;

// Platform queries of the original build that nothing in the game calls; kept so the
// module offers the same operations. GL entry points come from EGL here.
void* proc_loader(void*, char const* name);
void debug_out(char const*, ...);
void* GetIDisplay();
void* GetHWND();
void* GetEgl();
