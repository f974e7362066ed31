// The game object's services over the actor pool.
#include "game/Main.h"

#include "game/entities/NPC.h"

int Main::s_nEnemiesUpdated = 0;

Entity* Main::EntityAt(int index) const {
    if (m_entities == nullptr || index < 0 || index >= m_entityTableSize) return nullptr;
    return m_entities[index];
}

NPC* Main::NpcAt(int index) const { return dynamic_cast<NPC*>(EntityAt(index)); }
