#include "game/scene/EffectsMgr.h"

const int EffectsMgr::EFFECTS_MODELS_LIST[kObjectTypes][2] = {{12, 1}, {7, 0}};

EffectsMgr::EffectsMgr() {
    // STUB(cameras-effects): creates no slots, definitions, shadow drawer or lens flare.
}

EffectsMgr::~EffectsMgr() {
    // STUB(cameras-effects): owns nothing yet.
}

void EffectsMgr::LoadEffects() {
    // STUB(cameras-effects): loads no definitions from "particles" and no lens flare.
}

int EffectsMgr::StartParticleSystem(int, C3DVector&, float, bool, int, int, int, float) {
    // STUB(cameras-effects): starts no effect.
    return -1;
}

void EffectsMgr::StopParticleSystemById(int, bool) {
    // STUB(cameras-effects): no effect runs.
}

void EffectsMgr::StopParticleSystemByType(int, bool) {
    // STUB(cameras-effects): no effect runs.
}

void EffectsMgr::StopParticleSystem(int, bool) {
    // STUB(cameras-effects): no effect runs.
}

void EffectsMgr::StopAllParticleSystems(bool, bool) {
    // STUB(cameras-effects): no effect runs and no effect object is removed.
}

void EffectsMgr::CleanEffects() {
    // STUB(cameras-effects): no effect holds particle systems.
}

ParticleEffect* EffectsMgr::getEffect(int) {
    // STUB(cameras-effects): no slots made.
    return nullptr;
}

ParticleEffectParameters* EffectsMgr::getParticleParam(int) {
    // STUB(cameras-effects): no definitions made.
    return nullptr;
}

bool EffectsMgr::IsParticleEffectContinuous(int) {
    // STUB(cameras-effects): no effect runs.
    return false;
}

void EffectsMgr::UpdateEffects() {
    // STUB(cameras-effects): updates no effect and looks for no sun.
}

void EffectsMgr::PushEffectsToRenderList(C3DMatrix44*, SceneRenderList*) {
    // STUB(cameras-effects): pushes nothing.
}

void EffectsMgr::RenderShadows() {
    // STUB(cameras-effects): draws no shadow.
}

void EffectsMgr::RenderLensFlare() {
    // STUB(cameras-effects): draws no lens flare.
}
