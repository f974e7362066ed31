#pragma once

#include <cstdint>

// The weapon-type table's vocabulary: the weapon classes, the table's columns and the one
// accessor every reader goes through. The game and the match session both speak it.

// Column 0 of a weapon type: the class groups the rows that behave alike. The classes the
// code tests by number carry the name of what they are; the others are named after the rows
// that hold them.
enum WeaponClass {
    WCLASS_NONE = -1,           // no weapon, or a type outside the table
    WCLASS_RIFLE = 1,
    WCLASS_SUBMACHINE_GUN = 2,
    WCLASS_BAZOOKA = 3,         // explosive; a low cover reloads it crouched
    WCLASS_SNIPER_RIFLE = 4,    // zooms with the sniper view
    WCLASS_FLAME_THROWER = 5,   // never reloaded
    WCLASS_ASSAULT_RIFLE = 6,   // a pickup hidden in single player until the weapon is enabled
    WCLASS_LAUNCHER = 7,        // explosive; its carried mesh shows the loaded round
    WCLASS_GRENADE = 8,         // thrown
    WCLASS_FIXED_MG = 9,        // mounted: cannot be switched away from
    WCLASS_FLAK = 10,           // mounted, explosive
    WCLASS_TANK_MG = 11,        // the tank's machine gun manned by the soldier
    WCLASS_JEEP_MG = 12,        // the jeep's machine gun
    WCLASS_VEHICLE_MG = 13,     // a computer-controlled vehicle's machine gun
    WCLASS_TANK_CANNON = 14,    // explosive, never reloaded
    WCLASS_PLANE_GUN = 15,      // a plane's weapon slot 0
    WCLASS_PLANE_GUN_B = 16,    // slot 1
    WCLASS_PLANE_BOMB = 17,     // slot 2
    WCLASS_FLARE = 18,          // thrown
    WCLASS_VEHICLE_MG_B = 19,   // a second computer-controlled vehicle machine gun
    WCLASS_HEAVY_MG = 20,       // carried; left out of multiplayer with class 7
};

