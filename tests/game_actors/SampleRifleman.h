#pragma once
#include "game/Main.h"
#include "game/entities/NPC.h"
#include "tools/datakit/SampleLevelObjects.h"

// The first active rifleman of the sample level's pool that does not man the gun station (he
// stays at his gun), null when there is none.
inline NPC* SampleRifleman(Main& game) {
    for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
        NPC* n = game.m_npcPool[i];
        if (n != nullptr && n->IsActive() && n->m_definition == 3 && (n->m_startWaypoint >> 8) != datakit::sample::kL1GunStation)
            return n;
    }
    return nullptr;
}
