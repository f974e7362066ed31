/*
 * Places an animated model in the level, decides each frame whether it shows, advances its
 * animation and runs the particle emitters tied to its model index. Update drives this: the
 * visibility test sets m_hiddenFrames, and that count decides whether the animation and the
 * emitters go on. The render list works from cached poses and mesh matrices, which the
 * ResetRenderList methods mark as stale whenever the pose, position or visibility changes. The
 * emitter arrays are sized from the static table, so they must be allocated for the final model
 * index before emitters are started or state is saved or loaded.
 */
#include "game/scene/SceneObject.h"

#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/GLDispatch.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/LevelInitData.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/SceneRenderList.h"
#include "game/scripting/PathManager.h"
#include "platform/BufferStream.h"

// Shared by all scene objects and set again by each constructor; the methods here test it for null
// before they use it.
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

namespace {

// Row columns of the emitter table.
enum { kColModel, kColMesh, kColPivot, kColEffect, kColStart, kColEnd, kColLast };

const float kLodDistance2 = 4000000.0f;  // 2000 units, squared
const int kSceneObjectDebugSwitch = 1;   // the debug switch that hides scene objects

}  // namespace

SceneObject::SceneObject()
    : m_objFlags(0), m_anim(nullptr), m_tintColor(-1), m_renderLayer(-1), m_animApplied(0),
      m_meshMatrices(nullptr), m_meshMatrixValid(nullptr), m_firstItem(0), m_numItems(0), m_radius(0.0f) {
    m_nodeParamB = 0;
    // Starts at the hidden threshold: a new object counts as hidden until an Update finds it
    // visible.
    m_hiddenFrames = 2;
    m_game = GetGame();
    m_worldMatrix = new C3DMatrix44();
    m_worldMatrix->SetIdentity();
    if (m_sPos == nullptr) m_sPos = new C3DVector();
}

SceneObject::SceneObject(int modelIdx, GLObjModelMgr* models, GLObjAnimMgr* anims) : SceneObject() {
    m_modelIdx = modelIdx;
    m_rawModelId = modelIdx;
    m_anim = new GLObjAnimation3D(models, anims);
    // Makes the destructor delete m_anim. An object built by the default constructor alone has no
    // animation object, so the methods test m_anim for null.
    m_ownsModel = true;
    m_anim->m_ownTransform = false;
    // A scene file's object (a resource id, negative, until LoadObjects maps it) and a level-of-
    // detail companion are made before their models load; SetAnims loads them once they are.
    if (models != nullptr && models->GetGeometry(modelIdx) != nullptr) m_anim->Load(modelIdx, true);
}

SceneObject::~SceneObject() {
    // Must come first: stopping the effects reads the emitter arrays and m_game, which the lines
    // below free and clear.
    StopParticleEmmiters();
    delete[] m_emitterEffect;
    delete[] m_emitterRow;
    delete[] m_emitterTime;
    delete[] m_emitterStarted;
    delete[] m_emitterStopped;
    m_game = nullptr;
    delete m_worldMatrix;
    if (m_ownsModel) delete m_anim;
    delete[] m_meshMatrices;
    delete[] m_meshMatrixValid;
    delete m_sPos;
    m_sPos = nullptr;
}

bool SceneObject::InCutScene() const {
    return m_game != nullptr && m_game->m_cinematicMgr != nullptr && m_game->m_cinematicMgr->m_running;
}

bool SceneObject::SceneObjectsHidden() const {
    return m_game != nullptr && m_game->m_debugSwitches[kSceneObjectDebugSwitch];
}

