// Flame of the flame thrower.
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

FlameThrower::FlameThrower(Weapon* weapon, int) : m_weapon(weapon) {}

void FlameThrower::StartFlameThrower(C3DVector) {
    // STUB(skills): no flame starts
}

void FlameThrower::UpdateFlameThrower(C3DVector) {
    // STUB(skills): the flame does not grow
}

void FlameThrower::StopFlameThrower() {
    // STUB(skills): no flame to stop
}

void FlameThrower::InactivateFlameThrower() {
    // STUB(skills): no flame to put out
}

void FlameThrower::GiveDamage() {
    // STUB(skills): nothing is hurt
}
