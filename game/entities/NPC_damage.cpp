// NPC damage, death, corpse and particle slots.
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "game/net/NetworkGame.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "platform/EventTrace.h"
#include "platform/System.h"

namespace {

const int kCorpseFadeMs = 1000;

// The entity of a level index, null for an index outside the table.
bool PassesCategoryFilter(NPC* npc, int filter) {
    if (filter < 0) return true;
    if (filter == 22) return npc->IsDEInfantry();
    if (filter == 23) return npc->IsUSInfantry();
    return npc->m_category == filter;
}

}  // namespace

bool NPC::IsDeathState(int state) {
    if (m_actorData == nullptr || state < 0 || state >= m_actorData->m_stateCount) return false;
    int const kind = m_actorData->GetState(state)->m_kind;
    return kind == ActorState::KIND_DYING || kind == ActorState::KIND_DEAD;
}

bool NPC::CanTakeDamage(int, bool forced) { return !m_invulnerable && (forced || !Actor::m_invulnerable); }

bool NPC::UpdateLife(int lifeChange, int attacker, int deathState, bool forced, int weaponType) {
    if (lifeChange < 0 && !CanTakeDamage(attacker, forced)) return false;
    // Once dying, no hit counts: each would start a death again (an explosion's and his own
    // in turn under a tank's fire), and he would never finish dying.
    if (lifeChange < 0 && (m_flags & FLAG_DEAD) != 0) return false;
    // The attacker may come from the network: an index the level does not have is nobody.
    if (attacker != -1 && m_game->EntityAt(attacker) == nullptr) {
        System::Print("NPC %d: damage from unknown entity %d taken as from nobody\n", m_levelIndex, attacker);
        attacker = -1;
    }
    if (lifeChange < 0) StartBloodSpray();
    if (m_game != nullptr && m_game->IsMultiplayerGame() && m_game->m_networkGame != nullptr) {
        NetworkGame* net = m_game->m_networkGame;
        if (!net->m_remoteHurt &&
            !net->OnPlayerHurt(m_netSlot, attacker, lifeChange, deathState == NPC_HEAD_SHOT_DEATH, weaponType))
            return false;
    }
    m_life += lifeChange;
    EventTrace::Event("damage npc=%d by=%d change=%d life=%d", m_levelIndex, attacker, lifeChange, m_life);
    if (m_life < 1) {
        EventTrace::Event("kill npc=%d by=%d", m_levelIndex, attacker);
        // The death the hit names (an explosion's, a head shot's) only where the actor's table
        // has it as a dying state; otherwise the actor's own: a life under 1 always ends in a
        // death, never in a reload or a hurt reaction that sits at that id in its table.
        int state = IsDeathState(deathState) ? deathState : -1;
        if (state < 0) state = GetDyingState();
        if (state < 0) {
            ActorState* s = m_actorData != nullptr ? m_actorData->GetState(m_state) : nullptr;
            state = s != nullptr && s->m_deathState != -1 ? s->m_deathState : STATE_NPC_DEATH;
        }
        SetState(state, m_yaw);
    } else if (m_actorData != nullptr && m_game != nullptr) {
        ActorState* s = m_actorData->GetState(m_state);
        if (s != nullptr && s->m_kind != ActorState::KIND_HIT && s->m_hurtState != -1 &&
            m_game->Rand(0, 100) < s_hurtStateProbaPercent)
            Hurt();
    }
    return true;
}

void NPC::Hurt() {
    if (IsVehicle() || m_actorData == nullptr) return;
    ActorState* s = m_actorData->GetState(m_state);
    if (s == nullptr || s->m_type == ActorState::TYPE_PATH || s->m_hurtState == -1) return;
    const int hurt = s->m_hurtState;
    if (hurt < 0 || hurt >= m_actorData->m_stateCount) return;
    m_actorData->GetState(hurt)->m_nextState = m_state;  // the reaction returns to where it was
    SetState(hurt, m_yaw);
}

void NPC::UpdateNPCCorpse() {
    if (m_alpha < 0.0f) return;
    m_corpseTime += m_game != nullptr ? m_game->m_frameTime : 0;
    m_alpha = 1.0f - static_cast<float>(m_corpseTime) / kCorpseFadeMs;
    if (m_corpseTime > kCorpseFadeMs) m_corpseTime = 0;
    if (m_alpha < 0.0f) StopNPCParticles();
}

void NPC::InitParticleEffects() {
    for (int i = 0; i < kParticleSlots; ++i) {
        m_particleIds[i] = -1;
        m_particleTypes[i] = -1;
    }
}

