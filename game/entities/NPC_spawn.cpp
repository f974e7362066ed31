// NPC spawning, respawn, parachutists, visibility box and name label.
#include "game/entities/NPC.h"

bool NPC::IsVisible() {
    // STUB(npc-behaviour): no visibility test
    return false;
}

void NPC::UpdateBoxId() {
    // STUB(npc-behaviour): the visibility box is not refreshed
}

void NPC::UpdateRavoMatrices(float, float, float, int) {
    // STUB(npc-behaviour): the parachute swing is not applied
}

void NPC::Spawn(int, int, int, int, int) {
    // STUB(npc-behaviour): the NPC is not spawned
}

void NPC::Respawn(int) {
    // STUB(npc-behaviour): the NPC is not respawned
}

bool NPC::IsSpawned() { return m_state != 21; }  // 21: unspawned

void NPC::SetAsParachutist(int) {
    // STUB(npc-behaviour): no parachute
}

void NPC::UnsetAsParachutist() {
    // STUB(npc-behaviour): no parachute
}

void NPC::UpdateMoveParachutted() {
    // STUB(npc-behaviour): no parachute fall
}

void NPC::UpdateParashutist() {
    // STUB(npc-behaviour): no parachute fall
}

void NPC::RenderName() {
    // STUB(npc-behaviour): no name label
}
