// Muzzle flashes and the per-frame flash list.
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

Muzzle* Muzzle::s_pMuzzlePerFrame[Muzzle::kMaxMuzzlesPerFrame];
int Muzzle::s_nMuzzlePerFrame = 0;

void Muzzle::Render(bool, bool, C3DVector*) {
    // STUB(weapons): the flash is not drawn
}

void Muzzle::StartMuzzle(int, C3DVector, float, int, bool) {
    // STUB(weapons): no flash starts
}

void Muzzle::StopMuzzle() {
    // STUB(weapons): no flash to stop
}

void Muzzle::Update(C3DVector, float, float) {
    // STUB(weapons): the flash does not follow
}

void Muzzle::AddToRenderList() {
    // STUB(weapons): the flash is not listed
}

void Muzzle::RenderMuzzlesList() {
    // STUB(weapons): no flashes are drawn
}
