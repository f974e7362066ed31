#pragma once
#include <climits>
#include <cstdint>

#include "engine/GameLink.h"
#include "game/Main.h"
#include "game/RandomWords.h"

// A particle's draws from the game's generator, Main::Rand(min, max)'s own, taken on a copy of
// its words that goes back when the particle is made (nothing else draws meanwhile); without
// a game object (tools, fuzzing) every draw gives the lower bound: the copy is then four zero
// words, which the generator keeps at zero, and a draw of 0 is the lower bound.
class ParticleDraws {
public:
    ParticleDraws() : m_game(g_gameLink.game), m_words(m_game != nullptr ? m_game->m_randState : kNoWords) {}
    ~ParticleDraws() {
        if (m_game != nullptr) m_words.Store(m_game->m_randState);
    }
    ParticleDraws(ParticleDraws const&) = delete;
    ParticleDraws& operator=(ParticleDraws const&) = delete;

    int operator()(int a, int b) { return m_words.Between(a, b); }

private:
    static constexpr int64_t kNoWords[4] = {};
    Main* m_game;
    RandomWords::Held m_words;
};

// -v without the overflow of the most negative int32.
inline int ParticleNeg(int v) { return v == INT_MIN ? INT_MAX : -v; }
