// MINIMAL FORM — level tear-down as the game object's destructor calls it; no level data is
// loaded yet. The issue that builds level set-up and tear-down replaces this file.
#include "game/Main.h"

void Main::UnloadLevelData() {
}

bool Main::IsJpLevel(int level) {
    return level == 1 || level == 10 || level == 13 || level == 14;
}
