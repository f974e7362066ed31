// NPC checkpoint record: the NPC part (182 bytes, little-endian) after the actor part.
//
// offset  field                      offset  field
//   0     AI enabled (bool)            111   visibility box
//   1     AI category                  115   weapon kind
//   5     definition word              119   idle state
//   9     category                     123   move state
//  13     flags (uint32)               127   melee partner
//  17     no damage at all (bool)      131   name text id
//  18     alpha (float)                135   body variant
//  22     corpse time                  139   person
//  26     current waypoint             143   head variant
//  30     previous waypoint            147   fire enabled (bool)
//  34     start waypoint               148   parachute object
//  38     path mode                    152   forced damage only (bool)
//  42     actor-script waypoint        153   melee step (soldiers; 0 for the others)
//  46     actor-script slot            157   station waypoint (-1 none)
//  50     AI script                    161   attached collision
//  54     target                       165   AI script timeline (17 bytes)
//  58     static target
//  62     move mode (byte)
//  63     aim point, 75 frame start position, 87 objective, 99 death position (3 floats each)
//
// Anything added here MUST be dealt with in both SaveState and LoadState.
#include "game/Main.h"
#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/WeaponTypes.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

namespace {

const int kMaxHeadVariant = 25;

void WriteVec(BufferStream* s, C3DVector const& v) {
    *s << v.x;
    *s << v.y;
    *s << v.z;
}

void ReadVec(BufferStream* s, C3DVector& v) {
    *s >> v.x;
    *s >> v.y;
    *s >> v.z;
}

bool IsEntity(int index) {
    Main* g = Entity::m_game;
    return g != nullptr && g->EntityAt(index) != nullptr;
}

// -1 or an entity of the level; anything else becomes -1.
int EntityOrNone(int index, char const* what) {
    if (index == -1 || IsEntity(index)) return index;
    System::Print("NPC record: %s %d is no entity of the level; none taken\n", what, index);
    return -1;
}

// -1 or a slot of a waypoint of the level; anything else becomes -1.
int WaypointRefOrNone(int ref, char const* what) {
    if (ref == -1 || (ref >= 0 && Waypoint::GetWaypointPos(ref) != nullptr)) return ref;
    System::Print("NPC record: %s %d is no waypoint slot of the level; none taken\n", what, ref);
    return -1;
}

int InRangeOr(int value, int lo, int hi, int fallback, char const* what) {
    if (value >= lo && value <= hi) return value;
    System::Print("NPC record: %s %d outside %d..%d; %d taken\n", what, value, lo, hi, fallback);
    return fallback;
}

}  // namespace

void NPC::SaveState(BufferStream* out) {
    Actor::SaveState(out);
    *out << m_aiEnabled;
    *out << m_aiCategory;
    *out << m_definitionWord;
    *out << m_category;
    *out << static_cast<unsigned int>(m_flags);
    *out << m_invulnerable;
    *out << m_alpha;
    *out << m_corpseTime;
    *out << m_currentWaypoint;
    *out << m_previousWaypoint;
    *out << m_startWaypoint;
    *out << m_pathMode;
    *out << m_actorScriptWaypoint;
    *out << m_actorScriptSlot;
    *out << m_aiScript;
    *out << m_target;
    *out << m_staticTarget;
    *out << static_cast<unsigned char>(m_moveMode);
    WriteVec(out, *m_aimPoint);
    WriteVec(out, *m_frameStartPos);
    WriteVec(out, *m_objectivePos);
    WriteVec(out, *m_deathPos);
    *out << m_visBoxId;
    *out << m_weaponKind;
    *out << m_idleState;
    *out << m_moveState;
    *out << m_meleePartner;
    *out << m_nameTextId;
    *out << m_bodyVariant;
    *out << m_person;
    *out << m_headVariant;
    *out << m_fireEnabled;
    *out << m_parachuteObject;
    *out << Actor::m_invulnerable;
    Soldier* soldier = dynamic_cast<Soldier*>(this);
    *out << (soldier != nullptr ? soldier->m_meleeStep : 0);
    *out << (m_stationWaypoint != nullptr ? m_stationWaypoint->m_levelIndex : -1);
    *out << m_attachedCollision;
    m_aiScriptState->SaveState(out);
}

