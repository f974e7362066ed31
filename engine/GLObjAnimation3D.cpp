/*
 * Plays animations on one model instance and keeps two clocks together: the millisecond clock
 * inherited from Animation and the seconds in the player's channel. Load builds the render object
 * and fills its player, SetAnim picks an animation by id, Update advances the clocks, and
 * ApplyAnim1 then ApplyAnim2 bring the result into the render object. Geometry, animations and the
 * id list stay with the managers, while a clone borrows its render object and bounds from another
 * instance.
 */
#include "engine/GLObjAnimation3D.h"

#include "engine/C3DFormat.h"
#include "engine/C3DRenderObject.h"
#include "engine/C3DResAni.h"
#include "engine/C3DResource.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjModelMgr.h"
#include "engine/GameLink.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

GLObjAnimation3D::GLObjAnimation3D(GLObjModelMgr* models, GLObjAnimMgr* anims)
    : m_modelMgr(models), m_animMgr(anims), m_modelId(0), m_pGeometry(nullptr), m_pRenderObject(nullptr),
      m_numAnims(0), m_pAnimIds(nullptr), m_hold(false), m_ownTransform(true), m_clone(false), m_pMin(nullptr),
      m_pMax(nullptr), m_pCenter(nullptr), m_radius(0.0f), m_curAnimId(0), m_playFlags(0), m_poseApplied(false),
      m_verticesApplied(false), m_pSavedMeshes(nullptr), m_savedMeshCount(0), m_pSavedGeometry(nullptr) {}

GLObjAnimation3D::~GLObjAnimation3D() {
    // Borrowed meshes go back before the render object is deleted, so it does not die holding
    // another model's.
    RestoreMeshes();
    if (!m_clone) {
        // The manager keeps a bare pointer to the first instance. It is cleared only when it
        // points to this object, so a later shared Load cannot pick up a deleted source and
        // another instance's entry is left alone.
        if (m_modelMgr != nullptr && m_pRenderObject != nullptr && m_modelMgr->GetFirstInstance(m_modelId) == m_pRenderObject) {
            m_modelMgr->SetFirstInstance(m_modelId, nullptr);
        }
        delete m_pRenderObject;
        delete m_pMin;
        delete m_pMax;
        delete m_pCenter;
    }
}

