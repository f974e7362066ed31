// Dash between covers, grenade throwing, melee and tank melee of the soldier.
#include "game/entities/MC.h"

// ---- dash ----
// STUB(skills): the dash button is not recorded
void MC::SetDashMode(bool) {}
// STUB(skills): the dash rules are not applied
bool MC::CanDash() { return false; }
// STUB(skills): no dash starts
void MC::EnterDash() {}
// STUB(skills): no dash action is chosen
void MC::UpdateDash() {}
// STUB(skills): no dash is chained or ended
void MC::EnterOrExitDash() {}
// STUB(skills): no dash to end
void MC::ExitDash(bool) {}
// STUB(skills): no cover search
int MC::DashSearchClosestCover(C3DVector*, int) { return -1; }
// STUB(skills): the cover is not tested
bool MC::CheckValidDashCover(int) { return false; }
// STUB(skills): the cover faces are not tested
bool MC::DashCanUseCover(Entity*, C3DVector*, bool) { return false; }
// STUB(skills): the face is not tested
bool MC::DashCanUseCoverFace(Entity*, int, int, C3DVector*, bool) { return false; }

// ---- grenades ----
// STUB(skills): the throw rules are not applied
bool MC::CanThrowGrenade(bool) { return false; }
// STUB(skills): no throw starts
bool MC::TryEnterThrowGrenade(bool) { return false; }
// STUB(skills): no projectile is released
void MC::UpdateGrenade() {}
// STUB(skills): no throw to end
void MC::ResetThrowGrenade() {}
// STUB(skills): no throw to interrupt
void MC::ExitThrowGrenade(bool) {}

// ---- melee and tank melee ----
// STUB(skills): no melee starts
void MC::SetMelee(int) {}
// STUB(skills): the reaction flag is not set
void MC::SetCanReactToMelee(bool) {}
// STUB(skills): no melee phases
void MC::StartMelee() {}
// STUB(skills): no melee phases
void MC::UpdateMelee() {}
// STUB(skills): no melee to end
void MC::ExitMelee() {}
bool MC::IsInMelee() { return m_meleeTarget >= 0; }
// STUB(skills): the melee and tank-melee states are not asked
bool MC::IsInMeleeNoReact() { return false; }
// STUB(skills): the melee rules are not applied
bool MC::CanEnterMelee() { return false; }
// STUB(skills): the locked target is not tested
bool MC::CanHitMeleeCurrentTarget() { return false; }
// STUB(skills): the opponent is not asked
bool MC::CanShowMeleeHint() { return false; }
// STUB(skills): no enemy tank is searched
bool MC::CanClimbTank() { return false; }
// STUB(skills): no climb starts
void MC::SetTankMelee() {}
// STUB(skills): no tank-melee phases
void MC::UpdateTankMelee() {}
bool MC::IsInTankMelee() { return m_tankMeleePhase > 0; }
