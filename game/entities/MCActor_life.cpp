// The player actor's share of life and hits: regeneration of the vehicles, the red hurt
// overlay, the head-shot slow motion and the sniper immunity window.
#include <cmath>
#include <cstdint>

#include "engine/GLObjAnimation3D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"

namespace {

// Heals the actor after a quiet spell, paints the hurt overlay, and runs the head-shot slow motion
// and the sniper immunity window. The head-shot effect starts in SetHeadShotSpecialEffect, is
// advanced by UpdateHeadShotSE through a bullet-follow phase and an after-hit phase, and ends in
// StopHeadShotSE, which restores time scale, input and camera. Regeneration and immunity share
// UpdateLifeRegeneration as their clock, while damage code is expected to query the immunity
// through CheckCanTakeSniperDamage.
const int kSoundSlowMotion = 112;
const int kTextHeadShot = 1432;
const int kHeadShotMessageMs = 1600;
const int kFollowPhaseMs = 1000;
const int kAfterHitMs = 1600;
const float kFollowTimeScale = 0.5f;
const int kRegenDelay = 5000;           // msec without damage
const float kCameraSwing = 25.0f;
const int kHurtFrameLight = 276;
const int kHurtFrameHeavy = 277;
const int kReleaseMode = 3;
const int kFireKey = 19;
const int kMoveKey = 22;

bool CutSceneRunning(Main* game) { return game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running; }

// Rifles, machine guns and sniper rifles: the classes whose hits open the immunity window.
bool IsSniperClass(int weaponClass) { return weaponClass == WCLASS_RIFLE || weaponClass == WCLASS_SUBMACHINE_GUN || weaponClass == WCLASS_SNIPER_RIFLE; }

}  // namespace

// ---- regeneration (the jeep and the tank; the soldier has his own) ----

void MCActor::UpdateLifeRegeneration() {
    // A dying or dead actor returns before the clocks below, so neither healing nor the immunity
    // countdown advances for it.
    if (m_game == nullptr) return;
    ActorState* s = CurrentState(-1);
    if (s != nullptr && (s->m_kind == ActorState::KIND_DYING || s->m_kind == ActorState::KIND_DEAD)) return;
    const int dt = m_game->m_frameTime;
    // Comparing against the limit minus dt stops the count before the addition could overflow an
    // int.
    if (m_regenTime <= kRegenLimit - dt) m_regenTime += dt;
    const int rate = m_actorData != nullptr ? m_actorData->m_lifeRegen : 0;
    // A negative rate in a definition would turn healing into damage: only a positive one heals.
    if (m_regenTime > kRegenDelay && rate > 0) {
        const int heal = TakeRegeneration(dt, rate, 100);
        if (heal > 0) UpdateLife(heal, -1, -1, false);
    } else {
        // Dropping the carry means a fresh healing spell starts from zero instead of inheriting a
        // fraction from before the damage.
        m_regenCarry = 0;
    }
    if (m_sniperImmunityTime > 0) m_sniperImmunityTime -= dt;
}

// Works in 1/100000 points so that no fraction is lost to integer division. With dt 16, rate 10
// and percent 100 a frame adds 16000: six frames reach 96000 and heal nothing, the seventh reaches
// 112000, heals 1 point and carries 12000. The 64-bit product keeps large inputs from overflowing.
int MCActor::TakeRegeneration(int dt, int rate, int percent) {
    if (dt <= 0 || rate <= 0 || percent <= 0) return 0;
    const int64_t kPoint = 100000;  // 1000 msec x 100 percent
    const int64_t total = static_cast<int64_t>(m_regenCarry) + static_cast<int64_t>(dt) * rate * percent;
    m_regenCarry = static_cast<int>(total % kPoint);
    const int64_t heal = total / kPoint;
    return heal > INT32_MAX ? INT32_MAX : static_cast<int>(heal);
}

// ---- hurt overlay ----

bool MCActor::GetHurtOverlay(int life, int maxLife, int& frame, float& alpha) {
    // Full life, or a maximum of zero or less, returns without touching frame or alpha; the second
    // test also guards the division.
    if (maxLife <= 0 || life >= maxLife) return false;
    // f is the share of life lost. With 50 of 100 left it is 0.5, giving the light frame at alpha
    // about 0.57; with 20 left it is 0.8, giving the heavy frame at about 0.67. Crossing 0.7
    // changes the frame and drops alpha from nearly 0.8 to 0.5, from where it climbs to 1 at zero
    // life.
    const float f = static_cast<float>(maxLife - life) / static_cast<float>(maxLife);
    if (f < 0.7f) {
        frame = kHurtFrameLight;
        alpha = f / 0.7f * 0.8f;
    } else {
        frame = kHurtFrameHeavy;
        alpha = (f - 0.7f) / 0.3f * 0.5f + 0.5f;
    }
    return true;
}

