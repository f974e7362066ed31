/*
 * Keeps a fixed pool of effect objects and one template animation per effect type. Init creates
 * both and requests the models and animations, Load fills the templates once the geometry is
 * there, and AddEffect then starts an effect in a free slot. Update ages and removes effects; the
 * live ones go to the render list or are drawn directly by Render. m_pUsed tells which slots are
 * live and m_nActive counts them, so the two have to change together.
 */
#include "game/scene/EffectObjectMgr.h"

#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/Lib.h"
#include "game/Main.h"
#include "game/scene/EffectObject.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneRenderList.h"

namespace {
// Has to equal the flag that EffectObject::Init sets.
const int kTransparentFlag = 4;
const int kEffectShader = 1;
}

// The type count has to match the rows of EFFECTS_MODELS_LIST. A negative slot count becomes 0,
// and the arrays start out zeroed, which Init and the destructor rely on.
EffectObjectMgr::EffectObjectMgr(int slots) : m_nTypes(2), m_nSlots(slots > 0 ? slots : 0), m_nActive(0) {
    m_pTypeAnims = new GLObjAnimation3D*[m_nTypes]();
    m_pEffects = new EffectObject*[m_nSlots]();
    m_pUsed = new bool[m_nSlots]();
}

EffectObjectMgr::~EffectObjectMgr() {
    for (int i = 0; i < m_nSlots; ++i) delete m_pEffects[i];
    for (int i = 0; i < m_nTypes; ++i) delete m_pTypeAnims[i];
    delete[] m_pTypeAnims;
    delete[] m_pEffects;
    delete[] m_pUsed;
}

void EffectObjectMgr::Init() {
    for (int i = 0; i < m_nSlots; ++i) {
        // Existing objects are kept, so a repeated Init does not allocate them twice.
        if (m_pEffects[i] == nullptr) m_pEffects[i] = new EffectObject();
    }
    SceneMgr* scene = GetSceneMgr();
    GLObjModelMgr* models = scene != nullptr ? scene->m_modelMgr : nullptr;
    GLObjAnimMgr* anims = scene != nullptr ? scene->m_animMgr : nullptr;
    for (int i = 0; i < m_nTypes; ++i) {
        if (m_pTypeAnims[i] == nullptr) m_pTypeAnims[i] = new GLObjAnimation3D(models, anims);
        m_pTypeAnims[i]->m_modelId = EffectObject::EFFECTS_MODELS_LIST[i][0];
        m_pTypeAnims[i]->m_ownTransform = true;
        // Stays at -1, meaning no animation, when the library does not open.
        m_pTypeAnims[i]->m_animId = -1;
        if (models != nullptr) models->RequestModel(m_pTypeAnims[i]->m_modelId);
    }
    Lib lib;
    if (lib.Open("objanims") == 0) return;  // no effect model is animated
    for (int i = 0; i < m_nTypes; ++i) {
        GLObjAnimation3D* t = m_pTypeAnims[i];
        int model = t->m_modelId;
        // The range test has to come before the table is indexed with the model id.
        if (scene == nullptr || scene->m_objIdxToResId == nullptr || model < 0 || model >= SceneMgr::kSceneModels) continue;
        t->m_animId = lib.GetFileMappingId(scene->m_objIdxToResId[model]);
        if (t->m_animId >= 0 && anims != nullptr) anims->RequestAnim(t->m_animId, model);
    }
    lib.Close();
}

void EffectObjectMgr::Load() {
    SceneMgr* scene = GetSceneMgr();
    GLObjModelMgr* models = scene != nullptr ? scene->m_modelMgr : nullptr;
    for (int i = 0; i < m_nTypes; ++i) {
        GLObjAnimation3D* t = m_pTypeAnims[i];
        // Types without loaded geometry are skipped, so Load has to run after the requested models
        // are in.
        if (t == nullptr || models == nullptr || models->GetGeometry(t->m_modelId) == nullptr) continue;
        t->Load(t->m_modelId, false);
        if (t->m_animId >= 0) t->SetAnim(t->m_animId, false, false, 0);
    }
}

