// Scripted gun.
#include "game/entities/BulletGenerator.h"

#include <cstdio>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCActor.h"
#include "game/weapons/Weapon.h"

namespace {

// The entity at a level index, null outside the table or for an empty slot.
}  // namespace

BulletGenerator::BulletGenerator(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_weapon(nullptr), m_weaponType(0), m_fromEntity(0), m_toEntity(-1),
      m_sweepPercent(0) {
    LoadFromEntity(file);
    m_enabled = false;
    // The owner is the actor under control at Init; none before (the weapon works ownerless).
    m_weapon = new Weapon(nullptr, m_weaponType, Weapon::OWNER_GENERATOR, 0);
    m_sweepPercent = 0;
}

BulletGenerator::~BulletGenerator() { delete m_weapon; }

void BulletGenerator::LoadFromEntity(KeldaFile* file) {
    m_templateId = file != nullptr ? file->GetTemplateId(m_levelIndex) : -1;
    *m_pos = KeldaParams::Vector(file, m_levelIndex, 1);
}

void BulletGenerator::SetWeaponAndTarget(int weaponType, int fromEntity, int toEntity) {
    Entity* from = m_game->EntityAt(fromEntity);
    if (from == nullptr) {
        // Nothing to aim at: the generator stays as it was.
        fprintf(stderr, "BulletGenerator %d: no entity %d to aim at; not armed\n", m_levelIndex, fromEntity);
        return;
    }
    if (toEntity != -1 && m_game->EntityAt(toEntity) == nullptr) {
        fprintf(stderr, "BulletGenerator %d: no entity %d to sweep to; the aim stays fixed\n", m_levelIndex, toEntity);
        toEntity = -1;
    }
    m_weaponType = weaponType;
    m_fromEntity = fromEntity;
    m_toEntity = toEntity;
    m_enabled = true;
    m_weapon->SetType(weaponType);
    m_aimPoint = *from->GetPos();
    m_weapon->SetTargetPos(m_aimPoint);
}

void BulletGenerator::EnableEntity(bool enabled) {
    if (!enabled) {
        // A burst under way ends now, with its end-of-burst sound.
        m_weapon->m_isFiring = false;
        m_weapon->Update();
    }
    m_enabled = enabled;
}

void BulletGenerator::Init() {
    m_weapon->SetType(m_weaponType);
    m_weapon->m_owner = m_game != nullptr ? m_game->m_player : nullptr;
    m_weapon->m_muzzlePos = *m_pos;
    m_weapon->SetTargetPos(m_aimPoint);
}

void BulletGenerator::Update() {
    if (!m_enabled) return;
    if (m_toEntity != -1) {
        Entity* a = m_game->EntityAt(m_fromEntity);
        Entity* b = m_game->EntityAt(m_toEntity);
        if (a != nullptr && b != nullptr) {
            C3DVector const& pa = *a->GetPos();
            C3DVector const& pb = *b->GetPos();
            int p = m_sweepPercent;
            m_aimPoint.Set(Math::InterpolateFloat(pa.x, pb.x, p), Math::InterpolateFloat(pa.y, pb.y, p),
                           Math::InterpolateFloat(pa.z, pb.z, p));
        }
        if (++m_sweepPercent > 100) m_sweepPercent = 0;
        m_weapon->SetTargetPos(m_aimPoint);
    }
    m_weapon->FireWeapon();
    m_weapon->Update();
}