void MCActor::PaintHurt() {
    if (m_game == nullptr || CutSceneRunning(m_game) || m_game->m_missionCompleted) return;
    // Asks the controlled player, not this actor, so a running head-shot effect hides the overlay
    // whichever actor paints it.
    if (m_game->m_player != nullptr && m_game->m_player->IsInHeadShotSpecialEffect()) return;
    int frame = 0;
    float alpha = 1.0f;
    if (!GetHurtOverlay(m_life, GetMaxLife(), frame, alpha)) return;
    Sprite* hud = m_game->m_sprites != nullptr ? m_game->m_sprites[0] : nullptr;
    if (hud == nullptr) return;
    hud->SetAlpha(alpha);
    hud->PaintFrame(frame, 0, 0, 0, 0, 0);
    // The sprite is shared through the game's table, so its alpha goes back to opaque for whatever
    // is drawn with it next.
    hud->SetAlpha(1.0f);
}

// ---- head-shot slow motion ----

void MCActor::EnterSlowMotion(float timeScale) {
    if (m_game != nullptr) m_game->m_timeScale = timeScale;
}

void MCActor::ResetSlowMotion() {
    if (m_game != nullptr) m_game->m_timeScale = 1.0f;
}

void MCActor::SetHeadShotSpecialEffect(Bullet* bullet) {
    if (m_game == nullptr || bullet == nullptr) return;
    // The effect needs a head-shot window that is still open, and it stays out of multiplayer,
    // where it would change the game's time scale.
    if (CutSceneRunning(m_game) || m_game->IsMultiplayerGame() || m_headShotWindow <= 0) return;
    if (!IsMC() || IsInFixedMGMode(-1) || IsInFlakMode(-1) || IsOnTankMG() || IsInSniperZoom()) return;
    const int weaponClass = Weapon::ClassOf(WeaponAt(m_currentWeapon));
    if (weaponClass == WCLASS_BAZOOKA || weaponClass == WCLASS_FLAME_THROWER || weaponClass == WCLASS_LAUNCHER || weaponClass == WCLASS_FIXED_MG || weaponClass == WCLASS_FLAK) return;
    if (bullet->GetTargetId() < 0) return;

    // The victim freezes where it stands.
    NPC* victim = dynamic_cast<NPC*>(m_game->EntityAt(bullet->GetTargetId()));
    if (victim != nullptr) {
        victim->m_flags |= NPC::FLAG_HELD;
        ActorData* def = victim->m_actorData;
        ActorState* vs = def != nullptr ? def->GetState(victim->m_state) : nullptr;
        const bool dying =
            vs != nullptr && (vs->m_kind == ActorState::KIND_DYING || vs->m_kind == ActorState::KIND_DEAD);
        const int v = victim->m_modelVariant;
        const bool hasModel = victim->m_models != nullptr && def != nullptr && def->m_partCount > 0 && v >= 0 &&
                              v < def->m_variantCount && victim->m_models[v] != nullptr;
        // A victim already dying or dead keeps its animation running; holding the model would
        // freeze the fall halfway.
        if (!dying && hasModel && victim->m_models[v][0] != nullptr) victim->m_models[v][0]->m_hold = true;
        victim->m_displacement = 0.0f;
    }

    m_game->PlaySFX(kSoundSlowMotion, 0, false, false, -1, -1);
    m_headShotEffect = true;
    // The text is shown as it stands: copied, bounded and terminated.
    uint16_t const* text = m_game->GetString(kTextHeadShot);
    const size_t cap = sizeof(m_game->m_topLeftMessage) / sizeof(m_game->m_topLeftMessage[0]);
    size_t n = 0;
    // Stopping at n + 1 < cap keeps one element free for the terminator written after the loop,
    // and a null text leaves an empty message.
    for (; text != nullptr && n + 1 < cap && text[n] != 0; ++n) m_game->m_topLeftMessage[n] = text[n];
    m_game->m_topLeftMessage[n] = 0;
    m_game->SetTopLeftMessage(kHeadShotMessageMs);

    m_headShotTime = kFollowPhaseMs;
    m_headShotBullet = bullet;
    bullet->m_headShot = true;
    EnterSlowMotion(kFollowTimeScale);
    m_game->ResetInput();
    // Far longer than the effect lasts, so input stays blocked until StopHeadShotSE sets it back
    // to 0.
    m_inputBlockTime = kHeadShotInputBlock;

    // As if the fire button had been let go.
    int next = 0;
    // Follows the state's fire-release link, then that state's move-release link if it has one.
    // Without a fire-release link the actor falls to state 0.
    const int released = GetActionForStateTrigger(m_state, kReleaseMode, kFireKey);
    if (released >= 0) {
        const int moved = GetActionForStateTrigger(released, kReleaseMode, kMoveKey);
        next = moved >= 0 ? moved : released;
    }
    SetState(next, m_yaw);
}

