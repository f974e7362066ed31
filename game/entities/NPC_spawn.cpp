// NPC spawning, respawn, parachutists, visibility box and name label.
#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/Font.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/ScreenProjection.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/net/NetworkGame.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptCommands_world.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/VisibilityBox.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/WeaponTypes.h"
#include "platform/System.h"

namespace {

// Places an NPC in the level, brings him back, and keeps up what hangs on his position: the
// visibility box, the parachute and the label over his head. Spawn and Respawn settle position and
// flags first, then go through SetState, which does the rest of the state change. A parachute drop
// is passed on through m_flags: SetAsParachutist sets the falling flag, UpdateMoveParachutted
// swaps it for the landed flag at the ground, and UpdateParashutist moves the scene object by
// whichever is set and ends the drop. m_visBoxId and m_parachuteObject are indices into tables of
// the level, so they are checked against the table before use.
const int kDebugLabel = 99999;
const int kPlayerNameLabel = -2;
const int kFontColour = 0xFDE6AC;
const int kAllyColour = static_cast<int>(0xFF00FF00u);
const int kEnemyColour = static_cast<int>(0xFFFF0000u);
const int kHudSprite = 0;
const int kLabelAnchor = 33;
const int kMaxNameWidth = 200;
const float kSwingSpeed = 100.0f;   // degrees per second
const float kSinkSpeed = 500.0f;    // units per second
const float kSinkDepth = 500.0f;

// Null answers an index outside the table, so m_parachuteObject can be passed in while it is -1.
// An entry inside the table may be null as well.
SceneObject* SceneObjectAt(Main* game, int index) {
    SceneMgr* scene = game != nullptr ? game->m_sceneMgr : nullptr;
    if (scene == nullptr || scene->m_objects == nullptr || index < 0 || index >= scene->m_numObjects) return nullptr;
    return scene->m_objects[index];
}

// The model of part 0 of the current model, null without one.
GLObjAnimation3D* MainModel(NPC* npc) {
    if (npc->m_models == nullptr || npc->m_models[0] == nullptr) return nullptr;
    return npc->m_models[0][0];
}

// On failure out keeps what the caller put there. The callers start from zero and add the NPC's
// position, so without a model they work from his position itself.
bool PivotOf(NPC* npc, int pivot, C3DVector& out) {
    GLObjAnimation3D* model = MainModel(npc);
    if (model == nullptr || model->m_pRenderObject == nullptr) return false;
    model->m_pRenderObject->GetPivotPositionWithUpdate(pivot, out);
    return true;
}

}  // namespace

// The never-visible flag is tested first and wins if both flags are set. m_visible records only
// the outcome of the Actor test; an answer forced by a flag leaves it false.
bool NPC::IsVisible() {
    m_visible = false;
    if (m_flags & FLAG_NEVER_VISIBLE) return false;
    if (m_flags & FLAG_ALWAYS_VISIBLE) return true;
    m_visible = Actor::IsVisible();
    return m_visible;
}

// Searches in widening steps: the box he was in, the boxes listed as visible from it, then the
// rest of the level. -2 means that he is in no box.
void NPC::UpdateBoxId() {
    // Without a move in x or y since the frame start the box is kept; a change of height alone
    // starts no search. With a negative id he is searched for even while standing still.
    if (m_pos->x == m_frameStartPos->x && m_pos->y == m_frameStartPos->y && m_visBoxId >= 0) return;
    PathManager* pm = m_game != nullptr ? m_game->m_pathManager : nullptr;
    if (pm == nullptr) {
        m_visBoxId = -2;
        return;
    }
    const int count = pm->m_visBoxCount;
    unsigned char* marks = pm->m_visBoxMarks;
    // The marks belong to the PathManager and still hold the previous search, so they are cleared
    // first. Without a marks array the search still works, but tests some boxes twice.
    for (int i = 0; marks != nullptr && i < count; ++i) marks[i] = 0;
    if (m_visBoxId >= 0 && m_visBoxId < count && pm->m_visBoxes[m_visBoxId] != nullptr) {
        VisibilityBox* box = pm->m_visBoxes[m_visBoxId];
        if (marks != nullptr) marks[m_visBoxId] = 1;
        if (box->IsColliding(this, false)) return;
        for (int k = 0; k < box->m_visibleCount && box->m_visibleBoxes != nullptr; ++k) {
            const int n = box->m_visibleBoxes[k];
            if (n < 0 || n >= count || pm->m_visBoxes[n] == nullptr) continue;
            if (marks != nullptr) marks[n] = 1;
            if (pm->m_visBoxes[n]->IsColliding(this, false)) {
                m_visBoxId = n;
                return;
            }
        }
    }
    // Set before the scan, so that running through all boxes without a hit leaves "no box" and not
    // the old id.
    m_visBoxId = -2;
    for (int i = 0; i < count; ++i) {
        // Marked boxes were already tested above without a hit.
        if ((marks != nullptr && marks[i]) || pm->m_visBoxes[i] == nullptr) continue;
        if (pm->m_visBoxes[i]->IsColliding(this, false)) {
            m_visBoxId = i;
            return;
        }
    }
}

