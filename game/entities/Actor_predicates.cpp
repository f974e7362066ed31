// Actor state predicates by state id range and state-table field, and the class predicates.
#include "game/Main.h"
#include "game/entities/Actor.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/weapons/Weapon.h"
#include "game/entities/EntityTemplates.h"

namespace {
// Answers yes-or-no questions about an actor from its state id, its state's record, its template
// id or its definition number. The state predicates that take an id read -1 as the current state.
// Many compare the id with fixed rows of the state table, so renumbering rows there means changing
// the ranges here, and both ends of a range belong to it. Others read the kind, type or side
// through CurrentState and answer false when it gives no record.
bool In(int id, int lo, int hi) { return id >= lo && id <= hi; }
// Only -1 is replaced; another negative id passes through and matches none of the row ranges.
int Resolve(int state, int current) { return state == -1 ? current : state; }
}  // namespace

// The composite predicates go through the virtual slots so an override of a simple one
// changes them too; -1 is passed on and resolved by the simple ones.

bool Actor::IsMoving() {
    ActorState* s = CurrentState(-1);
    if (s == nullptr) return false;
    // Either field is enough: a state of another kind still counts as moving when its type is
    // TYPE_MOVE.
    return s->m_kind == ActorState::KIND_MOVE || s->m_kind == ActorState::KIND_MOVE2 ||
           s->m_type == ActorState::TYPE_MOVE;
}

bool Actor::IsInCover(int state) { return IsInLowCover(state) || IsInHighCover(state); }

bool Actor::IsInCoverTransition(int state) {
    if (IsInHighCoverTransition(state)) return true;
    int id = Resolve(state, m_state);
    // These are low-cover rows, with the high-cover ones handled above. Row 99 counts for
    // IsInExitCover but not here.
    return id == 38 || id == 39 || id == 40 || id == 98 || id == 100 || id == 101;
}

bool Actor::IsInHighCoverTransition(int state) {
    int id = Resolve(state, m_state);
    // Entering is 102 and 103, leaving 144 and 145. All four also lie inside IsInHighCover's
    // range, so an actor in transition is in high cover too.
    return id == 102 || id == 103 || id == 144 || id == 145;
}

bool Actor::IsInHighCoverLeftSide(int state) {
    ActorState* s = CurrentState(state);
    // Only the side field is read, not whether the state is a cover state. Since m_side starts at
    // 0, a caller must test for cover separately before trusting a left answer.
    return s != nullptr && s->m_side == 0;
}

bool Actor::IsInHighCoverRightSide(int state) {
    ActorState* s = CurrentState(state);
    return s != nullptr && s->m_side == 1;
}

bool Actor::IsInHighCoverRotateTransition(int state) {
    int id = Resolve(state, m_state);
    return In(id, 110, 113) || In(id, 120, 123) || In(id, 128, 129);
}

bool Actor::IsInHighCover(int state) { return In(Resolve(state, m_state), 102, 145); }

// This range ends right where the high-cover one starts: 101 is low cover, 102 is high, and no row
// is both.
bool Actor::IsInLowCover(int state) { return In(Resolve(state, m_state), 29, 101); }

bool Actor::IsInLowCoverLeftSide(int state) {
    ActorState* s = CurrentState(state);
    return s != nullptr && s->m_side == 0;
}

bool Actor::IsInLowCoverRightSide(int state) {
    ActorState* s = CurrentState(state);
    return s != nullptr && s->m_side == 1;
}

bool Actor::IsInCoverLeftSide(int state) { return IsInHighCoverLeftSide(state) || IsInLowCoverLeftSide(state); }

bool Actor::IsInCoverRightSide(int state) { return IsInHighCoverRightSide(state) || IsInLowCoverRightSide(state); }

bool Actor::IsShootingFromLowCover(int state) {
    int id = Resolve(state, m_state);
    // Rows 45 and 46 shoot facing the cover, 69 and 70 turned away from it.
    return id == 44 || id == 45 || id == 46 || id == 69 || id == 70 || id == 76;
}

bool Actor::IsAimingFromLowCover(int state) {
    int id = Resolve(state, m_state);
    return id == 53 || id == 54;
}

bool Actor::IsShootingFromHighCover(int state) {
    int id = Resolve(state, m_state);
    return id == 114 || id == 115;
}

bool Actor::IsAimingFromHighCover(int state) {
    int id = Resolve(state, m_state);
    return id == 116 || id == 117;
}

bool Actor::IsShootingFromCover(int state) { return IsShootingFromLowCover(state) || IsShootingFromHighCover(state); }

bool Actor::IsAimingFromCover(int state) { return IsAimingFromLowCover(state) || IsAimingFromHighCover(state); }

