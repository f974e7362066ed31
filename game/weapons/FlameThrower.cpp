// Flame of the flame thrower: the particle effect at the nozzle, the reach that grows while
// the aim holds still, and the burning of what stands along the flame.
#include "game/weapons/FlameThrower.h"

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/ParticleEffect.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/weapons/Weapon.h"

namespace {

// The flame's constants always come from the first flame-thrower row of the weapon table.
const int kFlameRow = 4;
const int kFlameEffect = 5;
const int kFlameSound = 119, kFlameEndSound = 120;
const int kBurnTime = 2000;  // msec the burnt body darkens over
const int kTargetDefinition = 17;
const int kKillsAchievement = 0, kZoomedBurnAchievement = 6;

Main* Game() { return Entity::m_game; }

float OwnerYaw(Weapon* w) { return w != nullptr && w->m_owner != nullptr ? w->m_owner->m_yaw : 0.0f; }
float OwnerPitch(Weapon* w) { return w != nullptr && w->m_owner != nullptr ? w->m_owner->m_pitch : 0.0f; }

}  // namespace

// Starts idle: with m_stopping already true, StopFlameThrower returns at once until the first
// start, so no end sound plays for a flame that never burned. The second argument is not used.
FlameThrower::FlameThrower(Weapon* weapon, int) : m_weapon(weapon) {
    m_active = false;
    m_stopping = true;
    m_stopFrameCount = 30;
    m_effect = -1;
}

// Puts the flame back to its base state: reach at the table range, no growth steps, no stop
// frames. It may be called while a flame still burns, also during the burn-out after release.
void FlameThrower::StartFlameThrower(C3DVector nozzle) {
    Main* game = Game();
    EffectsMgr* effects = game != nullptr ? game->m_effectsMgr : nullptr;
    // The running effect has to be stopped before m_effect is overwritten below, since its id is
    // the only handle this object holds on it.
    if (m_active && effects != nullptr && m_effect >= 0) effects->StopParticleSystemById(m_effect, true);
    m_pos = nozzle;
    m_active = true;
    m_stopping = false;
    m_stopFrames = 0;
    m_growSteps = 0.0f;
    m_reach = static_cast<float>(WeaponTypeValue(kFlameRow, WCOL_RANGE));
    m_effect = effects != nullptr
                   ? effects->StartParticleSystem(kFlameEffect, m_pos, OwnerYaw(m_weapon) - 10.0f, false, -1, -1, -1, 1.0f)
                   : -1;
    // An id of 0 or more can only come from a non-null effects manager, so effects needs no second
    // test here.
    if (m_effect >= 0 && game->m_player != nullptr) {
        if (ParticleEffect* e = effects->getEffect(m_effect)) e->m_visBox = game->m_player->m_visBoxId;
    }
    if (game != nullptr) game->PlaySFX(kFlameSound, 0, true, true, -1, -1);
}

// Call it every frame, also after StopFlameThrower: the burn-out is counted here, and the effect
// is removed here at its end. While the trigger is held it also grows the reach and deals the
// damage.
void FlameThrower::UpdateFlameThrower(C3DVector nozzle) {
    if (!m_active) return;
    Main* game = Game();
    if (m_stopping) {
        ++m_stopFrames;
        // With a count of 30, updates 1 to 29 after the stop keep the flame active and the 30th
        // clears m_active. That last call still runs on to the clean-up at the end, because the
        // next one would return at the top.
        m_active = m_stopFrames < m_stopFrameCount;
    }
    m_pos = nozzle;
    EffectsMgr* effects = game != nullptr ? game->m_effectsMgr : nullptr;
    const float yaw = OwnerYaw(m_weapon);
    if (effects != nullptr && m_effect >= 0) {
        if (ParticleEffect* e = effects->getEffect(m_effect)) {
            const float pitch = game->m_player != nullptr ? game->m_player->m_cameraPitch : 0.0f;
            // The last argument is 1 while no stop frame has been counted and 0 from the first
            // update after the stop, so the effect learns of the release here.
            e->updateEffect(Math::NormAngle(yaw), -pitch, &nozzle, false, m_stopFrames == 0 ? 1.0f : 0.0f);
        }
    }
    if (!m_stopping) {
        const int base = WeaponTypeValue(kFlameRow, WCOL_RANGE);
        // The comparison is exact: the smallest turn of the owner puts the reach back to the base
        // range and the growth starts over.
        if (yaw == m_lastYaw) {
            if (m_growSteps < static_cast<float>(m_stopFrameCount)) {
                m_growSteps += 1.0f;
                // The step is an integer division: a base range of 100 over 30 frames gives 3 a
                // frame, so the reach ends at 100 + 30 * 3 = 190. The step counter is what ends
                // the growth, not a limit on m_reach.
                m_reach += static_cast<float>(base / m_stopFrameCount);
            }
        } else {
            m_reach = static_cast<float>(base);
            m_growSteps = 0.0f;
        }
        m_lastYaw = yaw;
        // Damage is dealt only while the trigger is held; the flame that burns out after release
        // hurts nobody. It runs after the reach has been set for this frame.
        GiveDamage();
    }
    if (!m_active) {
        // Giving up the id afterwards keeps a later start or inactivation from stopping an effect
        // that is no longer this flame's.
        if (effects != nullptr && m_effect >= 0) effects->StopParticleSystemById(m_effect, true);
        m_stopFrames = 0;
        m_effect = -1;
    }
}