// The 60 columns of a weapon type's row (times in ms, angles in degrees unless said; -1 in
// an id column means none):
//
// | col   | name                        | meaning                                                   |
// |-------|-----------------------------|-----------------------------------------------------------|
// | 0     | WCOL_CLASS                  | weapon class (WeaponClass)                                |
// | 1     | WCOL_VARIANT                | the side whose row this is; -1 matches every variant      |
// | 2     | WCOL_DAMAGE                 | damage of one hit in single player                        |
// | 3     | WCOL_DAMAGE_NPC_ON_NPC      | a computer soldier's bullet when its enemy is not the player |
// | 4     | WCOL_DAMAGE_MP              | damage in multiplayer; the one column written at run time |
// | 5     | WCOL_BURST                  | shots per trigger pull                                    |
// | 6     | WCOL_COOLDOWN               | cooldown between trigger pulls                            |
// | 7     | WCOL_SHOT_INTERVAL          | extra interval after each shot                            |
// | 8     | WCOL_RANGE                  | auto-target, firing or throw range                        |
// | 9     | WCOL_ACCURACY               | percent of shots that fly straight                        |
// | 10,11 | WCOL_SPREAD_YAW, _PITCH     | spread in thousandths of a degree                         |
// | 12,13 | WCOL_SPEED_MIN, _MAX        | projectile speed bounds                                   |
// | 14    | WCOL_ACCELERATION           | speed gained per 1000 ms of flight                        |
// | 15,16 | WCOL_SHELL_EFFECT, _PIVOT   | shell-ejection particle effect and its pivot              |
// | 17    | WCOL_UNUSED_17              | not read                                                  |
// | 18    | WCOL_CROSSHAIR              | row of TARGET_TYPE                                        |
// | 19    | WCOL_MESH                   | mesh of the weapon on the holder's model                  |
// | 20    | WCOL_HUD_ICON               | HUD icon frame                                            |
// | 21    | WCOL_UNUSED_21              | not read                                                  |
// | 22    | WCOL_START_ENABLED          | 1: enabled when the player's inventory is built           |
// | 23    | WCOL_PROJECTILE_MODEL       | row of WEAPON_BULLET_OBJECT                               |
// | 24    | WCOL_CLIP                   | clip size (-1 no clip)                                    |
// | 25    | WCOL_START_RESERVE          | starting reserve (-1 unlimited)                           |
// | 26    | WCOL_MAX_TOTAL              | clip plus reserve at most (-1 no cap)                     |
// | 27-30 | WCOL_IMPACT_ACTOR .. _NONE  | impact effect on an actor, terrain, geometry, nothing     |
// | 31    | WCOL_AREA_RADIUS            | area-damage radius (0 none)                               |
// | 32    | WCOL_AIM_PITCH_OFFSET       | added to the aim and line-of-fire elevation               |
// | 33-42 | WCOL_RECOIL_*               | camera recoil and shake of the player's shots             |
// | 43,44 | WCOL_FIRE_SOUND, _VARIANTS  | fire sound and the number of its variants                 |
// | 45    | WCOL_BURST_END_SOUND        | played when the trigger is released after a burst         |
// | 46    | WCOL_RELOAD_SOUND           | reload sound                                              |
// | 47    | WCOL_UNUSED_47              | not read                                                  |
// | 48    | WCOL_MUZZLE_FLASH           | muzzle-flash scene object                                 |
// | 49,50 | WCOL_MUZZLE_MESH, _PIVOT    | muzzle helper (mesh -1: 50 is a pivot); grenades leave 50 |
// | 51    | WCOL_MUZZLE_EFFECT          | muzzle particle effect                                    |
// | 52    | WCOL_FIRST_SHOT_DELAY       | wait before a new weapon's first shot                     |
// | 53    | WCOL_CAN_OVERHEAT           | 1: the weapon heats up                                    |
// | 54    | WCOL_HEAT_CAPACITY          | heat at 100 percent                                       |
// | 55,56 | WCOL_COOLING_HOT, _COOLING  | cooling per 1000 ms above / at or below the threshold     |
// | 57    | WCOL_OVERHEAT_INTERVAL      | interval after each shot while overheated                 |
// | 58    | WCOL_HEAT_THRESHOLD         | heat warning threshold, percent                           |
// | 59    | WCOL_MESSAGE_ICON           | icon of on-screen messages (-1 the default)               |
enum WeaponColumn {
    WCOL_CLASS = 0,
    WCOL_VARIANT = 1,
    WCOL_DAMAGE = 2,
    WCOL_DAMAGE_NPC_ON_NPC = 3,
    WCOL_DAMAGE_MP = 4,
    WCOL_BURST = 5,
    WCOL_COOLDOWN = 6,
    WCOL_SHOT_INTERVAL = 7,
    WCOL_RANGE = 8,
    WCOL_ACCURACY = 9,
    WCOL_SPREAD_YAW = 10,
    WCOL_SPREAD_PITCH = 11,
    WCOL_SPEED_MIN = 12,
    WCOL_SPEED_MAX = 13,
    WCOL_ACCELERATION = 14,
    WCOL_SHELL_EFFECT = 15,
    WCOL_SHELL_PIVOT = 16,
    WCOL_UNUSED_17 = 17,
    WCOL_CROSSHAIR = 18,
    WCOL_MESH = 19,
    WCOL_HUD_ICON = 20,
    WCOL_UNUSED_21 = 21,
    WCOL_START_ENABLED = 22,
    WCOL_PROJECTILE_MODEL = 23,
    WCOL_CLIP = 24,
    WCOL_START_RESERVE = 25,
    WCOL_MAX_TOTAL = 26,
    WCOL_IMPACT_ACTOR = 27,
    WCOL_IMPACT_TERRAIN = 28,
    WCOL_IMPACT_GEOMETRY = 29,
    WCOL_IMPACT_NONE = 30,
    WCOL_AREA_RADIUS = 31,
    WCOL_AIM_PITCH_OFFSET = 32,
    WCOL_RECOIL_YAW_SCALE = 33,
    WCOL_RECOIL_PITCH_SCALE = 34,
    WCOL_RECOIL_MAX_YAW = 35,
    WCOL_RECOIL_MAX_PITCH = 36,
    WCOL_RECOIL_RISE_YAW = 37,
    WCOL_RECOIL_RISE_PITCH = 38,
    WCOL_RECOIL_FALL_YAW = 39,   // also the shake strength of mounted guns, percent
    WCOL_RECOIL_FALL_PITCH = 40,
    WCOL_RECOIL_RISE_TIME = 41,  // also the shake time of mounted guns
    WCOL_RECOIL_AXIS = 42,       // 0 yaw, 1 pitch, -1 none
    WCOL_FIRE_SOUND = 43,
    WCOL_FIRE_SOUND_VARIANTS = 44,
    WCOL_BURST_END_SOUND = 45,
    WCOL_RELOAD_SOUND = 46,
    WCOL_UNUSED_47 = 47,
    WCOL_MUZZLE_FLASH = 48,
    WCOL_MUZZLE_MESH = 49,
    WCOL_MUZZLE_PIVOT = 50,
    WCOL_MUZZLE_EFFECT = 51,
    WCOL_FIRST_SHOT_DELAY = 52,
    WCOL_CAN_OVERHEAT = 53,
    WCOL_HEAT_CAPACITY = 54,
    WCOL_COOLING_HOT = 55,
    WCOL_COOLING = 56,
    WCOL_OVERHEAT_INTERVAL = 57,
    WCOL_HEAT_THRESHOLD = 58,
    WCOL_MESSAGE_ICON = 59,
    WCOL_COUNT = 60
};

// The weapon-type table (WeaponTables.cpp): one row per weapon type id 0..50. Column 4
// (multiplayer damage) is the one column written at run time, by a multiplayer client taking
// the host's values (Weapon::SetHostDamageColumn).
static const int kWeaponTypes = 51;
static const int kWeaponTypeColumns = WCOL_COUNT;
extern int32_t WEAPON_TYPE[kWeaponTypes][kWeaponTypeColumns];
using WeaponTypeRows = const int32_t (*)[kWeaponTypeColumns];

inline bool IsWeaponType(int type) { return type >= 0 && type < kWeaponTypes; }

// A column of a weapon type's row. The one fallback: -1 ("none", as in every id column) for
// a type outside 0..50 or a column outside the row, so a weapon of no type has no class.
// Readers for whom "no weapon" must read as a zero amount test IsWeaponType first.
inline int WeaponTypeValue(WeaponTypeRows rows, int type, int column) {
    if (!IsWeaponType(type) || column < 0 || column >= kWeaponTypeColumns) return -1;
    return rows[type][column];
}
inline int WeaponTypeValue(int type, int column) { return WeaponTypeValue(WEAPON_TYPE, type, column); }
inline int WeaponClassOf(int type) { return WeaponTypeValue(type, WCOL_CLASS); }
