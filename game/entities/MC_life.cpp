// The soldier's life: who may hurt him, cover that takes the hit, hurt reactions, death and
// its report in a multiplayer match, and regeneration.
#include <cstdint>

#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/MC.h"
#include "game/entities/NPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/net/NetworkGame.h"
#include "game/weapons/Weapon.h"
#include "platform/EventTrace.h"
#include "platform/System.h"

namespace {

const int kSoundHurtFirst = 102;
const int kSoundHurtEnd = 104;          // exclusive bound of the two hurt sounds
const int kSoundHeartbeat = 136;
const int kSoundDeath = 143;
const int kSoundFrequency = 8000;
const int kAttackerAny = -9999;
const int kCoverShootExposed = 3000;    // msec
const int kCoverAimExposed = 6000;      // msec
const int kRegenDelayCover = 3000;      // msec
const int kRegenDelay = 5000;           // msec
const int kHurtLockFrames = 10;
const uint32_t kNetworkedPlayer = NPC::FLAG_HOST_AI;  // bit 25: the entity plays for a match player

int CurrentWeaponType(Actor* a) {
    if (a == nullptr || a->m_weapons == nullptr || a->m_currentWeapon < 0 || a->m_currentWeapon >= a->m_weaponCount) {
        return -1;
    }
    Weapon* w = a->m_weapons[a->m_currentWeapon];
    return w != nullptr ? w->m_type : -1;
}

bool ValidWeaponType(int type) { return type >= -1 && type < kWeaponTypes; }

int LowLifeLimit(int maxLife) { return static_cast<int>(static_cast<int64_t>(maxLife) * 20 / 100); }

}  // namespace

// ---- who may hurt him ----

bool MC::CanTakeDamage(int attacker, bool force) {
    if (attacker == kAttackerAny) return true;
    if (m_invulnerable || (m_game != nullptr && m_game->m_invulnerable)) return false;
    if (force) return true;
    if (m_headShotEffect || m_followEntity != -1) return false;
    if (m_game != nullptr && m_game->m_cinematicMgr != nullptr && m_game->m_cinematicMgr->m_running) return false;
    if (IsInMelee()) return attacker == m_meleeTarget;
    if (!CheckCanTakeSniperDamage(attacker)) return false;
    const bool high = IsInHighCover(-1);
    if (!IsInLowCover(-1) && !high) return true;
    if (m_coverNoProtection || m_flanked != 0) return true;
    const bool shooting = high ? IsShootingFromHighCover(-1) : IsShootingFromLowCover(-1);
    const bool aiming = high ? IsAimingFromHighCover(-1) : IsAimingFromLowCover(-1);
    if (shooting && m_coverExposedTime > static_cast<uint32_t>(kCoverShootExposed)) return true;
    if (aiming && m_coverExposedTime > static_cast<uint32_t>(kCoverAimExposed)) return true;
    return false;
}

bool MC::CanTakeCoverDamage() {
    return (IsInLowCover(-1) && !IsShootingFromLowCover(-1)) || (IsInHighCover(-1) && !IsShootingFromHighCover(-1));
}

// ---- hurt reaction ----

void MC::Hurt(int hurtState) {
    if (m_hurtFrames >= 1 || InFirstPersonView() || m_dashFlags != 0) return;
    ActorState* s = CurrentState(-1);
    if (s == nullptr || s->m_kind == ActorState::KIND_HIT || s->m_kind == ActorState::KIND_RELOAD) return;
    if (s->m_type == ActorState::TYPE_PATH || s->m_hurtState == -1) return;
    const int target = hurtState >= 0 ? hurtState : s->m_hurtState;
    ActorState* t = CurrentState(target);
    if (t == nullptr) return;
    // The reaction returns where it began.
    t->m_nextState = m_state;
    SetState(target, m_yaw);
}

void MC::UpdateHurt() {
    UpdateMove();
    m_hurtFrames = kHurtLockFrames;
}

// ---- life change ----

namespace {
// A campaign cut-scene runs: the soldier is out of the player's hands.
bool HeldByCutScene(Main const* game) {
    return game != nullptr && !game->IsMultiplayerGame() && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
}
}  // namespace

