// Infantry NPC: melee, stations, gear, death cries and blood.
#include "game/entities/Soldier.h"

#include <cmath>
#include <cstdio>

#include "engine/C3DMatrix44.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/TextureMgr.h"
#include "engine/C3DRenderObject.h"
#include "game/Main.h"
#include "game/net/NetworkGame.h"
#include "game/sound/SoundIds.h"
#include "game/entities/ActorData.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCTank.h"
#include "game/gui/CMessageSystem.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Weapon.h"

// Shared by all soldiers: 0 runs the melee on foot, 1 the one against a tank. UpdateAI_Melee
// chooses its routine by it.
int Soldier::m_nMeleeType = 0;
// Also shared: cleared when a soldier enters a melee and set again by ExitMelee, so a melee that
// never ends would keep it false.
bool Soldier::m_bCanMeleeMC = true;

namespace {

enum { kAiMG = 2, kAiFlak = 6 };
enum { kWaypointFlak = 16, kWaypointMG = 17 };
const int kMeleeHitSound = 193;
const int kMeleeCooldown = 10000;     // msec

// Squared distance on the ground, ignoring height. Limits compared with it are squares as well:
// 360000 stands for 600 units.
float Dist2(C3DVector const& a, C3DVector const& b) {
    float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

}  // namespace

// Without actor data the height offsets, animations and size are left alone, but the soldier still
// gets its unspawned state and a cylinder volume. The size is copied before the volume is set up
// from m_extent.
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

// Runs the NPC update first, then bends the spine by the weapon's pitch and poses the body. The
// bend has to be in place before ApplyAnim1, which applies the pose.
void Soldier::Update() {
    NPC::Update();
    CheckForMCProximity();

    // The spine bends with the aim, within 30 degrees either way.
    Weapon* weapon = (m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount)
                         ? m_weapons[m_currentWeapon]
                         : nullptr;
    // Zero is also the goal when the soldier may not pitch, so the spine eases back to straight
    // instead of snapping.
    float target = 0.0f;
    if (weapon != nullptr && CanChangePitch()) {
        // The sign is reversed: a weapon pitch of 40 gives -40, which is then limited to -30.
        target = -weapon->m_pitch;
        if (target < -30.0f) target = -30.0f;
        if (target > 30.0f) target = 30.0f;
    }
    m_spinePitch = Math::InterpolateAngle(m_spinePitch, target, 25);

    GLObjAnimation3D* body = MainPart();
    // A held pose (a corpse) is applied where it is drawn, as it is, without the bend.
    if (body == nullptr || body->m_hold) return;
    if (!PosedThisTurn()) {
        body->m_poseApplied = true;   // drawn with the pose of the turn before
        return;
    }
    float angle = m_spinePitch;
    NetworkGame* net = m_game != nullptr ? m_game->m_networkGame : nullptr;
    if ((m_flags & FLAG_MP_SOLDIER) != 0 && !IsInHighCover(-1) && net != nullptr) {
        // A multiplayer soldier bends by the pitch of the player in its network slot instead of
        // its own aim, except in high cover.
        if (NetworkPlayer* remote = net->GetPlayer(m_netSlot)) angle = remote->pitch;
    }
    C3DMatrix44 bend;
    bend.SetRotate(0.0f, 0.0f, angle);
    Actor::PushExtraTransform(4, bend);
    body->ApplyAnim1(true);
    // The extra transforms are shared through Actor, so they are cleared at once; otherwise the
    // bend would carry over into the next body posed.
    Actor::ResetExtraTransforms();
}

// Out of the camera's view or far from it, a soldier is posed every second turn, each on
// his own turn of the two; near and in view, every turn.
bool Soldier::PosedThisTurn() const {
    // An even sum of frame and level index always poses: a soldier with index 3 is posed on odd
    // frames, one with index 4 on even frames. This spreads the work over two turns.
    if (m_game == nullptr || ((m_game->m_frameCounter + m_levelIndex) & 1) == 0) return true;
    if (!m_visible) return false;
    CameraController* cameras = m_game->m_cameraController;
    Camera const* camera = cameras != nullptr ? cameras->m_currentCamera : nullptr;
    // Without a camera the distance is unknown, so a visible soldier is posed.
    if (camera == nullptr) return true;
    float const dx = m_pos->x - camera->m_pos.x, dy = m_pos->y - camera->m_pos.y;
    return dx * dx + dy * dy < kFarPose * kFarPose;
}

void Soldier::Init() {
    NPC::Init();
    m_shadowScaleX = m_shadowScaleY = 4.0f;  // the blob shadow's size
    m_flags |= FLAG_SNAP_TO_WAYPOINT | FLAG_MAY_BE_AGGRESSIVE;
    m_spinePitch = 0.0f;
}

// Adds a shout before the change and melee handling around it. Near the end of a melee hit the
// requested state can be replaced altogether, so callers cannot rely on m_state being the one they
// asked for.
void Soldier::SetState(int state, float yaw) {
    Main* g = m_game;
    // A US soldier vaulting low cover near the player calls out, once per interval.
    if (g != nullptr && !g->IsMultiplayerGame() && state == STATE_VAULT && m_definition == 4 &&
        g->m_player != nullptr && g->m_player->m_pos != nullptr &&
        Dist2(*m_pos, *g->m_player->m_pos) < 360000.0f &&
        g->m_totalPlayTime - g->m_lastShoutTime >= kChatterInterval) {
        CMessageSystem* messages = g->m_messageSystem;
        bool voiceShown = messages != nullptr && messages->IsVisible() && messages->GetSound() != -1;
        if (!voiceShown) {
            g->PlayEntitySfx(SND_SOLDIER_SHOUT, m_levelIndex, false, false, -1);
            // The time is noted just when the shout is played, so one held back by a voiced
            // message does not use up the interval.
            g->m_lastShoutTime = g->m_totalPlayTime;
        }
    }
    // Once a strike has landed (step 5), the next state change starts the strike state anew
    // instead. That call sets the step to 4, so a later request passes through normally.
    if (IsInMelee() && m_meleeStep == 5 && m_state == NPC_MELEE_STRIKE) {
        SetMeleeStateAfterHit();
        return;
    }
    NPC::SetState(state, yaw);
    ActorState* next = m_actorData != nullptr ? m_actorData->GetState(state) : nullptr;
    // A dying soldier must leave the melee here, because UpdateAI_Melee does nothing for the dead
    // and would not release the shared flag.
    if (next != nullptr && (next->m_kind == ActorState::KIND_DYING || next->m_kind == ActorState::KIND_DEAD)) ExitMelee();
}

GLObjAnimation3D* Soldier::MainPart() {
    return (m_models != nullptr && m_models[0] != nullptr) ? m_models[0][0] : nullptr;
}

ActorState* Soldier::CurrentState() {
    return m_actorData != nullptr ? m_actorData->GetState(m_state) : nullptr;
}

Weapon* Soldier::CurrentWeapon() {
    return (m_weapons != nullptr && m_currentWeapon >= 0 && m_currentWeapon < m_weaponCount) ? m_weapons[m_currentWeapon]
                                                                                         : nullptr;
}

// Looks up the gun through m_stationWaypoint, so that field must be set beforehand. Null when
// there is no station, no scene or no object at the waypoint's index.
SceneObject* Soldier::StationGun() {
    Waypoint* wp = m_stationWaypoint;
    SceneMgr* scene = m_game != nullptr ? m_game->m_sceneMgr : nullptr;
    if (wp == nullptr || scene == nullptr || scene->m_objects == nullptr) return nullptr;
    if (wp->m_gunObject < 0 || wp->m_gunObject >= scene->m_numObjects) return nullptr;
    return scene->m_objects[wp->m_gunObject];
}

void Soldier::InitMeshVisibility() {
    if (m_definition != 3 && m_definition != 4) return;
    const bool de = m_definition == 3;
    // The value -1 means no gear row has been picked yet. A row already set is kept, so the
    // soldier looks the same when this runs again.
    if (m_headVariant == -1 && m_game != nullptr) m_headVariant = m_game->Rand(0, de ? 10 : 14);
    const int rows = de ? kDeGearRows : kUsGearRows;
    if (m_headVariant < 0 || m_headVariant >= rows) {
        // Rows the definition's table does not have (a person row of the other army).
        fprintf(stderr, "Soldier %d: gear row %d is not in definition %d's table; gear left as modelled\n",
                m_levelIndex, m_headVariant, m_definition);
        return;
    }
    GLObjAnimation3D* body = MainPart();
    C3DRenderObject* ro = body != nullptr ? body->m_pRenderObject : nullptr;
    if (ro == nullptr) return;
    int const* row = de ? DE_GEAR_CONFIG[m_headVariant] : US_GEAR_CONFIG[m_headVariant];
    // Column i controls mesh 10 + i, so column 3 shows or hides mesh 13. Lower mesh numbers belong
    // to the weapons, which HideWeapons handles.
    for (int i = 0; i < kGearColumns; ++i) {
        if (row[i] != 0) ro->ShowMesh(10 + i);
        else ro->HideMesh(10 + i);
    }
}

bool Soldier::IsFreeMove() { return IsInMelee(); }

// For a station gunner the two positions are merely recorded and the NPC version is skipped. The
// old objective is saved before it is overwritten.
void Soldier::SetObjectivePos(C3DVector* p) {
    if (m_aiEnabled && (m_aiCategory == kAiMG || m_aiCategory == kAiFlak)) {
        // A station gunner keeps facing along its gun.
        *m_prevObjectivePos = *m_objectivePos;
        *m_objectivePos = *p;
        return;
    }
    NPC::SetObjectivePos(p);
}

// Returns 1 for the body and 0 for the head, whose centre lies midway between pivots 7 and 8. A
// negative area picks the one nearer in height: with the body at 100 and the head at 150, a height
// of 120 chooses the body (20 against 30). A tie goes to the head.
int Soldier::GetTargetArea(float height, C3DVector& centre, C3DVector& extent, int area) {
    C3DVector body, head7, head8;
    GetPivotPosition(body, 4);
    GetPivotPosition(head8, 8);
    GetPivotPosition(head7, 7);
    C3DVector head((head8.x + head7.x) * 0.5f, (head8.y + head7.y) * 0.5f, (head8.z + head7.z) * 0.5f);
    extent.Set(15.0f, 15.0f, 20.0f);
    if (area == 1 || (area < 0 && std::fabs(height - body.z) < std::fabs(height - head.z))) {
        centre = body;
        return 1;
    }
    centre = head;
    return 0;
}

// The special death needs the player's current weapon to be locked on this soldier for more than
// 1000 on its lock timer, and then a roll above 30. Otherwise the ordinary death state is used.
int Soldier::GetDyingState() {
    Main* g = m_game;
    MCActor* p = g != nullptr ? g->m_player : nullptr;
    Weapon* w = (p != nullptr && p->m_weapons != nullptr && p->m_currentWeapon >= 0 && p->m_currentWeapon < p->m_weaponCount)
                    ? p->m_weapons[p->m_currentWeapon]
                    : nullptr;
    if (w != nullptr && w->m_targetIdx == m_levelIndex && w->m_lockTimer >= 1001 && g->Rand(0, 100) > 30)
        return NPC_SPECIAL_DYING;
    return STATE_NPC_DEATH;
}

int Soldier::DeathCryId() {
    Main* g = m_game;
    if (g == nullptr) return -1;
    const bool japan = Main::IsJpLevel(g->m_levelId);
    if (m_definition == 4) return g->Rand(1255, 1258);
    if (m_flags & FLAG_BURNT) return japan ? g->Rand(1324, 1327) : g->Rand(1282, 1285);
    // One roll splits three ways: 0 to 32, 33 to 65 and the rest. A roll of 40 gives 1292, or 1334
    // on a Japan level. Definition 4 and burnt soldiers have returned by now.
    int r = g->Rand(0, 99);
    if (japan) return r <= 32 ? 1328 : (r <= 65 ? 1334 : 1335);
    return r <= 32 ? 1286 : (r <= 65 ? 1292 : 1293);
}

void Soldier::PlayDeathSound() {
    int id = DeathCryId();
    // A valid id implies a game, since DeathCryId returns -1 without one.
    if (id >= 0) m_game->PlayPositionalSfx(id, *m_pos, false, false, -1);
}

// Gives -1, meaning no spray, for burnt soldiers and when blood is switched off.
int Soldier::BloodSprayEffect() {
    Main* g = m_game;
    if ((m_flags & FLAG_BURNT) || g == nullptr || !g->m_blood) return -1;
    return g->Rand(0, 100) < 51 ? 9 : 8;
}

void Soldier::StartBloodSpray() {
    int effect = BloodSprayEffect();
    if (effect >= 0) AddNPCParticles(0, 42, effect, 1.0f);
}

void Soldier::SetCurrentWeaponMesh() {
    Weapon* w = CurrentWeapon();
    if (w == nullptr) return;
    // All weapon meshes are hidden first so that the one shown next is alone. With no current
    // weapon the method has already returned, and the meshes stay as they were.
    HideWeapons();
    int32_t const* row = w->TypeRow();
    GLObjAnimation3D* body = MainPart();
    C3DRenderObject* ro = body != nullptr ? body->m_pRenderObject : nullptr;
    if (row != nullptr && ro != nullptr && row[WCOL_MESH] >= 0) ro->ShowMesh(row[WCOL_MESH]);
}

void Soldier::HideWeapons() {
    GLObjAnimation3D* body = MainPart();
    C3DRenderObject* ro = body != nullptr ? body->m_pRenderObject : nullptr;
    if (ro == nullptr) return;
    for (int i = 1; i <= 9; ++i) ro->HideMesh(i);
}

// Puts the soldier on the gun named by a station waypoint. Returns false without changing the
// soldier when the waypoint is null, of another type or without a gun.
bool Soldier::SetAIFromWaypoint(Waypoint* wp) {
    if (wp == nullptr) return false;
    const int kind = wp->GetType();
    if (kind != kWaypointMG && kind != kWaypointFlak) return false;
    Waypoint* previous = m_stationWaypoint;
    m_stationWaypoint = wp;
    // StationGun reads the member, so the new waypoint is put in for the test and the old one
    // restored. A refused station therefore leaves the previous one in place.
    bool hasGun = StationGun() != nullptr;
    m_stationWaypoint = previous;
    if (!hasGun) {
        fprintf(stderr, "Soldier %d: station waypoint %d names no gun object; not manned\n", m_levelIndex,
                wp->m_levelIndex);
        return false;
    }
    EnableAi(true);
    SetAICategory(kind == kWaypointMG ? kAiMG : kAiFlak);
    // The running script is finished before a new one is drawn for the category just set.
    if (m_aiScriptState != nullptr) m_aiScriptState->finish();
    ChooseRandomAiScript();
    if (kind == kWaypointMG) EnterMG(wp);
    else EnterFlak(wp);
    return true;
}

// The exit method is chosen by the category, so the category is cleared last.
void Soldier::OnDisableAI() {
    if (m_aiCategory == kAiMG) ExitMG();
    else if (m_aiCategory == kAiFlak) ExitFlak();
    SetAICategory(-1);
}

// A melee replaces the ordinary AI for the turn; scripts and station guns wait until it is over.
void Soldier::UpdateAI() {
    if (IsInMelee()) {
        UpdateAI_Melee();
        return;
    }
    NPC::UpdateAI();
    if (m_aiCategory == kAiMG) UpdateAI_MG();
    else if (m_aiCategory == kAiFlak) UpdateAI_Flak();
}

// Refuses gunners, the dead, flagged soldiers and those being hit. The rest need either an enabled
// AI with no script running, or a path in one of three modes with no actor script waypoint.
bool Soldier::CanEnterMelee() {
    if (IsInMGMode(-1)) return false;
    if (!IsInfantry() || m_life < 1 || m_moveMode == 2) return false;
    const uint32_t blocking = FLAG_PLAYER_SIDE | FLAG_NO_MELEE | FLAG_RIDING | FLAG_HELD | FLAG_MP_SOLDIER | FLAG_HOST_AI;
    if (m_flags & blocking) return false;
    ActorState* st = CurrentState();
    if (st != nullptr && st->m_kind == ActorState::KIND_HIT) return false;
    if (m_aiEnabled && !IsAIScriptRunning()) return true;
    return IsOnPath() && m_actorScriptWaypoint < 0 && (m_pathMode == -1 || m_pathMode == 3 || m_pathMode == 2);
}

// Starts a melee from a distance: the soldier begins at step 0 and runs to its partner. The
// partner is the tank whose machine gun the soldier in m_mc is using, otherwise the controlled
// player.
void Soldier::SetInMelee(int type) {
    Main* g = m_game;
    if (g == nullptr) return;
    MC* soldier = g->m_mc;
    if (soldier != nullptr && soldier->IsOnTankMG()) m_meleePartner = soldier->m_mgTank;
    else m_meleePartner = g->m_player != nullptr ? g->m_player->m_levelIndex : -1;
    m_bCanMeleeMC = false;
    m_nMeleeType = type;
    EnableAi(true);
    m_meleeTimer = 0;
    // The step is reset before SetState, because a leftover step 5 could make SetState replace the
    // requested state.
    m_meleeStep = 0;
    SetState(NPC_MELEE_START, m_yaw);
    g->m_meleeCooldown = kMeleeCooldown;
    m_forcedYaw = -1000.0f;
}

// Read by Update, which straightens the spine while this is false: in a melee, and in cover unless
// shooting from it.
bool Soldier::CanChangePitch() {
    if (IsInMelee()) return false;
    if (IsInCover(-1) && !IsShootingFromCover(-1)) return false;
    return true;
}

// The limit is 500 units including height, since 500 * 500 = 250000. Nothing happens while the
// player's proximity is already active.
void Soldier::CheckForMCProximity() {
    MCActor* p = m_game != nullptr ? m_game->m_player : nullptr;
    if (p == nullptr || p->m_pos == nullptr || p->IsNPCProximityActive()) return;
    float dx = p->m_pos->x - m_pos->x, dy = p->m_pos->y - m_pos->y, dz = p->m_pos->z - m_pos->z;
    if (dx * dx + dy * dy + dz * dz < 250000.0f) p->ActivateNPCProximityTimer();
}

void Soldier::EnterMG(Waypoint* station) {
    // Set first because StationGun finds the gun through it. The soldier then takes over the gun's
    // yaw, and the weapon becomes a fixed machine gun until ExitMG restores m_weaponKind.
    m_stationWaypoint = station;
    SetState(NPC_ENTER_MG, m_yaw);
    SceneObject* gun = StationGun();
    if (gun != nullptr && gun->m_anim != nullptr) m_yaw = gun->m_anim->GetYaw();
    SetWeaponType(m_currentWeapon, WCLASS_FIXED_MG);
}

void Soldier::EnterFlak(Waypoint* station) {
    m_stationWaypoint = station;
    SetState(NPC_FLAK, m_yaw);
    SceneObject* gun = StationGun();
    // The flak gunner faces 270 degrees on from the gun's own yaw: a gun at 30 puts him at 300.
    // UpdateAI_Flak uses the same offset as its base.
    if (gun != nullptr && gun->m_anim != nullptr) m_yaw = Math::AddAngle(gun->m_anim->GetYaw(), 270.0f);
    m_flakPitch = 27.0f;
    SetWeaponType(m_currentWeapon, WCLASS_FLAK);
}

void Soldier::ExitMG() {
    SetWeaponType(m_currentWeapon, m_weaponKind);
    if (m_aiScriptState != nullptr) m_aiScriptState->finish();
    SetState(NPC_LEAVE_MG, m_yaw);
}

void Soldier::ExitFlak() {
    SetWeaponType(m_currentWeapon, m_weaponKind);
    SetState(STATE_IDLE, m_yaw);
}

// Enters a melee already at close range: it starts at step 3 with the player as partner and skips
// the run. Step 3 does not advance by itself for that partner, so the soldier stands idle until
// something else moves the step on.
void Soldier::SetInMeleeReact(int type) {
    Main* g = m_game;
    if (g == nullptr) return;
    m_meleePartner = g->m_player != nullptr ? g->m_player->m_levelIndex : -1;
    m_bCanMeleeMC = false;
    m_nMeleeType = type;
    EnableAi(true);
    m_meleeStep = 3;
    m_meleeTimer = 700;
    m_bCanGiveMeleeDamage = true;
    SetState(STATE_IDLE, m_yaw);
    g->m_meleeCooldown = kMeleeCooldown;
    m_forcedYaw = -1000.0f;
}

void Soldier::ExitMelee() {
    // Without this test a soldier outside any melee would set the shared m_bCanMeleeMC and switch
    // off its own AI.
    if (!IsInMelee()) return;
    m_flags &= ~FLAG_NO_TURN;
    m_bCanMeleeMC = true;
    m_meleePartner = -1;
    EnableAi(false);
}

void Soldier::SetMeleeStateAfterHit() {
    m_meleeTimer = 0;
    m_meleeStep = 4;
    // Calls the base version directly, past the melee handling in Soldier::SetState that leads
    // here.
    NPC::SetState(NPC_MELEE_STRIKE, m_yaw);
    MC* soldier = m_game != nullptr ? m_game->m_mc : nullptr;
    if (soldier != nullptr) {
        soldier->m_meleeTime = 1500;
        soldier->m_meleePhase = 2;
    }
}

// Turns soldier and gun towards the target together, then moves the soldier to the gun's grip. An
// invisible soldier or a missing gun skips the whole turn.
void Soldier::UpdateAI_MG() {
    SceneObject* gun = StationGun();
    if (!m_visible || gun == nullptr || gun->m_anim == nullptr) return;
    Entity* target = m_game != nullptr ? m_game->EntityAt(m_target) : nullptr;
    if (target != nullptr) {
        C3DVector* t = target->GetPos();
        m_yaw = Math::InterpolateAngle(m_yaw, Math::Atan2(t->x - m_pos->x, t->y - m_pos->y), 10);
    }
    const float gunYaw = gun->m_anim->GetYaw();
    float off = Math::SubAngleDistance(gunYaw, m_yaw);
    if (off > 45.0f || off < -45.0f) {
        // Clamp to the side the soldier has turned to.
        float d = Math::SubAngle(m_yaw, gunYaw);
        // The gunner stays within 45 degrees of the gun's yaw. With the gun at 90 and the soldier
        // turned 60 degrees further, to 150, the yaw becomes 135.
        m_yaw = Math::AddAngle(gunYaw, d > 0.0f ? 45.0f : -45.0f);
    }
    C3DRenderObject* ro = gun->m_anim->m_pRenderObject;
    if (ro != nullptr) ro->RotatePivot(3, 0.0f, 0.0f, 1.0f, m_yaw * 0.017453292f);
    C3DMatrix44 turn;
    // The gun model already has its own yaw, so just the difference is added to its pose.
    turn.SetRotate(0.0f, 0.0f, Math::SubAngle(m_yaw, gunYaw));
    Actor::PushExtraTransform(3, turn);
    gun->m_anim->ApplyAnim1(true);
    Actor::ResetExtraTransforms();

    C3DVector p;
    if (ro != nullptr) ro->GetPivotPosition(2, p);
    const float rad = m_yaw * 0.017453292f, c = std::cos(rad), s = std::sin(rad);
    // The offset of pivot 2 is rotated by the soldier's yaw around the gun's position, which keeps
    // him behind the gun as it swings. His height is unchanged.
    m_pos->x = gun->m_objPos.x + (p.x * c - p.y * s);
    m_pos->y = gun->m_objPos.y + (p.y * c + p.x * s);
    gun->ResetRenderListAnim();
}

// Follows the target in yaw and elevation, poses the gun with both and places the gunner at pivot
// 7. Unlike the machine gun, it also runs when the soldier is not visible and has no yaw limit.
void Soldier::UpdateAI_Flak() {
    SceneObject* gun = StationGun();
    if (gun == nullptr || gun->m_anim == nullptr) return;
    Entity* target = m_game != nullptr ? m_game->EntityAt(m_target) : nullptr;
    if (target != nullptr) {
        C3DVector* t = target->GetPos();
        if (Weapon* w = CurrentWeapon()) w->SetTargetPos(*t);
        m_yaw = Math::InterpolateAngle(m_yaw, Math::Atan2(t->x - m_pos->x, t->y - m_pos->y), 3);
        // Elevation from the horizontal distance (the y difference alone aims wrong along x).
        float dx = t->x - m_pos->x, dy = t->y - m_pos->y;
        float horizontal = std::sqrt(dx * dx + dy * dy);
        m_flakPitch = Math::InterpolateAngle(m_flakPitch, Math::Atan2(t->z - m_pos->z, horizontal), 3);
    }
    const float base = Math::AddAngle(gun->m_anim->GetYaw(), 270.0f);
    const float turn = -Math::SubAngle(base, m_yaw);
    // A pitch of 63 leaves the model untilted; the starting pitch of 27 tilts it by -36.
    const float tilt = m_flakPitch - 63.0f;
    C3DMatrix44 tiltM, turnM;
    tiltM.SetRotate(tilt, 0.0f, 0.0f);
    turnM.SetRotate(0.0f, 0.0f, turn);
    Actor::PushExtraTransform(4, tiltM);
    Actor::PushExtraTransform(3, turnM);
    gun->m_anim->ApplyAnim1(true);
    Actor::ResetExtraTransforms();
    C3DVector p;
    // Read after the gun has been posed; the offset is added without a further rotation. Lacking a
    // render object, p keeps the value it was constructed with.
    if (C3DRenderObject* ro = gun->m_anim->m_pRenderObject) ro->GetPivotPosition(7, p);
    m_pos->x = gun->m_objPos.x + p.x;
    m_pos->y = gun->m_objPos.y + p.y;
    gun->ResetRenderListAnim();
}

void Soldier::UpdateAI_Melee() {
    // The melee pauses while the soldier is avoiding something, and its step and timer are kept.
    if ((m_flags & FLAG_DEAD) || m_life <= 0 || m_avoiding) return;
    if (m_nMeleeType == 0) UpdateAI_MeleeNormal();
    else if (m_nMeleeType == 1) UpdateAI_MeleeTank();
}

// Looked up by index on each call rather than kept as a pointer, so a partner that has disappeared
// gives null and the melee routines end.
Actor* Soldier::MeleePartner() {
    Main* g = m_game;
    return g != nullptr ? dynamic_cast<Actor*>(g->EntityAt(m_meleePartner)) : nullptr;
}

bool Soldier::InMoveState() {
    ActorState* st = CurrentState();
    return st != nullptr && (st->m_type == ActorState::TYPE_MOVE || st->m_type == ActorState::TYPE_PATH);
}

// Step 0 closes in, 3 waits at arm's length, 4 strikes, 5 follows a hit on the player and 6 ends
// it. A partner other than the player is fought on timers; against the player, step 3 waits for an
// outside change and step 4 follows the animation.
void Soldier::UpdateAI_MeleeNormal() {
    Main* g = m_game;
    MCActor* P = g != nullptr ? g->m_player : nullptr;
    Actor* partner = MeleePartner();
    if (P == nullptr || partner == nullptr) {
        ExitMelee();
        return;
    }
    const bool partnerIsP = partner == P;
    // The objective follows the partner just while the player is hardly being pushed; otherwise
    // the last one stays.
    if (std::fabs(P->m_push.x) < 0.001f && std::fabs(P->m_push.y) < 0.001f) SetObjectivePos(partner->m_pos);

    switch (m_meleeStep) {
        case 0: {
            ActorState* st = CurrentState();
            if (st != nullptr && st->m_type == ActorState::TYPE_PATH) break;
            float d2 = Dist2(*m_pos, *m_objectivePos);
            // Within 350 units (350 * 350 = 122500) the player is drawn into the melee, unless
            // already in one. At 150 units the soldier stops and gets ready.
            if (d2 < 122500.0f && !P->IsInMelee()) {
                P->SetMelee(m_levelIndex);
                P->SetCanReactToMelee(true);
            }
            MC* soldier = g->m_mc;
            float soldierZ = soldier != nullptr ? soldier->m_pos->z : P->m_pos->z;
            if (d2 < 22500.0f) {
                m_meleeStep = 3;
                m_bCanGiveMeleeDamage = true;
                // Starting at 700 lets the test for 701 in step 3 pass on the next turn with any
                // frame time of 1 or more, as long as the player is in the melee.
                m_meleeTimer = 700;
                SetState(partnerIsP ? STATE_IDLE : NPC_MELEE_STRIKE, m_yaw);
                if (!P->IsInMelee()) {
                    P->SetMelee(m_levelIndex);
                    P->SetCanReactToMelee(true);
                }
            } else if (m_moveBlocked || !P->CanEnterMelee() || std::fabs(m_pos->z - soldierZ) >= 60.0f) {
                // Out of reach: the melee is abandoned.
                m_meleeStep = 2;
                SetState(NPC_MELEE_ABANDONED, m_yaw);
                if (soldier != nullptr) soldier->ExitMelee();
                m_bCanGiveMeleeDamage = true;
                // Nothing would ever end a melee left here: the soldier stood frozen and no new
                // melee could start. It goes back to what it was doing: on along its path, or
                // fighting at the end of it.
                const bool walking = m_pathMode == 3 && m_currentWaypoint >= 0;
                // Both answers are taken before ExitMelee, which switches the AI off; afterwards
                // they decide what the soldier resumes.
                const bool fighting = m_pathMode == -1 && HasAiScript();
                ExitMelee();
                if (walking) GotoWaypoint(m_currentWaypoint);
                if (fighting) EnableAi(true);
            } else if (m_state != NPC_MELEE_START && !InMoveState()) {
                SetState(NPC_MELEE_RUN, m_yaw);
            }
            break;
        }
        case 3:
            if (!partnerIsP) {
                m_meleeTimer += g->m_frameTime;
                if (m_meleeTimer >= 701 && P->IsInMelee()) {
                    m_meleeTimer = 0;
                    m_meleeStep = 4;
                    SetState(NPC_MELEE_STRIKE, m_yaw);
                }
            }
            break;
        case 4:
            if (!partnerIsP) {
                m_meleeTimer += g->m_frameTime;
                if (m_bCanGiveMeleeDamage && m_meleeTimer > 600) {
                    // Cleared before the blow so that one strike hurts once, however many turns it
                    // lasts. Step 0 sets it again at close range.
                    m_bCanGiveMeleeDamage = false;
                    partner->UpdateLife(-400, m_levelIndex, -1, false);
                    if (partner->m_life < 1) {
                        ExitMelee();
                        // Leaves the case at once; otherwise the ended animation could set the
                        // step of a finished melee back to 0.
                        break;
                    }
                }
                GLObjAnimation3D* body = MainPart();
                if (body != nullptr && body->IsAnimEnded()) m_meleeStep = 0;
            } else {
                GLObjAnimation3D* body = MainPart();
                // The blow lands 40 percent into the strike: for an animation of 1000 that is
                // after 400.
                if (m_bCanGiveMeleeDamage && body != nullptr && body->IsAfterTime(body->GetTotalTime() * 40 / 100)) {
                    P->UpdateLife(-500, m_levelIndex, NPC_PLAYER_MELEE_DEATH, false);
                    g->PlaySFX(kMeleeHitSound, 0, false, false, -1, -1);
                    m_meleeStep = 5;
                    m_bCanGiveMeleeDamage = false;
                }
                if (P->m_life < 1) {
                    ExitMelee();
                    if (g->m_mc != nullptr) g->m_mc->ExitMelee();
                }
            }
            break;
        case 5:
            // Covers a strike that has left its state by another way than SetState's own redirect.
            // The damage flag stays false, so the repeated strike does not hurt the player again.
            if (m_state != NPC_MELEE_STRIKE) SetMeleeStateAfterHit();
            break;
        case 6:
            ExitMelee();
            break;
        default: break;
    }
}

// Step 0 runs to the tank, 7 boards, 8 rides, 10 attacks, 11 jumps off and 6 cleans up. The
// partner's pivots are read again each turn, so the soldier moves along with the tank.
void Soldier::UpdateAI_MeleeTank() {
    Main* g = m_game;
    Actor* T = MeleePartner();
    if (g == nullptr || T == nullptr) {
        ExitMelee();
        return;
    }
    C3DVector p10, p11, seat;
    T->GetPivotPosition(p10, 10);
    T->GetPivotPosition(p11, 11);
    p10 = p10 + *T->m_pos;
    p11 = p11 + *T->m_pos;
    if (m_meleeStep == 0) {
        // Side 1 is the one at pivot 10. It is chosen again each turn while approaching and stays
        // fixed from boarding on.
        m_tankSide = Dist2(*m_pos, p10) < Dist2(*m_pos, p11) ? 1 : 0;
        SetObjectivePos(m_tankSide == 1 ? &p10 : &p11);
    }
    MCTank* tank = dynamic_cast<MCTank*>(T);
    const bool controlledTank = tank != nullptr && static_cast<Actor*>(g->m_player) == T;
    float facing = T->m_yaw;
    // The turret's yaw counts just when the partner is the tank the player controls; otherwise the
    // hull's yaw is used alone.
    if (controlledTank) facing = Math::AddAngle(facing, tank->GetTurretYaw());
    if (m_tankSide == 1) facing = Math::AddAngle(facing, 180.0f);
    T->GetPivotPosition(seat, 12);
    if (m_tankSide == 1) {
        // There is one seat pivot for both sides. Side 1 mirrors it through the tank's centre, so
        // (30, 10) becomes (-30, -10), and faces 180 degrees the other way.
        seat.x = -seat.x;
        seat.y = -seat.y;
    }
    seat = seat + *T->m_pos;
    auto ride = [&]() {
        m_yaw = facing;
        *m_pos = seat;
    };

    switch (m_meleeStep) {
        case 0:
            // Boarding starts within 50 units of the chosen side, 2500 being 50 squared.
            if (Dist2(*m_pos, *m_objectivePos) >= 2500.0f) {
                if (m_state != NPC_MELEE_START && !InMoveState()) SetState(NPC_MELEE_RUN, m_yaw);
            } else {
                m_meleeStep = 7;
                SetState(NPC_TANK_BOARD, m_yaw);
                // Weapon 0 turns into a grenade for the attack; step 6 gives it back its own kind.
                SetWeaponType(0, WCLASS_GRENADE);
                m_flags |= FLAG_NO_TURN;
                ride();
            }
            break;
        case 7:
            // The step waits for the state to become NPC_ON_TANK, which is not set here. Meanwhile
            // the soldier is held at the seat.
            if (m_state == NPC_ON_TANK) {
                m_meleeStep = 8;
                m_meleeTimer = 0;
            }
            ride();
            break;
        case 8:
            // The turret shakes him off when it points to his side: left for side 1, right for
            // side 0. He is no longer moved to the seat from then on.
            if (controlledTank && ((m_tankSide == 1 && tank->IsTurretOnLeft()) || (m_tankSide == 0 && tank->IsTurretOnRight()))) {
                SetState(NPC_TANK_KNOCKED_OFF, m_yaw);
                m_meleeStep = 9;
            } else {
                m_meleeTimer += g->m_frameTime;
                // He has to stay on for more than 4000 msec before the attack begins; the timer
                // was cleared on entering this step.
                if (m_meleeTimer > 4000) {
                    SetState(NPC_TANK_ATTACK, facing);
                    m_target = T->m_levelIndex;
                    m_meleeStep = 10;
                    // The charge is planted: the tank the player drives blows up 3000 ms from now. A tank
                    // the player has left by now is not his actor any more, so nothing is armed.
                    if (controlledTank) g->m_player->m_deathTime = 3000;
                }
                ride();
            }
            break;
        case 10: {
            GLObjAnimation3D* body = MainPart();
            if (body != nullptr && body->IsAnimEnded()) {
                SetState(NPC_TANK_JUMP_OFF, m_yaw);
                m_meleeStep = 11;
            }
            ride();
            break;
        }
        case 11:
            // Any change away from the jump state counts as landed. The clean-up follows on the
            // next turn.
            if (m_state != NPC_TANK_JUMP_OFF) m_meleeStep = 6;
            break;
        case 6:
            // The weapon is restored before the melee ends, because this step is not reached again
            // afterwards.
            SetWeaponType(0, m_weaponKind);
            ExitMelee();
            break;
        default: break;  // 9: the state table moves the soldier on
    }
}
