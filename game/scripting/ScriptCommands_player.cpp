// The commands that act on the player: which actor is controlled, its state, position,
// weapons and life, the mounted guns, following a soldier, the script control mask (with
// the HUD items it moves) and the tutorial's look prompts. "The player" is the controlled
// actor, "the soldier" the player's soldier on foot, kept also while the player drives.
// Every command applies the standard guard unless its comment says otherwise; only
// HeroReceiveDamage moves the cursor.
#include "game/scripting/ScriptCommands.h"
#include "game/scripting/ScriptCommands_world.h"
#include "game/scripting/ScriptMisses.h"

#include <cmath>
#include <cstdio>

#include "engine/C3DVector.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"
#include "platform/System.h"

namespace ScriptCommands {

namespace {

const int kCoverState = 38;
const int kCoverGeometry = 17;
const int kAllDirections = 30;        // the movement commands' -1
const int kHudMoveParam = 7;
const int kHudMoveOffset = 88;        // pixels
const int kDamageArrowDistance = 1000;
const int kDamageArrowFrame = 274;
const int kTutorialLookVertical = 24;
const int kTutorialLookHorizontal = 6;

// The control bits that move HUD items, in the order they are looked for, with the items
// each moves. Bit 27's item moves only on adding.
struct HudMove {
    int bit;
    int items[5];
    int count;
    bool removable;
};
const HudMove kHudMoves[] = {
    {1 << 19, {54, 55}, 2, true},
    {1 << 20, {48}, 1, true},
    {1 << 21, {49, 52, 50, 51, 53}, 5, true},
    {1 << 24, {45}, 1, true},
    {1 << 25, {43}, 1, true},
    {1 << 27, {59}, 1, false},
};

// The player (controlled actor) when the guard passes.
MCActor* FiringPlayer() {
    if (!ScriptCanFire()) return nullptr;
    Main* game = GetGame();
    return game != nullptr ? game->m_player : nullptr;
}

// The game when the guard passes.
Main* FiringGame() { return ScriptCanFire() ? GetGame() : nullptr; }

// The soldier on foot when the guard passes.
MC* FiringSoldier() {
    if (!ScriptCanFire()) return nullptr;
    Main* game = GetGame();
    return game != nullptr ? game->m_mc : nullptr;
}

// The last scene object the level entity placed, -1 none.
int LastSceneObjectOf(Main* game, int entity) {
    SceneMgr* scene = game != nullptr ? game->m_sceneMgr : nullptr;
    if (scene == nullptr || scene->m_objects == nullptr) return -1;
    for (int k = scene->m_numObjects - 1; k >= 0; --k) {
        SceneObject* object = scene->m_objects[k];
        if (object != nullptr && object->m_staticEntityIndex == entity) return k;
    }
    return -1;
}

// Moves the items of the first listed bit found in bits: off their place (initial + 88) or
// back to the initial value.
void MoveHudItems(int bits, bool off) {
    Main* game = GetGame();
    GUILevel* hud = game != nullptr ? game->GetGuiLevel(SCREEN_HUD) : nullptr;
    for (const HudMove& move : kHudMoves) {
        if ((bits & move.bit) == 0) continue;
        if (!off && !move.removable) continue;
        if (hud != nullptr) {
            for (int k = 0; k < move.count; ++k) {
                const int item = move.items[k];
                const int initial = hud->GetInitialParamValue(item, kHudMoveParam);
                hud->SetParamValue(item, kHudMoveParam, off ? initial + kHudMoveOffset : initial);
            }
        }
        return;
    }
}

void AddControls(Main* game, int bits) {
    game->m_controlsFlags |= bits;
    MoveHudItems(bits, true);
}

void RestrictMovement(int mask, bool on) {
    Main* game = GetGame();
    if (game == nullptr || game->m_leftJoystick == nullptr) return;
    if (mask == -1) mask = kAllDirections;
    if (on) game->m_leftJoystick->m_flags |= mask;
    else game->m_leftJoystick->m_flags &= ~mask;
}

}  // namespace

// ---- control, state and position ----

void SwitchMC(int entity, bool deferred) {
    Main* game = FiringGame();
    if (game == nullptr) return;
    Entity* e = ScriptCommands::EntityAt(entity, "SwitchMC");
    if (e == nullptr) return;
    const int t = e->m_templateId;
    if (t != 0 && t != 30 && t != 31 && t != 32) {
        char text[96];
        std::snprintf(text, sizeof text, "SwitchMC: level entity %d is of template %d, not a soldier or vehicle\n",
                      entity, t);
        System::Print("%s", text);
        ScriptMiss(text);
        return;
    }
    MCActor* actor = dynamic_cast<MCActor*>(e);
    if (actor == nullptr) return;
    if (deferred) {
        // The game switches at its next opportunity, also inside a cinematic skip.
        game->m_pendingControlSwitch = true;
        game->m_pendingControlActor = entity;
        return;
    }
    game->SwitchControl(actor, false);
    actor->SetState(actor->m_state, actor->GetYaw());
}

void SetMCState(int state) {
    Main* game = FiringGame();
    if (game == nullptr) return;
    if (state == kCoverState && game->m_mc != nullptr) {
        MC* soldier = game->m_mc;
        const int cover = soldier->IsCollidingGeometry(kCoverGeometry, -1);
        if (cover >= 0) soldier->CheckEnterCover(cover, true, 0, -1);
        return;
    }
    if (MCActor* player = game->m_player) player->SetState(state, player->GetYaw());
}

void TeleportMC(int entity, int lookAt) {
    MCActor* player = FiringPlayer();
    if (player == nullptr || ScriptCommands::EntityAt(entity, "TeleportMC") == nullptr) return;
    if (lookAt >= 0 && ScriptCommands::EntityAt(lookAt, "TeleportMC") == nullptr) return;
    player->Teleport(entity, lookAt);
}

void MCLookAt(int target) {
    MCActor* player = FiringPlayer();
    if (player != nullptr && ScriptCommands::EntityAt(target, "MCLookAt") != nullptr) player->LookAt(target);
}

void Display_MC(bool show) {
    if (MCActor* player = FiringPlayer()) player->m_hidden = !show;
}

// No guard.
void ActivateFlare(bool on) {
    Main* game = GetGame();
    if (game != nullptr && game->m_player != nullptr) game->m_player->m_flareEnabled = on;
}

// No guard.
void HeroRestrictMovement(int mask) { RestrictMovement(mask, true); }
void HeroEnableMovement(int mask) { RestrictMovement(mask, false); }

// ---- mounted guns and following ----

void SetMCOnJeepMG(int waypoint) {
    Main* game = FiringGame();
    if (game == nullptr || game->m_mc == nullptr) return;
    if (game->m_player != nullptr && game->m_player->IsVehicle()) return;
    if (!ScriptCommands::IsWaypointRecord(waypoint, "SetMCOnJeepMG")) return;
    NPC* jeep = Waypoint::GetAnyNpcInWaypoint(waypoint);
    if (jeep != nullptr) game->m_mc->SetMConJeepMG(jeep->m_levelIndex);
}

void SetMCOffJeepMG() {
    if (MC* soldier = FiringSoldier()) soldier->SetMCoffJeepMG();
}

void SetMCOnTank(int waypoint, int entity) {
    Main* game = FiringGame();
    if (game == nullptr || game->m_mc == nullptr) return;
    // The gun is a static object of the level: its record places the scene object the tank
    // shows and leaves no entity behind, so only that object is looked for.
    if (!ScriptCommands::IsWaypointRecord(waypoint, "SetMCOnTank") || entity < 0) return;
    NPC* tank = Waypoint::GetAnyNpcInWaypoint(waypoint);
    if (tank == nullptr) return;
    const int object = LastSceneObjectOf(game, entity);
    if (object < 0) return;  // no gun model to show: the soldier stays where he is
    ShowKeldaStaticObject(entity);
    ActorEnableHighPolyWp(0, waypoint, -1);
    game->m_mc->SetMConTankMG(tank->m_levelIndex, object);
}

void SetMCOffTank(int entity) {
    if (!ScriptCanFire()) return;
    HideKeldaStaticObject(entity);
    Main* game = GetGame();
    MC* soldier = game != nullptr ? game->m_mc : nullptr;
    if (soldier == nullptr) return;
    // Without a manned tank gun the command only hides the gun model.
    Entity* tank = game->EntityAt(soldier->m_mgTank);
    if (tank == nullptr) return;
    if (NPC* npc = dynamic_cast<NPC*>(tank)) npc->m_highPolyModel = -1;
    soldier->SetMCoffTankMG();
}

void MCFollowNPC(int waypoint, int slot, int value, float dx, float dy, float dz, int controls) {
    MCActor* player = FiringPlayer();
    if (player == nullptr || waypoint < 0) return;
    NPC* npc = Waypoint::GetNpcInWaypoint(((waypoint << 8) & 0xFFFFFF) | (slot & 0xFF));
    if (npc == nullptr) return;
    C3DVector offset(dx, dy, dz);
    player->StartFollowEntity(npc->m_levelIndex, value, &offset);
    if (controls != -1) GetGame()->m_controlsFlags = controls;
}

void ResetMCFollowNPC() {
    MCActor* player = FiringPlayer();
    if (player == nullptr) return;
    GetGame()->m_controlsFlags = 0;
    player->m_followEntity = -1;
    player->m_followTime = 0;
}

// ---- weapons and life ----

void HeroSetWeapon(int weapon, bool a, bool b) {
    MCActor* player = FiringPlayer();
    if (player == nullptr) return;
    const int slot = player->GetWeaponIndex(weapon);
    if (slot != -1) player->SetCurrentWeapon(slot, a, b);
}

void HeroEnableWeapon(int weapon, int value) {
    if (MCActor* player = FiringPlayer()) player->EnableWeapon(weapon, value);
}

void HeroDisableWeapon(int weapon) {
    if (MCActor* player = FiringPlayer()) player->DisableWeapon(weapon);
}

void HeroAddWeaponBullets(int weapon, int count) {
    if (MCActor* player = FiringPlayer()) player->AddWeaponBullets(weapon, count);
}

// The damage is guarded; the cursor moves by ms in every pass.
void HeroReceiveDamage(int min, int max, int kind, int ms, float angle) {
    MCActor* player = FiringPlayer();
    if (player != nullptr) {
        Main* game = GetGame();
        const int damage = game->Rand(min, max);
        player->UpdateLife(-damage, -1, kind, true);
        const float radians = angle * static_cast<float>(M_PI) / 180.0f;
        const float x = player->m_pos->x + std::sin(radians) * kDamageArrowDistance;
        const float y = player->m_pos->y + std::cos(radians) * kDamageArrowDistance;
        game->InitDamageArrow(x, y, kDamageArrowFrame);
    }
    ScriptAdvanceCursor(static_cast<unsigned long>(ms));
}

// ---- controls and tutorial ----

void AddControlsFlags(int bits) {
    if (Main* game = FiringGame()) AddControls(game, bits);
}

void RemoveControlsFlags(int bits) {
    Main* game = FiringGame();
    if (game == nullptr) return;
    game->m_controlsFlags &= ~bits;
    MoveHudItems(bits, false);
}

void SetControlsFlags(int bits) {
    Main* game = FiringGame();
    if (game == nullptr) return;
    game->m_controlsFlags = 0;
    AddControls(game, bits);
}

void TutorialLookVertical(int value, float f) {
    if (Main* game = FiringGame()) game->AddTutorialAction(kTutorialLookVertical, value, 0.0f, f);
}

void TutorialLookHorizontal(int value, float f) {
    MCActor* player = FiringPlayer();
    if (player != nullptr) GetGame()->AddTutorialAction(kTutorialLookHorizontal, value, player->GetYaw(), f);
}

}  // namespace ScriptCommands
