// Reward entity (pickup).
#include "game/entities/RewardEntity.h"

#include <cstdio>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Shader.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/gui/CMessageSystem.h"
#include "game/net/NetworkGame.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/ScriptState.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"

// Row 1, for example, shows model 49 as ammunition or model 8 as the weapon, both with flags 2,
// and belongs to weapon class 4. UpdateCurrentModel picks between the two.
const int RewardEntity::REWARDS_AMMO[kAmmoRows][5] = {
    {54, 2, 54, 2, 8}, {49, 2, 8, 2, 4},  {52, 2, 10, 2, 3}, {53, 2, 11, 2, 5},
    {50, 2, 9, 2, 6},  {51, 2, 51, 2, 7}, {55, 2, 55, 2, 2},
};
const int RewardEntity::REWARDS_WEAPONS[kWeaponRows][3] = {
    {8, 4, 2}, {10, 3, 2}, {11, 5, 2}, {9, 6, 2}, {51, 7, 2}, {55, 2, 2},
};
// The first column is the search key. Model 54 becomes 60, or 66 on a Japan level; rows 11 and 53
// map to themselves.
const int RewardEntity::REWARDS_AMMO_OBJ_FACTION_MAP[kFactionMapRows][3] = {
    {54, 60, 66}, {8, 15, 18},  {10, 17, 10}, {9, 16, 19},  {51, 58, 64}, {55, 61, 67},
    {49, 56, 62}, {52, 59, 52}, {50, 57, 63}, {11, 11, 11}, {53, 53, 53},
};

namespace {

const int kPickupSound = 92;
const int kTakenTime = 500;      // msec of the rise and fade
const int kRiseHeight = 100;
const int kFadeShader = 34;
const int kSkinTexture = 110;

// Text ids of the messages: {class, new weapon, ammunition added}.
const int kMessages[][3] = {
    {2, 1655, 1656}, {3, 1650, 1649}, {4, 1648, 1647}, {5, 1652, 1652}, {6, 1653, 1654}, {8, 1651, 1651},
};
enum { kMsgFull = 1657, kMsgGrenadesFull = 1658 };

// Gives -1 for a class without a row, such as 7, and PushMessage then shows nothing.
int MessageOf(int weaponClass, bool newWeapon) {
    for (auto const& m : kMessages)
        if (m[0] == weaponClass) return newWeapon ? m[1] : m[2];
    return -1;
}

// The id is recorded in shown even when there is no message system; a negative id leaves the
// previous value.
void PushMessage(Main* g, int textId, int& shown) {
    if (textId < 0) return;
    shown = textId;
    if (g != nullptr && g->m_messageSystem != nullptr) g->m_messageSystem->PushMessage(textId, -1, -1, 1, true);
}

}  // namespace

