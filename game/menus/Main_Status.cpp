// The status page (GUI screen 33) and the way back from a match to the main menu.
#include "game/Main.h"

void Main::InitStatusMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::UpdateStatusMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::PaintStatusMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::QuitMP2MM() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}