bool MC::UpdateLife(int change, int attacker, int deathState, bool force, int weaponType) {
    if (m_life <= 0) return false;
    // Nothing harms the soldier while a cut-scene holds him: a stray shot, a blast of the scene,
    // a scene's scripted wound (forced or not). A blow the size of his life (a failed mission's)
    // lands as everywhere.
    if (change < 0 && HeldByCutScene(m_game) && -static_cast<int64_t>(change) != m_life) return false;
    const int maxLife = GetMaxLife();
    bool applied = false;
    if (change >= 0) {
        const int64_t healed = static_cast<int64_t>(m_life) + change;
        m_life = healed > maxLife ? maxLife : static_cast<int>(healed);
        if (m_life > LowLifeLimit(maxLife) && m_game != nullptr) m_game->StopSFX(kSoundHeartbeat);
    } else if (static_cast<int64_t>(-static_cast<int64_t>(change)) != m_life && !CanTakeDamage(attacker, force)) {
        if (CanTakeCoverDamage() && m_coverEntityIdx >= 0) {
            CollisionGeometry* cover = dynamic_cast<CollisionGeometry*>(m_game->EntityAt(m_coverEntityIdx));
            if (cover != nullptr && cover->IsDetroyableCover()) cover->UpdateLife(change);
        }
    } else {
        applied = true;
        m_regenTime = 0;
        const int64_t left = static_cast<int64_t>(m_life) + change;
        m_life = left < 0 ? 0 : static_cast<int>(left);
        ActorState* s = CurrentState(-1);
        const int kind = s != nullptr ? s->m_kind : 0;
        if (m_life < 1 && kind != ActorState::KIND_DEAD) {
            if (m_game != nullptr) {
                m_game->StopSFX(kSoundHeartbeat);
                m_game->PlaySFX(kSoundDeath, 0, false, false, -1, kSoundFrequency);
            }
            if (m_inZoom) ExitZoom(false);
            int death = SOLDIER_DYING;
            if (s != nullptr && s->m_deathState >= 0) {
                death = s->m_deathState;
            } else if (deathState >= 0) {
                death = deathState;
            }
            SetState(death, m_yaw);
            if (m_game != nullptr && m_game->IsMultiplayerGame()) ReportDeath(attacker, weaponType);
        } else if (m_life >= 1) {
            SetSniperImunityTimer(attacker);
            if (m_game != nullptr) {
                m_game->PlaySFX(m_game->Rand(kSoundHurtFirst, kSoundHurtEnd), 0, false, false, -1, kSoundFrequency);
                if (m_life < LowLifeLimit(maxLife)) {
                    m_game->PlaySFX(kSoundHeartbeat, 0, true, false, -1, kSoundFrequency);
                }
            }
            Hurt(-1);
        }
    }
    if (applied) {
        EventTrace::Event("player-damage entity=%d by=%d change=%d life=%d", m_levelIndex, attacker, change, m_life);
        if (m_life < 1) EventTrace::Event("player-dead entity=%d by=%d", m_levelIndex, attacker);
    }
    if (m_game != nullptr) m_game->UpdateDamageEffect();
    return applied;
}

// The death goes to the peers with the killer and weapon as best known. A player id that
// names no slot of the match, or a weapon type outside the table (-1 = unknown is kept), is
// dropped before anything is indexed by it; a report left without a valid killer is not sent.
void MC::ReportDeath(int attacker, int weaponType) {
    NetworkGame* net = m_game->m_networkGame;
    if (net == nullptr || net->GetThisPlayer() == nullptr) return;
    const int local = net->m_localPlayerId;
    if (!net->IsKnownPlayer(local)) {
        System::Print("ReportDeath: no local player id (%d); the death is not reported\n", local);
        return;
    }
    const NetworkGame::HitRecord lastHit = net->LastHit();
    int killer = lastHit.killer;
    int weapon = lastHit.weapon;
    const bool headShot = lastHit.headShot;
    auto take = [&](int id, int type) {
        if (!net->IsKnownPlayer(id) || !ValidWeaponType(type)) {
            System::Print("ReportDeath: player %d with weapon %d dropped\n", id, type);
            return false;
        }
        killer = id;
        weapon = type;
        return true;
    };
    const int maxLife = GetMaxLife();
    if (attacker >= 1 && attacker != m_levelIndex) {
        Entity* e = m_game->EntityAt(attacker);
        NPC* npc = dynamic_cast<NPC*>(e);
        const int id = e != nullptr ? net->GetPlayerIdOf(attacker) : -1;
        if (npc != nullptr && (npc->m_flags & kNetworkedPlayer) != 0) {
            const int type = CurrentWeaponType(npc);
            if (take(id, type)) {
                net->OnPlayerHurt(id, attacker, maxLife, false);
                net->SetDeathInfo(id, type, false);
            }
        } else if (e != nullptr && weaponType != -1) {
            if (take(id, weaponType)) net->SetDeathInfo(id, weaponType, false);
        }
    } else if (attacker == m_levelIndex) {
        if (take(local, weaponType)) {
            net->OnPlayerHurt(local, m_levelIndex, maxLife, false);
            net->SetDeathInfo(local, weaponType, false);
        }
    }
    if (net->IsKnownPlayer(killer) && ValidWeaponType(weapon)) {
        net->SetDeathInfo(killer, weapon, headShot);
        const int code = headShot ? -(weapon + 1) : weapon + 1;
        net->SendPlayerDeadInfo(local, killer, code);
    } else {
        System::Print("ReportDeath: killer %d, weapon %d unknown; not sent\n", killer, weapon);
    }
    net->OnPlayerDead(local);
}

// ---- regeneration ----

void MC::UpdateLifeRegeneration() {
    if (m_game == nullptr) return;
    ActorState* s = CurrentState(-1);
    if (s != nullptr && (s->m_kind == ActorState::KIND_DYING || s->m_kind == ActorState::KIND_DEAD)) return;
    NetworkGame* net = m_game->m_networkGame;
    if (m_game->IsMultiplayerGame() && net != nullptr && !net->IsLifeRegenerationOn()) return;
    const int dt = m_game->m_frameTime;
    if (m_regenTime <= kRegenLimit - dt) m_regenTime += dt;
    // Only a positive rate heals: a negative one in a definition would turn healing into damage.
    const int rate = m_actorData != nullptr ? m_actorData->m_lifeRegen : 0;
    // In cover healing starts sooner and runs at 120 percent.
    const bool cover = IsInCover(-1);
    if (rate > 0 && m_regenTime > (cover ? kRegenDelayCover : kRegenDelay)) {
        const int heal = TakeRegeneration(dt, rate, cover ? 120 : 100);
        if (heal > 0) UpdateLife(heal, -1, -1, false);
    } else {
        m_regenCarry = 0;
    }
    if (m_sniperImmunityTime > 0) m_sniperImmunityTime -= dt;
}