// The pickup stays disabled until a record has been read. With a negative level index nothing is
// read, and m_spawnPos remains null.
RewardEntity::RewardEntity(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_timer(-1), m_rewardKind(0), m_rewardRow(0), m_amountFactor(0), m_rewardState(0),
      m_respawnTime(0), m_spawnPos(nullptr), m_fade(1.0f), m_models{nullptr, nullptr}, m_modelCount(1),
      m_currentModel(0), m_scriptSlot(-1), m_scriptRunning(false), m_scriptState(new ScriptState()) {
    m_enabled = false;
    if (levelIndex >= 0) LoadFromEntity(file);
}

RewardEntity::~RewardEntity() {
    delete m_spawnPos;
    delete m_scriptState;
}

// Guards each table lookup by kind and row. A kind other than the two known ones is never valid,
// so callers may index the tables once this returns true.
bool RewardEntity::HasValidRow() const {
    if (m_rewardKind == KIND_AMMO) return m_rewardRow >= 0 && m_rewardRow < kAmmoRows;
    if (m_rewardKind == KIND_WEAPON) return m_rewardRow >= 0 && m_rewardRow < kWeaponRows;
    return false;
}

// The class sits in column 4 of the ammunition table but in column 1 of the weapon table.
int RewardEntity::WeaponClass() const {
    if (!HasValidRow()) return -1;
    return m_rewardKind == KIND_AMMO ? REWARDS_AMMO[m_rewardRow][4] : REWARDS_WEAPONS[m_rewardRow][1];
}

// Reads the level record, turns kind and row into scene models and render flags, and ends with the
// collision box. The flags are cleared first because the table flags are merged in with OR.
void RewardEntity::LoadFromEntity(KeldaFile* file) {
    m_templateId = file != nullptr ? file->GetTemplateId(m_levelIndex) : -1;
    *m_pos = KeldaParams::Vector(file, m_levelIndex, 1);
    m_yaw = KeldaParams::Float(file, m_levelIndex, 2);
    delete m_spawnPos;
    // This copy is the resting place. The rise after a pickup moves m_pos, so the original height
    // has to be kept apart. Deleting the old copy first lets the method run again without a leak.
    m_spawnPos = new C3DVector(*m_pos);
    *m_extent = KeldaParams::Vector(file, m_levelIndex, 3);
    m_rewardKind = KeldaParams::Int(file, m_levelIndex, 5);
    m_renderFlags = 0;
    SceneMgr* scene = m_game != nullptr ? m_game->m_sceneMgr : nullptr;
    if (m_rewardKind == KIND_AMMO) {
        m_rewardRow = KeldaParams::Int(file, m_levelIndex, 6);
        m_amountFactor = KeldaParams::Int(file, m_levelIndex, 7);
    } else {
        // Kinds other than ammunition all read parameter 8; HasValidRow then rejects the ones that
        // are not weapons.
        m_rewardRow = KeldaParams::Int(file, m_levelIndex, 8);
    }
    bool valid = HasValidRow();
    if (valid && m_rewardKind == KIND_AMMO) {
        int const* row = REWARDS_AMMO[m_rewardRow];
        if (scene != nullptr) {
            // The faction's model is chosen before the request, so the scene manager is asked just
            // for the variant that will be shown.
            m_models[0] = scene->RequestObjectIdx(GetMPAmmoObjectByFaction(row[0]));
            m_models[1] = scene->RequestObjectIdx(GetMPAmmoObjectByFaction(row[2]));
        }
        m_modelCount = 2;
        m_currentModel = 0;
        m_renderFlags |= row[1];
    } else if (valid) {
        int const* row = REWARDS_WEAPONS[m_rewardRow];
        if (scene != nullptr) m_models[0] = scene->RequestObjectIdx(row[0]);
        m_renderFlags |= row[2];
    }
    for (SceneObject* o : m_models) {
        if (o == nullptr || scene == nullptr || scene->m_objIdxToResId == nullptr) continue;
        // The resource id is stored negated: a table entry of 40 becomes -40.
        if (o->m_modelIdx >= 0 && o->m_modelIdx < SceneMgr::kSceneModels) o->m_rawModelId = -scene->m_objIdxToResId[o->m_modelIdx];
    }
    m_respawnTime = KeldaParams::Int(file, m_levelIndex, 10);
    m_enabled = KeldaParams::Bool(file, m_levelIndex, 4);
    m_scriptSlot = KeldaParams::Int(file, m_levelIndex, 11);
    if (!valid) {
        // A kind or row the tables do not have gives nothing and shows nothing.
        fprintf(stderr, "RewardEntity %d: kind %d row %d is not in the reward tables; disabled\n", m_levelIndex,
                m_rewardKind, m_rewardRow);
        // Must come after the enabled flag is read from the record, or that flag would switch an
        // invalid pickup back on.
        m_enabled = false;
    }
    // The box is given yaw 0; the record's yaw is used when the model is drawn.
    InitCollisionData(COLLISION_BOX, m_pos, m_extent, 0.0f);
}

void RewardEntity::Init() {
    Entity::Init();
    m_visBoxId = -2;
    // A pickup that starts disabled waits, and EnableEntity makes it available later.
    m_rewardState = m_enabled ? STATE_AVAILABLE : STATE_WAITING;
    int level = m_game != nullptr ? m_game->m_levelId : -1;
    int skin = kSkinTexture;
    // Replaces texture 110 with 150 on Japan levels or 130 on Africa levels, in both models.
    // Elsewhere the models keep 110.
    if (Main::IsJpLevel(level)) skin = 150;
    else if (Main::IsAfricaLevel(level) || Main::IsAfricaMPLevel(level)) skin = 130;
    for (SceneObject* o : m_models) {
        if (o == nullptr || o->m_anim == nullptr) continue;
        if (o->m_defaultAnimId >= 0) o->m_anim->SetAnim(o->m_defaultAnimId, false, false, 17);
        if (skin != kSkinTexture && o->m_anim->m_pRenderObject != nullptr)
            o->m_anim->m_pRenderObject->ReplaceTextureId(kSkinTexture, skin, -1);
    }
}

void RewardEntity::EnableEntity(bool enable) {
    // Returns before the base class is told, so a pickup with an invalid row stays disabled even
    // when something asks to enable it.
    if (enable && !HasValidRow()) return;  // nothing to give
    Entity::EnableEntity(enable);
    if (enable) {
        m_rewardState = STATE_AVAILABLE;
        m_timer = 0;
    }
}

// Substitutes a model just in multiplayer and for faction 0: model 49 becomes 56, or 62 on a Japan
// level. Without a network game, a local player or a matching row, the model passed in comes back
// unchanged.
int RewardEntity::GetMPAmmoObjectByFaction(int model) {
    if (m_game == nullptr || !m_game->IsMultiplayerGame()) return model;
    for (auto const& row : REWARDS_AMMO_OBJ_FACTION_MAP) {
        if (row[0] != model) continue;
        NetworkGame* net = m_game->m_networkGame;
        if (net == nullptr || net->GetThisPlayer() == nullptr || net->GetPlayerFaction(-1) != 0) return model;
        return Main::IsJpLevel(m_game->m_levelId) ? row[2] : row[1];
    }
    return model;
}

// In single player, assault rifle and launcher pickups depend on the player's IsWeaponEnabled
// lookup not returning -1. Other valid classes, and all valid pickups in multiplayer, are
// available.
bool RewardEntity::IsAvailable() {
    int weaponClass = WeaponClass();
    if (weaponClass < 0) return false;
    if (m_game == nullptr || m_game->IsMultiplayerGame()) return true;
    if (weaponClass != WCLASS_ASSAULT_RIFLE && weaponClass != WCLASS_LAUNCHER) return true;
    MCActor* player = m_game->m_player;
    if (player == nullptr) return false;
    bool carried = false;
    return player->IsWeaponEnabled(Weapon::GetWeaponIndex(weaponClass, player->m_definition), carried) != -1;
}

void RewardEntity::UpdateCurrentModel() {
    if (m_rewardKind != KIND_AMMO || !HasValidRow()) return;
    int const* row = REWARDS_AMMO[m_rewardRow];
    m_currentModel = 0;
    MCActor* player = m_game != nullptr ? m_game->m_player : nullptr;
    if (player != nullptr) {
        bool carried = false;
        int slot = player->IsWeaponEnabled(Weapon::GetWeaponIndex(row[4], player->m_definition), carried);
        // The second model, the weapon itself, is shown when the lookup reports the weapon as
        // carried but gives slot -1.
        if (carried && slot == -1) m_currentModel = 1;
    }
    // Both drawing bits are cleared first, so the flags of the model shown before cannot linger
    // beside those of the new one.
    m_renderFlags &= ~(0x2 | 0x4);
    m_renderFlags |= m_currentModel == 0 ? row[1] : row[3];
}

SceneObject* RewardEntity::ShownModel() const {
    int i = m_currentModel >= 0 && m_currentModel < 2 ? m_currentModel : 0;
    return m_models[i];
}

// Tests availability first, then the base class, then a bounding sphere against the camera
// frustum. Without an animation the sphere shrinks to a point at the pickup's position; without a
// camera controller the result is false.
bool RewardEntity::IsVisible() {
    if (!IsAvailable() || m_rewardState == STATE_WAITING) {
        m_visible = false;
        return false;
    }
    m_visible = Entity::IsVisible();
    if (m_visible) {
        SceneObject* o = ShownModel();
        GLObjAnimation3D* a = o != nullptr ? o->m_anim : nullptr;
        CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
        float cx = m_pos->x, cy = m_pos->y, cz = m_pos->z, r = 0.0f;
        if (a != nullptr) {
            if (a->m_pCenter != nullptr) {
                cx += a->m_pCenter->x;
                cy += a->m_pCenter->y;
                cz += a->m_pCenter->z;
            }
            r = a->m_radius;
        }
        m_visible = cameras != nullptr && cameras->IsSphereInFrustum(cx, cy, cz, r);
    }
    return m_visible;
}

// A player who is dying, dead or in a path state cannot take anything, nor can one in the listed
// states. After that the overlap of the two volumes decides.
bool RewardEntity::CanPlayerTake(MCActor* player) {
    if (player == nullptr) return false;
    ActorState* st = player->m_actorData != nullptr ? player->m_actorData->GetState(player->m_state) : nullptr;
    if (st != nullptr && (st->m_kind == ActorState::KIND_DYING || st->m_kind == ActorState::KIND_DEAD ||
                          st->m_type == ActorState::TYPE_PATH))
        return false;
    switch (player->m_state) {
        case 100: case 101: case 187: case 189: case 190: case 192: return false;
        default: break;
    }
    return IsColliding(player, true);
}

// Expects a game and a player, neither null; Update ensures this through CanPlayerTake. Gives the
// reward, shows a message and, if something was given, starts the rise and fade.
void RewardEntity::Take(MCActor* player) {
    Main* g = m_game;
    if (g->m_messageSystem != nullptr) {
        g->m_messageSystem->SetCurrentTime(3000);
        g->m_messageSystem->SetPosition(480, 94);
    }
    bool taken = true;
    const bool mp = g->IsMultiplayerGame();
    int weaponClass = WeaponClass();
    int w = Weapon::GetWeaponIndex(weaponClass, player->m_definition);
    if (w < 0 || w >= kWeaponTypes) {
        fprintf(stderr, "RewardEntity %d: no weapon of class %d for this actor\n", m_levelIndex, weaponClass);
        taken = false;
    } else if (m_rewardKind == KIND_AMMO) {
        int amount = WeaponTypeValue(w, WCOL_CLIP);
        bool add = true;
        // Grenades and flares skip EnableWeapon and go straight to adding rounds. In multiplayer
        // the clip is halved by integer division: a clip of 5 with factor 3 gives 2 * 3 = 6
        // rounds.
        if (weaponClass == WCLASS_GRENADE || weaponClass == WCLASS_FLARE) {
            if (mp) amount /= 2;
        } else if (player->EnableWeapon(w, amount * m_amountFactor)) {
            // EnableWeapon has already been passed the rounds, so AddWeaponBullets is skipped;
            // otherwise they would be handed over twice.
            PushMessage(g, MessageOf(weaponClass, true), m_lastMessage);
            add = false;
        }
        if (add) {
            taken = player->AddWeaponBullets(w, amount * m_amountFactor);
            // A refused refill leaves taken false, so the pickup stays where it is in
            // STATE_AVAILABLE.
            if (!taken) PushMessage(g, weaponClass == WCLASS_GRENADE ? kMsgGrenadesFull : kMsgFull, m_lastMessage);
            else PushMessage(g, MessageOf(weaponClass, false), m_lastMessage);
        }
        SwitchToBetter(player, w);
    } else {
        player->EnableWeapon(w, -1);
        SwitchToBetter(player, w);
        PushMessage(g, MessageOf(weaponClass, true), m_lastMessage);
    }
    if (taken) {
        m_rewardState = STATE_TAKEN;
        m_timer = kTakenTime;
        g->PlayEntitySfx(kPickupSound, player->m_levelIndex, false, true, 100);
    }
    // This just raises the flag. The script body runs from the next Update on, because Update
    // handles scripts before it calls Take.
    if (m_scriptSlot >= 0) m_scriptRunning = true;
}

// Multiplayer never switches weapons by itself. In single player the change is made when the
// weapon has a slot that IsWeaponIndexHigher accepts.
void RewardEntity::SwitchToBetter(MCActor* player, int type) {
    if (m_game->IsMultiplayerGame()) return;
    int slot = player->GetWeaponIndex(type);
    if (slot >= 0 && player->IsWeaponIndexHigher(slot)) player->TryChangeWeapon(slot, 1);
}

// Runs the trigger script, advances the state, decides visibility and finally counts the timer
// down. The script comes before the enabled test, so a pickup that has just disabled itself for
// good still finishes its script.
void RewardEntity::Update() {
    Main* g = m_game;
    m_visible = false;

    if (m_scriptRunning) {
        if (const ScriptBody* body = LookupLevelScript(SCRIPT_TABLE_TRIGGER, m_scriptSlot))
            RunTriggerScriptBody(body, this, m_scriptState);
        // A script missing from the table counts as finished; otherwise the running flag would
        // never clear.
        if (m_scriptState->isFinished() || LookupLevelScript(SCRIPT_TABLE_TRIGGER, m_scriptSlot) == nullptr) {
            m_scriptState->reset();
            m_scriptRunning = false;
        }
    }

    // Returning here also stops the timer, so no respawn time passes while the pickup is disabled
    // or unavailable.
    if (!m_enabled || !IsAvailable()) return;
    m_fade = 1.0f;
    m_renderFlags &= ~0x8;

    switch (m_rewardState) {
        case STATE_TAKEN:
            // The height follows from the timer and the resting height: at 500 msec the rise is 0,
            // at 250 it is 50 and at 0 it is 100.
            m_pos->z = m_spawnPos->z + static_cast<float>((kTakenTime - m_timer) * kRiseHeight) / kTakenTime;
            // Runs from 1.0 at 500 msec through 0.6 at 250 down to 0.2 at 0.
            m_fade = m_timer * 0.8f / kTakenTime + 0.2f;
            if (m_timer < 1) {
                m_rewardState = STATE_WAITING;
                // A negative respawn time disables the pickup instead of starting the wait.
                if (m_respawnTime < 0) {
                    m_enabled = false;
                    m_timer = 0;
                } else {
                    m_timer = m_respawnTime;
                }
            }
            break;
        case STATE_AVAILABLE: {
            UpdateCurrentModel();
            MCActor* player = g != nullptr ? g->m_player : nullptr;
            if (CanPlayerTake(player)) Take(player);
            break;
        }
        case STATE_WAITING:
            // The position is restored on return because the rise has left the model 100 units too
            // high.
            if (m_timer < 1 && m_respawnTime >= 0) {
                m_rewardState = STATE_AVAILABLE;
                *m_pos = *m_spawnPos;
            }
            break;
        default: break;
    }

    // Asked after the state switch, so the test uses this turn's state and position.
    m_visible = IsVisible();
    if (m_visible) {
        if (m_fade >= 1.0f) {
            if (SceneObject* o = ShownModel()) {
                o->m_sceneVisBoxId = m_visBoxId;
                o->Update();
            }
        } else {
            // A fading model is not updated any more; bit 0x8 tells Render to draw it in the
            // passes chosen by bits 0x2 and 0x4.
            m_renderFlags |= 0x8;
        }
    }
    int frame = g != nullptr ? g->m_frameTime : 0;
    // Counted down after the switch, so a timer set this turn already loses one frame. It stops at
    // 0: 20 msec left and a 33 msec frame give 0.
    m_timer = m_timer - frame > 0 ? m_timer - frame : 0;
}

// Relies on m_visible and m_fade from this turn's Update. The forced shader and the replaced
// texture are both put back before returning.
void RewardEntity::Render(bool, bool, C3DVector*) {
    Main* g = m_game;
    SceneObject* o = ShownModel();
    if (!m_enabled || !m_visible || o == nullptr || g == nullptr) return;
    o->SetPos(m_pos);
    int shader = -1;
    if (m_fade < 1.0f) {
        if (Shader* s = g->m_shaderMgr.GetShader(kFadeShader)) s->SetConstantColor(1.0f, 1.0f, 1.0f, m_fade);
        shader = kFadeShader;
    }
    int previous = g->ForceShader(shader);

    // The player soldier's skin replaces the shared one on the pickup while it is drawn.
    int oldTex = 0, newTex = 0;
    bool replaced = false;
    C3DRenderObject* ro = o->m_anim != nullptr ? o->m_anim->m_pRenderObject : nullptr;
    MC* soldier = g->m_mc;
    int n = g->m_actorDefinitionCount;
    if (soldier != nullptr && ro != nullptr && g->m_defaultActorTextures != nullptr && g->m_levelActorTextures != nullptr &&
        soldier->m_definition >= 0 && soldier->m_definition < n) {
        // The entries used lie one definition count further on: with 20 definitions, definition 4
        // reads entry 24 of both tables.
        oldTex = g->m_defaultActorTextures[soldier->m_definition + n];
        newTex = g->m_levelActorTextures[soldier->m_definition + n];
        replaced = ro->ReplaceTextureId(oldTex, newTex, -1);
    }

    if (m_renderFlags & 0x8) {
        if (m_renderFlags & 0x2) o->RenderRotate(false, false, nullptr, m_yaw);
        if (m_renderFlags & 0x4) o->RenderRotate(true, true, nullptr, m_yaw);
    } else {
        o->RenderRotate(false, false, nullptr, m_yaw);
    }
    if (replaced) ro->ReplaceTextureId(newTex, oldTex, -1);
    g->ForceShader(previous);
}

// LoadState reads the timer, state, running flag and script in this same order; a field added here
// has to be added there at the same place.
void RewardEntity::SaveState(BufferStream* out) {
    Entity::SaveState(out);
    *out << m_timer;
    *out << m_rewardState;
    *out << m_scriptRunning;
    m_scriptState->SaveState(out);
}

void RewardEntity::LoadState(BufferStream* in) {
    Entity::LoadState(in);
    int state = 0;
    *in >> m_timer;
    *in >> state;
    // A state the pickup does not have reads as waiting.
    m_rewardState = (state >= STATE_WAITING && state <= STATE_AVAILABLE) ? state : STATE_WAITING;
    // A freshly constructed pickup holds -1, so a saved negative timer is raised to 0.
    if (m_timer < 0) m_timer = 0;
    *in >> m_scriptRunning;
    // Without a restored script state the script is not resumed.
    if (!m_scriptState->LoadState(in)) m_scriptRunning = false;
    // The resting position is enough, since Update works out the height again from the timer if
    // the pickup was taken.
    if (m_spawnPos != nullptr) *m_pos = *m_spawnPos;
}
