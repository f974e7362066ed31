// NPC damage, death, corpse and particle slots.
#include "game/entities/NPC.h"

bool NPC::UpdateLife(int, int, int, bool) {
    // STUB(npc-behaviour): no damage or death
    return false;
}

bool NPC::CanTakeDamage(int, bool) {
    // STUB(npc-behaviour): no damage gate
    return false;
}

void NPC::Hurt() {
    // STUB(npc-behaviour): no hurt reaction
}

void NPC::UpdateNPCCorpse() {
    // STUB(npc-behaviour): the corpse does not fade
}

void NPC::AddNPCParticles(int, int, int, float) {
    // STUB(npc-behaviour): no particle slot is used
}

void NPC::InitParticleEffects() {
    // STUB(npc-behaviour): the particle slots are not reset
}

bool NPC::KeepNPCCorpse() { return m_alpha >= 0.0f; }

void NPC::Kill(int) {
    // STUB(npc-behaviour): the NPC is not killed
}

void NPC::KillNow() {
    // STUB(npc-behaviour): the NPC is not killed
}

void NPC::KillAllInArea(int, int, int) {
    // STUB(npc-behaviour): the pool is not walked
}

void NPC::RemoveAllInArea(int, int, int) {
    // STUB(npc-behaviour): the pool is not walked
}

void NPC::RemoveNPCParticles() {
    // STUB(npc-behaviour): no particles to remove
}

void NPC::RemoveNPCParticlesById(int) {
    // STUB(npc-behaviour): no particles to remove
}

void NPC::RemoveNPCParticlesByPivot(int) {
    // STUB(npc-behaviour): no particles to remove
}

void NPC::StopNPCParticles() {
    // STUB(npc-behaviour): no particles to stop
}

void NPC::UpdateNPCParticles() {
    // STUB(npc-behaviour): no particles to move
}
