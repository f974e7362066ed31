#pragma once

#include "game/entities/NPC.h"

// An ambient gull of the NPC pool (actor definition 16): a plain NPC with a cylinder
// collision volume and nothing of its own. Level lifetime, made by the entity factory with
// (definition, level index); allocates nothing.
class Seagull : public NPC {
public:
    Seagull(int definition, int levelIndex);
};
