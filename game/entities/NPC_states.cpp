// NPC state machine: state changes and the per-type handlers.
#include <cmath>
#include <initializer_list>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "game/entities/ActorData.h"
#include "game/entities/NPC.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"

namespace {

// Runs the NPC's state machine: SetState carries out a change, and UpdateState does the work of
// the current state each time it is called. Both read the state's record in m_actorData, where the
// kind decides which changes are allowed and the type decides which handler runs. The handlers
// share UpdateMovement for walking and differ in how they turn him and whether they fire. Weapons
// follow the type as well: entering an attack state starts their fire and leaving it stops them.
const int kGrenadeReleaseMs = 100;
const int kSfxMultiplayerDeath = 143;
const float kInfantryDisplacementScale = 1.15f;
const float kDeadAnimSpeed = 1.2f;

// Asked for both the new and the old state, so that the weapon returns only on leaving this group.
bool HidesWeapons(int state) { return state == 360 || state == 361 || state == 215; }

}  // namespace

// The record of a state id; ids outside the table read as the definition's empty state
// (kind and type -1). Null only without a definition.
static ActorState* StateRecord(ActorData* data, int id) { return data != nullptr ? data->GetState(id) : nullptr; }

// -1 equals none of the kinds compared with it, so without a definition the tests simply fail.
static int KindOf(ActorData* data, int id) {
    ActorState* s = StateRecord(data, id);
    return s != nullptr ? s->m_kind : -1;
}

static int TypeOf(ActorData* data, int id) {
    ActorState* s = StateRecord(data, id);
    return s != nullptr ? s->m_type : -1;
}

// Null answers a slot outside the array, so the loops over current, second and third weapon need
// no check for an unused slot.
static Weapon* WeaponAt(Actor* a, int slot) {
    if (a->m_weapons == nullptr || slot < 0 || slot >= a->m_weaponCount) return nullptr;
    return a->m_weapons[slot];
}