// Returns 0 on every path, a missing model included, so success shows in m_pRenderObject being
// non-null.
int GLObjAnimation3D::Load(int id, bool share) {
    // A second Load (an instance made before its model was loaded and loaded again once it
    // is) gives up what the first one made.
    if (!m_clone) {
        RestoreMeshes();
        if (m_modelMgr != nullptr && m_pRenderObject != nullptr && m_modelMgr->GetFirstInstance(m_modelId) == m_pRenderObject) {
            m_modelMgr->SetFirstInstance(m_modelId, nullptr);
        }
        delete m_pRenderObject;
        delete m_pMin;
        delete m_pMax;
        delete m_pCenter;
    }
    m_clone = false;
    m_pRenderObject = nullptr;
    m_pMin = m_pMax = m_pCenter = nullptr;
    m_pGeometry = nullptr;
    m_numAnims = 0;
    m_pAnimIds = nullptr;
    m_modelId = id;
    m_pGeometry = m_modelMgr != nullptr ? m_modelMgr->GetGeometry(id) : nullptr;
    if (m_pGeometry == nullptr) {
        System::Println("GLObjAnimation3D::Load: model %d is not loaded", id);
        return 0;
    }
    C3DVector* min = m_modelMgr->GetMin(id);
    C3DVector* max = m_modelMgr->GetMax(id);
    C3DVector* center = m_modelMgr->GetCenter(id);
    m_pMin = new C3DVector(min != nullptr ? *min : C3DVector());
    m_pMax = new C3DVector(max != nullptr ? *max : C3DVector());
    m_pCenter = new C3DVector(center != nullptr ? *center : C3DVector());
    m_radius = m_modelMgr->GetRadius(id);
    m_numAnims = 0;
    if (m_animMgr != nullptr) {
        for (int a = 0; a < GLObjAnimMgr::kMaxAnims; ++a) {
            if (m_animMgr->GetAnim(a) != nullptr && m_animMgr->IsAnimationForGeometry(a, id)) ++m_numAnims;
        }
    }
    m_pAnimIds = m_modelMgr->GetAnimList(id);
    // The first instance of a model builds the id list and hands it to the model manager, which
    // frees it in UnloadAll; later ones reuse it. The count above uses the same test as this loop,
    // so the bound animations must not change between loads of one model.
    if (m_pAnimIds == nullptr && m_animMgr != nullptr && m_numAnims >= 1) {
        m_pAnimIds = new int[m_numAnims];
        int n = 0;
        for (int a = 0; a < GLObjAnimMgr::kMaxAnims && n < m_numAnims; ++a) {
            if (m_animMgr->GetAnim(a) != nullptr && m_animMgr->IsAnimationForGeometry(a, id)) m_pAnimIds[n++] = a;
        }
        m_modelMgr->SetAnimList(id, m_pAnimIds);
    }
    // With sharing, the first instance registers itself below and later ones are initialised from
    // it. Without sharing, the table is neither read nor written.
    C3DSimpleRenderObject* source = share ? m_modelMgr->GetFirstInstance(id) : nullptr;
    m_pRenderObject = new C3DRenderObject();
    m_pRenderObject->Init(m_pGeometry, source);
    if (share && source == nullptr) m_modelMgr->SetFirstInstance(id, m_pRenderObject);
    if (m_animMgr == nullptr || m_numAnims == 0 || m_pAnimIds == nullptr) {
        m_numAnims = m_pAnimIds != nullptr ? m_numAnims : 0;
        return 0;
    }
    C3DAniPlayer& player = m_pRenderObject->m_player;
    player.Init(m_numAnims, 0);
    // Player index k matches position k in m_pAnimIds, which GetIndexById relies on. Animations
    // 12, 40 and 41 get indexes 0, 1 and 2, so id 40 is played as index 1.
    for (int k = 0; k < m_numAnims; ++k) player.AddAni(m_animMgr->GetAnim(m_pAnimIds[k]), k, 0);
    C3DResAni* first = player.GetAni(0);
    // Only the first animation is looked at for material alpha. The flags are stored per model and
    // handed on by CleanDuplicateGeom, so they count there only if instances are loaded before it
    // runs.
    if (first != nullptr && first->m_pMaterialAlpha != nullptr) m_modelMgr->AddModelFlags(id, 0x01);
    if (m_pRenderObject->m_bHasSkinning) m_modelMgr->AddModelFlags(id, 0x04);
    return 0;
}

int GLObjAnimation3D::GetIndexById(int id) const {
    for (int k = 0; m_pAnimIds != nullptr && k < m_numAnims; ++k) {
        if (m_pAnimIds[k] == id) return k;
    }
    return -1;
}

void GLObjAnimation3D::SetAnim(int id, bool hold, bool reverse, int flags) {
    if (m_animMgr != nullptr && id < 1) return;
    int k = GetIndexById(id);
    if (k < 0 || m_pRenderObject == nullptr) {
        // An animation not bound to this model: the clock stays as it was.
        System::Println("GLObjAnimation3D::SetAnim: animation %d is not bound to model %d", id, m_modelId);
        return;
    }
    m_ended = false;
    m_loopCount = 0;
    m_hold = hold;
    m_curAnimId = id;
    m_playFlags = flags;
    m_loop = (flags & (C3DAniChannel::kFlagLoop | C3DAniChannel::kFlagObjectLoop)) != 0;
    if (reverse) m_playFlags |= C3DAniChannel::kFlagReverse;
    m_pRenderObject->m_player.SetAnim(k, 0, m_playFlags);
    C3DResAni* anim = m_pRenderObject->m_player.GetAni(k);
    SetTotalTime(anim != nullptr ? anim->GetDurationMs() : 0);
    m_curTime = m_prevTime = 0;
}

// The pose is applied while SetAnim has left hold off, and hold is set last; set earlier, it would
// make the unforced ApplyAnim1 do nothing.
void GLObjAnimation3D::SetAnimInFirstFrame(int id, int flags) {
    SetAnim(id, flags);
    m_poseApplied = m_verticesApplied = false;
    ApplyAnim1(false);
    m_hold = true;
}

void GLObjAnimation3D::SetNextFrame() {
    if (m_pRenderObject == nullptr) return;
    m_pRenderObject->m_player.SetAnim(GetIndexById(m_curAnimId), 0, m_playFlags);
    m_pRenderObject->m_player.SetNextFrame(static_cast<float>(m_curTime) * 0.001f);
}

