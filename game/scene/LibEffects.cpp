#include "game/scene/LibEffects.h"

namespace LibEffects {

RenderTargetGroup* RenderTargetGroup::Create(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int, int,
                                             int) {
    // STUB(cameras-effects): creates no texture, framebuffer or renderbuffer.
    return nullptr;
}

RenderTargetGroup::~RenderTargetGroup() {
    // STUB(cameras-effects): owns no GL names yet.
}

void RenderTargetGroup::RenderBlurred(unsigned int, float) {
    // STUB(cameras-effects): draws nothing.
}

void RenderTargetGroup::RenderLuminance(unsigned int, float) {
    // STUB(cameras-effects): draws nothing.
}

Manager::Manager() {
    // STUB(cameras-effects): Init's values are the member initialisers; no GL work yet.
}

Manager::~Manager() {
    // STUB(cameras-effects): creates no targets, so deletes none.
}

void Manager::Init() {
    // STUB(cameras-effects): leaves the values of construction.
}

void Manager::Begin() {
    // STUB(cameras-effects): creates no targets and redirects no drawing.
}

void Manager::Render() {
    // STUB(cameras-effects): runs no pass.
}

void Manager::BeginRenderTargetGroup(RenderTargetGroup*) {
    // STUB(cameras-effects): binds no framebuffer.
}

void Manager::draw(RenderTargetGroup*, unsigned int, float) {
    // STUB(cameras-effects): draws no quad.
}

// STUB(cameras-effects): the combiner set-ups and texture switches touch no GL state yet.
void Manager::setupSubtract() {}
void Manager::setupModulateByColor() {}
void Manager::setupAddColor() {}
void Manager::enableTexture(unsigned int, unsigned int) {}
void Manager::disableTexture(unsigned int) {}

void Manager::SaveOpenglState() {
    // STUB(cameras-effects): saves no GL state.
}

void Manager::RestoreOpenglState() {
    // STUB(cameras-effects): restores no GL state.
}

void testGLError() {
    // STUB(cameras-effects): reads no GL error.
}

}  // namespace LibEffects