// The yaw passed in is ignored; the matrices are built with m_renderYaw.
void NPC::UpdateRavoMatrices(float, float pitch, float roll, int part) {
    Actor::UpdateRavoMatrices(m_renderYaw, pitch, roll, part);
}

// An unknown entity is refused before anything on the NPC has changed. After that the order
// counts: the category flags decide how the position is applied, and the position must stand
// before it is copied to the aim point.
void NPC::Spawn(int category, int waypointEntity, int slot, int person, int lod) {
    Entity* e = m_game->EntityAt(waypointEntity);
    if (e == nullptr) {
        System::Print("NPC %d: spawn at unknown entity %d refused\n", m_levelIndex, waypointEntity);
        return;
    }
    m_nameTextId = -1;
    // Random looks are drawn first; a valid person then overwrites body, head and name with his
    // row of PERSON. A person outside the table leaves the random looks and no name.
    m_bodyVariant = m_game->Rand(0, 2);
    m_person = -1;
    m_headVariant = -1;
    const int definition = GetActorModel(category);
    if (definition == 3) m_headVariant = m_game->Rand(0, 10);
    else if (definition == 4) m_headVariant = m_game->Rand(0, 14);
    if (person >= 0 && person < kPersons) {
        m_person = person;
        m_nameTextId = PERSON[person][0];
        m_bodyVariant = PERSON[person][2];
        m_headVariant = PERSON[person][3];
    }
    SetCategory(category);
    Init();

    m_yaw = e->m_yaw;
    m_pitch = 0.0f;
    m_aiScriptState->reset();
    Waypoint* wp = dynamic_cast<Waypoint*>(e);
    // An entity that is no waypoint has no stance to give, so move mode 1 is used.
    m_moveMode = static_cast<uint8_t>(wp != nullptr ? wp->m_stance & 0xFF : 1);
    SetAICategory(-1);

    if (category >= 0 && category < 21) {
        // One bit per category; the range check above keeps the shift valid. 0x11C000 covers 14,
        // 15, 16 and 20, 0xE3C00 covers 10 to 13 and 17 to 19, and 0x200 is 9. Categories 0 to 8
        // get no flag here.
        const uint32_t bit = 1u << category;
        if (bit & 0x11C000u) m_flags |= FLAG_PLAYER_SIDE | FLAG_NEVER_TARGET | FLAG_AIRBORNE;
        else if (bit & 0xE3C00u) m_flags |= FLAG_PLAYER_SIDE;
        else if (bit & 0x200u) m_flags |= FLAG_NEVER_TARGET | FLAG_AIRBORNE;
    }

    // A waypoint reference holds the entity in the upper bits and the slot in the low byte: entity
    // 5, slot 2 gives 5 * 256 + 2 = 1282. The masks keep 16 bits of the entity and turn slot -1
    // into 255.
    const int ref = ((waypointEntity << 8) & 0xFFFFFF) | (slot & 0xFF);
    C3DVector* at = Waypoint::GetWaypointPos(ref);
    // If the reference yields no position, the entity's own position is used.
    C3DVector pos = at != nullptr ? *at : *e->m_pos;
    if (m_flags & FLAG_AIRBORNE) SetPos(&pos);
    else SetPosOnGround(&pos);
    // The first frame turns toward the aim point before the first target choice sets it, and a
    // fresh NPC's aim point is still the origin (a pool NPC's, where he aimed in his last life):
    // aiming at his own spot until that choice, he keeps the facing his waypoint gave him.
    *m_aimPoint = *m_pos;

    // NPC_SPAWNING is not kept as the state: SetState replaces it with the next state named in
    // that record.
    SetState(NPC_SPAWNING, m_yaw);
    SetCurrentWaypoint(ref);
    m_startWaypoint = ref;
    ActivateWeapons(true);
    // Any negative lod is stored as -1.
    m_forcedVariant = lod >= 0 ? lod : -1;
    UpdateAttachedCollision();
}

