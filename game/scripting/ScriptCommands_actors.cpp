// The soldier commands and the AI commands: the plain forms act on the current script
// actor, the waypoint forms on the soldier found at a waypoint. Every command applies the
// standard guard unless its comment says otherwise; only the state commands move the cursor.
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptMisses.h"

#include "engine/GLObjAnimation3D.h"
#include "game/Main.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"
#include "platform/System.h"

namespace ScriptCommands {

namespace {

// ActorSetStance clears this bit for every stance, ActorSetStanceWp only for stance 2.
const uint32_t kFlagStanceCleared = NPC::FLAG_MAY_BE_AGGRESSIVE;  // bit 20

// Waypoint reference of (waypoint, slot).
int WaypointRef(int waypoint, int slot) { return ((waypoint << 8) & 0xFFFFFF) | (slot & 0xFF); }

// The actor as a soldier; null (logged) for an actor of another kind.
NPC* AsNpc(Actor* actor, char const* command) {
    // Null passes without a log line, because it is the normal answer of a caller that found no
    // actor; only an actor of the wrong kind is reported.
    if (actor == nullptr) return nullptr;
    if (actor->m_templateId != TPL_NPC) {
        System::Print("%s: actor %d is not a soldier\n", command, actor->m_levelIndex);
        ScriptMiss(std::string(command) + ": actor " + std::to_string(actor->m_levelIndex) + " is not a soldier");
        return nullptr;
    }
    return static_cast<NPC*>(actor);
}

// The soldier of the current script when the guard lets the command fire.
NPC* CurrentNpc(char const* command) {
    // The guard is tested before the kind, so a wrong actor is logged only in passes where the
    // command would fire.
    return ScriptCanFire() ? AsNpc(m_currentScriptActor, command) : nullptr;
}

// The soldier of a waypoint when the guard lets the command fire.
NPC* WaypointNpc(int waypoint) { return ScriptCanFire() ? GetNpcForStartWaypoint(waypoint) : nullptr; }

// The soldier standing at or started from (waypoint, slot).
NPC* SlotNpc(int waypoint, int slot) {
    // The reference packs the waypoint above an 8-bit slot: waypoint 3, slot 2 gives 3 * 256 + 2 =
    // 770. A slot of -1 is masked to 255, so it does not mean "any slot" here.
    return ScriptCanFire() ? Waypoint::GetNpcInWaypoint(WaypointRef(waypoint, slot)) : nullptr;
}

Main* Game() { return GetGame(); }

// Without a game the result is min, so damage falls to its lower bound and a random cover side
// comes out as the first one.
int Rand(int min, int max) {
    Main* game = Game();
    return game != nullptr ? game->Rand(min, max) : min;
}

// The cover waypoint of a soldier: its current waypoint, else its spawn waypoint; -1 none.
int CoverWaypoint(NPC* npc) { return npc->m_currentWaypoint >= 0 ? npc->m_currentWaypoint : npc->m_startWaypoint; }


// True for the first side of a cover waypoint's flags (random kinds draw every call).
bool FirstCoverSide(int flags) {
    // This pair is tested first, so the first side wins if the flags carry bits of both pairs.
    if ((flags & (0x20000 | 0x100000)) != 0) return true;
    if ((flags & (0x40000 | 0x200000)) != 0) return false;
    // Two calls for the same waypoint may differ. A caller that needs one lasting answer has to
    // store it, as the high cover path does by reading m_coverLeft afterwards.
    return Rand(0, 2) == 0;
}

// High cover in the firing window: choose the side, remember it and face the cover.
void TakeHighCoverSide(NPC* npc, int ref, int flags) {
    // Outside the window nothing is drawn or turned, so the side stored earlier stands. GetCover
    // and GetUp read m_coverLeft in every pass, and a fresh draw each time could change the state
    // and with it the wait.
    if (m_currentScriptState == nullptr || !m_currentScriptState->canExecute()) return;
    npc->SaveCoverYaw(FirstCoverSide(flags));
    Waypoint* waypoint = Waypoint::GetWaypoint(ref);
    // A waypoint that defines no cover yaw leaves the soldier's heading alone.
    if (waypoint != nullptr && waypoint->m_coverYaw != Waypoint::kNoCoverYaw) npc->SetYaw(waypoint->m_coverYaw);
}

// Tests the window by itself. The AI commands use it around their own actions, while the
// ActorSetState calls they make still apply ScriptCanFire inside.
bool CanExecute() { return m_currentScriptState != nullptr && m_currentScriptState->canExecute(); }

}  // namespace

// ---- Helpers ----

void _ActorSetFlag(NPC* npc, int mask, bool on) {
    // Null is accepted so that callers can pass the result of a guarded lookup straight in.
    if (npc == nullptr) return;
    if (on) npc->m_flags |= static_cast<uint32_t>(mask);
    else npc->m_flags &= ~static_cast<uint32_t>(mask);
}

// Has no guard of its own; the two script commands test ScriptCanFire before calling.
void _ChangeActorAlwaysVisibleInWP(int waypoint, bool on) {
    _ActorSetFlag(GetNpcForStartWaypoint(waypoint), NPC::FLAG_ALWAYS_VISIBLE, on);
}

void _HideShowActorInWP(int waypoint, bool show) {
    // The bit means hidden, hence the inversion: showing clears it and hiding sets it.
    // FLAG_ALWAYS_VISIBLE is not touched.
    _ActorSetFlag(GetNpcForStartWaypoint(waypoint), NPC::FLAG_NEVER_VISIBLE, !show);
}

// Follows the state to its first animation and asks the first part of the actor's current model
// variant for the length. Any missing link on the way gives 0, which callers turn into no wait.
int GetCurrentAnimationDuration(Actor* actor, int state) {
    if (actor == nullptr || actor->m_actorData == nullptr || actor->m_models == nullptr) return 0;
    ActorState* s = actor->m_actorData->GetState(state);
    if (s == nullptr || s->m_animCount <= 0 || s->m_anims == nullptr) return 0;
    // Both values are checked before they are relied on: the variant indexes m_models just below,
    // and an actor without parts has no parts[0].
    if (actor->m_modelVariant < 0 || actor->m_actorData->m_partCount <= 0) return 0;
    GLObjAnimation3D** parts = actor->m_models[actor->m_modelVariant];
    GLObjAnimation3D* model = parts != nullptr ? parts[0] : nullptr;
    if (model == nullptr) return 0;
    // Only the first animation of the state is measured, even when the state lists several.
    float duration = static_cast<float>(model->GetDuration(s->m_anims[0]));
    // Only a soldier has a speed factor; a stopped one (0 or less) waits the plain length
    // rather than dividing by zero.
    if (actor->m_templateId == TPL_NPC) {
        // A slower soldier needs longer: 1000 ms at factor 0.5 becomes 2000 ms, at factor 2 it
        // becomes 500 ms.
        float factor = static_cast<NPC*>(actor)->m_speedFactor;
        if (factor > 0.0f) duration /= factor;
    }
    return static_cast<int>(duration);
}

void WaitCurrentAnimation(Actor* actor, int state) {
    // Only the cursor moves, no state is set. A null actor leaves it in place, and an actor whose
    // length cannot be found moves it by 0.
    if (actor != nullptr) ScriptAdvanceCursor(static_cast<unsigned long>(GetCurrentAnimationDuration(actor, state)));
}

void _ActorSetState(Actor* actor, int state, int ms, bool loop) {
    // Without an actor the cursor stays put as well, whatever ms says.
    if (actor == nullptr) return;
    if (ScriptCanFire() && actor->m_templateId == TPL_NPC) {
        // This flag is static and so shared by all actors. It is raised just for the SetState call
        // and dropped at once, otherwise later state changes of other actors would also stop
        // looping.
        Actor::m_bDontLoopAnim = !loop;
        static_cast<NPC*>(actor)->SetState(state);
        Actor::m_bDontLoopAnim = false;
    }
    // The cursor moves in every pass, fired or not, so the rows behind keep their times.
    if (ms < 0 && state >= 0) {
        // With ms -1 and an animation of 1200 ms the cursor moves 1200 ms. A chain of such calls
        // therefore plays one state after the other.
        ScriptAdvanceCursor(static_cast<unsigned long>(static_cast<unsigned>(GetCurrentAnimationDuration(actor, state))));
    } else {
        // An explicit time wins over the animation length: ms 500 moves 500 whatever the state,
        // and ms 0 lets the next row start at the same time.
        ScriptAdvanceCursor(static_cast<unsigned long>(ms));
    }
}

void _KillActor(NPC* npc, int death, int credit) {
    if (npc == nullptr) return;
    npc->RemoveNPCParticles();
    // Life is read before the kill below, so the achievement counts only soldiers still alive, and
    // a second kill of the same soldier adds nothing. A negative credit skips the count.
    if (credit >= 0 && npc->m_life > 0) {
        if (Main* game = Game()) game->UpdateAchievementValue(4, 1);
    }
    // A negative death has no state to play, so it goes to KillNow, which takes no death argument.
    if (death >= 0) npc->Kill(death);
    else npc->KillNow();
}

void _BurnActor(NPC* npc, int duration, int moveState) {
    if (npc == nullptr) return;
    // Here only -1 means "keep the present move state"; other values are passed on.
    if (moveState != -1) npc->SetMoveState(moveState);
    npc->m_flags |= NPC::FLAG_BURNT;
    // Time and duration are written together, so burning a soldier who is already alight starts
    // again from 0 with the new duration.
    npc->m_burnTime = 0;
    npc->m_burnDuration = duration;
    npc->AddNPCParticles(0, 3, 47, 1.0f);
}

// ---- Soldiers: the current script actor ----

void ActorShowWeapon() {
    if (NPC* npc = CurrentNpc("ActorShowWeapon")) npc->SetCurrentWeaponMesh();
}

void ActorHideWeapon() {
    if (NPC* npc = CurrentNpc("ActorHideWeapon")) npc->HideWeapons();
}

void ActorSetCategory(int category) {
    if (NPC* npc = CurrentNpc("ActorSetCategory")) npc->SetCategory(category);
}

void ActorLookAt(int target) {
    // Works for actors of every kind, so it skips the soldier check and its log line.
    if (ScriptCanFire() && m_currentScriptActor != nullptr) m_currentScriptActor->LookAt(target);
}

void ActorSetAllyFlag() { _ActorSetFlag(CurrentNpc("ActorSetAllyFlag"), NPC::FLAG_PLAYER_SIDE, true); }
void ActorUnsetAllyFlag() { _ActorSetFlag(CurrentNpc("ActorUnsetAllyFlag"), NPC::FLAG_PLAYER_SIDE, false); }
void ActorSetUntargetable() { _ActorSetFlag(CurrentNpc("ActorSetUntargetable"), NPC::FLAG_NEVER_TARGET, true); }
void ActorSetTargetable() { _ActorSetFlag(CurrentNpc("ActorSetTargetable"), NPC::FLAG_NEVER_TARGET, false); }

void ActorSetStance(int stance) {
    if (NPC* npc = CurrentNpc("ActorSetStance")) {
        // The stance is kept in 8 bits, so values outside 0 to 255 wrap: -1 is stored as 255.
        npc->m_stance = static_cast<uint8_t>(stance);
        npc->m_flags &= ~kFlagStanceCleared;
    }
}

void ActorSetInvulnerability(bool on, int) {
    if (!ScriptCanFire() || m_currentScriptActor == nullptr) return;
    // C++ picks a field by the pointer's static type. Soldiers are written through NPC*, as in the
    // waypoint form, and others through Actor*; keep the two branches apart unless both types are
    // known to share one field.
    if (m_currentScriptActor->m_templateId == TPL_NPC) static_cast<NPC*>(m_currentScriptActor)->m_invulnerable = on;
    else m_currentScriptActor->m_invulnerable = on;
}

void SetActorLife(int life) {
    // Writes the life directly for any kind of actor, without going through UpdateLife.
    if (ScriptCanFire() && m_currentScriptActor != nullptr) m_currentScriptActor->m_life = life;
}

void ActorIdleState(int state) {
    if (NPC* npc = CurrentNpc("ActorIdleState")) npc->SetIdleState(state);
}

void ActorMoveState(int state) {
    if (NPC* npc = CurrentNpc("ActorMoveState")) npc->SetMoveState(state);
}

// The actor goes in unguarded on purpose. _ActorSetState tests the guard itself and must run in
// the other passes too, to move the cursor; CurrentNpc would give null there and the rows behind
// would shift.
void ActorSetState(int state, int ms, bool loop) { _ActorSetState(m_currentScriptActor, state, ms, loop); }

void KillActor(int death, int credit) { _KillActor(CurrentNpc("KillActor"), death, credit); }

void BurnActor(int duration, int moveState) { _BurnActor(CurrentNpc("BurnActor"), duration, moveState); }

void ActorReceiveDamage(int min, int max, int kind) {
    if (ScriptCanFire() && m_currentScriptActor != nullptr) {
        // UpdateLife takes a change, not a new value, so the draw is negated: a draw of 15 is
        // passed as -15.
        m_currentScriptActor->UpdateLife(-Rand(min, max), -1, kind, false);
    }
}

int ActorGetCategory() {
    // A query, so there is no guard: it answers in every pass, with -1 when the current actor is
    // missing or not a soldier.
    NPC* npc = AsNpc(m_currentScriptActor, "ActorGetCategory");
    return npc != nullptr ? npc->m_aiCategory : -1;
}

// ---- Soldiers: the soldier of a waypoint ----

void ActorShowWeaponWp(int waypoint) {
    if (NPC* npc = WaypointNpc(waypoint)) npc->SetCurrentWeaponMesh();
}

void ActorHideWeaponWp(int waypoint) {
    if (NPC* npc = WaypointNpc(waypoint)) npc->HideWeapons();
}

void ActorSetAllyFlagWp(int waypoint) { _ActorSetFlag(WaypointNpc(waypoint), NPC::FLAG_PLAYER_SIDE, true); }
void ActorUnsetAllyFlagWp(int waypoint) { _ActorSetFlag(WaypointNpc(waypoint), NPC::FLAG_PLAYER_SIDE, false); }
void ActorSetUntargetableWp(int waypoint) { _ActorSetFlag(WaypointNpc(waypoint), NPC::FLAG_NEVER_TARGET, true); }
void ActorSetTargetableWp(int waypoint) { _ActorSetFlag(WaypointNpc(waypoint), NPC::FLAG_NEVER_TARGET, false); }

void SetActorAlwaysVisibleInWP(int waypoint) {
    // The guard has to stand here because the helper does the lookup without one.
    if (ScriptCanFire()) _ChangeActorAlwaysVisibleInWP(waypoint, true);
}

void ResetActorAlwaysVisibleInWP(int waypoint) {
    if (ScriptCanFire()) _ChangeActorAlwaysVisibleInWP(waypoint, false);
}

void ShowActorInWP(int waypoint) {
    if (ScriptCanFire()) _HideShowActorInWP(waypoint, true);
}

void HideActorInWP(int waypoint) {
    if (ScriptCanFire()) _HideShowActorInWP(waypoint, false);
}

void ActorSetStanceWp(int waypoint, int stance) {
    NPC* npc = WaypointNpc(waypoint);
    if (npc == nullptr) return;
    npc->m_stance = static_cast<uint8_t>(stance);
    // Only stance 2 puts the default target back and clears the flag. Any other stance keeps the
    // present target and flag, unlike ActorSetStance, which clears the flag for all.
    if (stance == 2) {
        npc->m_target = npc->m_defaultTarget;
        npc->m_flags &= ~kFlagStanceCleared;
    }
}

void ActorSetInvulnerabilityWp(int waypoint, bool on, int) {
    if (!ScriptCanFire()) return;
    // -1 stands for the player. His field is written through Actor*, matching the non-soldier
    // branch of ActorSetInvulnerability.
    if (waypoint == -1) {
        Main* game = Game();
        if (game != nullptr && game->m_player != nullptr) static_cast<Actor*>(game->m_player)->m_invulnerable = on;
        return;
    }
    if (NPC* npc = GetNpcForStartWaypoint(waypoint)) npc->m_invulnerable = on;
}

void SetActorLifeWp(int waypoint, int life) {
    if (!ScriptCanFire()) return;
    // Any negative waypoint means the player here, while the neighbouring commands test for -1
    // exactly.
    if (waypoint < 0) {
        Main* game = Game();
        if (game == nullptr || game->m_player == nullptr) return;
        Actor* player = game->m_player;
        // The player's life is changed by the difference: with 60 now and 100 wanted, UpdateLife
        // gets +40. A soldier's life is simply overwritten below.
        player->UpdateLife(life - player->m_life, -1, -1, false);
        return;
    }
    if (NPC* npc = GetNpcForStartWaypoint(waypoint)) npc->m_life = life;
}

void SetSpeedPercentWp(int waypoint, int percent) {
    // 50 becomes a factor of 0.5. The factor also stretches the waits taken from animation
    // lengths, so changing it shifts later rows of scripts that pass ms -1.
    if (NPC* npc = WaypointNpc(waypoint)) npc->m_speedFactor = static_cast<float>(percent) / 100.0f;
}

void NPCEnableFire(int waypoint, bool on) {
    if (NPC* npc = WaypointNpc(waypoint)) npc->EnableFire(on);
}

void ActorIdleStateWp(int waypoint, int state) {
    if (NPC* npc = WaypointNpc(waypoint)) npc->SetIdleState(state);
}

void ActorMoveStateWp(int waypoint, int state) {
    if (NPC* npc = WaypointNpc(waypoint)) npc->SetMoveState(state);
}

void ActorSetStateWp(int waypoint, int state, int ms, bool loop) {
    // The lookup is unguarded for the same reason as in ActorSetState: WaypointNpc would return
    // null outside the firing pass and the cursor would not move.
    _ActorSetState(GetNpcForStartWaypoint(waypoint), state, ms, loop);
}

void KillActorWp(int waypoint, int death, int credit) { _KillActor(WaypointNpc(waypoint), death, credit); }

void BurnActorWp(int waypoint, int duration, int moveState) {
    _BurnActor(WaypointNpc(waypoint), duration, moveState);
}

void ActorReceiveDamageWp(int waypoint, int min, int max, int kind) {
    if (NPC* npc = WaypointNpc(waypoint)) npc->UpdateLife(-Rand(min, max), -1, kind, true);
}

void AddParticlesActor(int waypoint, int pivot, int particles, float f, int part) {
    if (!ScriptCanFire()) return;
    if (waypoint == -1) {
        Main* game = Game();
        // The part comes last in the script's argument order but first in both calls, for the
        // player here and for a soldier below.
        if (game != nullptr && game->m_player != nullptr) game->m_player->AddMCActorParticles(part, pivot, particles, f);
        return;
    }
    if (NPC* npc = GetNpcForStartWaypoint(waypoint)) npc->AddNPCParticles(part, pivot, particles, f);
}

void RemoveParticlesActor(int waypoint, int pivot) {
    if (!ScriptCanFire()) return;
    if (waypoint == -1) {
        Main* game = Game();
        if (game != nullptr && game->m_player != nullptr) game->m_player->RemoveMCActorParticlesByPivot(pivot);
        return;
    }
    if (NPC* npc = GetNpcForStartWaypoint(waypoint)) npc->RemoveNPCParticlesByPivot(pivot);
}

void ActorEnableHighPolyWp(int model, int waypoint, int slot) {
    if (!ScriptCanFire()) return;
    // A negative slot takes any soldier of the waypoint and passes the bare waypoint number, since
    // packing -1 would ask for slot 255.
    NPC* npc = slot < 0 ? Waypoint::GetAnyNpcInWaypoint(waypoint) : Waypoint::GetNpcInWaypoint(WaypointRef(waypoint, slot));
    if (npc != nullptr) npc->m_highPolyModel = model;
}

// Model -1 takes the high-poly model off again, through the same guard and lookup.
void ActorDisableHighPolyWp(int waypoint, int slot) { ActorEnableHighPolyWp(-1, waypoint, slot); }

void GotoWaypoint(int waypoint, int slot, int toWaypoint, int toSlot) {
    // The first pair finds the soldier, the second is the destination. Both are packed the same
    // way, so only the low byte of toSlot counts.
    if (NPC* npc = SlotNpc(waypoint, slot)) npc->GotoWaypoint(WaypointRef(toWaypoint, toSlot));
}

void TeleportToWaypoint(int waypoint, int slot, int toWaypoint, int toSlot) {
    if (NPC* npc = SlotNpc(waypoint, slot)) npc->TeleportToWaypoint(WaypointRef(toWaypoint, toSlot));
}

namespace {

// The area entity of the area commands exists.
bool AreaExists(int area, char const* command) {
    // Callers test the guard first, so a missing area is logged only when the command would act.
    Main* game = Game();
    if (game != nullptr && game->EntityAt(area) != nullptr) {
        return true;
    }
    System::Print("%s: no entity %d\n", command, area);
    ScriptMiss(std::string(command) + ": no entity " + std::to_string(area));
    return false;
}

}  // namespace

void KillAllInArea(int area, int category, int death) {
    if (ScriptCanFire() && AreaExists(area, "KillAllInArea")) NPC::KillAllInArea(area, category, death);
}

void RemoveAllInArea(int area, int category, int ignored) {
    if (ScriptCanFire() && AreaExists(area, "RemoveAllInArea")) NPC::RemoveAllInArea(area, category, ignored);
}

// ---- AI commands: the current script actor, guarded by the window alone ----

void Aim(int ms) {
    // State 0 is set with no wait of its own; Delay stands outside the test and runs in every
    // pass.
    if (CanExecute()) ActorSetState(0, 0, true);
    Delay(static_cast<unsigned long>(ms));
}

void Shoot(int a, int ms, int b, int c, int d, int e, int f) {
    if (CanExecute()) {
        // ms is the script's second argument but is not handed to the soldier; it only feeds the
        // Delay below.
        if (NPC* npc = AsNpc(m_currentScriptActor, "Shoot")) npc->Shoot(a, b, c, d, e, f);
    }
    Delay(static_cast<unsigned long>(ms));
}

void ShootMG(int a, int ms) {
    if (CanExecute()) {
        // Same call as in Shoot, with only the first argument left to the script and the other
        // five fixed.
        if (NPC* npc = AsNpc(m_currentScriptActor, "ShootMG")) npc->Shoot(a, 1, 10, 4, 5, 189);
    }
    Delay(static_cast<unsigned long>(ms));
}

void Reload(int state) {
    // No window test here: ActorSetState guards itself and has to be reached in every pass for the
    // wait to count.
    NPC* npc = AsNpc(m_currentScriptActor, "Reload");
    if (npc == nullptr) return;
    Main* game = Game();
    // In a multiplayer game a soldier who may not fire skips the reload, and its wait with it.
    if (game != nullptr && game->IsMultiplayerGame() && !npc->m_fireEnabled) return;
    ActorSetState(npc->GetReloadState(state), -1, true);
}

void GetCover(int ms) {
    NPC* npc = AsNpc(m_currentScriptActor, "GetCover");
    if (npc == nullptr) return;
    const int ref = CoverWaypoint(npc);
    // These early returns also skip the final Delay. A waypoint that is neither low nor high
    // cover, in contrast, sets no state but still reaches it.
    if (ref < 0) return;
    const int flags = Waypoint::GetWaypointFlags(ref);
    if ((flags & Waypoint::FLAG_NO_COVER) != 0) return;
    if (npc->CanEnterLowCover() && (flags & Waypoint::FLAG_LOW_COVER) != 0) {
        // State 38 is played for its full length, then 30 or 31 follows with no wait. The side is
        // drawn in every pass, which cannot disturb the timing because both choices add 0.
        ActorSetState(38, -1, true);
        ActorSetState(FirstCoverSide(flags) ? 30 : 31, 0, true);
    } else if ((flags & Waypoint::FLAG_HIGH_COVER) != 0) {
        // Must come before the two states, which read the side from m_coverLeft: true gives 112
        // then 104, false gives 113 then 105.
        TakeHighCoverSide(npc, ref, flags);
        ActorSetState(npc->m_coverLeft ? 112 : 113, -1, true);
        ActorSetState(npc->m_coverLeft ? 104 : 105, 0, true);
    }
    Delay(static_cast<unsigned long>(ms));
}

void GetUp() {
    NPC* npc = AsNpc(m_currentScriptActor, "GetUp");
    if (npc == nullptr) return;
    const int ref = CoverWaypoint(npc);
    if (ref < 0) return;
    const int flags = Waypoint::GetWaypointFlags(ref);
    if ((flags & Waypoint::FLAG_NO_COVER) != 0) return;
    int state;
    // Counterpart of GetCover, but it asks CanExitLowCover, and a soldier in neither kind of cover
    // returns without any state change.
    if (npc->CanExitLowCover() && (flags & Waypoint::FLAG_LOW_COVER) != 0) {
        state = 98;
    } else if ((flags & Waypoint::FLAG_HIGH_COVER) != 0) {
        TakeHighCoverSide(npc, ref, flags);
        state = npc->m_coverLeft ? 110 : 111;
    } else {
        return;
    }
    // The leaving state plays for its full length, and only then does state 0 take over.
    ActorSetState(state, -1, true);
    ActorSetState(0, 0, true);
}

void ThrowGrenade(bool force) {
    NPC* npc = AsNpc(m_currentScriptActor, "ThrowGrenade");
    Main* game = Game();
    if (npc == nullptr || game == nullptr) return;
    // No throw from high cover, not even a forced one; a soldier without a current waypoint passes
    // this test.
    if (npc->m_currentWaypoint >= 0 && (Waypoint::GetWaypointFlags(npc->m_currentWaypoint) & Waypoint::FLAG_HIGH_COVER) != 0) return;
    if ((npc->m_flags & NPC::FLAG_HOST_AI) != 0) return;
    if (!force) {
        const bool allowed = game->m_grenadiersEnabled && game->m_grenadeCooldown <= 0;
        // The cooldown set below makes "allowed" false from the next pass on. A soldier already in
        // one of the throw states 241 to 244 must still get through, or the chain would break off
        // after its first state.
        const bool throwing = npc->m_state >= 241 && npc->m_state <= 244;
        if (!allowed && !throwing) return;
        // The cooldown belongs to the game, not the soldier, so one unforced throw holds back
        // those of all others. Forced throws neither check nor set it.
        if (CanExecute()) game->m_grenadeCooldown = 10000;
    }
    // Each state waits for its own animation. With lengths of 300, 400, 200 and 500 ms, state 0
    // would follow 1400 ms after the start.
    ActorSetState(241, -1, true);
    ActorSetState(242, -1, true);
    ActorSetState(243, -1, true);
    ActorSetState(244, -1, true);
    ActorSetState(0, 0, true);
    // A forced throw on the walk goes back to walking.
    if (force && CanExecute()) {
        // Asked only in the window, since the call acts on the soldier. A negative answer means no
        // move state to resume, and state 0 stays.
        const int moveState = npc->ContinueMoveOnPath(false);
        if (moveState >= 0) ActorSetState(moveState, 0, true);
    }
}

}  // namespace ScriptCommands
