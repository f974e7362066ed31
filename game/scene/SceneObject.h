#pragma once
#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "game/scene/RenderNode.h"

class GLObjAnimation3D;

// A placed model of the level's static scene.
//
// MINIMAL FORM — only the fields and operations the frame's render list reads and
// writes. The issue that builds the scene objects replaces this file.
class SceneObject : public RenderNode {
public:
    enum { kFlagTransparentPart = 16, kFlagRenderList = 0x200, kFlagRenderList2 = 0x400, kFlagNoFog = 0x800 };
    SceneObject();
    ~SceneObject() override;
    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    bool IsSkyObject() const { return m_isSky; }
    // World matrix of mesh i: the object's placement times the mesh's pivot pose.
    void ComputeMatForRenderMesh(int mesh, C3DMatrix44* out);
    // Applies the model's animation once for the render list (sets m_animApplied).
    void ApplyAnimForRenderList();
    void ResetRenderListAnim();
    void ResetRenderListWorldMat();

    int m_flags;
    bool m_isSky;
    GLObjAnimation3D* m_pModel;  // not owned here
    float m_opacity;
    int m_tint;            // 0xRRGGBB, -1 none
    short m_ownSublist;    // -1 none
    unsigned char m_animApplied;
    C3DMatrix44* m_pMeshMatrices;     // per mesh, animated objects only
    unsigned char* m_pMeshMatrixDone;
    int m_firstItem;
    int m_numItems;
    C3DVector m_boxMin, m_boxMax, m_boxCenter;
    float m_radius;
    C3DVector m_pos;
    float m_yaw;
};
