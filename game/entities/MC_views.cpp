// Crouch, zoom and sniper view; camera views and the cut-scene hand-over; reload and weapon
// change of the soldier.
#include "game/entities/MC.h"

// ---- crouch, zoom and sniper view ----
// STUB(skills): the crouch column is not read
bool MC::CanEnterCrouch() { return false; }
// STUB(skills): the crouch column is not read
bool MC::CanExitCrouch() { return false; }
// STUB(skills): no crouch state is entered
void MC::EnterOrExitCrouch() {}
// STUB(skills): the crouch height does not change
void MC::SetCrouchOffsetSpeed(bool) {}
// STUB(skills): the crouch height does not change
void MC::UpdateCrouchTransition() {}
// STUB(skills): the zoom rules are not applied
bool MC::CanShowZoom() { return false; }
// STUB(skills): the zoom rules are not applied
bool MC::CanZoom() { return false; }
// STUB(skills): the zoom view is not entered
void MC::EnterZoom() {}
// STUB(skills): the zoom view is not left
void MC::ExitZoom(bool) {}
// STUB(skills): the weapon class is not read
bool MC::IsInSniperZoom() { return false; }
// STUB(skills): the weapon class is not read
bool MC::HasSniperInterface() { return false; }
// STUB(skills): the scope overlay is not drawn
void MC::PaintSniper() {}

// ---- camera views and cut-scene hand-over ----
// STUB(skills): no camera preset is chosen
void MC::SetCamera(int, int) {}
// STUB(skills): the yaws are not blended
void MC::UpdateCameraYaw() {}
// STUB(skills): the view is not toggled
void MC::ChangePersonView() {}
// STUB(skills): the soldier is not animated during a cut-scene
void MC::UpdateInCinematic() {}
// STUB(skills): the soldier is not put back after a cut-scene
void MC::ResetAfterCinematic() {}

// ---- reload and weapon change ----
// STUB(skills): no reload state is entered
void MC::EnterReload(bool) {}
// STUB(skills): no reload
void MC::ReloadWeapon(bool) {}
// STUB(skills): the current weapon does not change
void MC::SetCurrentWeapon(int, bool, bool) {}
// STUB(skills): no weapon change
bool MC::TryChangeWeapon(int, int) { return false; }
// STUB(skills): the order numbers are not read
int MC::GetNextWeapon(int, int) { return -1; }
// STUB(skills): the weapon and state are not asked
bool MC::CanSwitchWeapon() { return false; }
// STUB(skills): the pending weapon is not taken
void MC::SetNextWeapon(bool, bool) {}
