// Weapon firing, bursts, clip, reserve and heat.
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/CMessageSystem.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"

namespace {

// Drives a weapon from trigger pull to empty clip, using limits and delays read from the weapon's
// type row. FireWeapon opens a burst and may send its first round; Update, run once a frame, fires
// the rest, then runs the cooldown down so that FireWeapon can succeed again. Both share the burst
// count, the shot timer and the cooldown. Rounds sit in a clip and a reserve, where -1 means
// unlimited, and the player's weapons may also build up heat.
const int kOverheatSound = 152;   // asked for every overheated frame; not restarted while it plays
const int kOverheatHintText = 452;
const int kOverheatHintTime = 3500;  // msec

}  // namespace

// Returns true only if a round leaves during this call. With a first-shot delay, a grenade or a
// flame thrower it returns false even though the burst and cooldown were started.
bool Weapon::FireWeapon() {
    int32_t const* row = TypeRow();
    if (row == nullptr || m_cooldown >= 1 || !m_isActive) return false;
    m_cooldown = row[WCOL_COOLDOWN];
    // The delay applies to the first shot alone; Update counts it down and then fires.
    m_nextShotTimer = m_firstShot ? row[WCOL_FIRST_SHOT_DELAY] : 0;
    m_burstShots = 0;
    bool fired = false;
    // A soldier's weapon takes his aim before its first round: one that never aimed yet would
    // send it to the world's origin.
    if (m_ownerKind == OWNER_NPC && m_nextShotTimer < 1) UpdateCrossHair();
    if (m_nextShotTimer < 1 && !IsGrenade() && !IsFlameThrower()) fired = FireNewBullet();
    m_firstShot = false;
    m_burstEndSoundPlayed = false;
    return fired;
}

void Weapon::StopCurrentFire() {
    int32_t const* row = TypeRow();
    if (row == nullptr || !m_isActive) return;
    // Marking the burst as spent makes Update's burst test fail, so no further round follows.
    m_burstShots = row[WCOL_BURST];
    m_muzzle.StopMuzzle();
}

// Tops up the clip and keeps the rounds still in it. With a clip of 30, 10 loaded and 50 in
// reserve, the reserve becomes 50 + 10 - 30 = 30. With 5 loaded and 10 in reserve, the clip gets
// 15 and the reserve 0.
bool Weapon::ReloadWeapon() {
    int32_t const* row = TypeRow();
    if (row == nullptr) return false;
    const int clipSize = row[WCOL_CLIP];
    if (m_bullets != -1 && m_bulletsInClip + m_bullets < clipSize) {
        if (m_bullets < 1) return false;
        m_bulletsInClip += m_bullets;
        m_bullets = 0;
        return true;
    }
    if (m_bullets != -1) m_bullets = m_bullets + m_bulletsInClip - clipSize;
    m_bulletsInClip = clipSize;
    if (row[WCOL_CLASS] == WCLASS_FIXED_MG) m_heat *= 0.5f;
    return true;
}

