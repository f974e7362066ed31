// NPC categories, AI categories and AI scripts.
#include "game/entities/NPC.h"

#include "game/entities/ActorData.h"
#include "game/weapons/Weapon.h"

void NPC::PreProcess() {
    // STUB(npc-behaviour): no AI or actor script step
}

void NPC::SetCategory(int) {
    // STUB(npc-behaviour): category, weapon and AI category are not set
}

void NPC::UpdateAI() {
    // STUB(npc-behaviour): no AI script runs
}

bool NPC::SetAIFromWaypoint(Waypoint*) {
    // STUB(npc-behaviour): the waypoint is not read
    return false;
}

void NPC::InitAiScripts() {
    // STUB(npc-behaviour): the script table is not filled
}

int NPC::GetActorModel(int) {
    // STUB(npc-behaviour): the category table is not read
    return -1;
}

void NPC::SetWeaponType(int slot, int weaponClass) {
    if (m_actorData == nullptr || m_weapons == nullptr || slot < 0 || slot >= m_weaponCount) return;
    Weapon* w = m_weapons[slot];
    if (w == nullptr) return;
    const int type = Weapon::GetWeaponIndex(weaponClass, m_actorData->m_recordIndex);
    if (type < 0) return;
    if (!w->IsGrenade()) m_weaponKind = Weapon::GetWeaponKeldaType(w->m_type);
    w->SetType(type);
    if (slot == m_currentWeapon) SetCurrentWeaponMesh();
}

void NPC::SetAICategory(int) {
    // STUB(npc-behaviour): the AI category is not set
}

// Category groups: DE infantry 0..3, US infantry 10..13, tanks 6, 8, 17, jeeps 4, 19,
// half-tracks 7, 18.
bool NPC::IsDEInfantry() { return m_category >= 0 && m_category <= 3; }

bool NPC::IsUSInfantry() { return m_category >= 10 && m_category <= 13; }

bool NPC::IsTank() { return m_category == 6 || m_category == 8 || m_category == 17; }

bool NPC::IsJeep() { return m_category == 4 || m_category == 19; }

bool NPC::IsHalfTruck() { return m_category == 7 || m_category == 18; }

bool NPC::IsVehicle() { return IsTank() || IsJeep() || IsHalfTruck(); }

bool NPC::HasAiScript() {
    // STUB(npc-behaviour): no script is chosen
    return false;
}

bool NPC::CanRunAIScript() {
    // STUB(npc-behaviour): no script gate
    return false;
}

bool NPC::IsAIScriptRunning() {
    // STUB(npc-behaviour): no script timeline
    return false;
}

void NPC::ChooseRandomAiScript() {
    // STUB(npc-behaviour): no script is drawn
}

void NPC::SearchForAIScript() {
    // STUB(npc-behaviour): no script is searched
}

void NPC::RunAIScript() {
    // STUB(npc-behaviour): no script runs
}

AiScriptRoutine s_pAiScripts[kAiScriptSlots];

// Per AI category: the number n of scripts, then n indices into s_pAiScripts.
const int s_scriptsMapping[NPC::kAiCategories][6] = {
    {0, 0, 0, 0, 0, 0}, {5, 0, 1, 2, 3, 6}, {3, 4, 5, 7, 0, 0}, {1, 8, 0, 0, 0, 0},
    {2, 9, 10, 0, 0, 0}, {2, 11, 12, 0, 0, 0}, {1, 13, 0, 0, 0, 0}};

// Per AI category: the range R of the draw, then the bounds that select script k.
const int s_scriptsProbs[NPC::kAiCategories][7] = {
    {0, 0, 0, 0, 0, 0, 0}, {85, 0, 20, 40, 60, 80, 85}, {30, 0, 10, 20, 30, 0, 0}, {10, 0, 10, 0, 0, 0, 0},
    {20, 0, 10, 20, 0, 0, 0}, {20, 0, 10, 20, 0, 0, 0}, {10, 0, 10, 0, 0, 0, 0}};

// Weapon class of each NPC category.
const int WEAPON_FOR_CATEGORY[NPC::kCategories] = {1, 3, 4, 2, 12, 13, 14, 13, 14, 0, 1,
                                                   3, 4, 2, 0,  0,  0,  14, 13, 12, 0, 0};

void InitAllAiScripts() {
    // STUB(npc-behaviour): the script table is not filled
}

void AiScript_AI_Script_1(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_Script_2(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_Script_3(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_Script_4(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_MG1(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_MG2(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_Script_25(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_MG3(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_PF_1(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_SNIPER_1(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_SNIPER_2(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_TOMMY_1(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_TOMMY_2(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}

void AiScript_AI_FLAK1(Actor*, ScriptState*) {
    // STUB(npc-behaviour): the compiled script's commands
}
