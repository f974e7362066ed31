// NPC categories, AI categories and AI scripts.
#include "game/entities/NPC.h"

#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptState.h"
#include "game/weapons/Weapon.h"

namespace {

// Actor definition of each NPC category, -1 none.
const int kCategoryModel[NPC::kCategories] = {3, 3, 3, 3, 12, -1, 8, 9, 8, 15, 4,
                                              4, 4, 4, 13, 14, 15, 7, 9, 11, 16, 17};

// The grenade script of the rifleman row may be drawn once the player has hidden this long.
const uint32_t kGrenadeCoverMs = 5000;
// SetAICategory derives this row from NPC categories 0 and 10. The last script of its row is the
// grenade one, and ChooseRandomAiScript relies on that position.
const int kRiflemanAi = 1;

// Guards each use of an AI category as a table row, because SetAICategory stores whatever value it
// is given other than -1.
bool ValidAiCategory(int c) { return c >= 0 && c < NPC::kAiCategories; }

}  // namespace

// Disabling the AI stops the whole chain here: no script is picked and the running timeline gets
// no further pass until m_aiEnabled is set again.
void NPC::PreProcess() {
    if (m_aiEnabled) UpdateAI();
}

// The category has to be stored before SetAICategory(-1), which derives the AI category from it.
// Category 11, for example, gets weapon class 3 and AI category 3. A category outside the table is
// still stored, but leaves the weapon alone and ends with AI category 0.
void NPC::SetCategory(int category) {
    m_category = category;
    if (category >= 0 && category < kCategories) SetWeaponType(0, WEAPON_FOR_CATEGORY[category]);
    SetAICategory(-1);
}

// Runs once per PreProcess. A script is picked only when the timeline is idle, but the routine is
// called on each pass, since one call is just one step of its timeline.
void NPC::UpdateAI() {
    if ((m_flags & (FLAG_DEAD | FLAG_HELD | FLAG_MP_SOLDIER)) != 0) return;
    ActorState* state = CurrentState(-1);
    // During a hit state the routine is not called, so its timeline receives no frame time and the
    // script waits where it was.
    if (state != nullptr && state->m_kind == ActorState::KIND_HIT) return;
    if (!CanRunAIScript()) return;
    SearchForAIScript();
    RunAIScript();
}

bool NPC::SetAIFromWaypoint(Waypoint*) { return false; }

void NPC::InitAiScripts() { InitAllAiScripts(); }

// The result -1 covers both a category outside the table and category 5, whose entry is -1.
int NPC::GetActorModel(int category) {
    return category >= 0 && category < kCategories ? kCategoryModel[category] : -1;
}

// Translates a weapon class into a weapon index for this actor's definition record. A missing
// weapon, a bad slot or a class with no index leaves the slot as it was.
void NPC::SetWeaponType(int slot, int weaponClass) {
    if (m_actorData == nullptr || m_weapons == nullptr || slot < 0 || slot >= m_weaponCount) return;
    Weapon* w = m_weapons[slot];
    if (w == nullptr) return;
    const int type = Weapon::GetWeaponIndex(weaponClass, m_actorData->m_recordIndex);
    if (type < 0) return;
    if (!w->IsGrenade()) m_weaponKind = Weapon::GetWeaponKeldaType(w->m_type);
    w->SetType(type);
    // Only the weapon in hand is shown, so a change in another slot needs no new mesh.
    if (slot == m_currentWeapon) SetCurrentWeaponMesh();
}

// The value -1 asks for the category to be derived from m_category; another value is taken as it
// stands. NPC categories 2 and 12 both give 4, whose row holds scripts 9 and 10. AI categories 2
// and 6 never come out of the switch and must be passed explicitly.
void NPC::SetAICategory(int aiCategory) {
    if (aiCategory != -1) {
        m_aiCategory = aiCategory;
        return;
    }
    switch (m_category) {
    case 0:
    case 10: m_aiCategory = 1; break;
    case 1:
    case 11: m_aiCategory = 3; break;
    case 2:
    case 12: m_aiCategory = 4; break;
    case 3:
    case 13: m_aiCategory = 5; break;
    // Row 0 has no scripts, so the NPC categories not listed above draw nothing.
    default: m_aiCategory = 0; break;
    }
}

// Category groups: DE infantry 0..3, US infantry 10..13, tanks 6, 8, 17, jeeps 4, 19,
// half-tracks 7, 18.
bool NPC::IsDEInfantry() { return m_category >= 0 && m_category <= 3; }

bool NPC::IsUSInfantry() { return m_category >= 10 && m_category <= 13; }

bool NPC::IsTank() { return m_category == 6 || m_category == 8 || m_category == 17; }

bool NPC::IsJeep() { return m_category == 4 || m_category == 19; }

bool NPC::IsHalfTruck() { return m_category == 7 || m_category == 18; }

