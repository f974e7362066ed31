// Actor drawing: model orientation, pivot positions, extra transforms, ground brightness.
#include "engine/GLObjAnimation3D.h"
#include "engine/C3DRenderObject.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/Actor.h"
#include "game/entities/ActorData.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"

namespace {
// Draws an actor part by part and gives the visibility, pivot position and ground brightness that
// go with it. Render turns each part by the actor's angles, applies its animation and then draws
// it, using the row of players that PartModel picks. IsVisible and GetPivotPosition look only at
// part 0 of that row. The brightness comes from the terrain face cached in the actor and builds on
// the value of the call before.
const int kActorsDebugSwitch = 0;  // the debug switch that hides actors and shadows

// The ground face brightness of a cached terrain cell; false when the cell is not there.
bool FaceBrightness(Main* game, int patch, int face, int& out) {
    Terrain* terrain = game != nullptr && game->m_sceneMgr != nullptr ? game->m_sceneMgr->m_terrain : nullptr;
    if (terrain == nullptr || terrain->m_patches == nullptr) return false;
    if (patch < 0 || patch >= terrain->m_numPatches) return false;
    Mesh* mesh = terrain->m_patches[patch];
    // On each false return out is left untouched, so the caller keeps its earlier value.
    if (mesh == nullptr || mesh->m_faceBrightness == nullptr || face < 0 || face >= mesh->m_numFaces) return false;
    out = mesh->m_faceBrightness[face];
    return true;
}

// The animation player of one part in the row in use: the player soldier keeps one row per
// variant, every other actor one row. Null when the part or row was never built.
GLObjAnimation3D* PartModel(Actor* actor, int part) {
    ActorData* data = actor->m_actorData;
    if (actor->m_models == nullptr || data == nullptr || part < 0 || part >= data->m_partCount) return nullptr;
    int row = 0;
    // A variant outside the table falls back to row 0. With 2 variants, variant 1 uses row 1 and
    // variant 2 uses row 0.
    if (actor->IsMC() && actor->m_modelVariant > 0 && actor->m_modelVariant < data->m_variantCount) {
        row = actor->m_modelVariant;
    }
    GLObjAnimation3D** parts = actor->m_models[row];
    return parts != nullptr ? parts[part] : nullptr;
}
}  // namespace

void Actor::Render(bool alpha, bool gradedAlpha, C3DVector*) {
    if (m_game != nullptr && m_game->m_debugSwitches[kActorsDebugSwitch]) return;
    if (m_actorData == nullptr) return;
    bool notPlaying = m_game != nullptr && m_game->m_state != GS_PLAY;
    for (int p = 0; p < m_actorData->m_partCount; ++p) {
        UpdateRavoMatrices(m_yaw, m_pitch, m_roll, p);
        GLObjAnimation3D* part = PartModel(this, p);
        if (part == nullptr) continue;
        // Outside GS_PLAY every part is treated as if its own m_hold were set. The animation is
        // applied even at zero alpha, where only the drawing is skipped.
        part->ApplyAnim(part->m_hold || notPlaying);
        if (m_alpha > 0.0f) part->Render(alpha, gradedAlpha, nullptr, true);
    }
}

bool Actor::IsVisible() {
    m_visible = Entity::IsVisible();
    if (m_visible) {
        // The model is asked only after the entity's own test passes. Part 0 answers for the whole
        // actor, so an actor without it counts as not visible.
        GLObjAnimation3D* part = PartModel(this, 0);
        m_visible = part != nullptr && part->IsVisible();
    }
    return m_visible;
}

void Actor::UpdateRavoMatrices(float yaw, float pitch, float roll, int part) {
    GLObjAnimation3D* model = PartModel(this, part);
    if (model == nullptr || model->m_pRenderObject == nullptr) return;
    ActorState* state = CurrentState(-1);
    float offset = state != nullptr ? state->m_displayYawOffset : 0.0f;
    // Only the drawn model is turned; m_yaw stays as it is. A yaw of 30 with a state offset of 15
    // gives 135 degrees.
    float turned = Math::AddAngle(Math::AddAngle(yaw, offset), 90.0f);
    C3DVector scale = m_scale != nullptr ? *m_scale : C3DVector(1.0f, 1.0f, 1.0f);
    model->m_pRenderObject->SetAllAngle(turned, pitch, roll, scale.x, scale.y, scale.z);
}

void Actor::GetPivotPosition(C3DVector& out, int pivot) {
    GLObjAnimation3D* model = PartModel(this, 0);
    if (model == nullptr || model->m_pRenderObject == nullptr) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    model->m_pRenderObject->GetPivotPositionWithUpdate(pivot, out);
}

void Actor::PushExtraTransform(int pivot, C3DMatrix44& m) {
    if (s_extraTransformsCount < 0) s_extraTransformsCount = 0;
    // When the list is full the new transform is dropped and the existing ones stay.
    if (s_extraTransformsCount >= kMaxExtraTransforms) return;
    EXTRA_TRANSFM& entry = s_extraTransforms[s_extraTransformsCount++];
    entry.pivot = pivot;
    entry.matrix = m;
}

float Actor::GetGroundColor() {
    int brightness = 0;
    // Without a usable cached face the last stored brightness is used again.
    if (m_cachedPatch >= 0 && m_cachedFace >= 0 && FaceBrightness(m_game, m_cachedPatch, m_cachedFace, brightness)) {
        m_groundBrightness = static_cast<uint8_t>(Math::InterpolateInt(m_groundBrightness, brightness, 20));
    }
    // The added 40 keeps actors from going black: brightness 0 gives 40/255, about 0.16, and 215
    // or more gives 1.0.
    int lit = m_groundBrightness + 40;
    if (lit > 255) lit = 255;
    return static_cast<float>(lit) * (1.0f / 255.0f);
}
