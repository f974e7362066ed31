// MINIMAL FORM — level tear-down as the game object's destructor calls it; no level data is
// loaded yet. The issue that builds level set-up and tear-down replaces this file.
#include "game/Main.h"

void Main::UnloadLevelData() {
}
