// Options, info, confirmation and tuning pages.
#include "game/Main.h"

void Main::InitMMOptions() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::UpdateMMOptions() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::PaintMMOptions() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::InitGameSettingsMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::UpdateGameSettingsMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::PaintGameSettingsMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::InitVisualsMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::UpdateVisualsMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::PaintVisualsMenu() {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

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

void Main::InitFogOption(int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::SetFogOption(int, int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::InitAutoAimOption(int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::SetAutoAimOption(int, int, int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::InitBloomOption(int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}

void Main::SetBloomOption(int, int) {
    // STUB(front-end-pages): no page behind it; does nothing yet.
}
