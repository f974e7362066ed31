#include "game/scene/SceneObject.h"

#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLObjAnimation3D.h"

Main* SceneObject::m_game = nullptr;
C3DVector* SceneObject::m_sPos = nullptr;

// Particle emitters of scene models: model index, mesh (-1: a pivot), pivot or helper,
// effect type, start (msec of animation time, -1 at once), end (msec of running time,
// -1 never, -2 when the animation ends), last argument (msec).
const int SceneObject::DUMMY_OBJECT_LIST[kEmitterRows][kEmitterColumns] = {
    {542, -1, 4, 12, 1000, -1, 1000},
    {542, -1, 5, 12, 1200, -1, 1000},
    {542, -1, 6, 12, 2500, -1, 1000},
    {542, -1, 7, 12, 2500, -1, 1000},
    {542, -1, 8, 12, 3000, -1, 1000},
    {542, -1, 9, 2, 0, -1, 1000},
    {542, -1, 10, 3, 0, -1, 1000},
    {542, -1, 11, 3, 0, -1, 1000},
    {1475, -1, 9, 11, 0, -1, 1000},
    {1475, -1, 6, 19, 1458, -1, 1000},
    {1475, -1, 7, 12, 3333, -1, 1000},
    {1475, -1, 8, 12, 3833, -1, 1000},
    {1475, -1, 10, 17, 416, -1, 1000},
    {383, -1, 3, 4, 0, -1, 1000},
    {383, -1, 4, 4, 300, -1, 1000},
    {2638, -1, 8, 11, 0, -1, 5000},
    {2638, -1, 12, 59, 0, -1, 1500},
    {2638, -1, 13, 59, 0, -1, 1500},
    {2638, -1, 14, 59, 0, -1, 1500},
    {105, -1, 2, 11, 0, -2, 5000},
    {105, -1, 3, 59, 0, -2, 1500},
    {105, -1, 4, 59, 0, -2, 1500},
    {105, -1, 5, 59, 0, -2, 1500},
    {105, -1, 6, 59, 0, -2, 1500},
    {105, -1, 7, 2, -1, -1, 2000},
    {105, -1, 8, 2, -1, -1, 2000},
    {105, -1, 9, 2, -1, -1, 2000},
    {105, -1, 10, 2, -1, -1, 2000},
    {317, -1, 2, 2, 0, -1, 2000},
    {317, -1, 3, 2, 0, -1, 2000},
    {317, -1, 4, 2, 0, -1, 2000},
    {317, -1, 5, 2, 0, -1, 2000},
    {317, -1, 6, 11, 0, -2, 2000},
    {317, -1, 7, 2, 0, -1, 2000},
    {318, -1, 18, 59, 0, -1, 1500},
    {318, -1, 19, 59, 0, -1, 1500},
    {318, -1, 20, 59, 0, -1, 1500},
    {318, -1, 21, 59, 0, -1, 1500},
    {319, -1, 22, 59, 0, -1, 1500},
    {319, -1, 23, 59, 0, -1, 1500},
    {319, -1, 24, 59, 0, -1, 1500},
    {319, -1, 25, 59, 0, -1, 1500},
    {318, -1, 26, 11, 0, -2, 2000},
    {319, -1, 27, 11, 0, -2, 2000},
    {318, -1, 28, 2, 0, -1, 2000},
    {318, -1, 29, 2, 0, -1, 2000},
    {319, -1, 30, 2, 0, -1, 2000},
    {319, -1, 31, 2, 0, -1, 2000},
    {318, -1, 32, 2, 0, -1, 2000},
    {318, -1, 33, 2, 0, -1, 2000},
    {318, -1, 34, 2, 0, -1, 2000},
    {319, -1, 35, 2, 0, -1, 2000},
    {3818, -1, 3, 2, 0, -1, 500},
    {2332, -1, 15, 61, -1, -2, 1000},
    {2332, -1, 16, 61, -1, -2, 1000},
};

SceneObject::SceneObject()
    : m_flags(0), m_isSky(false), m_pModel(nullptr), m_opacity(1.0f), m_tint(-1), m_ownSublist(-1), m_animApplied(0),
      m_pMeshMatrices(nullptr), m_pMeshMatrixDone(nullptr), m_firstItem(0), m_numItems(0), m_radius(0.0f), m_yaw(0.0f) {
    m_nodeParamB = 0;
    m_hiddenFrames = 2;
}

SceneObject::SceneObject(int modelIdx, GLObjModelMgr*, GLObjAnimMgr*) : SceneObject() {
    m_modelIdx = modelIdx;
    m_rawModelId = modelIdx;
    // STUB(static-world): creates no model instance or world matrix and stores no game object.
}

SceneObject::~SceneObject() {
    delete[] m_pMeshMatrices;
    delete[] m_pMeshMatrixDone;
}

void SceneObject::Render(bool alpha, bool gradedAlpha, C3DVector* scale) {
    if (m_pModel != nullptr) m_pModel->Render(alpha, gradedAlpha, scale, false);
}

void SceneObject::ResetState() {
    // STUB(static-world): resets neither the instance's time and speed nor the script state.
}

void SceneObject::SaveState(BufferStream*) {
    // STUB(static-world): writes no checkpoint block.
}

void SceneObject::LoadState(BufferStream*) {
    // STUB(static-world): reads no checkpoint block.
}

void SceneObject::RenderRotate(bool, bool, C3DVector*, float) {
    // STUB(static-world): draws nothing.
}

void SceneObject::RenderRotateWithAngles(bool, bool, C3DVector*, float, float, float, bool) {
    // STUB(static-world): draws nothing.
}

void SceneObject::SetPos(C3DVector*) {
    // STUB(static-world): keeps the position.
}

void SceneObject::SetVisible(bool) {
    // STUB(static-world): changes neither the hidden flag nor the meshes.
}

void SceneObject::SetAlwaysVisible(bool) {
    // STUB(static-world): leaves the always-visible flag.
}

bool SceneObject::IsVisible() {
    // STUB(static-world): no visibility-box, frustum or level-of-detail test.
    return false;
}

bool SceneObject::IsInFrustum() {
    // STUB(static-world): no frustum test.
    return false;
}

void SceneObject::Update() {
    // STUB(static-world): advances neither the animation nor the emitters.
}

void SceneObject::ResetAnim() {
    // STUB(static-world): restarts no animation.
}

int SceneObject::LoadFromFile(BufferStream&) { return 0; }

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

void SceneObject::AllocParticleEmmiters() {
    // STUB(static-world): allocates no emitter arrays.
}

void SceneObject::StartParticleEmmiters() {
    // STUB(static-world): starts no emitter effects.
}

void SceneObject::UpdateParticleEmmiters() {
    // STUB(static-world): moves, starts and stops no emitter effects.
}

void SceneObject::StopParticleEmmiters() {
    // STUB(static-world): stops no emitter effects.
}

void SceneObject::EndParticleEmmiters() {
    // STUB(static-world): ends no emitter effects.
}
