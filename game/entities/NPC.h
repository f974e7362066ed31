#pragma once

#include "game/entities/Actor.h"

// MINIMAL FORM — a computer-controlled actor of the level's pool as far as the sound code
// reads it: whether it is active and its category (3 = soldier). The issue that builds the
// computer-controlled soldiers replaces this file.
class NPC : public Actor {
public:
    explicit NPC(int levelIndex) : Actor(levelIndex), m_category(-1), m_active(false) {}

    bool IsActive() { return m_active; }

    int m_category;
    bool m_active;  // spawned and not flagged inactive
};
