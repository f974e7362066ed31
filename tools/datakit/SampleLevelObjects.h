#pragma once
#include "tools/datakit/SampleLevel.h"

// Level 1's scripted level objects: a machine-gun station (its gun as a static object and
// a station waypoint) that a soldier spawned by a trigger mans, a bullet generator that a
// trigger on the road arms and disables again, two smoke emitters (one started by that
// script), three pickups (one disabled at the patrol's cover until a trigger enables it),
// with the scene models and textures they draw.
namespace datakit {
namespace sample {

// Scene models at the indices the game's pickup tables name, and the station's gun.
enum { kObjAmmoBox = 49, kObjRiflePickup = 55, kObjStationGun = 68 };
// The pickup tables' rows of the soldier's rifle (weapon class 2), drawn with kObjRiflePickup.
enum { kRifleAmmoRow = 6, kRifleWeaponRow = 5 };
// The pickups' skin and the one level 1 puts in its place.
enum { kPickupTexture = 110, kPickupTextureLevel1 = 150 };

// Record indices of level 1's own objects and the trigger-script slots their triggers run
// (slots the level's script file leaves unspecified: the tests stand their own scripts in).
enum {
    kL1GunObject = 36, kL1GunStation, kL1Generator, kL1StrafeFrom, kL1StrafeTo, kL1SmokeEmitter, kL1ScriptedEmitter,
    kL1AmmoPickup, kL1WeaponPickup, kL1CoverBox, kL1GunnerTrigger, kL1RoadTrigger, kL1CoverTrigger,
    kL1GunnerScript = 240, kL1RoadScript = 241, kL1CoverScript = 242,
    kL1StrafeWeaponType = 40,  // the fixed machine gun
};

// The station's machine gun (pivot 3 turns the gun; drawn with kPickupTexture).
Bytes StationGunGeometry();

// Adds the models and textures to the set (their records on level 1: AddLevel1Objects, levels/Level01.h).
void AddLevelObjectModels(SampleLevelSet& set);

}  // namespace sample
}  // namespace datakit