void NPC::Respawn(int entity) {
    // A network-fed call: only a waypoint of this level is a respawn point.
    Entity* e = m_game->EntityAt(entity);
    if (e == nullptr || !e->IsWaypoint()) {
        System::Print("NPC %d: respawn at entity %d refused\n", m_levelIndex, entity);
        return;
    }
    m_yaw = e->m_yaw;
    C3DVector pos = *e->m_pos;
    SetPosOnGround(&pos);
    // Written directly, past SetState, which judges a change by the old state: from a dead state
    // it accepts nothing but type 6, so state 0 could be refused and he would stay a corpse.
    m_state = NPC_SPAWNING;
    SetState(0);
    // SetState runs its death steps only while FLAG_DEAD is clear; if it stayed set, his next
    // death would not be reported.
    m_flags &= ~(FLAG_DEAD | FLAG_DEATH_UNCOUNTED);
    m_alpha = 1.0f;
    m_corpseTime = 0;
    // The reference of slot 0: entity 5 gives 1280.
    m_startWaypoint = (entity << 8) & 0xFFFFFF;
    ActivateWeapons(true);
    SetWeaponType(0, WCLASS_RIFLE);
    UpdateAttachedCollision();
}

bool NPC::IsSpawned() { return m_state != STATE_UNSPAWNED; }

// Puts him at his current waypoint, if that has a position, and looks for the scene object to use
// as his parachute. Without a scene he still falls, because the fall depends on the flag and not
// on the object.
void NPC::SetAsParachutist(int sceneObjectId) {
    m_flags |= FLAG_PARACHUTE_FALLING | FLAG_AIRBORNE;
    if (C3DVector* p = Waypoint::GetWaypointPos(m_currentWaypoint)) SetPos(p);
    SetState(NPC_PARACHUTE, m_yaw);
    m_parachuteSwing = 0.0f;
    SceneMgr* scene = m_game != nullptr ? m_game->m_sceneMgr : nullptr;
    if (scene == nullptr || scene->m_objects == nullptr) return;
    // Runs from the end, so of several matching objects the one with the highest index is taken.
    // The model id matches with either sign.
    for (int i = scene->m_numObjects - 1; i >= 0; --i) {
        SceneObject* o = scene->m_objects[i];
        if (o == nullptr || (o->m_rawModelId != sceneObjectId && o->m_rawModelId != -sceneObjectId)) continue;
        m_parachuteObject = i;
        ScriptCommands::_HideShowMaxObject(i, true, false);
        if (o->m_worldMatrix != nullptr) o->m_worldMatrix->SetIdentity();
        // The flag is off only while ResetAnim runs and is set afterwards, whatever it was before.
        o->m_objFlags &= ~SceneObject::kFlagNoAutoLoop;
        o->ResetAnim();
        o->m_objFlags |= SceneObject::kFlagNoAutoLoop;
        return;
    }
}

// Clearing both parachute flags makes UpdateParashutist return at once, and index -1 keeps the
// object from being touched again.
void NPC::UnsetAsParachutist() {
    m_flags &= ~(FLAG_PARACHUTE_FALLING | FLAG_PARACHUTE_LANDED | FLAG_AIRBORNE);
    if (SceneObjectAt(m_game, m_parachuteObject) != nullptr) ScriptCommands::_HideShowMaxObject(m_parachuteObject, false, false);
    m_parachuteObject = -1;
}