bool NPC::IsVehicle() { return IsTank() || IsJeep() || IsHalfTruck(); }

bool NPC::HasAiScript() { return ValidAiCategory(m_aiCategory) && s_scriptsMapping[m_aiCategory][0] > 0; }

// Waypoint scripting has priority: an actor script in progress or path mode 1 keeps the AI script
// from being picked or advanced.
bool NPC::CanRunAIScript() { return m_actorScriptWaypoint < 0 && m_pathMode != 1; }

bool NPC::IsAIScriptRunning() { return m_aiScriptState->isRunning(); }

// Draws r between 0 and the row's range and takes the script whose two bounds enclose it. In row
// 1, r = 47 lies between 40 and 60, so k = 3 and mapping[3] gives script 2. When nothing matches,
// m_aiScript keeps its value.
void NPC::ChooseRandomAiScript() {
    if (!ValidAiCategory(m_aiCategory) || m_game == nullptr) return;
    const int* mapping = s_scriptsMapping[m_aiCategory];
    const int* probs = s_scriptsProbs[m_aiCategory];
    int n = mapping[0];
    const int r = m_game->Rand(0, probs[0]);

    MCActor* player = m_game->m_player;
    if (m_aiCategory == kRiflemanAi && player != nullptr && n > 0) {
        MC* soldier = m_game->m_mc;
        // A rifleman aiming at a player soldier who has stayed in cover for more than 5 seconds
        // gets the grenade script on about half of the draws, whatever r was.
        if (m_target >= 0 && m_target == player->m_levelIndex && !player->IsVehicle() && soldier != nullptr &&
            static_cast<MCActor*>(soldier) == player && soldier->m_coverTime > kGrenadeCoverMs &&
            m_game->Rand(0, 100) < 50) {
            m_aiScript = mapping[n];
            return;
        }
    }
    // A single script needs no draw. Taking it directly also means that an r equal to a bound
    // cannot miss it.
    if (n == 1) {
        m_aiScript = mapping[1];
        return;
    }
    // Shortening the row by one removes the grenade script while the player mans a vehicle gun: n
    // goes from 5 to 4, so an r of 82 selects nothing.
    if (m_aiCategory == kRiflemanAi && player != nullptr && player->IsMC() &&
        (player->IsOnTankMG() || player->IsOnJeepMG()))
        --n;
    // The test on k + 1 keeps the upper bound inside the seven entries of the row.
    for (int k = 1; k <= n && k + 1 < 7; ++k) {
        if (probs[k] < r && r < probs[k + 1]) {
            m_aiScript = mapping[k];
            return;
        }
    }
    // On a bound, or past a shortened row: the previous script stays.
}

// Leaves a running script alone, so a sequence is played out before the next draw. Each new draw
// also raises m_retarget.
void NPC::SearchForAIScript() {
    if (m_aiScriptState->isRunning()) return;
    ChooseRandomAiScript();
    m_retarget = true;
}

void NPC::RunAIScript() {
    // An m_aiScript of -1, meaning nothing was drawn yet, ends here. Slots without a routine are
    // skipped below.
    if (m_aiScript < 0 || m_aiScript >= kAiScriptSlots) return;
    AiScriptRoutine routine = s_pAiScripts[m_aiScript];
    if (routine != nullptr) routine(this, m_aiScriptState);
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
    // The order is the numbering used by s_scriptsMapping. Script 6 must remain
    // AiScript_AI_Script_25, the grenade throw that ends row 1, so new routines belong at the end.
    static const AiScriptRoutine kScripts[] = {
        AiScript_AI_Script_1, AiScript_AI_Script_2,  AiScript_AI_Script_3,  AiScript_AI_Script_4,
        AiScript_AI_MG1,      AiScript_AI_MG2,       AiScript_AI_Script_25, AiScript_AI_MG3,
        AiScript_AI_PF_1,     AiScript_AI_SNIPER_1,  AiScript_AI_SNIPER_2,  AiScript_AI_TOMMY_1,
        AiScript_AI_TOMMY_2,  AiScript_AI_FLAK1};
    // Slots 14 to 127 stay null from static initialisation, which RunAIScript checks for.
    for (unsigned k = 0; k < sizeof kScripts / sizeof kScripts[0]; ++k) s_pAiScripts[k] = kScripts[k];
}

// ---- the compiled AI scripts: one pass of each timeline per call ----

using namespace ScriptCommands;

namespace {

// The script commands take neither an actor nor a timeline, so both are published here before the
// first command. Each routine must therefore start with this call and close with EndScript.
void BeginScript(Actor* actor, ScriptState* state) {
    m_currentScriptActor = actor;
    m_currentScriptState = state;
    state->beginLoop();
}

// Feeds the frame time to the timeline at the end of the pass; without a game the timeline gets 0.
void EndScript(ScriptState* state) {
    Main* game = Entity::m_game;
    state->endLoop(game != nullptr ? static_cast<unsigned long>(game->m_frameTime) : 0);
}

}  // namespace

