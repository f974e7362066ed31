#pragma once
// A player for the tests: it looks at what the screen shows (the game's PlayerView, read
// only) and answers with what a player's hands do (touches and keys). It never reaches into
// the game. One decision a frame; a backend turns the answer into input events (SDL events
// in-process, X events against the real program).
#include <cstdint>
#include <string>
#include <vector>

#include "game/PlayerView.h"

struct HandInput {
    enum Kind { kDown, kMove, kUp, kKeyDown, kKeyUp } kind;
    int finger = 0;  // touches: 2 the fire button, 3 taps, 4 the look drag (1 is the keys' own)
    int x = 0, y = 0;
    int key = 0;     // keys: the character ('w', 'a', 's', 'd', ' ')
};

class AutoPlayer {
public:
    // The level to play: its row on the campaign pages (its name's text id), the campaign
    // page that lists it (-1: the campaigns page itself) and the difficulty row's text.
    struct Goal {
        int levelText = 44;
        int campaignText = -1;
        int difficultyText = 237;  // Soldier
    };
    explicit AutoPlayer(Goal goal) : m_goal(goal) {}

    // One frame: what the player does after seeing v.
    void Decide(PlayerView const& v, std::vector<HandInput>& out);

    // What it saw and did, one line a decision that changed something (for the trace).
    std::vector<std::string> const& Log() const { return m_log; }
    bool logToStdout = false;

    // Counts.
    int deaths = 0, skips = 0, boardings = 0, shotsHeld = 0, grenades = 0, covers = 0;
    int hurts = 0;  // frames on which its life fell

private:
    void Menus(PlayerView const& v, std::vector<HandInput>& out);
    void Play(PlayerView const& v, std::vector<HandInput>& out);
    void Tap(int x, int y, std::vector<HandInput>& out);
    void TapArea(PlayerView::Rect const& r, std::vector<HandInput>& out);
    void Keys(char const* want, std::vector<HandInput>& out);
    void Look(float dx, float dy, std::vector<HandInput>& out);
    void LiftLook(std::vector<HandInput>& out);
    void Fire(bool on, PlayerView const& v, std::vector<HandInput>& out);
    void LetGo(std::vector<HandInput>& out);
    void Note(PlayerView const& v, char const* what);

    Goal m_goal;
    std::vector<std::string> m_log;
    std::string m_held;          // keys held
    bool m_lookDown = false;
    int m_lookX = 0, m_lookY = 0;
    int m_liftFrame = -1;        // the frame the look finger was last lifted
    bool m_fireDown = false;
    int m_fireX = 0, m_fireY = 0;
    int m_tapUpIn = -1;          // frames until the pending tap is lifted
    int m_tapX = 0, m_tapY = 0;
    int m_wait = 0;              // frames to let pass before the next tap
    int m_lastState = -1, m_stateFrames = 0;
    int m_lastLife = -1;
    int m_sweep = 0;             // frames spent turning to find the way
    int m_frames = 0;
    int m_stuck = 0;             // frames the view has not moved while walking
    int m_sidestep = 0;          // frames of a side step left
    int m_sideKey = 'a';
    int m_blocked = 0;           // side steps taken in a row without getting on
    int m_vainFire = 0;          // frames on an enemy without the crosshair locking
    int m_detour = 0;            // frames left following the arrow past out-of-reach enemies
    int m_grenadeWait = 0;
    // Which way a drag turns the view, learnt as a player learns it: a drag that keeps taking
    // the arrow (or the enemy) further off the middle is turned round.
    float m_lookSign = 1.0f;
    float m_lastOff = 0.0f;
    int m_worse = 0;
    void Learn(float off, bool dragged);
    std::string m_lastNote;
};
