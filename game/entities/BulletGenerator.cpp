// Scripted gun.
#include "game/entities/BulletGenerator.h"

#include "game/weapons/Weapon.h"

BulletGenerator::BulletGenerator(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_weapon(nullptr), m_weaponType(0), m_fromEntity(0), m_toEntity(-1),
      m_sweepPercent(0) {
    LoadFromEntity(file);
    m_enabled = false;
    // STUB(npc-behaviour): no weapon is made for the generator
}

BulletGenerator::~BulletGenerator() { delete m_weapon; }

void BulletGenerator::LoadFromEntity(KeldaFile*) {
    // STUB(npc-behaviour): the position is not read
}

void BulletGenerator::SetWeaponAndTarget(int, int, int) {
    // STUB(npc-behaviour): the generator is not armed
}

void BulletGenerator::EnableEntity(bool enabled) {
    // STUB(npc-behaviour): a running burst is not ended on disable
    m_enabled = enabled;
}

void BulletGenerator::Init() {
    // STUB(npc-behaviour): the weapon is not re-typed and placed
}

void BulletGenerator::Update() {
    // STUB(npc-behaviour): no sweep and no fire
}