// The translation is multiplied in before the rotation, so the model turns about its own origin
// and not the world's. With an identity rotation in m_worldMatrix, an object at (100, 0, 0) turned
// by 90 degrees puts its vertex (1, 0, 0) at (100, 1, 0). Push and pop keep the caller's matrix
// intact.
void SceneObject::DrawWithTransform(bool alpha, bool gradedAlpha, C3DVector* scale, float zDegrees) {
    if (m_anim == nullptr) return;
    g_gl.PushMatrix();
    // Written at each draw because SetPos and LoadState change m_objPos without touching the
    // matrix.
    m_worldMatrix->SetTranslationOnly(m_objPos.x, m_objPos.y, m_objPos.z);
    g_gl.MultMatrixf(m_worldMatrix->m);
    if (zDegrees != 0.0f) g_gl.Rotatef(zDegrees, 0.0f, 0.0f, 1.0f);
    m_anim->Render(alpha, gradedAlpha, scale, false);
    g_gl.PopMatrix();
}

void SceneObject::Render(bool alpha, bool gradedAlpha, C3DVector* scale) {
    DrawWithTransform(alpha, gradedAlpha, scale, 0.0f);
}

void SceneObject::RenderRotate(bool alpha, bool gradedAlpha, C3DVector* scale, float angle) {
    DrawWithTransform(alpha, gradedAlpha, scale, angle);
}

// The three angles are set on the render object before the draw, so the shared draw gets a z
// rotation of 0 and does not turn the model a second time. A null scale counts as 1 on each axis.
void SceneObject::RenderRotateWithAngles(bool alpha, bool gradedAlpha, C3DVector* scale, float a0, float a1,
                                         float a2, bool pitchRollYaw) {
    if (SceneObjectsHidden() || m_anim == nullptr) return;
    C3DRenderObject* ro = m_anim->m_pRenderObject;
    if (ro != nullptr) {
        float sx = scale != nullptr ? scale->x : 1.0f, sy = scale != nullptr ? scale->y : 1.0f,
              sz = scale != nullptr ? scale->z : 1.0f;
        if (pitchRollYaw)
            ro->SetAllAnglePRY(a0, a1, a2, sx, sy, sz);
        else
            ro->SetAllAngle(a0, a1, a2, sx, sy, sz);
    }
    DrawWithTransform(alpha, gradedAlpha, scale, 0.0f);
}

void SceneObject::ResetState() {
    if (m_anim != nullptr) {
        m_anim->SetTime(0);
        m_anim->SetSpeed(100);
    }
    m_scriptState = -1;
}

// The stream carries no tags or counts, so fields, types and order must match LoadState exactly. A
// change on one side alone shifts everything read after it.
void SceneObject::SaveState(BufferStream* out) {
    *out << m_objPos.x;
    *out << m_objPos.y;
    *out << m_objPos.z;
    *out << m_scriptState;
    *out << m_triggerHide;
    *out << m_hidden;
    *out << m_objFlags;
    *out << m_animSpeedFactor;
    // The number of emitters is not written; it follows from the emitter table. Model 383 has two
    // rows and so writes two triples. Adding or removing a row for a model changes the layout of
    // its saved state. Effect ids are left out, since they belong to the running effects.
    for (int k = 0; k < m_numEmitters; ++k) {
        *out << m_emitterTime[k];
        *out << m_emitterStarted[k];
        *out << m_emitterStopped[k];
    }
    if (m_anim != nullptr) m_anim->SaveState(out);
}

void SceneObject::LoadState(BufferStream* in) {
    // Runs before the reads so that the animation time and speed start from known values; the
    // script state it clears is then read from the stream.
    ResetState();
    *in >> m_objPos.x;
    *in >> m_objPos.y;
    *in >> m_objPos.z;
    *in >> m_scriptState;
    *in >> m_triggerHide;
    *in >> m_hidden;
    *in >> m_objFlags;
    *in >> m_animSpeedFactor;
    for (int k = 0; k < m_numEmitters; ++k) {
        *in >> m_emitterTime[k];
        *in >> m_emitterStarted[k];
        *in >> m_emitterStopped[k];
    }
    if (m_anim != nullptr) m_anim->LoadState(in);
    // Brings the hidden flag and the meshes in line with the loaded m_hidden. It also marks the
    // cached mesh matrices as stale, which the newly read position requires.
    SetVisible(!m_hidden);
}

// Stores the position only. Mesh matrices already cached for the render list keep the old place
// until ResetRenderListWorldMat is called.
void SceneObject::SetPos(C3DVector* pos) { m_objPos = *pos; }

