// Weapon firing, bursts, clip, reserve and heat.
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

bool Weapon::FireWeapon() {
    // STUB(weapons): no burst starts
    return false;
}

void Weapon::StopCurrentFire() {
    // STUB(weapons): no burst to stop
}

bool Weapon::ReloadWeapon() {
    // STUB(weapons): no reload
    return false;
}

void Weapon::Update() {
    // STUB(weapons): no heat, burst or cooldown
}

void Weapon::AddBullets(int) {
    // STUB(weapons): no bullets are added
}

void Weapon::ResetBullets() {
    // STUB(weapons): the ammunition is not refilled
}

bool Weapon::CanReload() {
    // STUB(weapons): no clip
    return false;
}

bool Weapon::CanSwitch() {
    // STUB(weapons): no switch gate
    return false;
}

bool Weapon::IsWeaponFiring() {
    // STUB(weapons): no burst
    return false;
}

bool Weapon::IsGrenade() {
    // STUB(weapons): the class is not read
    return false;
}

bool Weapon::IsFlameThrower() {
    // STUB(weapons): the class is not read
    return false;
}

bool Weapon::HasBulletsInClip() {
    // STUB(weapons): no clip
    return false;
}

bool Weapon::HasBullets() {
    // STUB(weapons): no ammunition
    return false;
}

bool Weapon::HasMaxBullets() {
    // STUB(weapons): no ammunition
    return false;
}

int Weapon::GetTotalBullets() {
    // STUB(weapons): no ammunition
    return 0;
}

int Weapon::GetTotalBulletsInClip() {
    // STUB(weapons): no clip
    return 0;
}

bool Weapon::WeaponCanOverheat() {
    // STUB(weapons): the table is not read
    return false;
}
