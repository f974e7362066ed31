// Level slots, their lock flags and the campaign order: the mapping between slots and level
// ids, the level list (menu row 3) that carries the lock state of the campaign order, the
// lock flags of the campaign rows, and the hidden tap sequence that unlocks everything.
#include "game/Main.h"

namespace {
const int kCampaignSlots = 13;  // slots 0..12; 13..17 are the multiplayer maps
const int kFirstLevelText = 31; // text of the level-list entry of slot 0; slot s is text 31 + s
}

// Slots 0..12 are the campaign levels in campaign order, 13..17 the multiplayer maps.
const int Main::levelMapping[SaveFileFormat::kLevelFlags] = {1,  8,  9,  2,  3,  4,  5,  6,  7,
                                                             11, 12, 10, 13, 14, 15, 16, 17, 18};
const int Main::nextLevelMapping[SaveFileFormat::kLevelFlags] = {8,  9,  2,  3,  4,  5,  6,  7,  11,
                                                                 12, 10, 13, -1, -1, -1, -1, -1, -1};
// The hidden sequence, tapped on the three hidden areas of the campaigns page.
const int Main::_cheatCodes[Main::kCheatDigits] = {2, 0, 1, 1, 2, 0, 0, 2};

int Main::GetLevelId(int slot) {
    return slot >= 0 && slot < GetLevelsNum() ? levelMapping[slot] : -1;
}

int Main::GetLevelIndex(int levelId) {
    for (int slot = 0; slot < GetLevelsNum(); ++slot) {
        if (levelMapping[slot] == levelId) return slot;
    }
    return -1;
}

// The profile keeps m_level_locks as "locked" bytes; every reader goes through these two.
bool Main::IsLevelUnlocked(int index) const {
    return index >= 0 && index < GetLevelsNum() && !m_level_locks[index];
}

void Main::UnlockLevel(int index, bool unlock) {
    if (index >= 0 && index < GetLevelsNum()) m_level_locks[index] = !unlock;
}

void Main::UnlockAllLevels() {
    for (int slot = 0; slot < GetLevelsNum(); ++slot) UnlockLevel(slot, true);
}

int Main::GetNextLevelId(int levelId) {
    int const* row = MENU_ITEMS[MENU_ID_LEVEL_LIST];
    // Entry i of the level list is slot i; the walk never leaves the slot tables.
    for (int i = 0; i < kMenuRowLength && i < GetLevelsNum() && row[i] >= 0; ++i) {
        if (row[i] & (MENU_BOTTOM_BUTTON | MENU_NO_TEXT | MENU_DISABLED)) continue;
        if (levelMapping[i] == levelId) return nextLevelMapping[i];
    }
    return -1;
}

void Main::UpdateMenuLevelFlags() {
    int* row = MENU_ITEMS[MENU_ID_LEVEL_LIST];
    for (int slot = 0; slot < kCampaignSlots; ++slot) {
        if (row[slot] < 0) break;  // an edited row shorter than the campaign
        if (IsLevelUnlocked(slot)) {
            row[slot] &= ~MENU_DISABLED;
        } else {
            row[slot] |= MENU_DISABLED;
        }
    }
}

namespace {
bool AnyUnlocked(Main const& game, int first, int last) {
    for (int slot = first; slot <= last; ++slot) {
        if (game.IsLevelUnlocked(slot)) return true;
    }
    return false;
}
}

void Main::UpdateCampaignsFlags() {
    if (m_currentMenu < 4 || m_currentMenu > 8) return;
    int* row = MENU_ITEMS[m_currentMenu];
    for (int i = 0; i < kMenuRowLength && row[i] >= 0; ++i) {
        int text = row[i] & MENU_TEXT_MASK;
        bool enabled;
        if (m_currentMenu == MENU_ID_CAMPAIGNS) {
            switch (text) {
            case 45: enabled = AnyUnlocked(*this, 1, 2); break;
            case 46: enabled = AnyUnlocked(*this, 3, 5); break;
            case 47: enabled = AnyUnlocked(*this, 6, 10); break;
            case 48: enabled = AnyUnlocked(*this, 11, 12); break;
            default: continue;  // 44 (slot 0) is never disabled; back has no lock
            }
        } else if (text > kFirstLevelText && text < kFirstLevelText + kCampaignSlots) {
            enabled = IsLevelUnlocked(text - kFirstLevelText);
        } else {
            continue;
        }
        if (enabled) {
            row[i] &= ~MENU_DISABLED;
        } else {
            row[i] |= MENU_DISABLED;
        }
    }
}

void Main::InitCheats() {
    _cheatPos = 0;
}

void Main::UpdateCheats(int digit) {
    if (_cheatPos < 0 || _cheatPos >= kCheatDigits || digit != _cheatCodes[_cheatPos]) {
        _cheatPos = 0;
        return;
    }
    if (++_cheatPos < kCheatDigits) return;
    _cheatPos = 0;
    m_cheatActive = true;
    UnlockAllLevels();
    // The level list carries the campaign order's locks: a mission opened here and won goes
    // on to the next one.
    UpdateMenuLevelFlags();
    m_hardDifficultyUnlocked = true;
    m_bonusWeapon1 = true;
    m_bonusWeapon2 = true;
    m_bonusWeapon3 = true;
}
