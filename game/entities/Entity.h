#pragma once
#include "game/scene/RenderNode.h"

// MINIMAL FORM — a level object as the frame's render list sees it: a render node with a
// texture key for grouping its opaque part. The issue that builds the entities replaces
// this file.
class Entity : public RenderNode {
public:
    Entity() : m_renderTexture(0) { m_nodeParamB = 2; }
    void Render(bool, bool, C3DVector*) override {}
    int m_renderTexture;
};
