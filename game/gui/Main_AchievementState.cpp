// MINIMAL FORM — the achievement service the difficulty page calls; nothing is recorded.
// The issue that builds the achievements and tutorial tasks replaces this file.
#include "game/Main.h"

void Main::UnsetAchievementFailed(int) {
}
