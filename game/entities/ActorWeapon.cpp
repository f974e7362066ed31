// First-person weapon models of the player soldier.
#include "game/entities/ActorWeapon.h"

#include "engine/C3DMatrixStack44.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/Actor.h"
#include "game/entities/ActorData.h"

namespace {
// Keeps one animation player per variant and weapon, and draws the selected one at a pivot of the
// owner's first-person model. Init builds the table, SetWeaponModel records model ids and Load
// then loads them, so the ids must be set before Load. The current variant and weapon choose the
// entry that the animation, mesh, drawing and pivot methods work on; without a model there they do
// nothing or give a neutral result. PrepareRender puts the hand pivot's matrix into the weapon's
// object matrix, and Render does not call it, so it has to run first for the weapon to follow the
// hand.
const int kFirstPersonRow = 1;  // the owner's row of models drawn in the first-person view

// The owner's first-person model: part 0 of row 1, which only the player soldier has
// (one row per variant); null for any other owner.
GLObjAnimation3D* FirstPersonModel(Actor* owner) {
    if (owner == nullptr || owner->m_models == nullptr || owner->m_actorData == nullptr) return nullptr;
    // Row 1 exists only with at least two variants; with a count of 1 the index below would read
    // past the row table.
    if (!owner->IsMC() || owner->m_actorData->m_variantCount <= kFirstPersonRow) return nullptr;
    if (owner->m_actorData->m_partCount < 1) return nullptr;
    GLObjAnimation3D** parts = owner->m_models[kFirstPersonRow];
    return parts != nullptr ? parts[0] : nullptr;
}
}

ActorWeapon::~ActorWeapon() { Free(); }

void ActorWeapon::Free() {
    if (m_models == nullptr) return;
    // The loops rely on the counts the table was built with, so Init must call Free before it
    // stores new ones.
    for (int v = 0; v < m_variantCount; ++v) {
        for (int w = 0; w < m_weaponCount; ++w) delete m_models[v][w];
        delete[] m_models[v];
    }
    delete[] m_models;
    m_models = nullptr;
}

void ActorWeapon::Init(int variants, int weapons, Actor* owner, int handPivot) {
    // A second Init gives up the first table.
    Free();
    m_loaded = false;
    // A negative count becomes 0 and gives an empty table, where Entry refuses each index. The
    // current weapon and variant are kept across Init, so they may lie outside a smaller new table
    // until they are set again.
    m_variantCount = variants > 0 ? variants : 0;
    m_weaponCount = weapons > 0 ? weapons : 0;
    m_owner = owner;
    m_handPivot = handPivot;
    Main* game = Entity::m_game;
    GLObjModelMgr* models = game != nullptr ? game->m_modelMgr : nullptr;
    GLObjAnimMgr* anims = game != nullptr ? game->m_animMgr : nullptr;
    m_models = new GLObjAnimation3D**[m_variantCount];
    for (int v = 0; v < m_variantCount; ++v) {
        m_models[v] = new GLObjAnimation3D*[m_weaponCount];
        for (int w = 0; w < m_weaponCount; ++w) {
            GLObjAnimation3D* m = new GLObjAnimation3D(models, anims);
            m->m_ownTransform = false;  // drawn at the hand matrix PrepareRender sets
            m_models[v][w] = m;
        }
    }
}

GLObjAnimation3D* ActorWeapon::Entry(int variant, int weapon) const {
    // SetCurrentIndex and SetCurrentModel store their values unchecked, so this is where a bad
    // index is caught. With 2 variants and 5 weapons, (1, 4) is the last entry and (1, 5) gives
    // null.
    if (m_models == nullptr || variant < 0 || variant >= m_variantCount || weapon < 0 || weapon >= m_weaponCount) {
        return nullptr;
    }
    return m_models[variant][weapon];
}

GLObjAnimation3D* ActorWeapon::CurrentWithModel() const {
    GLObjAnimation3D* m = Entry(m_currentVariant, m_currentWeapon);
    return m != nullptr && m->m_modelId > 0 ? m : nullptr;
}

void ActorWeapon::SetWeaponModel(int variant, int weapon, int modelId) {
    GLObjAnimation3D* m = Entry(variant, weapon);
    if (m != nullptr) m->m_modelId = modelId;
}

