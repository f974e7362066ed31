// The soldier on mounted guns (fixed machine gun, flak gun, the machine guns of an enemy jeep
// and tank) and boarding the player's jeep and tank.
#include "game/entities/MC.h"

// STUB(vehicles): the fixed machine gun is not handled
void MC::UpdateMG() {}
// STUB(vehicles): the flak gun is not handled
void MC::UpdateFlak() {}
// STUB(vehicles): the tank machine gun is not handled
void MC::UpdateMConTankMG() {}
// STUB(vehicles): the jeep machine gun is not handled
void MC::UpdateMConJeepMG() {}
// STUB(vehicles): the soldier is not mounted
void MC::SetMConJeepMG(int) {}
// STUB(vehicles): nothing mounted to leave
void MC::SetMCoffJeepMG() {}
// STUB(vehicles): the soldier is not mounted
void MC::SetMConTankMG(int, int) {}
// STUB(vehicles): nothing mounted to leave
void MC::SetMCoffTankMG() {}
bool MC::IsOnTankMG() { return m_mgTank != -1; }
bool MC::IsOnJeepMG() { return m_mgJeep != -1; }
// STUB(vehicles): the gun model is not animated
void MC::StartMgAnimation() {}
// STUB(vehicles): the gun model is not animated
void MC::StopMgAnimation() {}
// STUB(vehicles): no boarding
void MC::EnterJeep() {}
// STUB(vehicles): no boarding
void MC::EnterTank() {}
// Neither vehicle has exit code of its own: control leaves it only through Main::SwitchControl.
void MC::ExitJeep() {}
void MC::ExitTank() {}
// STUB(vehicles): no aiming twist is pushed
bool MC::RotatePivot() { return false; }
