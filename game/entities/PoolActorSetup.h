#pragma once

class NPC;

// Construction values shared by the pool actors that have no class of their own beyond
// turning and drawing (planes, gliders, boats, gulls): the definition and its actor data,
// the two height offsets, the animations and state animations, the unspawned initial state,
// the size and a collision volume of the given kind.
void SetUpPoolActor(NPC* npc, int definition, int collisionKind);

// Requests entry `index` of one of the game's per-definition texture tables (the level's
// replacement table when `replacement`, else the base table); nothing outside the table.
void RequestActorTexture(bool replacement, int index);

// Entry `index` of the base or replacement texture table; -1 outside it.
int ActorTextureOf(bool replacement, int index);

// The drawing of a plane or glider: the drawn yaw, shader 32 with the fading alpha while the
// corpse fades, the faction texture over the definition's base texture when `faction`, then
// the plain actor drawing; counts one drawn enemy. Nothing once a dead one's corpse is gone.
void RenderAircraft(NPC* npc, bool faction);