bool Actor::IsInExitCover(int state) {
    int id = Resolve(state, m_state);
    return In(id, 98, 101) || id == 144 || id == 145;
}

bool Actor::IsInThrowGrenade(int state) { return In(Resolve(state, m_state), 241, 256); }

bool Actor::IsEnterGrenadeState(int state) {
    int id = Resolve(state, m_state);
    // The enter, prepare and throw tests share no row. Within the grenade range 241 to 256, row
    // 242 belongs to none of the three.
    return id == 241 || In(id, 245, 248);
}

bool Actor::IsPrepareGrenadeState(int state) {
    int id = Resolve(state, m_state);
    return id == 243 || In(id, 249, 252);
}

bool Actor::IsThrowGrenadeState(int state) {
    int id = Resolve(state, m_state);
    return id == 244 || In(id, 253, 256);
}

bool Actor::IsInCrouchState(int state) { return In(Resolve(state, m_state), 146, 179); }

bool Actor::IsInMGOverheated(int state) {
    // The state argument decides only the gun mode; the heat is read from the weapon in use now,
    // whichever state is asked about.
    if (!IsInMGMode(state)) return false;
    if (m_weapons == nullptr || m_currentWeapon < 0 || m_currentWeapon >= m_weaponCount) return false;
    Weapon* w = m_weapons[m_currentWeapon];
    return w != nullptr && w->m_isOverheated;
}

bool Actor::IsInMGMode(int state) {
    int id = Resolve(state, m_state);
    // Row 192, leaving the gun, is outside both ranges.
    return In(id, 187, 191) || In(id, 329, 330);
}

bool Actor::IsInFixedMGMode(int state) { return In(Resolve(state, m_state), 187, 191); }

bool Actor::IsInFlakMode(int state) { return In(Resolve(state, m_state), 277, 279); }

bool Actor::IsChangingWeapon(int state) {
    int id = Resolve(state, m_state);
    return In(id, 80, 97) || In(id, 136, 143) || In(id, 170, 179) || In(id, 205, 214);
}

bool Actor::IsChangingWeaponFirstPart(int state) {
    // Each weapon-change block alternates first half (even offset) and second half (odd);
    // the blocks are taken off in this order, each from the running value.
    int v = Resolve(state, m_state);
    // Taking off the start matters for parity here, as 205 is odd: row 206 becomes 1, a second
    // half. The results are at most 17, below the start of each block, so a later test cannot
    // subtract again. A row outside the blocks is judged by its own parity, so ask
    // IsChangingWeapon first.
    if (In(v, 205, 214)) v -= 205;
    if (In(v, 170, 179)) v -= 170;
    if (In(v, 80, 97)) v -= 80;
    if (In(v, 136, 143)) v -= 136;
    return v % 2 == 0;
}

bool Actor::IsInAttackState(int state) {
    ActorState* s = CurrentState(state);
    return s != nullptr && s->m_type == ActorState::TYPE_ATTACK;
}

bool Actor::IsReloading(int state) {
    ActorState* s = CurrentState(state);
    return s != nullptr && s->m_kind == ActorState::KIND_RELOAD;
}

bool Actor::IsZoomState(int state) {
    int id = Resolve(state, m_state);
    // Rows 80 to 85 are also weapon-change rows, so both predicates can hold at once.
    return In(id, 73, 85) || In(id, 128, 135) || In(id, 162, 168) || In(id, 257, 271);
}

bool Actor::IsParachutistState(int state) { return In(Resolve(state, m_state), 348, 351); }

bool Actor::IsGlider() { return m_templateId == TPL_PLAYER_GLIDER; }

bool Actor::IsTank() { return m_templateId == TPL_PLAYER_TANK; }

bool Actor::IsJeep() { return m_templateId == TPL_PLAYER_JEEP; }

bool Actor::IsMC() { return m_templateId == TPL_PLAYER_SOLDIER || m_templateId == TPL_PLAYER_ALLIED || m_templateId == TPL_PLAYER_JAPANESE; }

// The range test relies on the order of the template ids: one placed between the glider and the
// jeep counts as a player actor.
bool Actor::IsMCActor() { return IsMC() || (m_templateId >= TPL_PLAYER_GLIDER && m_templateId <= TPL_PLAYER_JEEP); }

bool Actor::IsMCOnFoot() {
    if (!IsMC()) return false;
    MC* soldier = m_game != nullptr ? m_game->m_mc : nullptr;
    // The template test is about this actor, but the mounted test asks the game's soldier. With no
    // such soldier the answer is true.
    return soldier == nullptr || (!soldier->IsOnTankMG() && !soldier->IsOnJeepMG());
}

// This goes by the definition number, where the class predicates above go by template id.
bool Actor::IsInfantry() { return m_definition == 3 || m_definition == 4; }
