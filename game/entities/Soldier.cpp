// Infantry NPC: melee, stations, gear, death cries and blood.
#include "game/entities/Soldier.h"

#include "engine/C3DMatrix44.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/weapons/Weapon.h"

int Soldier::m_nMeleeType = 0;
bool Soldier::m_bCanMeleeMC = true;

Soldier::Soldier(int definition, int levelIndex)
    : NPC(levelIndex), m_flakPitch(0.0f), m_tankSide(0), m_meleeTimer(0), m_meleeStep(0), m_spinePitch(0.0f),
      m_bCanGiveMeleeDamage(true) {
    m_definition = definition;
    Main* game = m_game;
    if (game != nullptr && game->m_actorDefinitions != nullptr && definition >= 0 &&
        definition < game->m_actorDefinitionCount) {
        m_actorData = game->m_actorDefinitions[definition];
    }
    if (m_actorData != nullptr) {
        m_defHeightOffset = m_actorData->m_heightOffsets[0];
        m_defHeightOffset2 = m_actorData->m_heightOffsets[1];
        m_heightOffset = m_targetHeightOffset = m_defHeightOffset;
    }
    m_yaw = 0.0f;
    if (m_actorData != nullptr) {
        InitAnims();
        m_actorData->InitStates();
        *m_extent = m_actorData->m_size;
    }
    m_initialState = STATE_UNSPAWNED;
    InitCollisionData(COLLISION_CYLINDER, m_pos, m_extent, m_yaw);
    if (game != nullptr && game->m_textureMgr != nullptr && game->m_defaultActorTextures != nullptr &&
        definition >= 0 && definition < game->m_actorDefinitionCount && game->m_defaultActorTextures[definition] > 0) {
        game->m_textureMgr->RequestTextureId(game->m_defaultActorTextures[definition]);
    }
}

void Soldier::Update() {
    NPC::Update();
    CheckForMCProximity();

    // The spine bends with the aim, within 30 degrees either way.
    Weapon* weapon = (m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount)
                         ? m_weapons[m_currentWeapon]
                         : nullptr;
    float target = 0.0f;
    if (weapon != nullptr && CanChangePitch()) {
        target = -weapon->m_pitch;
        if (target < -30.0f) target = -30.0f;
        if (target > 30.0f) target = 30.0f;
    }
    m_spinePitch = Math::InterpolateAngle(m_spinePitch, target, 25);

    GLObjAnimation3D* body = (m_models != nullptr && m_models[0] != nullptr) ? m_models[0][0] : nullptr;
    if (body == nullptr) return;
    // STUB(mp-session): a network-driven soldier bends by its remote player's aim pitch.
    C3DMatrix44 bend;
    bend.SetRotate(0.0f, 0.0f, m_spinePitch);
    Actor::PushExtraTransform(4, bend);
    body->ApplyAnim1(true);
    Actor::ResetExtraTransforms();
}

void Soldier::Init() {
    NPC::Init();
    m_shadowScaleX = m_shadowScaleY = 4.0f;  // the blob shadow's size
    m_flags |= FLAG_SNAP_TO_WAYPOINT | FLAG_MAY_BE_AGGRESSIVE;
    m_spinePitch = 0.0f;
}

void Soldier::SetState(int state, float yaw) {
    // STUB(npc-behaviour): the definition-4 chatter on entering state 16 is not queued
    if (IsInMelee() && m_meleeStep == 5 && m_state == 298) {
        SetMeleeStateAfterHit();
        return;
    }
    NPC::SetState(state, yaw);
    ActorState* next = m_actorData != nullptr ? m_actorData->GetState(state) : nullptr;
    if (next != nullptr && (next->m_kind == ActorState::KIND_DYING || next->m_kind == ActorState::KIND_DEAD)) ExitMelee();
}

void Soldier::InitMeshVisibility() {
    // STUB(npc-behaviour): no gear variant is shown
}

bool Soldier::IsFreeMove() {
    // STUB(npc-behaviour): the melee test
    return false;
}

void Soldier::SetObjectivePos(C3DVector*) {
    // STUB(npc-behaviour): the objective is not stored
}

int Soldier::GetTargetArea(float, C3DVector&, C3DVector&, int) {
    // STUB(npc-behaviour): no body or head area
    return 0;
}

int Soldier::GetDyingState() {
    // STUB(npc-behaviour): no head-shot dying state
    return STATE_NPC_DEATH;
}

void Soldier::PlayDeathSound() {
    // STUB(npc-behaviour): no death cry
}

void Soldier::StartBloodSpray() {
    // STUB(npc-behaviour): no blood
}

void Soldier::SetCurrentWeaponMesh() {
    // STUB(npc-behaviour): the weapon meshes are not switched
}

void Soldier::HideWeapons() {
    // STUB(npc-behaviour): the weapon meshes are not hidden
}

bool Soldier::SetAIFromWaypoint(Waypoint*) {
    // STUB(npc-behaviour): no station is manned
    return false;
}

void Soldier::OnDisableAI() {
    // STUB(npc-behaviour): no station is left
}

void Soldier::UpdateAI() {
    // STUB(npc-behaviour): no AI step
}

bool Soldier::CanEnterMelee() {
    // STUB(npc-behaviour): no melee gate
    return false;
}

void Soldier::SetInMelee(int) {
    // STUB(npc-behaviour): no melee starts
}

bool Soldier::CanChangePitch() {
    if (IsInMelee()) return false;
    if (IsInCover(-1) && !IsShootingFromCover(-1)) return false;
    return true;
}

void Soldier::CheckForMCProximity() {
    // STUB(npc-behaviour): the proximity timer is not started
}

void Soldier::EnterMG(Waypoint*) {
    // STUB(npc-behaviour): the gun is not manned
}

void Soldier::EnterFlak(Waypoint*) {
    // STUB(npc-behaviour): the gun is not manned
}

void Soldier::ExitMG() {
    // STUB(npc-behaviour): the gun is not left
}

void Soldier::ExitFlak() {
    // STUB(npc-behaviour): the gun is not left
}

void Soldier::SetInMeleeReact(int) {
    // STUB(npc-behaviour): no melee reaction starts
}

void Soldier::ExitMelee() {
    // STUB(npc-behaviour): the melee is not ended
}

void Soldier::SetMeleeStateAfterHit() {
    // STUB(npc-behaviour): no reaction to the hit
}

void Soldier::UpdateAI_MG() {
    // STUB(npc-behaviour): no machine-gun step
}

void Soldier::UpdateAI_Flak() {
    // STUB(npc-behaviour): no flak step
}

void Soldier::UpdateAI_Melee() {
    // STUB(npc-behaviour): no melee step
}

void Soldier::UpdateAI_MeleeNormal() {
    // STUB(npc-behaviour): no melee step
}

void Soldier::UpdateAI_MeleeTank() {
    // STUB(npc-behaviour): no tank melee step
}
