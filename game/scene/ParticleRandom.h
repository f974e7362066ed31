#pragma once
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/GameLink.h"
#include "game/Main.h"
#include "game/RandomWords.h"

// A particle's draws from the game's generator, Main::Rand(min, max)'s own, taken on a copy of
// its words that goes back when the particle is made (nothing else draws meanwhile); without
// a game object (tools, fuzzing) every draw gives the lower bound.
class ParticleDraws {
public:
    ParticleDraws() : m_game(g_gameLink.game) {
        if (m_game != nullptr) std::memcpy(m_words, m_game->m_randState, sizeof(m_words));
    }
    ~ParticleDraws() {
        if (m_game != nullptr) std::memcpy(m_game->m_randState, m_words, sizeof(m_words));
    }
    ParticleDraws(ParticleDraws const&) = delete;
    ParticleDraws& operator=(ParticleDraws const&) = delete;

    int operator()(int a, int b) {
        if (m_game != nullptr) return RandomWords::Between(m_words, a, b);
        return a < b ? a : b;
    }

private:
    Main* m_game;
    int64_t m_words[4] = {};
};

// -v without the overflow of the most negative int32.
inline int ParticleNeg(int v) { return v == INT_MIN ? INT_MAX : -v; }
