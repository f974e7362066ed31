#pragma once
// Drives the real loop on the sample data set from the title through the menus and the
// briefing into play, then hands each in-play turn of the controlled soldier to the test.
// Each state restarts the caller's turn count, so a test counts its turns from play.
#include <functional>

#include "game/Main.h"
#include "game/entities/MC.h"
#include "tests/support/FixtureScripts.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"

struct PlayLoop {
    // Called once a turn while the controlled soldier plays (turn 1 is the first in play)
    // and in every other state after play began; returns false to end the run.
    std::function<bool(Main& game, int stateTurn)> onTurn;
    int turns = 6000;
    bool reachedPlay = false;
    // The test's own scripts, stood in their slots every turn (null: the level's own).
    FixtureScripts const* scripts = nullptr;
    bool nullGL = false;  // LoopRun::nullGL

    int Run() {
        static PlayLoop* s_current;
        static int s_lastState, s_turn;
        static bool s_done;
        s_current = this;
        s_lastState = -1;
        s_turn = 0;
        s_done = false;
        LoopRun loop;
        loop.turns = turns;
        loop.nullGL = nullGL;
        loop.beforePoll = [](int) {
            Main* game = GetGame();
            if (game == nullptr || s_done) return;
            if (s_current->scripts != nullptr) s_current->scripts->Apply(game->m_levelId);
            if (game->m_state != s_lastState) {
                s_lastState = game->m_state;
                s_turn = 0;
            }
            ++s_turn;
            PlayLoop& run = *s_current;
            bool const inPlay = game->m_state == GS_PLAY && game->m_mc != nullptr && game->m_player == game->m_mc;
            if (!run.reachedPlay) {
                switch (game->m_state) {
                case GS_TITLE:
                    Tap(s_turn - 5);
                    break;
                case GS_MENUS:
                    if (!game->m_listFading) TapArea(*game, game->m_guiScreen, game->m_firstRowArea, s_turn % 40 - 20);
                    break;
                case GS_BRIEFING:
                case GS_LEVEL_READY:
                    Tap(s_turn - 10);
                    break;
                default:
                    break;
                }
                if (!inPlay) return;
                run.reachedPlay = true;
            }
            if (!run.onTurn(*game, s_turn)) {
                s_done = true;
                PushQuit();
            }
        };
        int const result = RunLoop(loop);
        s_current = nullptr;
        return result;
    }
};
