// The completion test of the achievements as the paged menus ask it: a value (failed bit
// masked off) that has reached its target.
// STUB(mission-flow): only the completion test; no progress, failure or unlock handling.
#include "game/Main.h"

namespace {
const int kTargets[26] = {20, 3, 10, 3, 10, 5, 30, 15, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 3, 3, 1, 1};
}

bool Main::IsAchievementCompleted(int index) const {
    if (index < 0 || index >= 26 || index >= SaveFileFormat::kAchievements) return false;
    return (m_achievements[index] & 0x7FFFFFFF) >= kTargets[index];
}
