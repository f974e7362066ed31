// NPC obstacle avoidance and contact with the player.
#include "game/entities/NPC.h"

bool NPC::CheckCollisionAhead(float, float, bool) {
    // STUB(actors): no probe ahead
    return false;
}

bool NPC::TestCollision(float, float, Entity*) {
    // STUB(actors): no step test
    return false;
}

bool NPC::TryAvoidingCollision(float&, float&, int) {
    // STUB(actors): no detour
    return false;
}

void NPC::CheckCollisionWithMC() {
    // STUB(actors): no contact with the player
}

bool NPC::JumpOverLowCover(int) {
    // STUB(actors): no vault
    return false;
}
