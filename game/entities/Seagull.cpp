/*
 * Builds a gull through the shared pool setup with a cylinder volume.
 */
#include "game/entities/Seagull.h"

#include "game/entities/PoolActorSetup.h"

Seagull::Seagull(int definition, int levelIndex) : NPC(levelIndex) {
    SetUpPoolActor(this, definition, COLLISION_CYLINDER);
}
