// Shot and muzzle geometry.
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

void Weapon::ComputeMuzzlePos(C3DVector&) {
    // STUB(weapons): the muzzle is not placed
}

float Weapon::ComputeMuzzleYaw() {
    // STUB(weapons): no muzzle yaw
    return 0.0f;
}

float Weapon::ComputeMusslePitch() {
    // STUB(weapons): no muzzle pitch
    return 0.0f;
}

void Weapon::ComputeGenericDummyPos(C3DVector&, int, int, int, int) {
    // STUB(weapons): no pivot position
}
