#pragma once
#include <climits>

#include "engine/GameLink.h"
#include "game/Main.h"

// The particles' draws: Main::Rand(min, max) of the game object; without one (tools, fuzzing)
// every draw gives the lower bound.
inline int ParticleRand(int a, int b) {
    Main* game = g_gameLink.game;
    if (game != nullptr) return game->Rand(a, b);
    return a < b ? a : b;
}

// -v without the overflow of the most negative int32.
inline int ParticleNeg(int v) { return v == INT_MIN ? INT_MAX : -v; }
