// MINIMAL FORM — storage of the weapon services' statics (see Weapon.h, Muzzle.h). The
// issue that builds the weapons and projectiles replaces this file.
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

bool Weapon::s_normalCrossSet = false;
int Muzzle::s_count = 0;
const int WEAPON_BULLET_OBJECT[kWeaponBulletObjects][2] = {{33, 0}, {44, 0}, {48, 0}, {46, 0},
                                                           {34, 0}, {35, 0}, {45, 0}};
