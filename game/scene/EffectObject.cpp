/*
 * Runs one reusable 3D effect: Init refits the object from a template, Update advances its
 * animation, and Render passes position and angles to the animation player and draws it. Because
 * the object is used again, Init overwrites the lifetime, type, texture and flags left by the last
 * use. The lifetime is only stored here; the owner counts it down.
 */
#include "game/scene/EffectObject.h"

#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"
#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"

// Row 0 is model 12, which faces the camera; row 1 is model 7, which keeps the yaw given to Init.
const int EffectObject::EFFECTS_MODELS_LIST[2][2] = {{12, 1}, {7, 0}};

namespace {
const int kTransparentFlag = 4;
}

EffectObject::EffectObject() {
    m_pPos = new C3DVector();
    SceneMgr* scene = GetSceneMgr();
    m_pAnim = new GLObjAnimation3D(scene != nullptr ? scene->m_modelMgr : nullptr,
                                   scene != nullptr ? scene->m_animMgr : nullptr);
    m_pAnim->m_modelId = EFFECTS_MODELS_LIST[0][0];
    m_pAnim->m_ownTransform = true;
    m_renderFlags = 0;
}

EffectObject::~EffectObject() {
    delete m_pPos;
    delete m_pAnim;
}

void EffectObject::Render(bool alpha, bool gradedAlpha, C3DVector* scale) {
    m_pAnim->m_pAnimPos = m_pPos;
    if (m_type >= 0 && m_type < 2 && EFFECTS_MODELS_LIST[m_type][1] > 0) {
        Main* game = GetGame();
        CameraController* cc = game != nullptr ? game->m_cameraController : nullptr;
        // Overwrites the yaw from Init: a camera yaw of 30 gives 210. Without a camera the last
        // yaw stays.
        if (cc != nullptr && cc->m_currentCamera != nullptr) m_yaw = Math::AddAngle(180.0f, cc->m_currentCamera->m_yaw);
    }
    m_pAnim->m_animYaw = m_yaw;
    m_pAnim->m_animAngleX = m_pitch;
    if (m_pAnim->m_numAnims > 0) m_pAnim->SetNextFrame();
    m_pAnim->Render(alpha, gradedAlpha, scale, false);
}

void EffectObject::Init(GLObjAnimation3D* templ, int type, C3DVector* pos, float yaw, float pitch, int lifeTimeMs) {
    m_pAnim->Clone(templ);
    if (templ->m_animId >= 0) m_pAnim->SetAnim(templ->m_animId, false, false, 0);
    *m_pPos = *pos;
    m_yaw = yaw;
    m_pitch = pitch;
    m_lifeTime = lifeTimeMs;
    m_type = type;

    // Cleared first, so that each early return below leaves the object opaque and without a
    // texture name. Only the first material is looked at.
    m_textureId = 0;
    m_renderFlags = 0;
    C3DResGeom* geom = m_pAnim->m_pGeometry;
    if (geom == nullptr || geom->m_pMaterials == nullptr || geom->m_numMaterials < 1) return;
    Main* game = GetGame();
    TextureMgr* textures = game != nullptr ? game->m_textureMgr : nullptr;
    Texture* t = textures != nullptr ? textures->GetTexture(geom->m_pMaterials[0].GetTextureId()) : nullptr;
    if (t == nullptr) return;
    m_textureId = t->m_glName;
    if (t->m_hasAlpha || t->m_gradedAlpha) m_renderFlags = kTransparentFlag;
}

void EffectObject::Update() { m_pAnim->Update(1.0f, false); }

// Makes no test of its own. The flag starts out false, so a new object is not drawn before its
// first call.
bool EffectObject::IsVisible() {
    m_bVisible = true;
    return true;
}
