// NPC drawing and the per-frame push of visible NPCs.
#include "game/entities/NPC.h"

void NPC::Render(bool, bool, C3DVector*) {
    // STUB(actors): the model is not drawn
}

void NPC::SetTextureGLID0() {
    // STUB(actors): the level texture is not looked up
}

void NPC::TryPushEnemyToRenderList(C3DMatrix44*, SceneRenderList*) {
    // STUB(actors): no NPC is pushed
}

void NPC::RenderDebugBox() {
    // STUB(actors): no box is drawn
}
