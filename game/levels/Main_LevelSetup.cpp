// Level set-up.
#include "game/Main.h"

void Main::SetupLevel() {
    // STUB(levels): no level set-up or level service yet; does nothing yet.
}
