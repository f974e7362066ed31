#pragma once
#include "game/scene/RenderNode.h"

class GLObjAnimation3D;

// A pooled 3D effect model (types 74 and 75): an animation player cloned from its type's
// template, placed at a position with a yaw and pitch for a limited time. Owned by the
// effect-object manager; all are constructed when the pool is made.
// The render list keys the object's item by m_textureId.
class EffectObject : public RenderNode {
public:
    EffectObject();
    ~EffectObject() override;

    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    void Init(GLObjAnimation3D* templ, int type, C3DVector* pos, float yaw, float pitch, int lifeTimeMs);
    void Update();
    bool IsVisible();

    // Faces-the-camera value of each effect model row {model id, faces the camera}.
    static const int EFFECTS_MODELS_LIST[2][2];

    bool m_bVisible = false;
    C3DVector* m_pPos = nullptr;       // owned
    float m_yaw = 0.0f;                // degrees
    float m_pitch = 0.0f;              // degrees
    int m_type = 0;                    // row of EFFECTS_MODELS_LIST
    GLObjAnimation3D* m_pAnim = nullptr;  // owned
    int m_lifeTime = -1;               // msec left; not positive: no limit
    unsigned int m_textureId = 0;      // GL name of the first material's texture
};
