#pragma once
#include "game/scene/RenderNode.h"

class GLObjAnimation3D;

// MINIMAL FORM — a muzzle flash as the frame's render list sees it: a render node with a
// model. The issue that builds the weapons replaces this file.
class Muzzle : public RenderNode {
public:
    Muzzle() : m_pModel(nullptr) {}
    void Render(bool, bool, C3DVector*) override {}
    GLObjAnimation3D* GetModel() const { return m_pModel; }
    GLObjAnimation3D* m_pModel;
};
