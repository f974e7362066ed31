// Infantry NPC: melee, stations, gear, death cries and blood.
#include "game/entities/Soldier.h"

int Soldier::m_nMeleeType = 0;
bool Soldier::m_bCanMeleeMC = true;

Soldier::Soldier(int definition, int levelIndex)
    : NPC(levelIndex), m_flakPitch(0.0f), m_tankSide(0), m_meleeTimer(0), m_meleeStep(0), m_spinePitch(0.0f),
      m_bCanGiveMeleeDamage(true) {
    m_definition = definition;
    m_initialState = STATE_UNSPAWNED;
    // STUB(npc-behaviour): the definition, animations, collision volume and textures are not set up
}

void Soldier::Update() {
    // STUB(npc-behaviour): no melee, station or spine update
}

void Soldier::Init() {
    // STUB(npc-behaviour): the shadow size and soldier flags are not set
}

void Soldier::SetState(int, float) {
    // STUB(npc-behaviour): the state is not entered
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
    // STUB(npc-behaviour): no pitch gate
    return false;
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
