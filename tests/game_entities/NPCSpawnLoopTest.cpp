// The sample level through the real event loop: its start trigger spawns the two riflemen
// of the pool at the two spawn waypoints (records 33 and 34), where they stand in play.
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
    std::vector<int> startWaypoints;  // of the spawned NPCs
    std::vector<int> states;
    std::vector<float> distances;     // from each to its spawn waypoint, horizontally
};

}  // namespace

TEST_F(NPCSpawnLoopTest, TheStartTriggerSpawnsTheRiflemen) {
    // The pool is found by the category's actor definition.
    if (NPC::GetActorModel(0) < 0) GTEST_SKIP() << "no actor definition for category 0 yet";
    setenv("LANG", "en_US.UTF-8", 1);
    static Seen seen;
    static int lastState, turn;
    seen = Seen();
    lastState = -1;
    turn = 0;
    LoopRun loop;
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
        case GS_PLAY:
            if (turn == 60) {
                seen.inPlay = true;
                seen.pool = game->m_npcPoolSize;
                for (int i = 0; i < game->m_npcPoolSize; ++i) {
                    NPC* npc = game->m_npcPool[i];
                    if (npc == nullptr || !npc->IsSpawned()) continue;
                    seen.startWaypoints.push_back(npc->m_startWaypoint);
                    seen.states.push_back(npc->m_state);
                    Entity* wp = game->m_entities[npc->m_startWaypoint >> 8];
                    const float dx = npc->m_pos->x - wp->m_pos->x, dy = npc->m_pos->y - wp->m_pos->y;
                    seen.distances.push_back(dx * dx + dy * dy);
                }
                seen.done = true;
                PushQuit();
            }
            break;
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
    for (size_t i = 0; i < seen.states.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(seen.states[i], 22);            // past the spawning state
        EXPECT_LT(seen.distances[i], 200.0f * 200.0f);  // near where they were put
    }
}
