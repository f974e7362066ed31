// View and movement controls.
#include "game/Main.h"

void Main::UpdateMCMoveInput(int) {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateMoveJoystick() {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateMCViewInput(int) {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateAutoLeveling() {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateMCTankInput(int) {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateMoveJoystickTank() {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateMCViewInputDash() {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateMCViewInputTypeB() {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdatePointAndAim() {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateCameraYaw(bool) {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateCameraPitch() {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::LimitCameraYaw(float) {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::SimulateMCJoystickMove() {
    // STUB(levels): reads no view or movement input; does nothing yet.
}

void Main::UpdateMCJeepInput(int) {
    // STUB(levels): reads no view or movement input; does nothing yet.
}
