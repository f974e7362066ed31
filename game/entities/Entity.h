#pragma once

#include "engine/C3DVector.h"
#include "game/scene/RenderNode.h"

// MINIMAL FORM — a level entity as far as the sound code and the frame's render list see
// it: a render node with its level index, its position, the ground-plane distance test and
// a texture key for grouping its opaque part. The issue that builds the game objects
// replaces this file.
class Entity : public RenderNode {
public:
    Entity() : Entity(0) {}
    explicit Entity(int levelIndex) : m_levelIndex(levelIndex), m_pos(new C3DVector()), m_renderTexture(0) {
        m_nodeParamB = 2;
    }
    ~Entity() override { delete m_pos; }

    void Render(bool, bool, C3DVector*) override {}

    // Squared distance to another entity in x and y only.
    virtual float GetDistanceTo2(Entity* other) {
        float dx = m_pos->x - other->m_pos->x;
        float dy = m_pos->y - other->m_pos->y;
        return dx * dx + dy * dy;
    }

    int m_levelIndex;
    C3DVector* m_pos;  // owned; z is the entity's bottom
    int m_renderTexture;
};
