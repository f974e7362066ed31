// Construction shared by the aircraft, boat and gull pool actors.
#include "game/entities/PoolActorSetup.h"

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Shader.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"

// A definition outside the table leaves m_actorData as it was. If that is null, the height
// offsets, animations and size are skipped, but the unspawned state and the collision volume are
// still set. The size is copied before InitCollisionData, which is handed m_extent.
void SetUpPoolActor(NPC* npc, int definition, int collisionKind) {
    Main* game = Entity::m_game;
    npc->m_definition = definition;
    if (game != nullptr && game->m_actorDefinitions != nullptr && definition >= 0 &&
        definition < game->m_actorDefinitionCount) {
        npc->m_actorData = game->m_actorDefinitions[definition];
    }
    ActorData* data = npc->m_actorData;
    if (data != nullptr) {
        npc->m_defHeightOffset = data->m_heightOffsets[0];
        npc->m_defHeightOffset2 = data->m_heightOffsets[1];
        npc->m_heightOffset = npc->m_targetHeightOffset = npc->m_defHeightOffset;
    }
    npc->m_yaw = npc->m_pitch = npc->m_roll = 0.0f;
    if (data != nullptr) {
        npc->InitAnims();
        data->InitStates();
        *npc->m_extent = data->m_size;
    }
    npc->m_initialState = Actor::STATE_UNSPAWNED;
    npc->InitCollisionData(collisionKind, npc->m_pos, npc->m_extent, npc->m_yaw);
}

// The bound is twice the texture capacity, so a capacity of 20 accepts indices 0 to 39. A missing
// game or table also gives -1.
int ActorTextureOf(bool replacement, int index) {
    Main* game = Entity::m_game;
    if (game == nullptr) return -1;
    int* table = replacement ? game->m_levelActorTextures : game->m_defaultActorTextures;
    if (table == nullptr || index < 0 || index >= 2 * game->m_actorTextureCapacity) return -1;
    return table[index];
}

void RequestActorTexture(bool replacement, int index) {
    Main* game = Entity::m_game;
    const int id = ActorTextureOf(replacement, index);
    // Ids of 0 and below are dropped, which covers both an empty entry and the -1 of a failed
    // lookup.
    if (game != nullptr && game->m_textureMgr != nullptr && id > 0) game->m_textureMgr->RequestTextureId(id);
}

namespace {
const int kFadeShader = 32;
}

// Changes the yaw, the forced shader and possibly a texture id for the length of one draw, then
// puts each back. An early return added after the yaw is replaced would leave those changes in
// place.
void RenderAircraft(NPC* npc, bool faction) {
    Main* game = Entity::m_game;
    if (game == nullptr) return;
    if (npc->m_state == Actor::STATE_DEAD && !npc->KeepNPCCorpse()) return;
    const float savedYaw = npc->m_yaw;
    npc->m_yaw = npc->m_renderYaw;

    bool forced = false;
    int previousShader = -1;
    if (npc->m_alpha < 1.0f) {
        Shader* shader = game->m_shaderMgr.GetShader(kFadeShader);
        if (shader != nullptr) shader->SetConstantColor(1.0f, 1.0f, 1.0f, npc->m_alpha);
        previousShader = game->ForceShader(kFadeShader);
        forced = true;
    }

    C3DRenderObject* ro = nullptr;
    int base = -1, swapTo = -1;
    bool swapped = false;
    if (faction && npc->m_models != nullptr && npc->m_modelVariant >= 0 && npc->m_models[npc->m_modelVariant] != nullptr &&
        npc->m_models[npc->m_modelVariant][0] != nullptr) {
        ro = npc->m_models[npc->m_modelVariant][0]->m_pRenderObject;
        base = ActorTextureOf(false, npc->m_definition);
        swapTo = ActorTextureOf(true, npc->m_definition);
        // The result is kept so that the swap is undone below just when it took effect. Equal ids
        // or a missing id skip it.
        if (ro != nullptr && base > 0 && swapTo > 0 && base != swapTo) swapped = ro->ReplaceTextureId(base, swapTo, -1);
    }

    npc->SetAnimationYaw(0.0f);
    npc->Actor::Render(false, false, nullptr);

    // With the base id back, the next draw finds it again when it looks for the texture to
    // replace.
    if (swapped) ro->ReplaceTextureId(swapTo, base, -1);
    if (forced) game->ForceShader(previousShader);
    npc->m_yaw = savedYaw;
    ++Main::s_nEnemiesRendered;
}