// Keeps three records in step: the flag that IsVisible tests, m_hidden which goes into the saved
// state, and the visibility of each mesh. Setting just one of them would let them disagree.
void SceneObject::SetVisible(bool visible) {
    if (visible)
        m_objFlags &= ~kFlagHidden;
    else
        m_objFlags |= kFlagHidden;
    m_hidden = !visible;
    C3DRenderObject* ro = m_anim != nullptr ? m_anim->m_pRenderObject : nullptr;
    for (int i = 0; ro != nullptr && i < ro->m_numMeshes; ++i) {
        if (visible)
            ro->ShowMesh(i);
        else
            ro->HideMesh(i);
    }
    ResetRenderListWorldMat();
}

void SceneObject::SetAlwaysVisible(bool on) {
    if (on)
        m_objFlags |= kFlagAlwaysVisible;
    else
        m_objFlags &= ~kFlagAlwaysVisible;
}

// The hidden flag wins over the always-visible flag, so an object with both is hidden. Only an
// object with neither goes through the visibility box and the frustum, and without a path manager
// it is not visible.
bool SceneObject::IsVisible() {
    if (m_objFlags & kFlagHidden) {
        m_isVisible = false;
    } else if (m_objFlags & kFlagAlwaysVisible) {
        m_isVisible = true;
    } else {
        PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
        m_isVisible = paths != nullptr && paths->IsInVisibilityBox(m_sceneVisBoxId) && IsInFrustum();
    }
    return m_isVisible;
}

bool SceneObject::IsInFrustum() {
    // During a cut scene an object with a default animation passes whatever the camera looks at,
    // so being outside the view does not stop its animation.
    if (InCutScene() && m_defaultAnimId >= 0) return true;
    CameraController* cc = m_game != nullptr ? m_game->m_cameraController : nullptr;
    if (cc == nullptr) return false;
    LevelInitData* level = static_cast<LevelInitData*>(m_game->m_levelSettings);
    int distance = level != nullptr ? static_cast<int>(level->m_viewDistance[1]) : 0;
    if (!cc->IsInViewDistance(m_objPos.x, m_objPos.y, distance)) return false;
    bool animated = m_anim != nullptr && m_anim->m_numAnims > 0;
    // An animation can carry geometry outside the box of the resting model, so a sphere with a
    // margin is used instead: a model radius of 120 is tested as 620. Objects outside the render
    // list take the same path.
    if (!(m_objFlags & kFlagRenderList) || animated) {
        float radius = m_anim != nullptr ? m_anim->m_radius : 0.0f;
        return cc->IsSphereInFrustum(m_objPos.x, m_objPos.y, m_objPos.z, radius + 500.0f);
    }
    // The box centre is relative to the object and needs the position added, while the box corners
    // are handed over as they are. The sphere is tested first, and the box only refines a hit.
    C3DVector c = m_objPos + m_boxCenter;
    if (!cc->IsSphereInFrustum(c.x, c.y, c.z, m_radius)) return false;
    return cc->IsBoundingBoxInFrustum(m_boxMin.x, m_boxMin.y, m_boxMin.z, m_boxMax.x, m_boxMax.y, m_boxMax.z);
}