// The world position of a pivot of one part of the current model (the NPC's position when
// the part has no model).
static C3DVector PivotWorldPos(NPC* npc, int part, int pivot) {
    C3DVector p(0.0f, 0.0f, 0.0f);
    ActorData* data = npc->m_actorData;
    if (npc->m_models != nullptr && data != nullptr && part >= 0 && part < data->m_partCount &&
        npc->m_models[0] != nullptr) {
        GLObjAnimation3D* model = npc->m_models[0][part];
        if (model != nullptr && model->m_pRenderObject != nullptr)
            model->m_pRenderObject->GetPivotPositionWithUpdate(pivot, p);
    }
    return C3DVector(p.x + npc->m_pos->x, p.y + npc->m_pos->y, p.z + npc->m_pos->z);
}

bool NPC::HoldsOwnEffect(int slot) {
    if (m_particleIds[slot] < 0 || m_game == nullptr || m_game->m_effectsMgr == nullptr) return false;
    return m_game->m_effectsMgr->HoldsEffect(m_particleIds[slot], m_particleTypes[slot], m_levelIndex);
}

void NPC::AddNPCParticles(int part, int pivot, int effectType, float scale) {
    int slot = 0;
    while (slot < kParticleSlots && m_particleIds[slot] >= 0) ++slot;
    if (slot == kParticleSlots) return;
    m_particlePivots[slot].part = part;
    m_particlePivots[slot].pivot = pivot;
    if (m_game == nullptr || m_game->m_effectsMgr == nullptr) return;
    C3DVector pos = PivotWorldPos(this, part, pivot);
    m_particleIds[slot] =
        m_game->m_effectsMgr->StartParticleSystem(effectType, pos, 0.0f, false, m_levelIndex, -1, -1, scale);
    m_particleTypes[slot] = effectType;
}

void NPC::UpdateNPCParticles() {
    for (int i = 0; i < kParticleSlots; ++i) {
        if (m_particleIds[i] < 0) continue;
        // A slot whose effect ended and was taken by another start is only freed.
        if (!HoldsOwnEffect(i)) {
            m_particleIds[i] = -1;
            continue;
        }
        ParticleEffect* effect = m_game->m_effectsMgr->getEffect(m_particleIds[i]);
        if (effect == nullptr) continue;
        C3DVector pos = PivotWorldPos(this, m_particlePivots[i].part, m_particlePivots[i].pivot);
        effect->updateEffect(0.0f, 0.0f, &pos, false, -1.0f);
        if (!effect->m_active) m_particleIds[i] = -1;
    }
}

void NPC::RemoveNPCParticles() {
    for (int i = 0; i < kParticleSlots; ++i) {
        if (m_particleIds[i] < 0) continue;
        if (HoldsOwnEffect(i)) m_game->m_effectsMgr->StopParticleSystemById(m_particleIds[i], true);
        m_particleIds[i] = -1;
    }
}

void NPC::StopNPCParticles() { RemoveNPCParticles(); }

void NPC::RemoveNPCParticlesByPivot(int pivot) {
    for (int i = 0; i < kParticleSlots; ++i) {
        if (m_particleIds[i] < 0 || m_particlePivots[i].pivot != pivot) continue;
        RemoveNPCParticlesById(i);
        return;
    }
}

void NPC::RemoveNPCParticlesById(int slot) {
    if (slot < 0 || slot >= kParticleSlots || m_particleIds[slot] < 0) return;
    if (HoldsOwnEffect(slot)) m_game->m_effectsMgr->StopParticleSystemById(m_particleIds[slot], false);
    m_particleIds[slot] = -1;
}

bool NPC::KeepNPCCorpse() { return m_alpha >= 0.0f; }

void NPC::Kill(int deathState) {
    const int maxLife = m_actorData != nullptr ? m_actorData->m_maxLife : m_life;
    UpdateLife(-maxLife, -1, deathState, true);
}

void NPC::KillNow() {
    m_life = 0;
    m_alpha = -1.0f;
    RemoveNPCParticles();
    SetState(STATE_DEAD);
}

// The NPCs of the pool inside an area entity that pass the category filter.
template <typename Fn>
static void ForEachInArea(int area, int categoryFilter, Fn fn) {
    Main* game = Entity::m_game;
    Entity* a = game != nullptr ? game->EntityAt(area) : nullptr;
    if (a == nullptr || game->m_npcPool == nullptr) return;
    for (int i = 0; i < game->m_npcPoolSize; ++i) {
        NPC* npc = game->m_npcPool[i];
        if (npc == nullptr || !npc->IsActive() || !PassesCategoryFilter(npc, categoryFilter)) continue;
        if (a->IsColliding(npc, true)) fn(npc);
    }
}

void NPC::KillAllInArea(int area, int categoryFilter, int deathState) {
    ForEachInArea(area, categoryFilter, [deathState](NPC* npc) {
        if (deathState >= 0) npc->Kill(deathState);
        else npc->KillNow();
    });
}

void NPC::RemoveAllInArea(int area, int categoryFilter, int) {
    ForEachInArea(area, categoryFilter, [](NPC* npc) { npc->SetState(STATE_UNSPAWNED); });
}
