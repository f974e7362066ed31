#include "game/scene/Shadow.h"

#include "engine/C3DVector.h"
#include "engine/Texture.h"
#include "game/Main.h"
#include "game/entities/Actor.h"
#include "game/scene/DrawHelpers.h"

namespace {
const int kHideActorsSwitch = 0;  // the debug switch that hides actors and their shadows
const float kLift = 10.0f;        // units above the actor's feet, clear of the ground
const int kShadowShader = 18;
}

void Shadow::RenderShadow(Actor* actor) {
    Main* game = GetGame();
    if (actor == nullptr || actor->m_pos == nullptr || actor->m_size == nullptr) return;
    if (game != nullptr && game->m_debugSwitches[kHideActorsSwitch]) return;
    C3DVector centre = *actor->m_pos;
    centre.z += kLift;
    int gl = m_texture != nullptr ? static_cast<int>(m_texture->m_glName) : 0;
    RenderQuadOnXoY(centre, actor->m_size->x * actor->m_shadowScaleX, actor->m_size->y * actor->m_shadowScaleY, gl,
                    kShadowShader, false);
}