void GLObjAnimation3D::Update(float factor, bool apply) {
    if (m_animMgr == nullptr) return;
    int step = 0;
    if (!m_hold) {
        step = ClockStep(factor);
        AdvanceClock(step);
    }
    // While held, the step stays 0 and the player gets 0 seconds. Otherwise both clocks get the
    // same step, 40 ms being passed as 0.04. Without apply only the Animation clock moves.
    if (apply && m_pRenderObject != nullptr) m_pRenderObject->m_player.SetNextFrame(static_cast<float>(step) * 0.001f);
    m_poseApplied = m_verticesApplied = false;
}

void GLObjAnimation3D::ApplyAnim1(bool force) {
    if (m_animMgr == nullptr || m_numAnims <= 0 || m_pRenderObject == nullptr) return;
    // Unforced, this runs at most once between updates and not at all while held; force overrides
    // both.
    if (force || (!m_hold && !m_poseApplied)) {
        int count = 0;
        C3DExtraTransform const* extra =
            g_gameLink.extraTransforms != nullptr ? g_gameLink.extraTransforms(&count) : nullptr;
        m_pRenderObject->m_player.Apply1(extra, count);
        m_poseApplied = true;
    }
}

void GLObjAnimation3D::ApplyAnim2(bool force) {
    if (m_animMgr == nullptr || m_numAnims <= 0 || m_pRenderObject == nullptr) return;
    if (force || (!m_hold && !m_verticesApplied)) {
        m_pRenderObject->m_player.Apply2();
        m_verticesApplied = true;
    }
}

void GLObjAnimation3D::ApplyAnim(bool force) {
    ApplyAnim1(force);
    ApplyAnim2(force);
}

bool GLObjAnimation3D::IsPlaying() const {
    return m_pRenderObject != nullptr && m_pRenderObject->m_player.m_channel.m_playing != 0;
}

// The tested sphere is the model's centre moved by the Animation position; rotation and scale do
// not enter. Without its own transform or a frustum hook, the model counts as visible.
bool GLObjAnimation3D::IsVisible() const {
    if (!m_ownTransform) return true;
    if (g_gameLink.isSphereInFrustum == nullptr) return true;
    C3DVector c = m_pCenter != nullptr ? *m_pCenter : C3DVector();
    if (m_pAnimPos != nullptr) c += *m_pAnimPos;
    return g_gameLink.isSphereInFrustum(c.x, c.y, c.z, m_radius);
}

int GLObjAnimation3D::GetDuration(int id) const {
    int k = GetIndexById(id);
    C3DResAni* anim = m_pRenderObject != nullptr ? m_pRenderObject->m_player.GetAni(k) : nullptr;
    return anim != nullptr ? anim->GetDurationMs() : 0;
}

void GLObjAnimation3D::SetDuration(int index, int ms) {
    C3DResAni* anim = m_pRenderObject != nullptr ? m_pRenderObject->m_player.GetAni(index) : nullptr;
    if (anim != nullptr) anim->SetDurationMs(ms);
}

// Displacement over one full play: a pivot going from x 2 to x 5 gives 3, whatever lies between.
// Without a render object, out is left untouched.
void GLObjAnimation3D::GetAnimDisplacement(int pivot, C3DVector& out) const {
    if (m_pRenderObject == nullptr) return;
    C3DAniChannel const& ch = m_pRenderObject->m_player.m_channel;
    C3DVector end, start;
    ch.UpdatePosition(pivot, ch.GetAniLength(), end);
    ch.UpdatePosition(pivot, 0.0f, start);
    out = end - start;
}

int GLObjAnimation3D::GetFrame() const {
    if (m_pRenderObject == nullptr) return 0;
    return C3DFormat::TruncInt(m_pRenderObject->m_player.m_channel.m_time * 1000.0f) / kFrameMs;
}

void GLObjAnimation3D::SetTime(int ms) {
    if (ms > m_totalTime) ms = m_totalTime;
    if (ms < 0) ms = 0;
    // Both times are set alike so that IsFrameStarted, which needs a frame start between them,
    // reports nothing for the jump.
    m_curTime = m_prevTime = ms;
    if (m_pRenderObject != nullptr) m_pRenderObject->m_player.m_channel.m_time = static_cast<float>(ms) * 0.001f;
}

