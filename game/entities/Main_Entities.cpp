// The game object's services over the actor pool.
#include "game/Main.h"

int Main::s_nEnemiesUpdated = 0;
