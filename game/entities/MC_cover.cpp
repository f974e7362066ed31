// Covers of the soldier: entry, the low- and high-cover frames, leaving, the cover queries,
// moving along the faces and vaulting.
#include "game/entities/MC.h"

// ---- covers ----
// STUB(vehicles): no cover is entered
bool MC::CheckEnterCover(int, bool, int, int) { return false; }
// STUB(vehicles): no low-cover frame
void MC::UpdateLowCoverTopView() {}
// STUB(vehicles): no high-cover frame
void MC::UpdateHighCoverTopView() {}
// STUB(vehicles): no high-cover turns
void MC::UpdateHighCoverTransition(int) {}
// STUB(vehicles): the leave and vault keys are not read
void MC::UpdateLowCoverState() {}
// STUB(vehicles): the leave and vault keys are not read
void MC::UpdateHighCoverState() {}
// STUB(vehicles): the face end is not mapped
void MC::SetCoverLocation(int) {}
// STUB(vehicles): the lean-out test is not made
bool MC::CheckShootFromHighCover(int) { return false; }
// STUB(vehicles): the cover is not left
void MC::ExitLowCover() {}
// STUB(vehicles): the cover is not left
void MC::ExitHighCover() {}
// STUB(vehicles): the cover is not forgotten
void MC::ExitFromCover(bool) {}
// STUB(vehicles): the cover geometry is not asked
Entity* MC::GetDestroyableCover() { return nullptr; }
// STUB(vehicles): the cover geometry is not asked
bool MC::IsBehindDestroyableCover() { return false; }

// ---- moving along covers and vaulting ----
// STUB(vehicles): no sideways step
void MC::UpdateCoverMovement(float, float, bool) {}
// STUB(vehicles): no face hand-over
bool MC::CheckEnterNextCoverSegment(int) { return false; }
// STUB(vehicles): no probe point
void MC::ComputePosForNextCover(C3DVector*, int, int) {}
// STUB(vehicles): the safe-position test is not armed
void MC::SetCoverSafePositionParams(float, float, float) {}
// STUB(vehicles): the safe-position test is not disarmed
void MC::ResetCoverSafePositionParams() {}
// STUB(vehicles): the safe-position test is not made
bool MC::CheckEnterCoverSafePosition() { return true; }
// STUB(vehicles): no vault
bool MC::CheckJumpOverLowCover(int, int, bool) { return false; }
