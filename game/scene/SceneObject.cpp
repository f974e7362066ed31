// MINIMAL FORM — the parts of a scene object that the render list needs; the issue that
// builds the scene objects replaces this file.
#include "game/scene/SceneObject.h"

#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLObjAnimation3D.h"

SceneObject::SceneObject()
    : m_flags(0), m_isSky(false), m_pModel(nullptr), m_opacity(1.0f), m_tint(-1), m_ownSublist(-1), m_animApplied(0),
      m_pMeshMatrices(nullptr), m_pMeshMatrixDone(nullptr), m_firstItem(0), m_numItems(0), m_radius(0.0f), m_yaw(0.0f) {
    m_nodeParamB = 0;
    m_hiddenFrames = 2;
}

SceneObject::~SceneObject() {
    delete[] m_pMeshMatrices;
    delete[] m_pMeshMatrixDone;
}

void SceneObject::Render(bool alpha, bool gradedAlpha, C3DVector* scale) {
    if (m_pModel != nullptr) m_pModel->Render(alpha, gradedAlpha, scale, false);
}

void SceneObject::ComputeMatForRenderMesh(int mesh, C3DMatrix44* out) {
    out->SetTranslate(m_pos.x, m_pos.y, m_pos.z);
    out->RotateZ(m_yaw);
    C3DRenderObject* ro = m_pModel != nullptr ? m_pModel->m_pRenderObject : nullptr;
    if (ro == nullptr || mesh < 0 || mesh >= ro->m_numMeshes) return;
    C3DMatrix44 base;
    base.Mul43(ro->m_objectMatrix, ro->m_pLocal[0]);
    out->PreMul43(base);
    int q = ro->m_pMeshes[mesh].m_pMesh->GetPivotIndex();
    if (q > 0 && q < ro->m_numPivots) out->PreMul43(ro->m_pAnimated[q]);
}

void SceneObject::ApplyAnimForRenderList() {
    if (m_pModel != nullptr) m_pModel->ApplyAnim(false);
    m_animApplied = 1;
}

void SceneObject::ResetRenderListAnim() {
    m_animApplied = 0;
    ResetRenderListWorldMat();
}

void SceneObject::ResetRenderListWorldMat() {
    C3DRenderObject* ro = m_pModel != nullptr ? m_pModel->m_pRenderObject : nullptr;
    if (m_pMeshMatrixDone == nullptr || ro == nullptr) return;
    for (int i = 0; i < ro->m_numMeshes; ++i) m_pMeshMatrixDone[i] = 0;
}