void GLObjAnimation3D::SaveTimers(int& ms, float& seconds) const {
    ms = m_curTime;
    seconds = m_pRenderObject != nullptr ? m_pRenderObject->m_player.m_channel.m_time : 0.0f;
}

// Restores the pair from SaveTimers without clamping. Clearing the flags lets the next unforced
// ApplyAnim work at the restored time, unless the animation is held.
void GLObjAnimation3D::SetTimers(int ms, float seconds) {
    m_curTime = m_prevTime = ms;
    if (m_pRenderObject != nullptr) m_pRenderObject->m_player.m_channel.m_time = seconds;
    m_poseApplied = m_verticesApplied = false;
}

void GLObjAnimation3D::SaveState(BufferStream* s) {
    // LoadState skips on the same test, so the stream stays in step only if the model has
    // animations on both sides or on neither.
    if (m_numAnims <= 0) return;
    *s << m_hold;
    *s << m_curAnimId;
    *s << m_playFlags;
    Animation::SaveState(s);
}

void GLObjAnimation3D::LoadState(BufferStream* s) {
    if (m_numAnims <= 0) return;
    *s >> m_hold;
    *s >> m_curAnimId;
    *s >> m_playFlags;
    Animation::LoadState(s);
    if (m_pRenderObject == nullptr) return;
    C3DAniPlayer& player = m_pRenderObject->m_player;
    // The player is rebuilt from the restored id, flags and clock. An id of 0 means that no
    // animation had been set, so none is selected.
    if (m_curAnimId > 0) player.SetAnim(GetIndexById(m_curAnimId), 0, m_playFlags);
    player.SetNextFrame(static_cast<float>(m_curTime) * 0.001f);
}

// Shares the other's render object and bounds without owning them, so the other must outlive the
// clone. Both drive one player, while the Animation clock, hold and play flags are not copied.
void GLObjAnimation3D::Clone(GLObjAnimation3D* other) {
    if (!m_clone) {
        RestoreMeshes();
        delete m_pRenderObject;
        delete m_pMin;
        delete m_pMax;
        delete m_pCenter;
    }
    m_clone = true;
    m_modelId = other->m_modelId;
    m_pGeometry = other->m_pGeometry;
    m_pRenderObject = other->m_pRenderObject;
    m_numAnims = other->m_numAnims;
    m_pAnimIds = other->m_pAnimIds;
    m_pMin = other->m_pMin;
    m_pMax = other->m_pMax;
    m_pCenter = other->m_pCenter;
    m_radius = other->m_radius;
}

void GLObjAnimation3D::SetMeshes(C3DSimpleRenderObject* other) {
    C3DRenderObject* ro = m_pRenderObject;
    if (ro == nullptr || other == nullptr || other->m_pGeometry == nullptr) return;
    // While a swap is on, m_numMeshes holds the borrowed count, so the limit is the saved one.
    // With 5 own meshes and 3 borrowed, a model of 4 is still accepted.
    int own = m_pSavedMeshes != nullptr ? m_savedMeshCount : ro->m_numMeshes;
    if (other->m_numMeshes > own || other->m_pGeometry->m_numPivots < ro->m_numPivots) {
        System::Println("GLObjAnimation3D::SetMeshes: model %d cannot show %d meshes over %d pivots", m_modelId,
                        other->m_numMeshes, other->m_pGeometry->m_numPivots);
        return;
    }
    // Saved on the first swap only; saving again would replace the originals with borrowed meshes,
    // and RestoreMeshes could not bring them back.
    if (m_pSavedMeshes == nullptr) {
        m_pSavedMeshes = ro->m_pMeshes;
        m_savedMeshCount = ro->m_numMeshes;
        m_pSavedGeometry = ro->m_pGeometry;
    }
    ro->m_pMeshes = other->m_pMeshes;
    ro->m_numMeshes = other->m_numMeshes;
    ro->m_pGeometry = other->m_pGeometry;
}

void GLObjAnimation3D::RestoreMeshes() {
    if (m_pSavedMeshes == nullptr || m_pRenderObject == nullptr || m_clone) return;
    m_pRenderObject->m_pMeshes = m_pSavedMeshes;
    m_pRenderObject->m_numMeshes = m_savedMeshCount;
    m_pRenderObject->m_pGeometry = m_pSavedGeometry;
    // A null pointer marks that no swap is on, so a second restore does nothing and the next
    // SetMeshes saves afresh.
    m_pSavedMeshes = nullptr;
}
