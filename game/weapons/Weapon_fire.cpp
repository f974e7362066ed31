// Weapon firing, bursts, clip, reserve and heat.
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/CMessageSystem.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

namespace {

const int kClassFlameThrower = 5;
const int kClassGrenade = 8;
const int kClassFixedMachineGun = 9;
const int kClassFlak = 10;
const int kClassTankMachineGun = 11;
const int kClassJeepMachineGun = 12;
const int kClassTankCannon = 14;
const int kClassFlare = 18;
const int kOverheatSound = 152;   // asked for every overheated frame; not restarted while it plays
const int kOverheatHintText = 452;
const int kOverheatHintTime = 3500;  // msec

}  // namespace

bool Weapon::FireWeapon() {
    int32_t const* row = TypeRow();
    if (row == nullptr || m_cooldown >= 1 || !m_isActive) return false;
    m_cooldown = row[6];
    m_nextShotTimer = m_firstShot ? row[52] : 0;
    m_burstShots = 0;
    bool fired = false;
    if (m_nextShotTimer < 1 && !IsGrenade() && !IsFlameThrower()) fired = FireNewBullet();
    m_firstShot = false;
    m_burstEndSoundPlayed = false;
    return fired;
}

void Weapon::StopCurrentFire() {
    int32_t const* row = TypeRow();
    if (row == nullptr || !m_isActive) return;
    m_burstShots = row[5];
    m_muzzle.StopMuzzle();
}

bool Weapon::ReloadWeapon() {
    int32_t const* row = TypeRow();
    if (row == nullptr) return false;
    const int clipSize = row[24];
    if (m_bullets != -1 && m_bulletsInClip + m_bullets < clipSize) {
        if (m_bullets < 1) return false;
        m_bulletsInClip += m_bullets;
        m_bullets = 0;
        return true;
    }
    if (m_bullets != -1) m_bullets = m_bullets + m_bulletsInClip - clipSize;
    m_bulletsInClip = clipSize;
    if (row[0] == kClassFixedMachineGun) m_heat *= 0.5f;
    return true;
}

void Weapon::Update() {
    int32_t const* row = TypeRow();
    if (row == nullptr || !m_isActive) return;
    Main* game = GetGame();
    const int dt = game != nullptr ? game->m_frameTime : 0;
    m_flashTimer -= dt;

    // Heat: the player's weapons that can overheat (and have a capacity to measure it by).
    if (m_ownerKind == OWNER_PLAYER && row[53] != 0 && row[54] > 0 && game != nullptr) {
        const bool heating = game->m_isFiring;
        const int threshold = row[58];
        float rate = 1.0f;
        if (!heating) rate = -static_cast<float>(m_heatPercent > threshold ? row[55] : row[56]) / 1000.0f;
        m_heat += static_cast<float>(dt) * rate;
        const float capacity = static_cast<float>(row[54]);
        if (m_heat < 0.0f) m_heat = 0.0f;
        if (m_heat > capacity) m_heat = capacity;
        m_heatPercent = static_cast<int>(m_heat * 100.0f / capacity);
        m_isOverheated = (m_heatPercent > threshold && !heating) || (m_heatPercent == 100 && heating);
        m_isHot = m_heatPercent > threshold && !m_isOverheated;
        if (m_isOverheated) {
            if (game->m_overheatHintPending) {
                game->m_overheatHintPending = false;
                if (game->m_messageSystem != nullptr) {
                    game->m_messageSystem->SetCurrentTime(kOverheatHintTime);
                    game->m_messageSystem->PushMessage(kOverheatHintText, -1, -1, 1, true);
                }
            }
            game->PlaySFX(kOverheatSound, 0, false, false, -1, -1);
        }
    }

    if (!(m_isFiring && m_owner != nullptr && m_owner->IsInAttackState(-1))) m_attackShots = 0;

    if (row[0] == kClassFlameThrower) {
        UpdateCrossHair();
        if (m_flameThrower == nullptr) return;
        if (!m_isFiring) {
            m_flameThrower->StopFlameThrower();
        } else {
            const bool burning = m_flameThrower->m_active && !m_flameThrower->m_stopping;
            const bool meleeNoReact = game != nullptr && game->m_player != nullptr && game->m_player->IsInMeleeNoReact();
            if (!burning && !meleeNoReact) m_flameThrower->StartFlameThrower(m_muzzlePos);
        }
        m_flameThrower->UpdateFlameThrower(m_muzzlePos);
        return;
    }

    UpdateCrossHair();
    if (m_nextShotTimer > 0) {
        m_nextShotTimer -= dt;
        return;
    }
    if (m_isFiring && m_burstShots < row[5]) {
        FireNewBullet();
        return;
    }
    if (m_burstShots > 0 && !m_isFiring && !m_burstEndSoundPlayed) {
        const int sound = row[45];
        if (sound != -1 && game != nullptr) {
            if (m_ownerKind == OWNER_GENERATOR) {
                game->PlayPositionalSfx(sound, m_muzzlePos, false, true, 100);
            } else if (m_owner != nullptr) {
                game->PlayEntitySfx(sound, m_owner->m_levelIndex, false, true, 100);
            }
        }
        m_burstEndSoundPlayed = true;
    }
    m_cooldown -= dt;
}