// m_hiddenFrames is 0 while the object shows and counts up from there. At 1 the animation and
// emitters still advance, from 2 on they rest. Hiding by the debug switch counts too, but returns
// before either is advanced.
void SceneObject::Update() {
    if (SceneObjectsHidden()) {
        ++m_hiddenFrames;
        return;
    }
    // A trigger hide of 0 changes nothing. A value of 1 hides the object in play but lets it show
    // in a cut scene; 2 or 3 hides it in both, because bit 2 is set.
    bool shown = IsVisible() && (m_triggerHide == 0 || ((m_triggerHide & 2) == 0 && InCutScene()));
    bool animated = m_anim != nullptr && m_anim->m_numAnims > 0;
    CameraController* cc = m_game != nullptr ? m_game->m_cameraController : nullptr;
    if (shown) {
        m_hiddenFrames = 0;
        if ((m_objFlags & kFlagTransparentPart) && cc != nullptr) {
            // The depth is taken at mid-height rather than at the foot: an object at z 50 with a
            // box 300 high is measured at 200. An animated model with a known centre uses that
            // height instead. The companion gets the same depth, so swapping models does not
            // change the sorting.
            float z = m_objPos.z + (m_boxMax.z - m_boxMin.z) * 0.5f;
            if (animated && m_anim->m_pCenter != nullptr) z = m_objPos.z + m_anim->m_pCenter->z;
            float const* v = cc->m_view.m;
            m_viewDepth = v[2] * m_objPos.x + v[6] * m_objPos.y + v[10] * z + v[14];
            if (m_lod != nullptr) m_lod->m_viewDepth = m_viewDepth;
        }
        // A running animation changes the pose each frame, so the cached pose and matrices must be
        // rebuilt. A held one can keep them.
        if (animated && !m_anim->m_hold && !(m_objFlags & kFlagNoAutoLoop)) ResetRenderListAnim();
        if (m_lod != nullptr) {
            Camera* cam = cc != nullptr ? cc->m_currentCamera : nullptr;
            // Measured on x and y only and left squared to avoid a root. A distance of exactly
            // 2000 already selects the companion; with no camera the distance is 0 and the full
            // model stays.
            float d2 = cam != nullptr ? Math::GetDistance2(m_objPos.x, m_objPos.y, cam->m_pos.x, cam->m_pos.y) : 0.0f;
            if (d2 >= kLodDistance2) {
                m_lodShown = 1;
                m_lod->m_hiddenFrames = 0;
                // Marks the full model as hidden while its companion shows, so that just one of
                // the two is drawn. The test below then also rests the full model's animation and
                // emitters.
                m_hiddenFrames = 2;
            } else {
                m_lodShown = 0;
                m_lod->m_hiddenFrames = 2;
            }
        }
    } else {
        ++m_hiddenFrames;
        if (m_lod != nullptr) m_lod->m_hiddenFrames = m_hiddenFrames;
    }
    // The unsigned comparison makes a negative count look huge, so it too counts as hidden.
    if (static_cast<unsigned>(m_hiddenFrames) >= 2u) return;
    if (m_defaultAnimId >= 0 && m_anim != nullptr) {
        m_anim->Update(m_animSpeedFactor, true);
        // An animation that has run out is put on hold, which keeps its pose and spares the
        // per-frame reset above.
        if (!m_anim->m_hold && !m_anim->IsPlaying()) m_anim->m_hold = true;
        // Reached only with a count of 1, the first frame out of view. The time has moved on but
        // the pose has not been drawn, so it is marked stale and gets applied when the object
        // shows again.
        if (m_hiddenFrames != 0) {
            ResetRenderListAnim();
            m_anim->m_poseApplied = false;
        }
    }
    UpdateParticleEmmiters();
}

// Objects without a default animation or outside the render list are left alone. A static entity
// that may loop gets script state 1 at once. For the others m_playFlags decides: a value of 3 is
// odd and becomes the script state, while 2 leaves the state at -1 and holds the animation.
void SceneObject::ResetAnim() {
    if (m_defaultAnimId < 0 || !(m_objFlags & kFlagRenderList) || m_anim == nullptr) return;
    if ((m_objFlags & kFlagStaticEntity) && !(m_objFlags & kFlagNoAutoLoop)) {
        m_anim->SetAnim(m_defaultAnimId, false, false, 1);
        m_scriptState = 1;
        return;
    }
    m_anim->SetAnim(m_defaultAnimId, false, false, 0);
    m_scriptState = -1;
    ResetRenderListAnim();
    SceneRenderList* list = m_game != nullptr ? m_game->m_renderList : nullptr;
    if (list != nullptr) list->UpdateItemsAnims(m_firstItem, m_numItems);
    if (m_playFlags & 1)
        m_scriptState = m_playFlags;
    else
        m_anim->m_hold = true;
}