void NPC::LoadState(BufferStream* in) {
    Actor::LoadState(in);
    m_lineOfFireTarget = -1;   // no answer kept from before the state was read
    *in >> m_aiEnabled;
    int aiCategory = m_aiCategory;
    *in >> aiCategory;
    m_aiCategory = InRangeOr(aiCategory, 0, kAiCategories - 1, m_aiCategory, "AI category");
    *in >> m_definitionWord;
    int category = m_category;
    *in >> category;
    // -1: a pool soldier that was never spawned.
    category = InRangeOr(category, -1, kCategories - 1, m_category, "category");
    // A machine-gun or flak station keeps the AI category it was given.
    if (m_aiCategory != 2 && m_aiCategory != 6 && category >= 0) SetCategory(category);
    m_category = category;
    unsigned int flags = m_flags;
    *in >> flags;
    m_flags = flags;
    *in >> m_invulnerable;
    *in >> m_alpha;
    *in >> m_corpseTime;
    *in >> m_currentWaypoint;
    m_currentWaypoint = WaypointRefOrNone(m_currentWaypoint, "current waypoint");
    *in >> m_previousWaypoint;
    m_previousWaypoint = WaypointRefOrNone(m_previousWaypoint, "previous waypoint");
    *in >> m_startWaypoint;
    m_startWaypoint = WaypointRefOrNone(m_startWaypoint, "start waypoint");
    *in >> m_pathMode;
    *in >> m_actorScriptWaypoint;
    m_actorScriptWaypoint = WaypointRefOrNone(m_actorScriptWaypoint, "actor-script waypoint");
    *in >> m_actorScriptSlot;
    m_actorScriptSlot = InRangeOr(m_actorScriptSlot, -1, Waypoint::kWaypointScripts - 1, -1, "actor script");
    *in >> m_aiScript;
    m_aiScript = InRangeOr(m_aiScript, -1, kAiScriptSlots - 1, -1, "AI script");
    *in >> m_target;
    m_target = EntityOrNone(m_target, "target");
    *in >> m_staticTarget;
    m_staticTarget = EntityOrNone(m_staticTarget, "static target");
    unsigned char moveMode = m_moveMode;
    *in >> moveMode;
    m_moveMode = moveMode;
    ReadVec(in, *m_aimPoint);
    ReadVec(in, *m_frameStartPos);
    ReadVec(in, *m_objectivePos);
    ReadVec(in, *m_deathPos);
    *in >> m_visBoxId;
    PathManager* pm = m_game != nullptr ? m_game->m_pathManager : nullptr;
    m_visBoxId = InRangeOr(m_visBoxId, -2, pm != nullptr ? pm->m_visBoxCount - 1 : -1, -2, "visibility box");
    *in >> m_weaponKind;
    *in >> m_idleState;
    *in >> m_moveState;
    *in >> m_meleePartner;
    m_meleePartner = EntityOrNone(m_meleePartner, "melee partner");
    *in >> m_nameTextId;
    *in >> m_bodyVariant;
    m_bodyVariant = InRangeOr(m_bodyVariant, 0, kFaceVariants - 1, 0, "body variant");
    *in >> m_person;
    m_person = InRangeOr(m_person, -1, kPersons - 1, -1, "person");
    *in >> m_headVariant;
    m_headVariant = InRangeOr(m_headVariant, -1, kMaxHeadVariant, -1, "head variant");
    *in >> m_fireEnabled;
    *in >> m_parachuteObject;
    SceneMgr* scene = m_game != nullptr ? m_game->m_sceneMgr : nullptr;
    m_parachuteObject =
        InRangeOr(m_parachuteObject, -1, scene != nullptr ? scene->m_numObjects - 1 : -1, -1, "parachute object");
    *in >> Actor::m_invulnerable;
    int meleeStep = 0;
    *in >> meleeStep;
    Soldier* soldier = dynamic_cast<Soldier*>(this);
    if (soldier != nullptr) soldier->m_meleeStep = meleeStep;
    int station = -1;
    *in >> station;
    if (station >= 0) {
        Waypoint* wp = IsEntity(station) ? dynamic_cast<Waypoint*>(m_game->EntityAt(station)) : nullptr;
        if (wp != nullptr) m_stationWaypoint = wp;
        else System::Print("NPC record: station %d is no waypoint of the level; kept as it was\n", station);
    }
    *in >> m_attachedCollision;
    m_attachedCollision = EntityOrNone(m_attachedCollision, "attached collision");
    if (!m_aiScriptState->LoadState(in)) {
        // The record and the rest of the stream are refused, so the checkpoint load fails
        // and falls back.
        System::Print("NPC %d: checkpoint record holds no readable script state\n", m_levelIndex);
        in->Seek(in->GetSize(), 0);
        return;
    }

    m_forcedYaw = -1000.0f;
    m_lastState = -1;
    int s = m_state;
    if (m_currentWeapon >= 0) {
        if (IsInFixedMGMode(s)) SetWeaponType(m_currentWeapon, WCLASS_FIXED_MG);
        else if (IsInFlakMode(s)) SetWeaponType(m_currentWeapon, WCLASS_FLAK);
    }
    if (m_flags & FLAG_RIDING) HideWeapons();
    if (s != STATE_UNSPAWNED && (m_flags & FLAG_DEAD)) s = STATE_UNSPAWNED;
    if (s == STATE_UNSPAWNED) {
        m_state = STATE_UNSPAWNED;
    } else {
        m_state = 0;
        SetState(s);
    }
    if (m_meleePartner >= 0 && soldier != nullptr && Soldier::m_nMeleeType == 0) {
        soldier->m_meleeStep = 2;
        SetState(2, m_yaw);
        soldier->m_bCanGiveMeleeDamage = true;
    }
    m_parachuteSwing = 0.0f;
}
