#pragma once
#include "game/scene/RenderNode.h"

// MINIMAL FORM — a particle effect as the frame's render list sees it: a render node.
// The issue that builds the particle effects replaces this file.
class ParticleEffect : public RenderNode {
public:
    void Render(bool, bool, C3DVector*) override {}
};
