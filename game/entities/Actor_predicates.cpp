// Actor state predicates by state id range and state-table field, and the class predicates.
#include "game/entities/Actor.h"

bool Actor::IsMoving() {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInCoverTransition(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInHighCoverTransition(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInHighCoverLeftSide(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInHighCoverRightSide(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInHighCoverRotateTransition(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInHighCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInLowCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInLowCoverLeftSide(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInLowCoverRightSide(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInCoverLeftSide(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInCoverRightSide(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsShootingFromLowCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsAimingFromLowCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsShootingFromHighCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsAimingFromHighCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsShootingFromCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsAimingFromCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInExitCover(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInThrowGrenade(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsEnterGrenadeState(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsPrepareGrenadeState(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsThrowGrenadeState(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInCrouchState(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInMGOverheated(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInMGMode(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInFixedMGMode(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInFlakMode(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsChangingWeapon(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsChangingWeaponFirstPart(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInAttackState(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsReloading(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsZoomState(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsParachutistState(int) {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsGlider() {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsTank() {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsJeep() {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsMC() {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsMCActor() {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsMCOnFoot() {
    // STUB(actors): the state id or template id is not tested
    return false;
}

bool Actor::IsInfantry() {
    // STUB(actors): the state id or template id is not tested
    return false;
}
