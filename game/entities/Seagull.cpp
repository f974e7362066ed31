#include "game/entities/Seagull.h"

Seagull::Seagull(int, int levelIndex) : NPC(levelIndex) {
    // STUB(skills): the definition, its animations, size and collision cylinder are not taken
}
