#pragma once

// MINIMAL FORM — the weapon services the game core reads: the targeting and aim state
// bytes, the cross-hair switch cleared on every control switch, the model column of the
// weapon table and the bullet-object table; no firing. The issue that builds the weapons
// and projectiles replaces this file.
class Weapon {
public:
    enum { TARGETING_NONE = 4, TARGETING_LOCKED = 5 };
    void ResetTargeting() { m_targetingState = TARGETING_NONE; }

    unsigned char m_targetingState = TARGETING_NONE;
    unsigned char m_aimState = 0;  // 2 slows the soldier's view turning to a fifth
    static bool s_normalCrossSet;
};

// Column of WEAPON_TYPE holding the scene-object index of the weapon's model (negative: none).
const int kWeaponTypeModelColumn = 48;
// Rows of {scene-object index, second value}; the second values come with the weapon table.
const int kWeaponBulletObjects = 7;
extern const int WEAPON_BULLET_OBJECT[kWeaponBulletObjects][2];