// An id outside the table is ignored. Otherwise the target id is settled first, then the base
// class is called, then the change may be refused, and only after that come weapons, death,
// animation and the network message. What stands above the refusals therefore happens even when
// the state does not change.
void NPC::SetState(int state, float yaw) {
    if (m_actorData == nullptr || state < 0 || state >= m_actorData->m_stateCount) return;
    const int oldState = m_state;
    int newState = state;
    // The spawning record only points on: its next state is the one really entered.
    if (newState == NPC_SPAWNING) {
        newState = m_actorData->GetState(NPC_SPAWNING)->m_nextState;
        // A next-state word outside the table leaves the NPC where it is.
        if (newState < 0 || newState >= m_actorData->m_stateCount) return;
    }
    ActorState* next = m_actorData->GetState(newState);
    // A saved move state outside the table is never entered.
    if (oldState == STATE_VAULT && m_savedMoveState >= 0 && m_savedMoveState < m_actorData->m_stateCount &&
        next->m_kind != ActorState::KIND_DYING && next->m_kind != ActorState::KIND_DEAD) {
        // Leaving the vault leads to the saved move state, whatever was asked for, unless he is
        // dying or dead. The saved state is used once and then cleared.
        newState = m_savedMoveState;
        m_savedMoveState = -1;
        next = m_actorData->GetState(newState);
    }
    const int newKind = next->m_kind;
    // The old kind and type are read before Actor::SetState and the new m_state, because the later
    // decisions compare old with new.
    const int oldKind = KindOf(m_actorData, oldState);
    const int oldType = TypeOf(m_actorData, oldState);

    Actor::SetState(newState, yaw);
    if (newKind == ActorState::KIND_DYING) {
        // Only a positive life is set to 0; a value already below zero stays.
        if (m_life > 0) m_life = 0;
        if (m_game != nullptr) m_game->StopEntitySfx(-1, m_levelIndex);
    }
    // Gives his waypoint free for others.
    if (newKind == ActorState::KIND_DEAD && m_currentWaypoint >= 0) Waypoint::SetWaypointOccupied(m_currentWaypoint, false);

    // Refusals: the id stays; the old state's sounds have been stopped.
    if (oldKind == ActorState::KIND_DYING &&
        !(newKind == ActorState::KIND_DEAD || (newKind == ActorState::KIND_DYING && newState != oldState)))
        return;
    // A corpse can leave only for a state of type 6. That is why Respawn overwrites m_state before
    // it calls SetState.
    if (oldKind == ActorState::KIND_DEAD && next->m_type != 6) return;
    // A held NPC can still die or be unspawned, but nothing else.
    if ((m_flags & FLAG_HELD) && newKind != ActorState::KIND_DYING && newKind != ActorState::KIND_DEAD &&
        newState != STATE_UNSPAWNED)
        return;

    if (newKind == ActorState::KIND_NORMAL) m_alpha = 1.0f;
    if (newKind == ActorState::KIND_RELOAD) {
        // This writes into the definition's record, not into the NPC, and holds until the next
        // reload writes it again.
        next->m_nextState = oldState;  // the reload returns to the state it interrupted
        // Without a current weapon there is nothing to reload.
        if (Weapon* w = WeaponAt(this, m_currentWeapon)) w->ReloadWeapon();
    }
    if (IsEnterGrenadeState(-1)) SetWeaponType(0, WCLASS_GRENADE);
    // A grenade in slot 0 gives way to his own weapon kind as soon as the new state is not a
    // throwing one.
    if (Weapon* w0 = WeaponAt(this, 0)) {
        if (w0->IsGrenade() && !IsInThrowGrenade(newState)) SetWeaponType(0, m_weaponKind);
    }
    if (newState == 346 || newState == 347) next->m_displayYawOffset = IsInHighCover(-1) ? 180.0f : 0.0f;
    // Going from one hiding state to another, such as 360 to 361, keeps the weapons hidden.
    if (HidesWeapons(newState)) {
        HideWeapons();
    } else if (HidesWeapons(oldState)) {
        SetCurrentWeaponMesh();
    }

    const bool dying = newKind == ActorState::KIND_DYING || newKind == ActorState::KIND_DEAD;
    // Done once per life: the step from dying to dead finds FLAG_DEAD already set. Respawn clears
    // both flags again.
    if (dying && !(m_flags & FLAG_DEAD)) {
        m_flags |= FLAG_DEAD | FLAG_DEATH_UNCOUNTED;
        *m_deathPos = *m_pos;
        if (Entity* target = m_game != nullptr ? m_game->EntityAt(m_target) : nullptr) target->ResetTargetedBy();
        ActivateWeapons(false);
        if (m_game != nullptr && m_game->IsMultiplayerGame()) {
            m_game->PlayPositionalSfx(kSfxMultiplayerDeath, *m_pos, false, false, -1);
            NetworkGame* net = m_game->m_networkGame;
            // The death goes unreported in just one case: the network game is local and the NPC
            // lacks FLAG_HOST_AI.
            if (net != nullptr && !(net->m_isLocal && (m_flags & FLAG_HOST_AI) == 0)) net->OnPlayerDead(m_netSlot);
        }
    }

    const int newType = next->m_type;
    if (newType == ActorState::TYPE_ATTACK && m_currentWeapon >= 0) {
        if (Weapon* w = WeaponAt(this, m_currentWeapon)) w->m_isFiring = true;
        for (int slot : {m_currentWeapon, m_secondWeapon, m_thirdWeapon})
            if (Weapon* w = WeaponAt(this, slot)) w->FireWeapon();
        // A change from one attack state to another goes on firing and does not count as a first
        // shot again.
        if (oldType != ActorState::TYPE_ATTACK) {
            if (Weapon* w = WeaponAt(this, m_currentWeapon)) w->m_firstShot = true;
        }
    } else if (m_currentWeapon >= 0 && oldType == ActorState::TYPE_ATTACK) {
        for (int slot : {m_currentWeapon, m_secondWeapon, m_thirdWeapon})
            if (Weapon* w = WeaponAt(this, slot)) w->StopCurrentFire();
    }

    if (newKind == ActorState::KIND_DEAD) m_animSpeed = kDeadAnimSpeed;
    // -1000 stands for "no forced yaw". The yaw is taken on entering high cover from outside, and
    // an earlier forced yaw is not overwritten.
    if (!IsInHighCover(oldState) && IsInHighCover(newState) && m_forcedYaw == -1000.0f) m_forcedYaw = yaw;
    if (IsInHighCoverRotateTransition(-1) && !m_rootMotion && m_displacement != 0.0f && m_travelled != 0.0f &&
        m_displacement != m_travelled) {
        // Cover the rest of the turn at once.
        const float a = Math::AddAngle(m_forcedYaw, m_actorData->GetState(oldState)->m_dirOffset);
        // If the turn has covered 70 of 100 units, he is moved the remaining 30 along the old
        // state's direction. With root motion this step is left out.
        const float rest = m_displacement - m_travelled;
        m_pos->x += std::cos(a * static_cast<float>(M_PI) / 180.0f) * rest;
        m_pos->y += std::sin(a * static_cast<float>(M_PI) / 180.0f) * rest;
    }
    // In single player, infantry entering these states is put exactly on the current waypoint, if
    // that has a position.
    if ((newState == 104 || newState == 105) && m_game != nullptr && !m_game->IsMultiplayerGame() && IsInfantry()) {
        if (C3DVector* p = Waypoint::GetWaypointPos(m_currentWaypoint)) *m_pos = *p;
    }

    GLObjAnimation3D** parts =
        m_models != nullptr && m_modelVariant >= 0 ? m_models[m_modelVariant] : nullptr;
    const int partCount = m_actorData->m_partCount;
    if (newKind == ActorState::KIND_DEAD) {
        // No new animation is chosen here, since that would replace the final pose. A death
        // without a dying state before it has no such pose, so the other branch picks an
        // animation.
        if (oldKind == ActorState::KIND_DYING) {
            // The corpse keeps the pose in which the dying animation ended.
            for (int p = 0; parts != nullptr && p < partCount; ++p) {
                GLObjAnimation3D* m = parts[p];
                if (m == nullptr) continue;
                m->m_hold = true;
                m->m_playFlags |= C3DAniChannel::kFlagStayAtEnd;
                if (m->m_pRenderObject != nullptr) {
                    m->m_pRenderObject->m_player.m_channel.m_flags |= C3DAniChannel::kFlagStayAtEnd;
                    m->m_pRenderObject->m_player.m_channel.m_playing = 1;
                }
            }
        } else {
            ChooseAnim();
            SetStateAnim(false, true, false, true);
        }
        m_state = newState;
        m_yaw = yaw;
    } else {
        m_state = newState;
        m_yaw = yaw;
        // Weapon changes and dying must play once; looped, they would start over before the next
        // state arrives.
        const bool noLoop = m_bDontLoopAnim || IsChangingWeapon(newState) || IsChangingWeapon(oldState) ||
                            newKind == ActorState::KIND_DYING;
        ChooseAnim();
        SetStateAnim(false, false, false, noLoop);
        if (newKind == ActorState::KIND_DYING) {
            // The dead branch sets this flag on the same models, so it is taken off again for a
            // new dying animation.
            for (int p = 0; parts != nullptr && p < partCount; ++p) {
                GLObjAnimation3D* m = parts[p];
                if (m == nullptr) continue;
                m->m_playFlags &= ~C3DAniChannel::kFlagStayAtEnd;
                if (m->m_pRenderObject != nullptr)
                    m->m_pRenderObject->m_player.m_channel.m_flags &= ~C3DAniChannel::kFlagStayAtEnd;
            }
        }
        // The first displacement of the record is used, or 0 if it has none. Infantry goes 15
        // percent further: 100 becomes 115.
        m_displacement = next->m_displacementCount > 0 ? next->m_displacements[0] : 0.0f;
        if (IsInfantry()) m_displacement *= kInfantryDisplacementScale;
    }

    if (newState == STATE_NPC_DEATH) {
        // Stops every weapon he has; the stop on leaving an attack reaches only the three slots in
        // use.
        for (int slot = 0; m_weapons != nullptr && slot < m_weaponCount; ++slot)
            if (m_weapons[slot] != nullptr) m_weapons[slot]->StopCurrentFire();
    }
    if (!dying) {
        if (Weapon* w = WeaponAt(this, m_currentWeapon)) {
            // The muzzle must be computed first, because the second and third weapon take their
            // parameters from this one.
            w->ComputeMuzzlePos(w->m_muzzlePos);
            for (int slot : {m_secondWeapon, m_thirdWeapon})
                if (Weapon* other = WeaponAt(this, slot)) other->SetParametersFromWeapon(w);
        }
    }
    m_stateSound = -1;
    if (m_state == STATE_UNSPAWNED) UpdateAttachedCollision();
    // Sent last, so the message follows a completed change. Refused changes have returned above
    // and send nothing.
    if (m_game != nullptr && m_game->IsMultiplayerGame() && m_game->m_networkGame != nullptr)
        m_game->m_networkGame->SendPlayerState(m_netSlot);
}