// Moves him through the air for one frame, in place of UpdateMovement, and decides when he has
// landed.
void NPC::UpdateMoveParachutted() {
    if (m_game == nullptr) return;
    const float ground = GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true);
    GLObjAnimation3D* model = MainModel(this);
    const float length = model != nullptr ? static_cast<float>(model->GetDuration()) : 0.0f;
    if (length > 0.0f) {
        // Distance for this frame: the state's displacement is spread over one run of the
        // animation. With displacement 400, a duration of 1000 ms, animation speed 1 and a 20 ms
        // frame it is 8 units. Without a model the length is 0, and the check above avoids the
        // division.
        const float speed = m_displacement * m_game->m_frameTime * m_animSpeed / length;
        if (speed != 0.0f) {
            ActorState* s = m_actorData != nullptr ? m_actorData->GetState(m_state) : nullptr;
            const float heading = Math::AddAngle(m_yaw, s != nullptr ? s->m_dirOffset : 0.0f);
            const float dx = m_objectivePos->x - m_pos->x, dy = m_objectivePos->y - m_pos->y;
            const float h = std::sqrt(dx * dx + dy * dy);
            // The objective sets only the slope of the path. The horizontal direction comes from
            // his yaw plus the state's direction offset.
            const float pitch = -Math::Atan2(h, m_objectivePos->z - m_pos->z);
            m_pos->x += Math::Cos(heading) * speed * Math::Cos(pitch);
            m_pos->y += Math::Sin(heading) * speed * Math::Cos(pitch);
            m_pos->z -= Math::Sin(pitch) * speed;
        }
    }
    // At exactly ground height he still counts as falling. Once below it he is lifted back, and
    // the flag swap hands him to UpdateMovement and lets the parachute sink.
    if (m_pos->z < ground) {
        m_pos->z = ground;
        m_flags &= ~FLAG_PARACHUTE_FALLING;
        m_flags |= FLAG_PARACHUTE_LANDED;
    }
}

void NPC::UpdateParashutist() {
    if (!(m_flags & (FLAG_PARACHUTE_FALLING | FLAG_PARACHUTE_LANDED))) return;
    SceneObject* o = SceneObjectAt(m_game, m_parachuteObject);
    if (o == nullptr) return;
    o->SetVisible(true);
    o->m_sceneVisBoxId = m_visBoxId;
    // The world matrix is kept here and put back at the end, so SetPos and ResetRenderListWorldMat
    // leave no lasting change in it. The landed branch takes the copy again after turning the
    // matrix, or the swing would be lost.
    C3DMatrix44 saved;
    if (o->m_worldMatrix != nullptr) saved = *o->m_worldMatrix;
    if (m_flags & FLAG_PARACHUTE_FALLING) {
        C3DVector pivot(0.0f, 0.0f, 0.0f);
        PivotOf(this, 4, pivot);
        C3DVector at(m_pos->x + pivot.x, m_pos->y + pivot.y, m_pos->z + pivot.z);
        o->SetPos(&at);
        // Held at zero during the fall, so the swing starts from there after landing.
        m_parachuteSwing = 0.0f;
    } else {
        // The empty parachute swings round and sinks into the ground.
        if (o->m_worldMatrix != nullptr) {
            C3DMatrix44 swing, turn;
            swing.SetRotate(0.0f, m_parachuteSwing, 0.0f);
            turn.SetRotate(0.0f, 0.0f, m_yaw);
            o->m_worldMatrix->Mul(swing, turn);
            saved = *o->m_worldMatrix;
        }
        const int dt = m_game->m_frameTime;
        // Frame time is in milliseconds: a 20 ms frame turns the parachute by 2 degrees and lowers
        // it by 10 units.
        m_parachuteSwing += dt * kSwingSpeed * 0.001f;
        C3DVector at = o->m_objPos;
        at.z -= dt * kSinkSpeed * 0.001f;
        o->SetPos(&at);
        // Measured from the ground under the NPC, not under the parachute. From ground level the
        // 500 units take about one second.
        if (at.z < GetTerrainHeight(m_pos->x, m_pos->y, m_pos->z, true, true) - kSinkDepth) {
            UnsetAsParachutist();
            return;
        }
    }
    o->ResetRenderListWorldMat();
    if (o->m_worldMatrix != nullptr) *o->m_worldMatrix = saved;
}

