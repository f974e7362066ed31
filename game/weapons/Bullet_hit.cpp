// Projectile hits and damage.
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

void Bullet::CheckBulletsCollision() {
    // STUB(weapons): no hit test
}

bool Bullet::CheckBulletsCollisionWithNPC(int) {
    // STUB(weapons): no hit test
    return false;
}

void Bullet::CheckRangeDamage(int) {
    // STUB(weapons): no range damage
}

int Bullet::CheckCriticalHitZones(C3DVector&, NPC*) {
    // STUB(weapons): no hit zone
    return 0;
}

void Bullet::ComputeNPCBulletHitPos() {
    // STUB(weapons): no impact point
}

void Bullet::DoHeadShot(NPC*) {
    // STUB(weapons): no head shot
}

void Bullet::BulletThroughBuildingCheck() {
    // STUB(weapons): no building test
}

void Bullet::GenerateEffectsInTargetArea() {
    // STUB(weapons): no impact effects
}

void Bullet::StartParticleSystem(int, C3DVector&, int) {
    // STUB(weapons): no effect starts
}

void Bullet::UpdateStatistics(NPC*, int) {
    // STUB(weapons): no statistics
}

int Bullet::GetBulletDamage(int) {
    // STUB(weapons): the table is not read
    return 0;
}

int Bullet::GetHeadShotDamage(Actor*, int) {
    // STUB(weapons): the table is not read
    return 0;
}