void NPC::SetState(int state) { SetState(state, m_yaw); }

// SetState starts the animation again even for the state he is already in; this one leaves a
// running state alone.
void NPC::ChangeState(int state) {
    if (state != m_state) SetState(state, m_yaw);
}

// Weapons are updated first, then the handler of the state's type runs, then the grenade release
// and the state's events.
void NPC::UpdateState() {
    const bool attacking = TypeOf(m_actorData, m_state) == ActorState::TYPE_ATTACK;
    for (int slot = m_weaponCount - 1; m_weapons != nullptr && slot >= 0; --slot) {
        Weapon* w = m_weapons[slot];
        if (w == nullptr) continue;
        // Stowed weapons are skipped unless they are still firing. The firing mark below is set on
        // all of them, in use or not.
        if (slot == m_currentWeapon || slot == m_secondWeapon || slot == m_thirdWeapon || w->IsWeaponFiring()) {
            w->Update();
            w->UpdateMuzzle();
        }
        w->m_isFiring = attacking;
    }

    // A state with another type, or an id without a record, has no handler, but weapons and events
    // are still served.
    switch (TypeOf(m_actorData, m_state)) {
        case ActorState::TYPE_IDLE: UpdateIdle(); break;
        case ActorState::TYPE_ATTACK: UpdateAttack(); break;
        case ActorState::TYPE_MOVE: UpdateMove(); break;
        case ActorState::TYPE_PATH: UpdateMovement(); break;
        case ActorState::TYPE_HURT: UpdateHurt(); break;
        case ActorState::TYPE_MELEE: UpdateMelee(); break;
        default: break;
    }

    // A remote player's soldier throws what his station announces (NetworkPlayer), never on
    // his own.
    const bool remote = m_game != nullptr && m_game->IsMultiplayerGame() && m_game->m_networkGame != nullptr &&
                        m_game->m_networkGame->RemotePlayerOf(this) != nullptr;
    // Looks at m_state after the handler, which may have changed it.
    if (m_state == NPC_GRENADE_RELEASE && !remote) {
        GLObjAnimation3D* model = m_models != nullptr && m_modelVariant >= 0 && m_models[m_modelVariant] != nullptr
                                      ? m_models[m_modelVariant][0]
                                      : nullptr;
        Weapon* w = WeaponAt(this, m_currentWeapon);
        if (model != nullptr && model->IsEqualTime(kGrenadeReleaseMs) && w != nullptr && w->m_nextShotTimer < 1 &&
            w->m_type >= 0 && w->m_type < kWeaponTypes) {
            // The cooldown starts before the shot, so the timer test above holds back a second
            // grenade while it runs. The type is checked first because it indexes the weapon
            // table.
            w->m_nextShotTimer = WeaponTypeValue(w->m_type, WCOL_COOLDOWN);
            w->FireNewBullet();
        }
    }
    CheckStateTriggeredEvents();
}