void MCActor::UpdateHeadShotSE() {
    if (m_game == nullptr) return;
    // m_headShotBullet is set while the camera follows the bullet and cleared when the
    // after-hit phase starts, so that phase is entered once.
    Bullet* b = m_headShotBullet;
    // The bullet pointer alone is not enough: the bullet must also be alive and still carry the
    // mark set when the effect began.
    const bool flying = b != nullptr && b->IsAlive() && b->m_headShot;
    if (flying) {
        Entity* victim = b->GetTargetId() >= 0 ? m_game->EntityAt(b->GetTargetId()) : nullptr;
        if (victim == nullptr || victim->m_pos == nullptr) {
            m_headShotCameraPos = b->m_pos;
        } else {
            // Twice the victim's radius back toward the shooter.
            const float px = victim->m_pos->x - b->m_cosYaw * 2.0f * victim->m_radius;
            const float py = victim->m_pos->y - b->m_sinYaw * 2.0f * victim->m_radius;
            // Positive once the bullet has passed the stopping point in front of the victim.
            // Flying along x from 0 at a victim at 100 with radius 5, that point is 90: at 50 the
            // product is negative and the camera rides the bullet, at 95 it is positive and the
            // camera waits at 90.
            const float dot = (b->m_pos.x - b->m_startPos.x) * (b->m_pos.x - px) +
                              (b->m_pos.y - b->m_startPos.y) * (b->m_pos.y - py);
            if (dot > 0.0f) {
                m_headShotCameraPos.x = px;
                m_headShotCameraPos.y = py;
                m_headShotCameraPos.z = b->m_pos.z;
            } else {
                m_headShotCameraPos = b->m_pos;
            }
            // Height comes from the victim and the aiming pitch, not from the bullet: a pitch of
            // 30 degrees lifts the camera 12.5 above the victim's position.
            m_headShotCameraPos.z = victim->m_pos->z + std::sin(m_cameraPitch * 0.017453292f) * kCameraSwing;
        }
    }
    if (b != nullptr && !flying && m_headShotTime == 0) {
        m_headShotTime = kAfterHitMs;
        EnterSlowMotion(kAfterHitTimeScale);
        m_headShotBullet = nullptr;
    }
    if (m_headShotTime > 0) m_headShotTime -= m_game->m_clampedFrameTime;
    // A follow phase that passes below 0 ends without the after-hit phase; the after-hit
    // phase ends when its time is used up.
    if (m_headShotTime < 0 || (m_headShotBullet == nullptr && m_headShotTime == 0)) StopHeadShotSE();
}

void MCActor::StopHeadShotSE() {
    // Without this test a repeated call would reset the time scale and the input block while
    // something else was using them.
    if (!m_headShotEffect) return;
    m_headShotEffect = false;
    m_inputBlockTime = 0;
    ResetSlowMotion();
    m_headShotBullet = nullptr;
    SetCamera(m_state, -1);
}

// ---- sniper immunity ----

Weapon* MCActor::AttackerWeapon(int attacker) {
    // m_game is not tested here, so callers must have done so. The result can be null for an
    // attacker that is no NPC or has no valid current weapon.
    Entity* e = m_game->EntityAt(attacker);
    if (e == nullptr || e->m_templateId != TPL_NPC) return nullptr;
    Actor* a = dynamic_cast<Actor*>(e);
    if (a == nullptr || a->m_weapons == nullptr || a->m_currentWeapon < 0 || a->m_currentWeapon >= a->m_weaponCount) {
        return nullptr;
    }
    return a->m_weapons[a->m_currentWeapon];
}

void MCActor::SetSniperImunityTimer(int attacker) {
    if (m_game == nullptr || m_game->IsMultiplayerGame() || attacker < 0) return;
    Weapon* w = AttackerWeapon(attacker);
    // One timer serves all attackers, and a further qualifying hit sets it back to the full 300
    // msec instead of adding to it.
    if (w != nullptr && IsSniperClass(Weapon::ClassOf(w))) m_sniperImmunityTime = kSniperImmunityTime;
}

bool MCActor::CheckCanTakeSniperDamage(int attacker) {
    if (m_game == nullptr || m_game->IsMultiplayerGame()) return true;
    // The countdown subtracts whole frames and can end below zero, so anything under 1 counts as
    // expired.
    if (m_sniperImmunityTime < 1 || attacker < 0) return true;
    Weapon* w = AttackerWeapon(attacker);
    if (w == nullptr) return true;
    // While the window is open only the listed weapon classes are refused; other weapons still
    // hurt.
    return !IsSniperClass(Weapon::ClassOf(w));
}
