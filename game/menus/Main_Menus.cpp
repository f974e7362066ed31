// MINIMAL FORM — the level mapping table's first lookup, as the game object's constructor
// calls it: slot n names level n + 1 (18 slots). The issue that builds the menus replaces
// this file.
#include "game/Main.h"

int Main::GetLevelId(int slot) {
    return slot >= 0 && slot < 18 ? slot + 1 : -1;
}
