// Level set-up, services and play states.
#include "game/Main.h"

void Main::SetupLevel() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::ResetCountdownTimer() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::ResetSoundEffects() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::UpdateSkipLoading(bool) {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}

void Main::UpdateSkipCinematic() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}