// Only begins the burn-out: m_active stays set and the effect lives on until UpdateFlameThrower
// has counted the stop frames. The early return makes repeated calls harmless, so the end sound
// plays once per flame.
void FlameThrower::StopFlameThrower() {
    if (m_stopping) return;
    m_stopping = true;
    m_reach = static_cast<float>(2 * WeaponTypeValue(kFlameRow, WCOL_RANGE));
    if (Main* game = Game()) {
        game->StopSFX(kFlameSound);
        game->PlaySFX(kFlameEndSound, 0, false, true, -1, -1);
    }
}

// Ends the flame at once, without burn-out or end sound, and also cuts an end sound that
// StopFlameThrower has started. The stop frames left over do not matter, as StartFlameThrower
// clears them.
void FlameThrower::InactivateFlameThrower() {
    m_active = false;
    m_stopping = true;
    Main* game = Game();
    if (game == nullptr) return;
    game->StopSFX(kFlameSound);
    game->StopSFX(kFlameEndSound);
    if (game->m_effectsMgr != nullptr && m_effect >= 0) game->m_effectsMgr->StopParticleSystemById(m_effect, true);
    m_effect = -1;
}

// Treats the flame as a segment on the ground plane from the nozzle to m_reach along the owner's
// yaw. An NPC is hit when it lies near enough to that segment and nothing blocks the way; vehicles
// lose life over time, infantry die at once.
void FlameThrower::GiveDamage() {
    Main* game = Game();
    if (game == nullptr || game->m_npcPool == nullptr || m_weapon == nullptr) return;
    const bool playerFlame = m_weapon->m_owner != nullptr && m_weapon->m_owner == game->m_player;
    const float yaw = Math::NormAngle(OwnerYaw(m_weapon));
    // The pitch is used as a slope: with a slope of 0.5, the flame is 50 units above the nozzle at
    // a distance of 100.
    const float tanPitch = Math::Tan(OwnerPitch(m_weapon));
    const float endX = m_pos.x + m_reach * Math::Cos(yaw);
    const float endY = m_pos.y + m_reach * Math::Sin(yaw);
    const float halfWidth = static_cast<float>(WeaponTypeValue(kFlameRow, WCOL_AREA_RADIUS));
    const int flameClass = WeaponTypeValue(kFlameRow, WCOL_CLASS);
    Terrain* terrain = game->m_sceneMgr != nullptr ? game->m_sceneMgr->m_terrain : nullptr;

    for (int i = game->m_npcPoolSize - 1; i >= 0; --i) {
        NPC* npc = game->m_npcPool[i];
        if (npc == nullptr || !npc->IsActive() || npc->m_invulnerable) continue;
        // Only the player's flame spares NPCs of the player's side; the flame of another owner can
        // burn them.
        if (playerFlame && (npc->m_flags & NPC::FLAG_PLAYER_SIDE) != 0) continue;
        if ((npc->m_flags & (NPC::FLAG_NEVER_TARGET | NPC::FLAG_DEAD)) != 0) continue;
        const bool infantry = npc->IsInfantry();
        const bool vehicle = npc->IsJeep() || npc->m_definition == kTargetDefinition;
        if (!infantry && !vehicle) continue;

        float px = 0.0f, py = 0.0f;
        const float t = Math::GetProjectedPointOnSegment(m_pos.x, m_pos.y, endX, endY, npc->m_pos->x, npc->m_pos->y,
                                                         &px, &py, false);
        // Written as a negated test so that a t that is not a number is skipped too, along with
        // zero and negative values.
        if (!(t > 0.0f)) continue;
        // Both sides are squared, which saves a root: a half width of 20 is compared as 400. A
        // target exactly on the edge is missed.
        if (Math::GetDistance2(npc->m_pos->x, npc->m_pos->y, px, py) >= halfWidth * halfWidth) continue;
        // This is the point on the flame's axis beside the target, raised by the pitch. The
        // target's own height takes no part in the test.
        C3DVector point(px, py, m_pos.z + Math::GetDistance(m_pos.x, m_pos.y, px, py) * tanPitch);
        // A copy, so that the collision calls below cannot move the nozzle for the NPCs still to
        // come.
        C3DVector from = m_pos;
        if (game->isSegmentColliding(from, point, 5, 0, 0, 50) != -1) continue;
        if (terrain != nullptr && terrain->IsIntersectingWithSegment(&from, &point)) continue;

        if (vehicle) {
            // The range test on the class keeps the shift defined for a 32-bit mask; a class
            // outside 0..31 counts as not immune.
            const bool immune = flameClass >= 0 && flameClass < 32 && (npc->m_weaponImmunity & (1u << flameClass)) != 0;
            // The table damage is per second and the frame time in msec: 100 damage over a 33 msec
            // frame gives 3300 / 1000 = 3, the fraction dropped.
            const int loss = game->m_frameTime * WeaponTypeValue(kFlameRow, WCOL_DAMAGE) / 1000;
            if (!immune) npc->UpdateLife(-loss, -1, -1, false);
            continue;
        }
        // Neither life nor weapon immunity is looked at for infantry: one update inside the flame
        // is enough.
        npc->Kill(Actor::NPC_BURN_DEATH);
        npc->m_flags |= NPC::FLAG_BURNT;
        npc->m_burnTime = 0;
        npc->m_burnDuration = kBurnTime;
        npc->AddNPCParticles(0, 3, 47, 1.0f);
        npc->PlayDeathSound();
        game->UpdateAchievementValue(kKillsAchievement, 1);
        if (game->m_player != nullptr && game->m_player->m_inZoom) game->UpdateAchievementValue(kZoomedBurnAchievement, 1);
    }
}
