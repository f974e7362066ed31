// HUD controls, touches, strips, pause menu and painter.
#include "game/Main.h"

void Main::UpdateIGNormal(bool) {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::InitIGNormal() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::EnableTouchAreaAndGraph(int, int, int, int, bool) {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::EnableControlsTouches(bool) {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::SetDashIcon(bool, bool) {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

int Main::GetIGNormalGraphIdFromTouchId(int) {
    // STUB(hud): no HUD control, strip, menu or painter behind it; answers 0.
    return 0;
}

void Main::UpdateIGSelection() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::ClearDashPress() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

bool Main::CheckDashAreaPressedAfterClear() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; answers false.
    return false;
}

void Main::UpdateMeleeInterface() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

bool Main::UpdateWeaponScroll(int) {
    // STUB(hud): no HUD control, strip, menu or painter behind it; answers false.
    return false;
}

void Main::ResetWeaponScroll() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::UpdateSniperMovement(int) {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::InitIGMenu() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::UpdateIGMenu() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintIGNormal() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintIGCinematic() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintMPStatistics(bool) {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintEnemyName() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintMeleeInterface() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintDamageArrow() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintCountdownTimer() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintLossLagStatus() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}

void Main::PaintIGMenu() {
    // STUB(hud): no HUD control, strip, menu or painter behind it; does nothing yet.
}