int SceneObject::LoadFromFile(BufferStream&) { return 0; }

// Chains the object's placement, the model's base transform and the animated matrix of the mesh's
// pivot. Matrix products depend on order, so these steps cannot be swapped. Without a render
// object, or with a mesh index out of range, the result is the placement alone.
void SceneObject::ComputeMatForRenderMesh(int mesh, C3DMatrix44* out) {
    *out = *m_worldMatrix;
    out->SetTranslationOnly(m_objPos.x, m_objPos.y, m_objPos.z);
    C3DRenderObject* ro = m_anim != nullptr ? m_anim->m_pRenderObject : nullptr;
    if (ro == nullptr || mesh < 0 || mesh >= ro->m_numMeshes) return;
    C3DMatrix44 base;
    base.Mul43(ro->m_objectMatrix, ro->m_pLocal[0]);
    out->PreMul43(base);
    int q = ro->m_pMeshes[mesh].m_pMesh->GetPivotIndex();
    // Pivot 0 adds no animated matrix of its own; its local matrix is already part of the base.
    if (q > 0 && q < ro->m_numPivots) out->PreMul43(ro->m_pAnimated[q]);
}

void SceneObject::ApplyAnimForRenderList() {
    if (m_anim != nullptr) m_anim->ApplyAnim(false);
    m_animApplied = 1;
}

// A new pose also moves the meshes, so both caches go stale together. A mere change of place needs
// only ResetRenderListWorldMat.
void SceneObject::ResetRenderListAnim() {
    m_animApplied = 0;
    ResetRenderListWorldMat();
}

void SceneObject::ResetRenderListWorldMat() {
    C3DRenderObject* ro = m_anim != nullptr ? m_anim->m_pRenderObject : nullptr;
    if (m_meshMatrixValid == nullptr || ro == nullptr) return;
    for (int i = 0; i < ro->m_numMeshes; ++i) m_meshMatrixValid[i] = 0;
}

// Sizes the arrays by counting the table rows of this model; model 105, for example, gets nine. It
// must run after m_modelIdx holds the real model index: the table has no negative indices, so an
// unmapped resource id would get no emitters.
void SceneObject::AllocParticleEmmiters() {
    delete[] m_emitterEffect;
    delete[] m_emitterRow;
    delete[] m_emitterTime;
    delete[] m_emitterStarted;
    delete[] m_emitterStopped;
    m_emitterEffect = m_emitterRow = m_emitterTime = nullptr;
    m_emitterStarted = m_emitterStopped = nullptr;
    m_numEmitters = 0;
    for (int r = 0; r < kEmitterRows; ++r)
        if (DUMMY_OBJECT_LIST[r][kColModel] == m_modelIdx) ++m_numEmitters;
    if (m_numEmitters > 0) {
        m_emitterEffect = new int[m_numEmitters]();
        m_emitterRow = new int[m_numEmitters]();
        m_emitterTime = new int[m_numEmitters]();
        m_emitterStarted = new bool[m_numEmitters]();
        m_emitterStopped = new bool[m_numEmitters]();
    }
    m_numActiveEmitters = 0;
}

// Returns -1 when there is no effects manager, the same value that marks an emitter without an
// effect. The effect starts at the object's position; UpdateParticleEmmiters moves it to its pivot
// or helper.
int SceneObject::StartEmitterEffect(int row, float lastArgument) {
    EffectsMgr* fx = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    if (fx == nullptr) return -1;
    return fx->StartParticleSystem(DUMMY_OBJECT_LIST[row][kColEffect], m_objPos, 0.0f, false, -1, -1, -1, lastArgument);
}

// Null covers every case in which there is nothing to update or stop: no manager, no effect id, or
// an effect that is no longer active.
ParticleEffect* SceneObject::EmitterEffect(int k) {
    EffectsMgr* fx = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    if (fx == nullptr || m_emitterEffect[k] < 0) return nullptr;
    ParticleEffect* e = fx->getEffect(m_emitterEffect[k]);
    return e != nullptr && e->m_active ? e : nullptr;
}

