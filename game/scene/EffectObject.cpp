#include "game/scene/EffectObject.h"

EffectObject::EffectObject() : m_texture(0) {
    // STUB(cameras-effects): creates no position vector and no animation player.
}

EffectObject::~EffectObject() {
    // STUB(cameras-effects): owns nothing yet.
}

void EffectObject::Render(bool, bool, C3DVector*) {
    // STUB(cameras-effects): draws nothing.
}

void EffectObject::Init(GLObjAnimation3D*, int, C3DVector*, float, float, int) {
    // STUB(cameras-effects): clones no template and starts no animation.
}

void EffectObject::Update() {
    // STUB(cameras-effects): advances no clock.
}

bool EffectObject::IsVisible() {
    m_bVisible = true;
    return true;
}
