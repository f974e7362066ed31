// NPC targeting and shooting.
#include "game/entities/NPC.h"

#include "game/entities/ActorData.h"

void NPC::LookAt(int) {
    // STUB(npc-behaviour): no turn toward the entity
}

int NPC::GetTargetArea(float, C3DVector&, C3DVector&, int) {
    // STUB(npc-behaviour): no target area
    return 0;
}

void NPC::UpdateTarget() {
    // STUB(npc-behaviour): no target evaluation
}

void NPC::UpdateMPTarget() {
    // STUB(npc-behaviour): no target evaluation
}

bool NPC::CanAttack() {
    // STUB(npc-behaviour): no attack gate
    return false;
}

bool NPC::CanBecomeAggressive() {
    // STUB(npc-behaviour): no aggression gate
    return false;
}

bool NPC::CanFireTarget(int) {
    // STUB(npc-behaviour): no range test
    return false;
}

void NPC::EnableFire(bool) {
    // STUB(npc-behaviour): the fire switch is not set
}

int NPC::FindEnemyInTargetWP() {
    // STUB(npc-behaviour): the target area is not searched
    return -1;
}

int NPC::GetReloadState(int) {
    // STUB(npc-behaviour): the state table is not read
    return -1;
}

int NPC::GetShootSequence(Actor*) {
    // STUB(npc-behaviour): no shoot sequence
    return 0;
}

NPC* NPC::GetTargetableActorOfCategory(int, int, bool) {
    // STUB(npc-behaviour): the pool is not searched
    return nullptr;
}

void NPC::HurtTarget(int) {
    // STUB(npc-behaviour): the target is not hurt
}

bool NPC::IsEnemyHit(float, int, int, int) {
    // STUB(npc-behaviour): no hit test
    return false;
}

void NPC::Reload() {
    if (m_actorData == nullptr) return;
    SetState(m_actorData->GetState(m_state)->m_reloadState, m_yaw);
}

void NPC::SetStaticTarget(int) {
    // STUB(npc-behaviour): the static target is not set
}

void NPC::Shoot(int, int, int, int, int, int) {
    // STUB(npc-behaviour): no burst
}