// An index out of range leaves the offset at zero, so the emitter sits at the object's own
// position.
void SceneObject::EmitterPosition(int row, C3DVector& out) {
    out.Set(0.0f, 0.0f, 0.0f);
    C3DRenderObject* ro = m_anim != nullptr ? m_anim->m_pRenderObject : nullptr;
    if (ro != nullptr) {
        int mesh = DUMMY_OBJECT_LIST[row][kColMesh];
        int n = DUMMY_OBJECT_LIST[row][kColPivot];
        if (mesh < 0) {
            if (n >= 0 && n < ro->m_numPivots) ro->GetPivotPositionWithUpdate(n, out);
        } else if (mesh < ro->m_numMeshes) {
            ro->GetMeshHelperPosition(mesh, n, out);
        }
    }
    out = out + m_objPos;
}

// Running effects are stopped first, so a second call does not leave them behind. The running
// times are not cleared, so times restored by LoadState still count against the end column.
void SceneObject::StartParticleEmmiters() {
    if (m_numActiveEmitters > 0) StopParticleEmmiters();
    m_numActiveEmitters = m_numEmitters;
    if (m_numActiveEmitters < 1 || m_anim == nullptr) {
        m_numActiveEmitters = 0;
        return;
    }
    int t = m_anim->GetCurrentTime();
    bool held = m_anim->m_hold;
    bool any = false;
    int k = 0;
    for (int r = 0; r < kEmitterRows && k < m_numEmitters; ++r) {
        if (DUMMY_OBJECT_LIST[r][kColModel] != m_modelIdx) continue;
        m_emitterStopped[k] = false;
        m_emitterEffect[k] = 0;
        m_emitterRow[k] = r;
        int s = DUMMY_OBJECT_LIST[r][kColStart], e = DUMMY_OBJECT_LIST[r][kColEnd];
        // At exactly the start time an emitter begins only if the animation is not held. A row
        // starting at 0 therefore fires on a playing object but not on one held at its first
        // frame.
        if ((s < 0 || t > s || (t == s && !held)) && (e < 0 || m_emitterTime[k] < e)) {
            // The table holds milliseconds and the call takes seconds, so 1500 is passed as 1.5.
            m_emitterEffect[k] = StartEmitterEffect(r, DUMMY_OBJECT_LIST[r][kColLast] / 1000.0f);
            m_emitterStarted[k] = true;
            any = true;
        } else {
            m_emitterStarted[k] = false;
            m_emitterEffect[k] = -1;
        }
        ++k;
    }
    // If at least one emitter starts, the waiting ones stay counted: model 383 playing from 0
    // starts its first row now and its second in UpdateParticleEmmiters after 300. If none starts,
    // the count of 0 makes that method pass over them all.
    if (!any) m_numActiveEmitters = 0;
}

