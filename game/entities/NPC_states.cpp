// NPC state machine: state changes and the per-type handlers.
#include "game/entities/NPC.h"

void NPC::SetState(int, float) {
    // STUB(actors): no death bookkeeping, weapon or animation start
}

void NPC::SetState(int) {
    // STUB(actors): the state is not entered
}

void NPC::ChangeState(int) {
    // STUB(actors): the state is not changed
}

void NPC::UpdateState() {
    // STUB(actors): no per-type handler runs
}

void NPC::UpdateAttack() {
    // STUB(actors): no attack handling
}

void NPC::UpdateMove() {
    // STUB(actors): no move handling
}

void NPC::UpdateIdle() {
    // STUB(actors): no idle handling
}

void NPC::UpdateHurt() {
    // STUB(actors): no hurt handling
}

void NPC::UpdateMelee() {
    // STUB(actors): no melee handling
}
