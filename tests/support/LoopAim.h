#pragma once
// Aiming helpers for scenarios on the sample level through the real loop: the enemy to aim
// at and a clear line to hold him on.
#include "engine/C3DVector.h"

class Main;
class MC;
class NPC;
class Weapon;

// Puts the soldier's rifle (the first weapon of type 0 he carries) in his hand.
void TakeRifle(MC& mc);

// The first spawned, living enemy rifleman of the level's pool; null when none.
NPC* SpawnedEnemy(Main& game);

// Whether a man 420 units out on the weapon's aim ray stands in the open inside the level,
// with nothing between him and the aim origin nor behind him as far as the resting aim ray
// reaches (the line of fire is checked back from the crosshair's resting point too). Sets
// spot to where he stands.
bool OpenGroundAhead(Main& game, Weapon& w, C3DVector& spot);

// Pixels of the presented frame within 24 pixels of (cx, cy) whose hue is pure red: the
// locked crosshair's colour laid over the sample sprite's grey frame, which neither the
// resting crosshair (a warm yellow over the same grey), the ground nor the soldiers' cloth
// come near.
int RedAround(int cx, int cy);
