#pragma once
#include "game/scene/RenderNode.h"

class GLObjAnimation3D;

// MINIMAL FORM — a muzzle flash as the frame's render list sees it (a render node with a
// model) and the per-frame flash list, empty until flashes are drawn. The issue that builds
// the weapons and projectiles replaces this file.
class Muzzle : public RenderNode {
public:
    Muzzle() : m_pModel(nullptr) {}
    void Render(bool, bool, C3DVector*) override {}
    GLObjAnimation3D* GetModel() const { return m_pModel; }
    GLObjAnimation3D* m_pModel;

    static void InitMuzzlesList() { s_count = 0; }
    static int s_count;  // flashes listed this frame
};