void ActorWeapon::Load() {
    // Loading happens once per Init; an id set after this point is recorded but not loaded by a
    // second call.
    if (m_loaded) return;
    for (int v = 0; v < m_variantCount; ++v) {
        for (int w = 0; w < m_weaponCount; ++w) {
            GLObjAnimation3D* m = m_models[v][w];
            if (m->m_modelId > 0) m->Load(m->m_modelId, true);
        }
    }
    m_loaded = true;
}

void ActorWeapon::SetAnim(int id, bool start) {
    // The id is kept even when the animation is not started or the entry has no model.
    m_anim = id;
    GLObjAnimation3D* m = CurrentWithModel();
    if (start && m != nullptr) m->SetAnim(id);
}

void ActorWeapon::Update() {
    GLObjAnimation3D* m = CurrentWithModel();
    if (m != nullptr) m->Update(m_owner != nullptr ? m_owner->m_animSpeed : 1.0f, true);
}

void ActorWeapon::ShowMesh(int mesh, bool show) {
    GLObjAnimation3D* m = CurrentWithModel();
    // A model id above 0 does not prove that a render object exists, so both are checked.
    if (m == nullptr || m->m_pRenderObject == nullptr) return;
    if (show) {
        m->m_pRenderObject->ShowMesh(mesh);
    } else {
        m->m_pRenderObject->HideMesh(mesh);
    }
}

void ActorWeapon::SetMultiTexturing(int mesh, bool on) {
    GLObjAnimation3D* m = CurrentWithModel();
    if (m != nullptr && m->m_pRenderObject != nullptr) m->m_pRenderObject->SetMultiTexturing(mesh, on);
}

void ActorWeapon::PrepareRender() {
    GLObjAnimation3D* m = CurrentWithModel();
    GLObjAnimation3D* hand = FirstPersonModel(m_owner);
    if (m == nullptr || m->m_pRenderObject == nullptr || hand == nullptr || hand->m_pRenderObject == nullptr) return;
    // The result goes straight into the weapon's object matrix. If the check above returns early,
    // the matrix of the last successful call stays in use.
    hand->m_pRenderObject->GetPivotMatrixWithUpdate(m_handPivot, m->m_pRenderObject->m_objectMatrix, false);
}

void ActorWeapon::Render() {
    GLObjAnimation3D* m = CurrentWithModel();
    if (m == nullptr || m->m_pRenderObject == nullptr) return;
    C3DMatrix44 toOwner;
    C3DVector at = m_owner != nullptr && m_owner->m_pos != nullptr ? *m_owner->m_pos : C3DVector();
    toOwner.SetTranslate(at.x, at.y, at.z);
    // The owner's position is applied here, on top of the object matrix, and the push and pop keep
    // it from reaching later drawing.
    g_ModelViewMatrixStack.PushMatrix()->PreMul(toOwner);
    bool replaced = m->m_pRenderObject->ReplaceTextureId(m_textureFrom, m_textureTo, -1);
    m->Render(false, false, nullptr, true);
    // The swap is undone only if it took place. Otherwise a model that used m_textureTo from the
    // start would be switched to m_textureFrom.
    if (replaced) m->m_pRenderObject->ReplaceTextureId(m_textureTo, m_textureFrom, -1);
    g_ModelViewMatrixStack.PopMatrix();
}

void ActorWeapon::GetPivotMatrixWithUpdate(int pivot, C3DMatrix44& out) {
    // The weapon is first put at the hand's present pose, so the pivot does not depend on whether
    // the weapon was drawn this frame.
    PrepareRender();
    GLObjAnimation3D* m = CurrentWithModel();
    if (m == nullptr || m->m_pRenderObject == nullptr) {
        out.SetIdentity();
        return;
    }
    m->m_pRenderObject->GetPivotMatrixWithUpdate(pivot, out, true);
}

void ActorWeapon::GetPivotPositionWithUpdate(int pivot, C3DVector& out) {
    PrepareRender();
    GLObjAnimation3D* m = CurrentWithModel();
    if (m == nullptr || m->m_pRenderObject == nullptr) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    m->m_pRenderObject->GetPivotPositionWithUpdate(pivot, out);
}
