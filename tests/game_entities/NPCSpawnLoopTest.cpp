// The sample level through the real event loop: its start trigger spawns the two riflemen
// of the pool at the two spawn waypoints (records 33 and 34), where they stand in play, and
// starts the ambient music over its range of tracks.
#include <gtest/gtest.h>

#include <vector>

#include "game/Main.h"
#include "game/entities/NPC.h"
#include "tests/support/LoopRunner.h"
#include "tests/support/LoopTaps.h"
#include "tests/support/SampleDataRun.h"

namespace {

class NPCSpawnLoopTest : public SampleDataRun {};

struct Seen {
    bool inPlay = false, done = false;
    int pool = 0;
    std::vector<int> startWaypoints;  // of the two riflemen
    std::vector<int> states;          // theirs, 60 frames into play
    std::vector<float> distances;     // from each to its spawn waypoint, horizontally, when spawned
    int musicMode = -1, musicFirst = -1, musicLast = -1;
};

}  // namespace

TEST_F(NPCSpawnLoopTest, TheStartTriggerSpawnsTheRiflemen) {
    // The pool is found by the category's actor definition.
    ASSERT_GE(NPC::GetActorModel(0), 0) << "the sample has an actor definition for category 0";
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int lastState, turn;
    seen = Seen();
    lastState = -1;
    turn = 0;
    LoopRun loop;
    loop.nullGL = true;
    loop.turns = 4000;
    loop.beforePoll = [](int) {
        Main* game = GetGame();
        if (game == nullptr || seen.done) return;
        if (game->m_state != lastState) {
            lastState = game->m_state;
            turn = 0;
        }
        ++turn;
        switch (game->m_state) {
        case GS_TITLE:
            Tap(turn - 5);
            break;
        case GS_MENUS:
            if (!game->m_listFading) TapArea(*game, game->m_guiScreen, game->m_firstRowArea, turn % 40 - 20);
            break;
        case GS_BRIEFING:
        case GS_LEVEL_READY:
            Tap(turn - 10);
            break;
        case GS_PLAY: {
            // The riflemen of the start trigger, by their spawn waypoints.
            NPC* riflemen[2] = {nullptr, nullptr};
            for (int i = 0; i < game->m_npcPoolSize; ++i) {
                NPC* npc = game->m_npcPool[i];
                if (npc == nullptr || !npc->IsSpawned()) continue;
                if (npc->m_startWaypoint == (33 << 8)) riflemen[0] = npc;
                if (npc->m_startWaypoint == (34 << 8)) riflemen[1] = npc;
            }
            if (!seen.inPlay && riflemen[0] != nullptr && riflemen[1] != nullptr) {
                // The frame the trigger ran: where they were put, and the music it started.
                seen.inPlay = true;
                seen.pool = game->m_npcPoolSize;
                for (NPC* npc : riflemen) {
                    seen.startWaypoints.push_back(npc->m_startWaypoint);
                    Entity* wp = game->m_entities[npc->m_startWaypoint >> 8];
                    const float dx = npc->m_pos->x - wp->m_pos->x, dy = npc->m_pos->y - wp->m_pos->y;
                    seen.distances.push_back(dx * dx + dy * dy);
                }
                seen.musicMode = game->m_musicMode;
                seen.musicFirst = game->m_musicFirst;
                seen.musicLast = game->m_musicLast;
            }
            if (turn == 60) {
                for (NPC* npc : riflemen) seen.states.push_back(npc != nullptr ? npc->m_state : -1);
                seen.done = true;
                PushQuit();
            }
            break;
        }
        default:
            break;
        }
        if (turn > 3000) {
            seen.done = true;
            PushQuit();
        }
    };
    EXPECT_EQ(0, RunLoop(loop));

    ASSERT_TRUE(seen.inPlay);
    EXPECT_GE(seen.pool, 2);
    EXPECT_EQ(seen.startWaypoints, (std::vector<int>{33 << 8, 34 << 8}));
    ASSERT_EQ(seen.states.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(seen.states[i], -1);             // still in play
        EXPECT_NE(seen.states[i], 22);             // past the spawning state
        EXPECT_LT(seen.distances[i], 200.0f * 200.0f);  // put at their waypoints
    }
    EXPECT_EQ(seen.musicMode, 1) << "ambient music over a range of tracks";
    EXPECT_EQ(seen.musicFirst, 71);
    EXPECT_EQ(seen.musicLast, 81);
}
