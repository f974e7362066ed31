#include "game/entities/Vehicle.h"

// STUB(vehicles): the vehicle is not fitted to the ground
void Vehicle::UpdateAngles(Actor*, int, int, bool) {}
// STUB(vehicles): no fire-recoil tilt
void Vehicle::SetFireRecoilAngles(Actor*, float) {}
// STUB(vehicles): no shot
void Vehicle::UpdateAttack(Actor*, float) {}
// STUB(vehicles): the gun does not turn
void Vehicle::UpdateGun(Actor*, int, float&, float&, float) {}
// STUB(vehicles): the hull does not steer
float Vehicle::UpdateRotation(Actor*, C3DVector*, float, bool, float&, int, float, float) { return 0.0f; }
// STUB(vehicles): no shot
void Vehicle::UpdateFire(Actor*, int, float, float) {}
// STUB(vehicles): the wreck does not explode or fade
void Vehicle::UpdateVehicleCorpse(NPC*, int, int) {}
