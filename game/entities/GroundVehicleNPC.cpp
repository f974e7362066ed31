// Shared pieces of the computer-controlled ground vehicles.
#include "game/entities/GroundVehicleNPC.h"

#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace groundvehicle {

namespace {

// Supplies set-up, state lookups, aiming, texture swapping and record checks to the ground
// vehicles. SetUp binds a vehicle to its actor definition, whose state table then answers KindOf,
// TypeOf and DirOffsetOf, with a fallback value when the definition or state is absent.
// TextureSwap brackets a draw: Apply first, then Restore on the same object. The record checks let
// a loader refuse bad values through FailLoad.
ActorState* StateOf(NPC* npc, int state) {
    if (npc->m_actorData == nullptr || state < 0 || state >= npc->m_actorData->m_stateCount) return nullptr;
    return npc->m_actorData->GetState(state);
}

// Entry i of one of the game's two-per-definition actor texture tables; -1 outside it.
int TextureAt(Main* game, int* table, int i) {
    // The table has two halves, hence twice the capacity as the limit.
    if (game == nullptr || table == nullptr || i < 0 || i >= 2 * game->m_actorTextureCapacity) return -1;
    return table[i];
}

}  // namespace

void SetUp(NPC* npc, int definition) {
    npc->m_definition = definition;
    Main* game = Entity::m_game;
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
    npc->m_yaw = 0.0f;
    npc->m_objectiveYaw = 999.0f;
    if (data != nullptr) {
        npc->InitAnims();
        data->InitStates();
        *npc->m_extent = data->m_size;
    }
    npc->m_initialState = Actor::STATE_UNSPAWNED;
    // Comes after the extent and yaw are set, because the collision size is copied from the extent
    // and the corners are computed at once.
    npc->InitCollisionData(Entity::COLLISION_BOX, npc->m_pos, npc->m_extent, npc->m_yaw);
    if (game == nullptr || game->m_textureMgr == nullptr || definition < 0) return;
    const int n = game->m_actorDefinitionCount;
    const int faction = TextureAt(game, game->m_levelActorTextures, definition);
    // Wreck textures follow the faction ones: with 40 definitions, definition 3 has its faction
    // texture at entry 3 and its wreck texture at 43.
    const int wreck = TextureAt(game, game->m_levelActorTextures, definition + n);
    if (faction > 0) game->m_textureMgr->RequestTextureId(faction);
    if (wreck > 0) game->m_textureMgr->RequestTextureId(wreck);
}

int KindOf(NPC* npc, int state) {
    ActorState* s = StateOf(npc, state);
    return s != nullptr ? s->m_kind : -1;
}

int TypeOf(NPC* npc, int state) {
    ActorState* s = StateOf(npc, state);
    return s != nullptr ? s->m_type : -1;
}

float DirOffsetOf(NPC* npc, int state) {
    ActorState* s = StateOf(npc, state);
    return s != nullptr ? s->m_dirOffset : 0.0f;
}

void AimObjectiveYaw(NPC* npc, float px, float py) {
    if (px == npc->m_pos->x && py == npc->m_pos->y) return;
    // The state's offset is taken off the bearing: a bearing of 90 with an offset of 30 gives an
    // objective yaw of 60.
    npc->m_objectiveYaw =
        Math::SubAngle(Math::Atan2(px - npc->m_pos->x, py - npc->m_pos->y), DirOffsetOf(npc, npc->m_state));
}

void TextureSwap::Apply(NPC* npc) {
    // Cleared first, so that Restore does nothing after any of the early returns below.
    swapped = false;
    Main* game = Entity::m_game;
    if (game == nullptr || npc->m_models == nullptr || npc->m_modelVariant < 0 ||
        npc->m_models[npc->m_modelVariant] == nullptr)
        return;
    GLObjAnimation3D* model = npc->m_models[npc->m_modelVariant][0];
    object = model != nullptr ? model->m_pRenderObject : nullptr;
    if (object == nullptr) return;
    const int d = npc->m_definition;
    const bool wreck = KindOf(npc, npc->m_state) == ActorState::KIND_DEAD;
    from = TextureAt(game, game->m_defaultActorTextures, d);
    to = TextureAt(game, game->m_levelActorTextures, wreck ? d + game->m_actorDefinitionCount : d);
    // An id outside the tables or an identical pair leaves the model as it is.
    if (from < 0 || to < 0 || from == to) return;
    swapped = object->ReplaceTextureId(from, to, -1);
}

void TextureSwap::Restore() {
    // Puts the base texture back; otherwise the next Apply would search for it on a model still
    // carrying the replacement.
    if (swapped) object->ReplaceTextureId(to, from, -1);
    swapped = false;
}

bool IsNpcOrNone(int index) {
    // No NPC is a valid answer even without a game object; other indices need one to look them up.
    if (index == -1) return true;
    Main* game = Entity::m_game;
    return game != nullptr && game->NpcAt(index) != nullptr;
}

bool IsFinite(float value) { return std::isfinite(value); }

void FailLoad(BufferStream* in, char const* what) {
    System::Print("vehicle record refused (%s)\n", what);
    in->Seek(in->GetSize(), 0);
    unsigned char past = 0;
    in->Read(&past, 1);
}

}  // namespace groundvehicle