void NPC::UpdateAttack() {
    // Turning and moving come first, so the shots below start from this frame's yaw and position.
    UpdateMelee();
    for (int slot : {m_currentWeapon, m_secondWeapon, m_thirdWeapon})
        if (Weapon* w = WeaponAt(this, slot)) w->FireWeapon();
    Weapon* w = WeaponAt(this, m_currentWeapon);
    ActorState* s = StateRecord(m_actorData, m_state);
    // A reload needs an empty clip, bullets left to fill it, and a reload state named by the
    // current state.
    if (w != nullptr && s != nullptr && !w->HasBulletsInClip() && w->HasBullets() && s->m_reloadState >= 0) {
        // An NPC with FLAG_HOST_AI finishes his firing animation first; without that flag the
        // reload starts at once.
        if (!(m_flags & FLAG_HOST_AI) || IsAnimEnding()) Reload();
    }
}

void NPC::UpdateMove() {
    // Turned first, because the parachute movement takes its heading from m_yaw.
    UpdateRotation();
    if (m_flags & FLAG_PARACHUTE_FALLING) {
        UpdateMoveParachutted();
    } else {
        UpdateMovement();
    }
}

void NPC::UpdateIdle() {
    OrientToTarget();
    UpdateMovement();
}

void NPC::UpdateHurt() { UpdateMovement(); }

// Serves attack states too, through UpdateAttack. In the two moving kinds he turns by
// UpdateRotation; in the others he turns to face his target.
void NPC::UpdateMelee() {
    const int kind = KindOf(m_actorData, m_state);
    if (kind == ActorState::KIND_MOVE || kind == ActorState::KIND_MOVE2) {
        UpdateRotation();
    } else {
        OrientToTarget();
    }
    UpdateMovement();
}
