// The reading pages: info, help, about with its credits, extras, achievements and trophies.
#include "game/Main.h"

void Main::UpdateAboutDrag(int, int, int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::PaintTrophiesMenuEntry(int, int, float) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

int Main::GetAchievementPictureID(int) {
    // STUB(front-end-pages): no page behind it; answers 0.
    return 0;
}

void Main::StartTwitter() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}
