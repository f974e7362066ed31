#pragma once
#include "game/scene/RenderNode.h"

class GLObjAnimation3D;

// A pooled 3D effect model (types 74 and 75): an animation player cloned from its type's
// template, placed at a position with a yaw and pitch for a limited time. Owned by the
// effect-object manager; all are constructed when the pool is made.
//
// The render list keys the object's item by m_texture; it is the object's m_textureId and
// stays under this name until the render list is switched over.
class EffectObject : public RenderNode {
public:
    EffectObject();
    ~EffectObject() override;

    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    void Init(GLObjAnimation3D* templ, int type, C3DVector* pos, float yaw, float pitch, int lifeTimeMs);
    void Update();
    bool IsVisible();

    int m_texture;                     // GL name of the first material's texture (see the banner)
    bool m_bVisible = false;
    C3DVector* m_pPos = nullptr;       // owned
    float m_yaw = 0.0f;                // degrees
    float m_pitch = 0.0f;              // degrees
    int m_type = 0;                    // row of EFFECTS_MODELS_LIST
    GLObjAnimation3D* m_pAnim = nullptr;  // owned
    int m_lifeTime = -1;               // msec left; not positive: no limit
};
