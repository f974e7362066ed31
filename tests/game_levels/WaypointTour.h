#pragma once
// Every waypoint script of a builder-made level played once by a soldier of the level's pool:
// at the waypoint the builder made for it, or, for a script a trigger hands out with
// RunActorScript, as the soldier's own script at the first waypoint the builder named. A hold
// is released once it waits. Each script runs to its end within its pass budget with nothing
// of the level missing; the soldier is then taken out of play for the next one.
#include <string>

#include <gtest/gtest.h>

#include "game/Main.h"
#include "game/entities/NPC.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"
#include "tools/datakit/layout/ScriptWorld.h"

inline void TourWaypointScripts(Main* game, const datakit::sample::ScriptWorldMap& map, int level, int* toured) {
    const ParsedScriptFile scripts = datakit::sample::CompiledScriptFile(level, SCRIPT_TABLE_WAYPOINT);
    ASSERT_FALSE(map.kinds.empty());
    int anyWaypoint = -1;
    for (const auto& k : map.kinds) {
        if (k.second == 'w' && anyWaypoint < 0) anyWaypoint = k.first;
    }
    ASSERT_GE(anyWaypoint, 0);
    game->m_frameTime = 100;
    game->m_realFrameTime = 100;
    *toured = 0;
    for (const ParsedScript& script : scripts.scripts) {
        SCOPED_TRACE("waypoint script " + std::to_string(script.slot));
        ResetScriptMisses();
        const auto own = map.waypointOfSlot.find(script.slot);
        const int at = own != map.waypointOfSlot.end() ? own->second : anyWaypoint;
        NPC* npc = game->SpawnAINPC(at, 0);
        if (npc == nullptr) {
            int free = 0;
            for (int k = 0; k < game->m_npcPoolSize; ++k)
                free += game->m_npcPool[k] != nullptr && !game->m_npcPool[k]->IsSpawned();
            ADD_FAILURE() << "no soldier at " << at << " (entity " << (game->m_entities[at] != nullptr) << ", " << free
                          << " unspawned in the pool, start " << game->GetEnemyTypeStartPos(0) << " end "
                          << game->GetEnemyTypeEndPos(0) << ")";
            return;
        }
        npc->m_currentWaypoint = at << 8;
        Waypoint* w = static_cast<Waypoint*>(game->m_entities[at]);
        ScriptState* state = own != map.waypointOfSlot.end() ? Waypoint::GetWaypointScriptState(at << 8) : npc->m_aiScriptState;
        state->reset();
        int passes = 0;
        bool released = false;
        for (; passes < 400 && !state->isFinished(); ++passes) {
            if (own != map.waypointOfSlot.end()) {
                w->RunScript(npc, 0);
            } else {
                Waypoint::RunScript(script.slot, npc, state);
            }
            if ((state->m_flags & ScriptState::FLAG_WAITING) != 0 && !released) {
                state->resume();
                released = true;
            }
        }
        EXPECT_TRUE(state->isFinished()) << "still running after " << passes << " passes";
        EXPECT_EQ(0, ScriptMissCount()) << FirstScriptMiss().message << " (line " << FirstScriptMiss().line << ")";
        state->reset();
        // Back in the pool for the next script, whatever state (a death included) it was left in.
        npc->m_state = Actor::STATE_UNSPAWNED;
        ++*toured;
    }
}