void Weapon::AddBullets(int count) {
    int32_t const* row = TypeRow();
    if (row == nullptr || m_bullets == -1) return;
    m_bullets += count;
    const int cap = row[26];
    if (cap != -1 && m_bulletsInClip + m_bullets > cap) m_bullets = cap - m_bulletsInClip;
}

void Weapon::ResetBullets() {
    int32_t const* row = TypeRow();
    if (row == nullptr) {
        m_bullets = 0;
        m_bulletsInClip = 0;
        return;
    }
    m_bullets = row[25];
    m_bulletsInClip = row[24];
    Main* game = GetGame();
    if (game != nullptr && game->IsMultiplayerGame() && IsGrenade()) {
        // Half of a limited supply; an unlimited one (-1) stays unlimited.
        if (m_bullets != -1) m_bullets /= 2;
        if (m_bulletsInClip != -1) m_bulletsInClip /= 2;
    }
}

bool Weapon::CanReload() {
    int32_t const* row = TypeRow();
    if (row == nullptr || m_bullets == 0 || m_bulletsInClip == row[24]) return false;
    const int c = row[0];
    return c != kClassFlameThrower && c != kClassFixedMachineGun && c != kClassTankMachineGun &&
           c != kClassJeepMachineGun && c != kClassTankCannon;
}

bool Weapon::CanSwitch() {
    int32_t const* row = TypeRow();
    if (row == nullptr) return true;
    const int c = row[0];
    return c != kClassFixedMachineGun && c != kClassFlak && c != kClassTankMachineGun && c != kClassJeepMachineGun &&
           c != kClassTankCannon;
}

bool Weapon::IsWeaponFiring() {
    int32_t const* row = TypeRow();
    return row != nullptr && m_burstShots >= 1 && m_burstShots < row[5];
}

bool Weapon::IsGrenade() {
    int32_t const* row = TypeRow();
    return row != nullptr && (row[0] == kClassGrenade || row[0] == kClassFlare);
}

bool Weapon::IsFlameThrower() {
    int32_t const* row = TypeRow();
    return row != nullptr && row[0] == kClassFlameThrower;
}

bool Weapon::HasBulletsInClip() { return m_bulletsInClip == -1 || m_bulletsInClip > 0; }

bool Weapon::HasBullets() { return m_bulletsInClip != 0 || m_bullets != 0; }

bool Weapon::HasMaxBullets() {
    if (m_bullets == -1) return true;
    int32_t const* row = TypeRow();
    return row != nullptr && row[26] != -1 && m_bulletsInClip + m_bullets >= row[26];
}

int Weapon::GetTotalBullets() { return m_bulletsInClip + m_bullets; }

int Weapon::GetTotalBulletsInClip() {
    int32_t const* row = TypeRow();
    return row != nullptr ? row[24] : 0;
}

bool Weapon::WeaponCanOverheat() {
    int32_t const* row = TypeRow();
    return row != nullptr && row[53] == 1;
}
