// The projectile pool and projectile flight.
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

Bullet Bullet::m_bulletPool[Bullet::kPoolSize];
bool Bullet::m_bulletPoolFullSlot[Bullet::kPoolSize];
int Bullet::m_bulletPoolIndex1 = 0;
int Bullet::m_bulletPoolIndex2 = 0;
int Bullet::m_criticalHitZone = 0;

void Bullet::Init(Actor*, Weapon*, C3DVector*, C3DVector*, int, unsigned char, int, int, bool) {
    // STUB(weapons): the projectile is not launched
}

void Bullet::Update() {
    // STUB(weapons): no flight step
}

void Bullet::UpdateGrenade() {
    // STUB(weapons): no grenade step
}

void Bullet::UpdateTrajectory(C3DVector*, int) {
    // STUB(weapons): no flight step
}

bool Bullet::IsTargetReached(C3DVector*) {
    // STUB(weapons): no arrival test
    return false;
}

bool Bullet::IsGrenade() {
    // STUB(weapons): the class is not read
    return false;
}

void Bullet::Render() {
    // STUB(weapons): the projectile is not drawn
}

void Bullet::RenderMG() {
    // STUB(weapons): the tracer is not drawn
}

void Bullet::RenderGrenade() {
    // STUB(weapons): the grenade is not drawn
}

void Bullet::ResetBulletPool() {
    // STUB(weapons): the pool is empty already
}

void Bullet::UpdateBulletPool() {
    // STUB(weapons): no slot is in flight
}

void Bullet::RenderBulletPool() {
    // STUB(weapons): no slot is drawn
}

void Bullet::UpdateBulletPlayer() {
    // STUB(weapons): no player projectile step
}

void Bullet::UpdateBulletNPC() {
    // STUB(weapons): no NPC projectile step
}

int Bullet::GetBulletPoolFreeSlot(unsigned char) {
    // STUB(weapons): no slot is handed out
    return -1;
}

void Bullet::FreeBulletPoolSlot(int) {
    // STUB(weapons): no slot to free
}