void Weapon::Update() {
    int32_t const* row = TypeRow();
    if (row == nullptr || !m_isActive) return;
    Main* game = GetGame();
    const int dt = game != nullptr ? game->m_frameTime : 0;
    m_flashTimer -= dt;

    // Heat: the player's weapons that can overheat (and have a capacity to measure it by).
    if (m_ownerKind == OWNER_PLAYER && row[WCOL_CAN_OVERHEAT] != 0 && row[WCOL_HEAT_CAPACITY] > 0 && game != nullptr) {
        const bool heating = m_triggerHeld;
        const int threshold = row[WCOL_HEAT_THRESHOLD];
        float rate = 1.0f;
        // Heat rises by 1 per msec while the trigger is held. Cooling rates are per second, so a
        // rate of 500 takes off 0.5 per msec.
        if (!heating) rate = -static_cast<float>(m_heatPercent > threshold ? row[WCOL_COOLING_HOT] : row[WCOL_COOLING]) / 1000.0f;
        m_heat += static_cast<float>(dt) * rate;
        const float capacity = static_cast<float>(row[WCOL_HEAT_CAPACITY]);
        if (m_heat < 0.0f) m_heat = 0.0f;
        // The clamp keeps the percentage from passing 100, which the equality test for overheating
        // relies on.
        if (m_heat > capacity) m_heat = capacity;
        m_heatPercent = static_cast<int>(m_heat * 100.0f / capacity);
        // With the trigger held, overheating needs the full 100 percent; once released, it lasts
        // until heat falls to the threshold. At a threshold of 60, a reading of 80 is hot while
        // held and overheated when released.
        m_isOverheated = (m_heatPercent > threshold && !heating) || (m_heatPercent == 100 && heating);
        m_isHot = m_heatPercent > threshold && !m_isOverheated;
        if (m_isOverheated) {
            if (game->m_overheatHintPending) {
                // Cleared first, so the hint is not pushed again on every overheated frame.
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

    if (row[WCOL_CLASS] == WCLASS_FLAME_THROWER) {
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
        // Flame throwers leave here, so the shot timer, burst and cooldown below don't run for
        // them.
        return;
    }

    // Aim is refreshed before any round is fired below.
    UpdateCrossHair();
    if (m_nextShotTimer > 0) {
        m_nextShotTimer -= dt;
        // The frame that uses up the delay doesn't fire; the next one does. A delay of 100 at 40
        // msec a frame goes 60, 20, -20, and the fourth frame shoots.
        return;
    }
    if (m_isFiring && m_burstShots < row[WCOL_BURST]) {
        FireNewBullet();
        // Returning here holds the cooldown still until the burst is spent or firing stops.
        return;
    }
    if (m_burstShots > 0 && !m_isFiring && !m_burstEndSoundPlayed) {
        const int sound = row[WCOL_BURST_END_SOUND];
        if (sound != -1 && game != nullptr) {
            if (m_ownerKind == OWNER_GENERATOR) {
                game->PlayPositionalSfx(sound, m_muzzlePos, false, true, 100);
            } else if (m_owner != nullptr) {
                game->PlayEntitySfx(sound, m_owner->m_levelIndex, false, true, 100);
            }
        }
        // Set even when there is no sound to play; FireWeapon clears it for the next burst.
        m_burstEndSoundPlayed = true;
    }
    m_cooldown -= dt;
}

void Weapon::AddBullets(int count) {
    int32_t const* row = TypeRow();
    if (row == nullptr || m_bullets == -1) return;
    m_bullets += count;
    const int cap = row[WCOL_MAX_TOTAL];
    // The cap covers clip and reserve together, and the excess is lost. With a cap of 200, 30 in
    // the clip and 150 in reserve, adding 50 leaves a reserve of 170.
    if (cap != -1 && m_bulletsInClip + m_bullets > cap) m_bullets = cap - m_bulletsInClip;
}

void Weapon::ResetBullets() {
    int32_t const* row = TypeRow();
    if (row == nullptr) {
        m_bullets = 0;
        m_bulletsInClip = 0;
        return;
    }
    m_bullets = row[WCOL_START_RESERVE];
    m_bulletsInClip = row[WCOL_CLIP];
    Main* game = GetGame();
    if (game != nullptr && game->IsMultiplayerGame() && IsGrenade()) {
        // Half of a limited supply; an unlimited one (-1) stays unlimited.
        if (m_bullets != -1) m_bullets /= 2;
        if (m_bulletsInClip != -1) m_bulletsInClip /= 2;
    }
}

// An unlimited reserve passes, being nonzero. ReloadWeapon doesn't make the class check itself, so
// callers must ask here first.
bool Weapon::CanReload() {
    int32_t const* row = TypeRow();
    if (row == nullptr || m_bullets == 0 || m_bulletsInClip == row[WCOL_CLIP]) return false;
    const int c = row[WCOL_CLASS];
    return c != WCLASS_FLAME_THROWER && c != WCLASS_FIXED_MG && c != WCLASS_TANK_MG &&
           c != WCLASS_JEEP_MG && c != WCLASS_TANK_CANNON;
}

bool Weapon::CanSwitch() {
    int32_t const* row = TypeRow();
    if (row == nullptr) return true;
    const int c = row[WCOL_CLASS];
    return c != WCLASS_FIXED_MG && c != WCLASS_FLAK && c != WCLASS_TANK_MG && c != WCLASS_JEEP_MG &&
           c != WCLASS_TANK_CANNON;
}

// True only in mid-burst, after the first round and before the last, so a one-round burst never
// reports it.
bool Weapon::IsWeaponFiring() {
    int32_t const* row = TypeRow();
    return row != nullptr && m_burstShots >= 1 && m_burstShots < row[WCOL_BURST];
}

bool Weapon::IsGrenade() {
    int32_t const* row = TypeRow();
    return row != nullptr && (row[WCOL_CLASS] == WCLASS_GRENADE || row[WCOL_CLASS] == WCLASS_FLARE);
}

bool Weapon::IsFlameThrower() {
    int32_t const* row = TypeRow();
    return row != nullptr && row[WCOL_CLASS] == WCLASS_FLAME_THROWER;
}

bool Weapon::HasBulletsInClip() { return m_bulletsInClip == -1 || m_bulletsInClip > 0; }

// Comparing with zero lets an unlimited -1 count as having rounds.
bool Weapon::HasBullets() { return m_bulletsInClip != 0 || m_bullets != 0; }

// An unlimited reserve counts as full, while a limited one without a cap never does.
bool Weapon::HasMaxBullets() {
    if (m_bullets == -1) return true;
    int32_t const* row = TypeRow();
    return row != nullptr && row[WCOL_MAX_TOTAL] != -1 && m_bulletsInClip + m_bullets >= row[WCOL_MAX_TOTAL];
}

int Weapon::GetTotalBullets() { return m_bulletsInClip + m_bullets; }

// Gives the clip's capacity, not the rounds loaded in it.
int Weapon::GetTotalBulletsInClip() {
    int32_t const* row = TypeRow();
    return row != nullptr ? row[WCOL_CLIP] : 0;
}

bool Weapon::WeaponCanOverheat() {
    int32_t const* row = TypeRow();
    return row != nullptr && row[WCOL_CAN_OVERHEAT] == 1;
}