// Each emitter moves from waiting to running to stopped, told apart by the started and stopped
// flags. Its time advances only while it runs and returns to 0 when it starts from waiting here.
void SceneObject::UpdateParticleEmmiters() {
    if (m_anim == nullptr) return;
    EffectsMgr* fx = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    int frameMs = m_game != nullptr ? m_game->m_frameTime : 0;
    int t = m_anim->GetCurrentTime();
    for (int k = 0; k < m_numActiveEmitters; ++k) {
        int r = m_emitterRow[k];
        int s = DUMMY_OBJECT_LIST[r][kColStart], e = DUMMY_OBJECT_LIST[r][kColEnd];
        if (!m_emitterStarted[k]) {
            if ((s < 0 || s < t || (t == s && !m_anim->m_hold)) && (e < 0 || m_emitterTime[k] < e)) {
                m_emitterEffect[k] = StartEmitterEffect(r, 1.0f);
                m_emitterStarted[k] = true;
                m_emitterTime[k] = 0;
            }
            continue;
        }
        if (m_emitterStopped[k]) {
            // With bit 1 of m_playFlags set, a stopped emitter goes back to waiting once the
            // animation ends, so it can fire again on the next pass. Rows ending with the
            // animation (-2) are not rearmed.
            if ((m_playFlags & 1) && m_anim->IsAnimEnded() && e != -2) {
                m_emitterStarted[k] = false;
                m_emitterStopped[k] = false;
            }
            continue;
        }
        if (e >= 0 && m_emitterTime[k] >= e) {
            if (fx != nullptr && EmitterEffect(k) != nullptr) fx->StopParticleSystemById(m_emitterEffect[k], false);
            m_emitterStopped[k] = true;
            continue;
        }
        ParticleEffect* effect = EmitterEffect(k);
        if (m_emitterEffect[k] < 0 || effect == nullptr) {
            m_emitterStopped[k] = true;
        } else {
            // The position is worked out each frame so that the effect follows a moving pivot. An
            // effect that has finished by itself is noted here and not updated again.
            C3DVector at;
            EmitterPosition(r, at);
            effect->updateEffect(0.0f, 0.0f, &at, false, -1.0f);
            if (!effect->m_active) m_emitterStopped[k] = true;
        }
        m_emitterTime[k] += frameMs;
        // Handles the rows marked -2, and only while bit 1 of m_playFlags is clear; with that bit
        // set the effect carries on past the end of the animation.
        if (!(m_playFlags & 1) && m_anim->IsAnimEnded() && e == -2) {
            if (fx != nullptr && EmitterEffect(k) != nullptr) fx->StopParticleSystemById(m_emitterEffect[k], false);
            m_emitterStopped[k] = true;
        }
    }
}

void SceneObject::StopParticleEmmiters() {
    EffectsMgr* fx = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    for (int k = 0; k < m_numActiveEmitters; ++k)
        if (fx != nullptr && EmitterEffect(k) != nullptr) fx->StopParticleSystemById(m_emitterEffect[k], true);
    m_numActiveEmitters = 0;
}

// Brings the emitters to the state they would have after the whole animation: every row is started
// whatever its start time, then the effects that are not continuous are stopped. An animation
// still at time 0 with no active emitters is left untouched.
void SceneObject::EndParticleEmmiters() {
    if (m_anim == nullptr) return;
    EffectsMgr* fx = m_game != nullptr ? m_game->m_effectsMgr : nullptr;
    int duration = m_anim->GetDuration();
    if (m_numActiveEmitters == 0) {
        if (m_anim->GetCurrentTime() < 1) return;
        m_numActiveEmitters = m_numEmitters;
        if (m_numActiveEmitters < 1) {
            m_numActiveEmitters = 0;
            return;
        }
        int k = 0;
        for (int r = 0; r < kEmitterRows && k < m_numEmitters; ++r) {
            if (DUMMY_OBJECT_LIST[r][kColModel] != m_modelIdx) continue;
            m_emitterRow[k] = r;
            m_emitterEffect[k] = StartEmitterEffect(r, 1.0f);
            m_emitterStarted[k] = true;
            m_emitterStopped[k] = false;
            // Raises the running time to at least the full duration and never lowers it: with a
            // duration of 4000, a time of 1200 becomes 4000 and 5000 stays.
            if (m_emitterTime[k] < duration) m_emitterTime[k] = duration;
            ++k;
        }
    }
    for (int k = 0; k < m_numActiveEmitters; ++k) {
        if (!m_emitterStarted[k]) {
            m_emitterEffect[k] = StartEmitterEffect(m_emitterRow[k], 1.0f);
            m_emitterStarted[k] = true;
            if (m_emitterTime[k] < duration) m_emitterTime[k] = duration;
        }
        // Marking the emitter as stopped keeps a finished one-time effect from being handled
        // again; continuous effects stay running and are moved on by UpdateParticleEmmiters.
        if (m_emitterStarted[k] && !m_emitterStopped[k] && m_emitterEffect[k] >= 0 && fx != nullptr &&
            !fx->IsParticleEffectContinuous(m_emitterEffect[k])) {
            if (EmitterEffect(k) != nullptr) fx->StopParticleSystemById(m_emitterEffect[k], true);
            m_emitterStopped[k] = true;
        }
    }
}
