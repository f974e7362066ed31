// The achievement service the difficulty page calls.
// STUB(mission-flow): nothing is recorded.
#include "game/Main.h"

void Main::UnsetAchievementFailed(int) {
}
