#include "game/scene/EffectObjectMgr.h"

EffectObjectMgr::EffectObjectMgr(int slots) : m_nSlots(slots) {
    // STUB(cameras-effects): allocates no pool or templates.
}

EffectObjectMgr::~EffectObjectMgr() {
    // STUB(cameras-effects): owns nothing yet.
}

void EffectObjectMgr::Init() {
    // STUB(cameras-effects): fills no pool and makes no template players.
}

void EffectObjectMgr::Load() {
    // STUB(cameras-effects): loads no template models.
}

bool EffectObjectMgr::AddEffect(int, C3DVector*, float, float, int) {
    // STUB(cameras-effects): starts no effect object.
    return false;
}

void EffectObjectMgr::Update() {
    // STUB(cameras-effects): advances and expires no effect objects.
}

void EffectObjectMgr::PushEffectsToRenderList(C3DMatrix44*, SceneRenderList*) {
    // STUB(cameras-effects): pushes nothing.
}

void EffectObjectMgr::RemoveEffect(int) {
    // STUB(cameras-effects): no slot in use.
}

void EffectObjectMgr::RemoveAllEffects() {
    // STUB(cameras-effects): no slot in use.
}

void EffectObjectMgr::Reset() {
    // STUB(cameras-effects): no slot in use.
}

void EffectObjectMgr::Render() {
    // STUB(cameras-effects): draws nothing.
}
