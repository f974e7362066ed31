// Level tear-down as the game object's destructor calls it.
// STUB(levels): no level data is loaded, so there is nothing to free.
#include "game/Main.h"

void Main::UnloadLevelData() {
}

bool Main::IsJpLevel(int level) {
    return level == 1 || level == 10 || level == 13 || level == 14;
}
