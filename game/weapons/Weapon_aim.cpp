// Weapon targeting, auto-aim and crosshair.
#include "game/entities/Actor.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

bool Weapon::CanAutoAim() {
    // STUB(player): no auto-aim
    return false;
}

bool Weapon::CheckHeadShot() {
    // STUB(player): no head-shot test
    return false;
}

void Weapon::CheckCurrentEnemyOnTarget(C3DVector&) {
    // STUB(player): the target is not checked
}

void Weapon::SearchClosestEnemy(C3DVector&, bool) {
    // STUB(player): no target search
}

void Weapon::SearchClosestEnemyJeep(C3DVector&) {
    // STUB(player): no target search
}

void Weapon::ComputeTargetBoundary(int&, int&, NPC*, float, bool, bool) {
    // STUB(player): no margins
}

bool Weapon::canTargetEnemy(Actor*, float) {
    // STUB(player): no angle test
    return false;
}

bool Weapon::canTargetPos(C3DVector*, float) {
    // STUB(player): no line-of-fire test
    return false;
}

bool Weapon::isBigNPCHit(C3DVector, C3DVector, Actor*) {
    // STUB(player): no vehicle hit test
    return false;
}

bool Weapon::isEnemyHit(C3DVector& point, Actor* target, float, int, int, int&) {
    // STUB(player): minimal form until the screen-space test lands: the point lies inside the
    // target's collision volume.
    return target != nullptr && target->IsColliding(&point);
}

bool Weapon::isEnemyHit(float, float, Actor*, float, int, int, int&) {
    // STUB(player): no hit test
    return false;
}

void Weapon::SetTargetPos(C3DVector&) {
    // STUB(player): the aim point is not set
}

void Weapon::UpdateTargetZOffset(int) {
    // STUB(player): no height offset
}

void Weapon::UpdateCrossHair() {
    // STUB(player): no crosshair step
}

void Weapon::UpdateCrossHairPlayer() {
    // STUB(player): no crosshair step
}

void Weapon::UpdateCrossHairNPC() {
    // STUB(player): no aim step
}

void Weapon::ResetCameraAutoCenterTimer() {
    // STUB(player): the timer is not reset
}

void Weapon::RenderCrossHair(bool) {
    // STUB(weapons): no crosshair is drawn
}

void Weapon::RenderMGCrossHair() {
    // STUB(weapons): no crosshair is drawn
}

void Weapon::RenderMGCustomCrossHair(int, int) {
    // STUB(weapons): no crosshair is drawn
}

void Weapon::RenderSniperCrossHair() {
    // STUB(weapons): no crosshair is drawn
}

int Weapon::GetCustomCrossHairRadius() {
    // STUB(weapons): no radius
    return 0;
}
