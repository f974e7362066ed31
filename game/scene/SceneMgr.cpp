#include "game/scene/SceneMgr.h"

#include "platform/BufferStream.h"

SceneMgr::SceneMgr() {
    // STUB(static-world): creates no model or animation managers and does not store the game object.
}

SceneMgr::~SceneMgr() {
    // STUB(static-world): owns nothing yet, so frees nothing.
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

SceneObject* SceneMgr::RequestObjectIdx(int) {
    // STUB(static-world): creates no scene object.
    return nullptr;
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