// All commands are issued again on every call, and the timeline state carries the progress between
// calls. The order of the commands is thus the order of the sequence.
void AiScript_AI_Script_1(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    Shoot(3, 1000, 1, 10, 4, 5, 0);
    GetCover(1500);
    EndScript(state);
}

void AiScript_AI_Script_2(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    Shoot(3, 1000, 1, 10, 4, 5, 0);
    Reload(0);
    Shoot(3, 1000, 1, 10, 4, 5, 0);
    GetCover(1500);
    EndScript(state);
}

void AiScript_AI_Script_3(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    Reload(0);
    Shoot(3, 2000, 1, 10, 4, 5, 0);
    GetCover(2000);
    EndScript(state);
}

void AiScript_AI_Script_4(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    Shoot(3, 1000, 1, 10, 4, 5, 0);
    Reload(0);
    Shoot(3, 2000, 1, 10, 4, 5, 0);
    GetCover(2000);
    EndScript(state);
}

// The MG scripts have no GetUp or GetCover: the gunner stays at his post. Shoot and ActorSetState
// are given the same id, 189, and the two must be kept equal.
void AiScript_AI_MG1(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    Shoot(3, 3000, 1, 10, 4, 5, 189);
    ActorSetState(189, 500, true);
    EndScript(state);
}

void AiScript_AI_MG2(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    Shoot(3, 3000, 1, 10, 4, 5, 189);
    ActorSetState(189, 500, true);
    Shoot(3, 1500, 1, 10, 4, 5, 189);
    ActorSetState(189, 500, true);
    Shoot(3, 2000, 1, 10, 4, 5, 189);
    ActorSetState(189, 1000, true);
    EndScript(state);
}

// Reached by the hidden-player branch of ChooseRandomAiScript, or by an ordinary draw between 80
// and 85.
void AiScript_AI_Script_25(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    ThrowGrenade(false);
    GetCover(2000);
    EndScript(state);
}

void AiScript_AI_MG3(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    Shoot(3, 1000, 1, 10, 4, 5, 189);
    ActorSetState(189, 1500, true);
    Shoot(3, 3000, 1, 10, 4, 5, 189);
    ActorSetState(189, 500, true);
    Shoot(3, 2000, 1, 10, 4, 5, 189);
    ActorSetState(189, 5000, true);
    EndScript(state);
}

// The only script of AI category 3. It reloads before aiming and stands up last, so the next run
// starts from the upright position.
void AiScript_AI_PF_1(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    Reload(0);
    Aim(2000);
    Shoot(3, 100, 1, 10, 4, 5, 0);
    Reload(0);
    GetCover(2000);
    GetUp();
    EndScript(state);
}

void AiScript_AI_SNIPER_1(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    Aim(1000);
    Shoot(3, 100, 1, 10, 4, 5, 0);
    Reload(0);
    GetCover(2000);
    EndScript(state);
}

// Unlike the first sniper script, it fires a second time after a shorter aim, and it takes cover
// without reloading.
void AiScript_AI_SNIPER_2(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    Aim(1000);
    Shoot(3, 100, 1, 10, 4, 5, 0);
    Reload(0);
    Aim(750);
    Shoot(3, 100, 1, 10, 4, 5, 0);
    GetCover(2000);
    EndScript(state);
}

// The bursts grow from 6 to 9 to 12 with a short aim before each, and the reload waits until all
// three are done.
void AiScript_AI_TOMMY_1(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    Aim(250);
    Shoot(6, 1000, 1, 10, 4, 5, 0);
    Aim(250);
    Shoot(9, 1000, 1, 10, 4, 5, 0);
    Aim(350);
    Shoot(12, 1000, 1, 10, 4, 5, 0);
    Reload(0);
    GetCover(1000);
    EndScript(state);
}

// Splits the attack with a short spell in cover, hence the second GetUp before the last burst.
void AiScript_AI_TOMMY_2(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    GetUp();
    Aim(250);
    Shoot(6, 1000, 1, 10, 4, 5, 0);
    Aim(250);
    Shoot(6, 1000, 1, 10, 4, 5, 0);
    GetCover(500);
    GetUp();
    Aim(350);
    Shoot(12, 1000, 1, 10, 4, 5, 0);
    GetCover(1000);
    EndScript(state);
}

// The only script of AI category 6, so it runs only for actors given that category explicitly.
void AiScript_AI_FLAK1(Actor* actor, ScriptState* state) {
    BeginScript(actor, state);
    Shoot(3, 3000, 1, 10, 4, 5, 277);
    ActorSetState(277, 500, true);
    EndScript(state);
}
