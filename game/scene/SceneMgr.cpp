#include "game/scene/SceneMgr.h"

#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/scene/SceneObject.h"
#include "platform/BufferStream.h"

SceneMgr::SceneMgr() : m_objects(new SceneObject*[kMaxObjects]()) {
    // STUB(static-world): creates no model or animation managers and does not store the game object.
}

SceneMgr::~SceneMgr() {
    for (int i = 0; i < m_numObjects; ++i) delete m_objects[i];
    delete[] m_objects;
    // STUB(static-world): frees no terrain, managers, sky layers or id table.
}

int SceneMgr::LoadFromFile(BufferStream&) {
    // STUB(static-world): reads no terrain patches and no object records.
    return 0;
}

void SceneMgr::LoadObjectIdxToResIdMapping() {
    // STUB(static-world): copies no id table from archive "obj".
}

SceneObject* SceneMgr::RequestObjectId(int) {
    // STUB(static-world): creates no scene object.
    return nullptr;
}

SceneObject* SceneMgr::RequestObjectIdx(int modelIdx) {
    if (m_numObjects >= kMaxObjects) return nullptr;  // the scene is full; callers skip
    SceneObject* object = new SceneObject(modelIdx, m_modelMgr, m_animMgr);
    m_objects[m_numObjects++] = object;
    Main* game = GetGame();
    if (game != nullptr && game->m_sceneObjectsLoaded && object->m_anim != nullptr) {
        object->m_anim->Load(modelIdx, false);
    }
    return object;
}

SceneObject* SceneMgr::RequestLodObjectIdx(int) {
    // STUB(static-world): creates no level-of-detail companion.
    return nullptr;
}

void SceneMgr::LoadObjects() {
    // STUB(static-world): loads no scene models.
}

void SceneMgr::CheckForAnim() {
    // STUB(static-world): binds no animations from "objanims".
}

void SceneMgr::CheckForLods() {
    // STUB(static-world): creates no companions from "objLod".
}

void SceneMgr::SetAnims() {
    // STUB(static-world): loads no model instances and sets no animations.
}

void SceneMgr::InitSkyBox() {
    // STUB(static-world): builds no sky layers from the level's model ranges.
}

void SceneMgr::BuildVisibilityTable() {
    // STUB(static-world): registers no object with a visibility box.
}

void SceneMgr::LinkToAnimationTriggers() {}

void SceneMgr::Update() {
    // STUB(static-world): updates neither the terrain nor the placed objects nor the sky.
}

void SceneMgr::UpdateSkyBox() {
    // STUB(static-world): moves and turns no sky object.
}

void SceneMgr::ResetAnims() {
    // STUB(static-world): resets no object animation.
}

void SceneMgr::SetSavedStateAnims() {
    // STUB(static-world): restores no animation pose after a checkpoint load.
}

void SceneMgr::RenderTerrain() {
    // STUB(static-world): no terrain to forward to.
}
