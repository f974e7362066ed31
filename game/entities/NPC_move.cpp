// NPC turning and movement step.
#include "game/entities/NPC.h"

void NPC::UpdateRotation() {
    // STUB(actors): no turn toward the objective
}

void NPC::OrientToTarget() {
    // STUB(actors): no turn toward the target
}

void NPC::UpdateMovement() {
    // STUB(actors): no movement step
}
