// The game object's services over the level objects and the actor pool.
#include "game/Main.h"

int Main::s_nEnemiesUpdated = 0;

int Main::GetEnemyTypeStartPos(int) {
    // STUB(levels): the pool is not grouped by definition yet
    return -1;
}

int Main::GetEnemyTypeEndPos(int) {
    // STUB(levels): the pool is not grouped by definition yet
    return -1;
}

int Main::isSegmentColliding(C3DVector&, C3DVector&, int, int, int, int) {
    // STUB(static-world): the collidable geometries are not tested
    return -1;
}