bool EffectObjectMgr::AddEffect(int modelId, C3DVector* pos, float yaw, float pitch, int lifeTimeMs) {
    if (m_nActive >= m_nSlots || pos == nullptr) return false;
    int type = -1;
    // The index of the matching template is the type: model 7 gives type 1, and a model without a
    // template is refused.
    for (int i = 0; i < m_nTypes; ++i) {
        if (m_pTypeAnims[i] != nullptr && m_pTypeAnims[i]->m_modelId == modelId) {
            type = i;
            break;
        }
    }
    if (type < 0) return false;
    for (int s = 0; s < m_nSlots; ++s) {
        // The objects are null until Init has run; no slot fits then, and the call returns false.
        if (m_pUsed[s] || m_pEffects[s] == nullptr) continue;
        m_pUsed[s] = true;
        m_pEffects[s]->Init(m_pTypeAnims[type], type, pos, yaw, pitch, lifeTimeMs);
        ++m_nActive;
        return true;
    }
    return false;
}

void EffectObjectMgr::Update() {
    Main* game = GetGame();
    int elapsed = game != nullptr ? game->m_frameTime : 0;
    int met = 0;
    for (int s = 0; s < m_nSlots && met < m_nActive; ++s) {
        if (!m_pUsed[s]) continue;
        EffectObject* o = m_pEffects[s];
        // A lifetime of 0 or less means no limit. One of 100 at 40 ms a step goes to 60, 20 and
        // -20, and ends at the third.
        if (o->m_lifeTime > 0) {
            o->m_lifeTime -= elapsed;
            if (o->m_lifeTime <= 0) RemoveEffect(s);
        }
        o->IsVisible();
        o->Update();
        // The slot may already have been freed by the lifetime above. An effect with neither a
        // lifetime nor an animation stays until it is removed from outside this loop.
        if (m_pUsed[s] && o->m_pAnim->m_numAnims > 0 && o->m_pAnim->IsAnimEnded()) RemoveEffect(s);
        ++met;
    }
}

void EffectObjectMgr::PushEffectsToRenderList(C3DMatrix44* clip, SceneRenderList* list) {
    int met = 0;
    for (int s = 0; s < m_nSlots && met < m_nActive; ++s) {
        if (!m_pUsed[s]) continue;
        // Counts live slots, so the scan can end early: with only slots 0 and 3 live, it stops
        // after slot 3.
        ++met;
        EffectObject* o = m_pEffects[s];
        o->m_hiddenFrames = 1;
        if (!o->m_bVisible || list == nullptr) continue;
        o->m_hiddenFrames = 0;
        list->PushEffectObjToExtraItems(o);
        if ((o->m_renderFlags & kTransparentFlag) != 0 && clip != nullptr) {
            float const* m = clip->m;
            C3DVector const& p = *o->m_pPos;
            // The z row of the column-major matrix times the position, before any divide by w. It
            // is stored in the object, and only for transparent effects.
            o->m_viewDepth = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        }
    }
}

// Frees the slot but keeps the object for the next effect. A slot that is already free is ignored,
// so m_nActive is not lowered twice for one effect.
void EffectObjectMgr::RemoveEffect(int slot) {
    if (slot < 0 || slot >= m_nSlots || !m_pUsed[slot]) return;
    m_pUsed[slot] = false;
    --m_nActive;
}

void EffectObjectMgr::RemoveAllEffects() {
    for (int s = 0; s < m_nSlots && m_nActive > 0; ++s) {
        if (m_pUsed[s]) RemoveEffect(s);
    }
}

// Clears the flags and the count directly; the objects and templates stay allocated.
void EffectObjectMgr::Reset() {
    for (int s = 0; s < m_nSlots; ++s) m_pUsed[s] = false;
    m_nActive = 0;
}

void EffectObjectMgr::Render() {
    Main* game = GetGame();
    if (game == nullptr) return;
    // The shader forced before is put back after the loop, so this one applies only to the
    // effects.
    int saved = game->ForceShader(kEffectShader);
    for (int s = 0; s < m_nSlots; ++s) {
        if (m_pUsed[s] && m_pEffects[s] != nullptr && m_pEffects[s]->m_bVisible) m_pEffects[s]->Render(true, true, nullptr);
    }
    game->ForceShader(saved);
}
