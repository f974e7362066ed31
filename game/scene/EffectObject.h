#pragma once
#include "game/scene/RenderNode.h"

// MINIMAL FORM — only what the frame's render list reads (render flags of the node and
// the texture key). The issue that builds the effect objects replaces this file.
class EffectObject : public RenderNode {
public:
    EffectObject() : m_texture(0) {}
    void Render(bool, bool, C3DVector*) override {}
    int m_texture;
};
