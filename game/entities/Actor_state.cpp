// Actor state machine: the per-frame update, state changes, animation start and chaining,
// root motion, the low-cover vault, state events and state sounds.
#include "game/entities/Actor.h"

void Actor::Update() {
    // STUB(actors): no pre-process, state update, animation or post-process
}

void Actor::CheckStateTriggeredEvents() {
    // STUB(actors): the state sounds are not gated
}

void Actor::CheckStateSounds(bool) {
    // STUB(actors): the current state's sound is not started
}

void Actor::PostProcess() {
    // STUB(actors): no animation end, chaining or root motion
}

void Actor::SetState(int, float) {
    // STUB(actors): the old state's sounds are not stopped
}

void Actor::ChooseAnim() {
    // STUB(actors): no animation group is picked
}

void Actor::SetStateAnim(bool, bool, bool, bool) {
    // STUB(actors): the state's animation is not started
}

void Actor::UpdateModelAnimation() {
    // STUB(actors): the animation players are not advanced
}

int Actor::GetActionForStateTrigger(int, int, int) {
    // STUB(actors): the state's events are not searched
    return -1;
}

bool Actor::TryJumpOverLowCover(int, int, float, int, bool) {
    // STUB(actors): no vault test
    return false;
}

void Actor::SimulateAnimation() {
    // STUB(actors): the position is not moved by one cycle
}

void Actor::SetAnim(int) {
    // STUB(actors): no animation is started
}

void Actor::SetFrame(int) {
    // STUB(actors): the frame is not set
}

void Actor::SetAnimationYaw(float) {
    // STUB(actors): the yaw is not handed to the players
}

bool Actor::IsAnimEnding() {
    // STUB(actors): the animation player is not asked
    return false;
}

bool Actor::IsAnimEndingThisFrame(float) {
    // STUB(actors): the animation player is not asked
    return false;
}
