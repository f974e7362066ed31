// Fixed machine gun and flak gun entry and exit of the player actor.
#include "game/entities/MCActor.h"

// STUB(vehicles): the zoom, dash and waypoint tests are not made
bool MCActor::CanEnterMG() { return false; }
// STUB(vehicles): the zoom, dash and waypoint tests are not made
bool MCActor::CanEnterFlak() { return false; }
// STUB(vehicles): the gun is not mounted
void MCActor::EnterMG() {}
// STUB(vehicles): the gun is not mounted
void MCActor::EnterFlak() {}
// STUB(vehicles): nothing mounted to leave
void MCActor::ExitMG(bool) {}
// STUB(vehicles): nothing mounted to leave
void MCActor::ExitFlak(bool) {}
// STUB(vehicles): the flak gun model is not animated
void MCActor::StartFlakFireAnimation() {}
// STUB(vehicles): the flak gun model is not animated
void MCActor::StopFlakFireAnimation() {}