// Draws nothing for text id -1, without a model, or when the view to the head is blocked. The id
// then picks the kind of label: debug numbers, a game text, or the data of a network player.
void NPC::RenderName() {
    if (m_game == nullptr || MainModel(this) == nullptr || m_nameTextId == -1) return;
    Main* g = m_game;
    C3DVector pivot(0.0f, 0.0f, 0.0f);
    PivotOf(this, 8, pivot);
    C3DVector head(m_pos->x + pivot.x + m_animOffset->x, m_pos->y + pivot.y + m_animOffset->y,
                   m_pos->z + pivot.z + m_animOffset->z + 8.0f);
    Actor* player = g->m_player;
    if (player != nullptr) {
        // The view starts 180 units above the player's position; a result of 0 or more means that
        // something is in the way.
        C3DVector eye(player->m_pos->x, player->m_pos->y, player->m_pos->z + 180.0f);
        if (g->isSegmentColliding(eye, head, 5, 0, 0, 50) >= 0) return;
    }
    Camera* cam = g->m_cameraController != nullptr ? g->m_cameraController->m_currentCamera : nullptr;
    // The terrain is tested only in multiplayer, and from the camera instead of the player's eye.
    if (g->IsMultiplayerGame() && g->m_sceneMgr != nullptr && g->m_sceneMgr->m_terrain != nullptr && cam != nullptr) {
        C3DVector camera = cam->m_pos;
        if (g->m_sceneMgr->m_terrain->IsIntersectingWithSegment(&camera, &head)) return;
    }
    C3DVector screen;
    if (!Projectf(&head, &screen)) return;
    Font* font = g->m_fonts[0];
    Sprite* glyphs = g->m_textFontSprite;
    if (font == nullptr) return;
    int x = static_cast<int>(screen.x), y = static_cast<int>(screen.y);
    unsigned short text[64];
    if (m_nameTextId == kDebugLabel) {
        __wsprintf(text, 64, "%d/%d", m_levelIndex, m_life);
        font->DrawString(text, x, y, kLabelAnchor);
        return;
    }
    if (m_nameTextId != kPlayerNameLabel) {
        // The colour is set on the font's shared sprite, so it must be set back after drawing or
        // later text would take it over.
        if (glyphs != nullptr) glyphs->SetConstColor((m_flags & FLAG_PLAYER_SIDE) ? kAllyColour : kEnemyColour);
        font->DrawString(g->GetString(m_nameTextId), x, y, kLabelAnchor);
        if (glyphs != nullptr) glyphs->SetConstColor(kFontColour);
        return;
    }
    // A multiplayer player's name, rank, side and status.
    NetworkGame* net = g->m_networkGame;
    if (net == nullptr) return;
    y -= 20;
    NetworkGame::LabelPlayer const* p = net->GetLabelPlayer(m_netSlot);
    NetworkGame::LabelPlayer const* me = net->GetLabelPlayer(-1);
    if (p == nullptr || me == nullptr) return;
    // In classic deathmatch nobody counts as a team mate, even with an equal faction.
    const bool sameTeam = !net->IsClassicDeathMatch() && p->faction == me->faction;
    unsigned short name[NetworkGame::kLabelNameSize];
    // Copied so that the last element can be forced to 0; a name that fills the array loses its
    // last character.
    for (int i = 0; i < NetworkGame::kLabelNameSize; ++i) name[i] = p->name[i];
    name[NetworkGame::kLabelNameSize - 1] = 0;
    if (glyphs != nullptr) glyphs->SetConstColor(sameTeam ? kAllyColour : kEnemyColour);
    font->DrawStringLimitWidth(name, kMaxNameWidth, x, y, kLabelAnchor);
    if (glyphs != nullptr) glyphs->SetConstColor(kFontColour);
    // Cut to the width limit used for drawing, so the rank icon sits beside the visible text:
    // width 120 puts it at x - 70, width 300 counts as 200 and gives x - 110.
    int w = font->GetLineWidth(name, 65535);
    if (w > kMaxNameWidth) w = kMaxNameWidth;
    Sprite* hud = g->m_sprites != nullptr ? g->m_sprites[kHudSprite] : nullptr;
    if (hud == nullptr) return;
    hud->PaintFrame(458 + p->rank, x - w / 2 - 10, y - 8, 0, 0, 0);
    int faction = 378;
    if (net->GetType() == 0 || net->GetType() == 1)
        faction = p->faction == 10 ? 507 : (g->m_mpMap != 0 ? 156 : 157);
    hud->PaintFrame(faction, x, y + 10, 0, 0, 0);
    // Status 1 shows its icon steadily. Status 2 blinks with the game time: at 2300 ms the
    // remainder 300 shows it, at 2700 ms the remainder 700 hides it.
    if (p->status == 1) hud->PaintFrame(375, x, y - 20, 0, 0, 0);
    else if (p->status == 2 && g->m_gameTime % 1000 < 500) hud->PaintFrame(376, x, y - 20, 0, 0, 0);
}
