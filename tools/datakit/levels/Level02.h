#pragma once
#include <cstdint>

#include "tools/datakit/SampleLevel.h"
#include "tools/datakit/SampleSoldier.h"
#include "tools/datakit/formats/WavWriter.h"

// Level 2, a dusty hill village: stone houses round a square on a ridge, walls, crates and
// scrub, a patrol through the square and a rifleman in cover by the well, a mounted gun on
// the terrace above the road, two pickups, two checkpoints and the exit up the north road.
// The enemies wear the uniform its actor texture table gives definition 4 (texture 170).
namespace datakit {
namespace sample {

enum { kSampleLevel2 = 2, kL2StartX = -750, kL2StartY = -750 };

// Ground, wall and leaf textures of level 2, and the enemy uniform its texture table swaps
// in for the shared one (SampleSoldier.h).
enum {
    kL2DustTexture = 60, kL2ScrubTexture = 61, kL2StoneTexture = 62, kL2LeafTexture = 63,
    kL2UniformTexture = kSouthFieldClothTexture,
};

// Scene models of level 2 ("obj" entries). The mounted gun's close-up sits at the model index
// whose resource id the game looks for on every level outside the Pacific (251).
enum { kObjStoneHouse = 21, kObjBush = 22, kObjMountedGunCloseUp = 51 };

// Records of level 2 that its scripts name by index (game/levels/scripts/level02_*.txt),
// after the level settings (0) and the four visibility boxes (1-4).
enum {
    kL2StartTrigger = 5, kL2ExitTrigger, kL2PatrolA, kL2PatrolStop, kL2PatrolB, kL2Cover, kL2Spawn1, kL2Spawn2,
    kL2WellCover, kL2GunObject, kL2GunStation, kL2AmmoPickup, kL2WeaponPickup, kL2Smoke,
    kL2PatrolStopScript = 0, kL2CoverScript = 1,
};
// The trigger-script slots the start and exit triggers run (slots 0 to 2 hold the level's
// own opening, its skip script and the shaking that follows, which these records do not stage).
enum { kL2StartScript = 7, kL2ExitScript = 251 };

// The pool category of definition 4's riflemen, the ones the scripts spawn.
enum { kL2RiflemanCategory = 10 };

// The sound set the level's soldiers call out with: ids 1259 to 1300.
enum { kChatterFirst = 1259, kChatterLast = 1300 };

float Level2Height(float x, float y);

// Adds level 2 with its models and textures to the set.
void AddSampleLevel2(SampleLevelSet& set);

// A short burst of soldier chatter for a sound id of the set: syllables of a voice pitch
// that follows the id, with breath noise between them.
Samples SoldierChatter(int id, int rate);

}  // namespace sample
}  // namespace datakit
