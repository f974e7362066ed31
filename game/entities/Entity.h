#pragma once

#include "engine/C3DVector.h"

// MINIMAL FORM — a level entity as far as the sound code reads it: its level index, its
// position and the ground-plane distance test. The issue that builds the game objects
// replaces this file.
class Entity {
public:
    explicit Entity(int levelIndex) : m_levelIndex(levelIndex), m_pos(new C3DVector()) {}
    virtual ~Entity() { delete m_pos; }

    // Squared distance to another entity in x and y only.
    virtual float GetDistanceTo2(Entity* other) {
        float dx = m_pos->x - other->m_pos->x;
        float dy = m_pos->y - other->m_pos->y;
        return dx * dx + dy * dy;
    }

    int m_levelIndex;
    C3DVector* m_pos;  // owned; z is the entity's bottom
};
