// MINIMAL FORM — the level mapping table's first lookup, as the game object's constructor
// calls it: slot n names level n + 1 (18 slots). The issue that builds the menus replaces
// this file.
#include "game/Main.h"

int Main::GetLevelId(int slot) {
    return slot >= 0 && slot < 18 ? slot + 1 : -1;
}

// The 18 level unlock flags of the profile (MINIMAL FORM: the flags only; the menus' level
// pages that show them land with the menus).
bool Main::IsLevelUnlocked(int index) const {
    return index >= 0 && index < GetLevelsNum() && !m_level_locks[index];
}

void Main::UnlockLevel(int index, bool unlock) {
    if (index >= 0 && index < GetLevelsNum()) m_level_locks[index] = !unlock;
}
