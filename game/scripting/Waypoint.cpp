/*
 * Loads waypoints, manages who occupies their slots and runs the slots' scripts. The constructor
 * reads the record and allocates slots and script states; a child waypoint then places itself in a
 * slot of its parent, merging flags and script. Init later ties waypoints to scene objects,
 * targets and cover, and Update tells the player which gun waypoint is in reach. Much of the
 * interface passes packed references of entity index and slot, which the static lookups resolve to
 * null or a default when nothing is there. Group walks and the multiplayer searches choose among
 * the level's waypoints.
 */
#include "game/scripting/Waypoint.h"

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/WP_Child.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

int Waypoint::m_cannonHighPolyObjectIdx = -1;
int Waypoint::m_MGHighPolyObjectIdx = -1;

namespace {

const int kClassBits[3] = {0x800000, 0x2000000, 0x1000000};  // power-up class 0, 1, 2
const int kMaxSlots = 127;             // a reference holds the slot as a signed byte
const int kMaxRespawnCandidates = 70;
// The square of 250, compared with squared distances so that no root is needed.
const float kLowCoverRange2 = 62500.0f;

// Entity 5, slot 2 packs to 0x502. Slot -1 packs to 0xFF in the low byte, and RefSlot turns it
// back into -1 through the signed char. The 24-bit mask keeps a packed reference non-negative,
// leaving -1 free to mean none.
int Ref(int entity, int slot) { return ((entity << 8) | (slot & 0xFF)) & 0xFFFFFF; }
int RefEntity(int ref) { return (ref >> 8) & 0xFFFF; }
int RefSlot(int ref) { return static_cast<signed char>(ref & 0xFF); }

// The waypoint at a level index of the game's entity table; null for anything else.
Waypoint* WaypointAt(int index) {
    Main* game = Entity::m_game;
    Entity* e = game != nullptr ? game->EntityAt(index) : nullptr;
    // The IsWaypoint test is what makes the downcast valid.
    return e != nullptr && e->IsWaypoint() ? static_cast<Waypoint*>(e) : nullptr;
}

// Null covers a bad entity, a slot out of range and an entry not yet filled, so callers need one
// test.
WP_Child* SlotOf(int ref) {
    Waypoint* w = Waypoint::GetWaypoint(ref);
    int slot = RefSlot(ref);
    if (w == nullptr || slot < 0 || slot >= w->m_slotCount) return nullptr;
    return w->m_slots[slot];
}

bool IsFree(WP_Child const* c) { return c != nullptr && c->m_enabled != 0 && c->m_occupied == 0; }

// The last scene object matching `match`, -1 none.
template <typename Match>
int LastSceneObject(Match match) {
    SceneMgr* scene = Entity::m_game != nullptr ? Entity::m_game->m_sceneMgr : nullptr;
    if (scene == nullptr || scene->m_objects == nullptr) return -1;
    int found = -1;
    for (int k = 0; k < scene->m_numObjects; ++k) {
        if (scene->m_objects[k] != nullptr && match(*scene->m_objects[k])) found = k;
    }
    return found;
}

void HideSceneObject(int index) {
    SceneMgr* scene = Entity::m_game != nullptr ? Entity::m_game->m_sceneMgr : nullptr;
    if (scene != nullptr && index >= 0 && index < scene->m_numObjects && scene->m_objects[index] != nullptr) {
        scene->m_objects[index]->SetVisible(false);
    }
}

// Accepts -1, which stands for no object; LoadState uses this to check indices read from a stream.
bool IsSceneIndex(int index) {
    SceneMgr* scene = Entity::m_game != nullptr ? Entity::m_game->m_sceneMgr : nullptr;
    return index == -1 || (scene != nullptr && index >= 0 && index < scene->m_numObjects);
}

bool IsEntityIndex(int index) {
    Main* game = Entity::m_game;
    return index == -1 || (game != nullptr && index >= 0 && index < game->m_entityTableSize);
}

}  // namespace

Waypoint::Waypoint(KeldaFile* file, int index) : Entity(file, index) {
    // Called here explicitly, because a virtual call made inside Entity's constructor would not
    // reach this class's override.
    LoadFromEntity(file);
    bool fillOwnSlot = false;
    if (!m_isChild) {
        // A parent with no stated slots gets one and fills it from its own record. A parent with a
        // stated count leaves its entries empty for its children.
        if (m_slotCount <= 0) {
            m_slotCount = 1;
            fillOwnSlot = true;
        } else if (m_slotCount > kMaxSlots) {
            System::Print("Waypoint %d: %d slots, kept %d\n", index, m_slotCount, kMaxSlots);
            m_slotCount = kMaxSlots;
        }
        // The trailing parentheses zero the array; AddAsChildToParent takes a null entry to mean a
        // free place.
        m_slots = new WP_Child*[m_slotCount]();
    } else {
        m_slotCount = 0;
    }
    // A child has no slots but still gets one script state, so script calls on its slot 0 work.
    // This is why slots and states are counted separately.
    m_stateCount = m_slotCount > 0 ? m_slotCount : 1;
    m_slotStates = new ScriptState*[m_stateCount];
    for (int k = 0; k < m_stateCount; ++k) m_slotStates[k] = new ScriptState();
    // Comes last because a waypoint that fills its own slot needs the array allocated above.
    if (m_isChild || fillOwnSlot) AddAsChildToParent();
}

Waypoint::~Waypoint() {
    for (int k = 0; k < m_slotCount && m_slots != nullptr; ++k) delete m_slots[k];
    delete[] m_slots;
    for (int k = 0; k < m_stateCount && m_slotStates != nullptr; ++k) delete m_slotStates[k];
    delete[] m_slotStates;
}

const ScriptBody* Waypoint::GetScript(int slot) { return LookupLevelScript(SCRIPT_TABLE_WAYPOINT, slot); }

// The order of fields must match LoadState exactly. For a filled slot just flags and occupancy are
// written; position, script and enabled flag come from the level record. An empty slot writes its
// script state alone, so the reader needs the same slots filled as the writer had.
void Waypoint::SaveState(BufferStream* out) {
    *out << m_flags;
    *out << m_stance;
    *out << m_gunObject;
    *out << m_cannonHighPolyObjectIdx;
    *out << m_MGHighPolyObjectIdx;
    *out << m_nearestLowCover;
    *out << m_enabled;
    for (int k = 0; k < m_slotCount; ++k) {
        if (m_slots[k] != nullptr) {
            *out << m_slots[k]->m_flags;
            *out << (m_slots[k]->m_occupied != 0);
        }
        m_slotStates[k]->SaveState(out);
    }
}

void Waypoint::LoadState(BufferStream* in) {
    m_savePos = in->Tell();
    *in >> m_flags;
    *in >> m_stance;
    *in >> m_gunObject;
    *in >> m_cannonHighPolyObjectIdx;
    *in >> m_MGHighPolyObjectIdx;
    *in >> m_nearestLowCover;
    *in >> m_enabled;
    bool scriptsRead = true;
    for (int k = 0; k < m_slotCount; ++k) {
        if (m_slots[k] != nullptr) {
            // Read through a bool because SaveState wrote a bool, while the field itself is an
            // unsigned char.
            bool occupied = false;
            *in >> m_slots[k]->m_flags;
            *in >> occupied;
            m_slots[k]->m_occupied = occupied;
        }
        // The load call stands left of && so that it runs for the remaining slots even after one
        // has failed.
        scriptsRead = m_slotStates[k]->LoadState(in) && scriptsRead;
    }
    if (!scriptsRead) {
        System::Print("Waypoint %d: checkpoint record holds no readable script state\n", m_levelIndex);
        in->Seek(in->GetSize(), 0);
        return;
    }
    // Checked before play resumes because these values are later used as table indices.
    bool fits = IsSceneIndex(m_gunObject) && IsSceneIndex(m_cannonHighPolyObjectIdx) &&
                IsSceneIndex(m_MGHighPolyObjectIdx) && IsEntityIndex(m_nearestLowCover);
    if (!fits) {
        // An index this level cannot have: the record is refused, and the rest of the stream
        // with it, so the checkpoint load fails and falls back.
        System::Print("Waypoint %d: checkpoint record names objects the level does not have\n", m_levelIndex);
        m_gunObject = m_cannonHighPolyObjectIdx = m_MGHighPolyObjectIdx = m_nearestLowCover = -1;
        in->Seek(in->GetSize(), 0);
    }
}

void Waypoint::LoadFromEntity(KeldaFile* file) {
    int i = m_levelIndex;
    m_templateId = file != nullptr ? file->GetTemplateId(i) : -1;
    *m_pos = KeldaParams::Vector(file, i, 27);
    *m_extent = KeldaParams::Vector(file, i, 28);
    m_enabled = KeldaParams::Bool(file, i, 0);
    m_initiallyOccupied = KeldaParams::Bool(file, i, 3);
    m_stance = KeldaParams::Int(file, i, 25);
    m_scriptSlot = KeldaParams::Int(file, i, 1);
    // Adds the value to m_flags when the parameter is true and otherwise leaves the flags alone,
    // so the bits accumulate over the calls below.
    auto bit = [&](int param, int value) {
        if (KeldaParams::Bool(file, i, param)) m_flags |= value;
    };
    bit(6, 0x4);
    bit(7, 0x8);
    bit(8, 0x4000);
    bit(9, 0x8000);
    m_kind = KeldaParams::Int(file, i, 10);
    // The kind decides which further parameters are read; a value in a parameter belonging to
    // another kind has no effect.
    switch (m_kind) {
    case 8:
    case 11:
    case 12:
    case 13:
        bit(15, 0x10);
        bit(16, 0x20);
        break;
    case KIND_TARGET:
        bit(17, 0x40);
        bit(18, 0x200);
        bit(19, 0x2000);
        break;
    case KIND_FLAK:
    case KIND_MG:
        bit(20, 0x80);
        bit(21, 0x100);
        m_gunObjectEntity = KeldaParams::Int(file, i, 22);
        break;
    case KIND_AIRCRAFT: m_planeMode = KeldaParams::Int(file, i, 23); break;
    case 6:
    case 7: {
        bit(11, 0x400);
        bit(12, 0x800);
        int cover = KeldaParams::Int(file, i, 13);
        // Cover kind 2 becomes 0x40000, inside FLAG_LOW_COVER, and kind 5 becomes 0x200000, inside
        // FLAG_HIGH_COVER. A kind outside 0..6 sets no bit.
        if (cover >= 0 && cover <= kMaxCoverKind) m_flags |= Waypoint::FLAG_NO_COVER << cover;
        // Values 1 to 3 set one of the helper bits that the multiplayer functions below test, and
        // 5 marks a respawn point; other values set nothing.
        switch (KeldaParams::Int(file, i, 14)) {
        case 1: m_flags |= 0x800000; break;
        case 2: m_flags |= 0x1000000; break;
        case 3: m_flags |= 0x2000000; break;
        case 5: m_flags |= Waypoint::FLAG_RESPAWN; break;
        default: break;
        }
        break;
    }
    default: break;
    }
    bit(24, 0x1000);
    m_isChild = KeldaParams::Bool(file, i, 32);
    m_parent = KeldaParams::Int(file, i, 34);
    // A child stops here: it keeps a slot count of 0, no collision setup and link group -1, so
    // group walks started from it find nothing.
    if (m_isChild) return;
    bit(4, 0x1);
    m_slotCount = KeldaParams::Int(file, i, 2);
    m_param33 = KeldaParams::Int(file, i, 33);
    m_yaw = KeldaParams::Float(file, i, 30);
    m_speedFactor = KeldaParams::Float(file, i, 26);
    InitCollisionData(COLLISION_BOX, m_pos, m_extent, m_yaw);
    m_linkGroup = KeldaParams::Int(file, i, 35);
}

void Waypoint::AddAsChildToParent() {
    Waypoint* parent = this;
    if (m_isChild) {
        // Only a parent listed earlier, itself no child, can hold the slot.
        parent = m_parent < m_levelIndex ? WaypointAt(m_parent) : nullptr;
        if (parent != nullptr && parent->m_isChild) parent = nullptr;
    }
    int slot = -1;
    // Takes the first empty entry, so children fill a parent's slots in the order they are
    // constructed. With no valid parent the loop does not run and slot stays -1.
    for (int k = 0; parent != nullptr && k < parent->m_slotCount; ++k) {
        if (parent->m_slots[k] == nullptr) {
            slot = k;
            break;
        }
    }
    if (slot < 0) {
        System::Print("Waypoint %d: no free slot in parent %d; dropped\n", m_levelIndex, m_parent);
        return;
    }
    // A child marked FLAG_NO_COVER inherits the parent's cover; otherwise its own cover bits
    // replace the parent's. The remaining bits are merged: parent 0x20004 and child 0x10008 give
    // 0x2000C. When a waypoint fills its own slot, its flags come out unchanged.
    int cover = (m_flags & Waypoint::FLAG_NO_COVER) != 0 ? parent->m_flags & Waypoint::FLAG_COVER_BITS : m_flags & Waypoint::FLAG_COVER_BITS;
    int flags = ((parent->m_flags | m_flags) & ~Waypoint::FLAG_COVER_BITS) | cover;
    // A script slot of -1 means the child has none of its own and uses its parent's.
    int script = m_scriptSlot != -1 ? m_scriptSlot : parent->m_scriptSlot;
    parent->m_slots[slot] = new WP_Child(m_pos, script, flags, m_initiallyOccupied, m_enabled);
}

// Needs the scene objects, link groups and collidables in place, and the slots filled, since it
// searches them. An object index that is already set is kept and not searched again.
void Waypoint::Init() {
    Entity::Init();
    for (int k = 0; k < m_stateCount; ++k) m_slotStates[k]->reset();
    if ((m_kind == KIND_FLAK || m_kind == KIND_MG) && m_gunObject < 0 && m_gunObjectEntity >= 0) {
        int owner = m_gunObjectEntity;
        m_gunObject = LastSceneObject([owner](SceneObject& o) { return o.m_staticEntityIndex == owner; });
    }
    // The index is shared by the whole class, so the search and the hiding stop once one flak
    // waypoint has found the object. The machine-gun block below works the same way.
    if (m_kind == KIND_FLAK && m_cannonHighPolyObjectIdx == -1) {
        m_cannonHighPolyObjectIdx = LastSceneObject([](SceneObject& o) { return o.m_rawModelId == 256 || o.m_rawModelId == -256; });
        HideSceneObject(m_cannonHighPolyObjectIdx);
    }
    if (m_kind == KIND_MG && m_MGHighPolyObjectIdx == -1) {
        int model = m_game != nullptr && Main::IsJpLevel(m_game->m_levelId) ? 270 : 251;
        m_MGHighPolyObjectIdx =
            LastSceneObject([model](SceneObject& o) { return o.m_rawModelId == model || o.m_rawModelId == -model; });
        HideSceneObject(m_MGHighPolyObjectIdx);
    }
    m_coverYaw = kNoCoverYaw;
    if ((m_flags & Waypoint::FLAG_HIGH_COVER) != 0) {
        // Picks a target point from the link group, starting at a random member. If there is none
        // the reference is -1, the position is null and the yaw keeps its kNoCoverYaw marker.
        C3DVector* target = GetWaypointPos(GetNextWaypointOfType(KIND_TARGET));
        if (target != nullptr) m_coverYaw = Math::Atan2(target->x - m_pos->x, target->y - m_pos->y);
    }
    if ((m_flags & Waypoint::FLAG_LOW_COVER) != 0) {
        PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
        // Starting from the range limit means that just cover nearer than 250 units is taken; each
        // hit lowers the limit, which leaves the nearest. Height is ignored.
        float best = kLowCoverRange2;
        for (int k = 0; paths != nullptr && k < paths->m_collidableCountAll; ++k) {
            CollisionGeometry* g = paths->m_collidables[k];
            if (g == nullptr || !g->IsLowCover()) continue;
            float dx = g->m_pos->x - m_pos->x, dy = g->m_pos->y - m_pos->y;
            float d2 = dx * dx + dy * dy;
            if (d2 < best) {
                best = d2;
                m_nearestLowCover = g->m_levelIndex;
            }
        }
    }
}

void Waypoint::Update() {
    if (m_isChild || !m_enabled || (m_kind != KIND_FLAK && m_kind != KIND_MG)) return;
    // An occupied or hidden gun is not offered, and the player's field is left as it stands.
    if (IsOccupied(0) || (m_flags & Waypoint::FLAG_GUN_HIDDEN_FROM_PLAYER) != 0) return;
    MCActor* player = m_game != nullptr ? m_game->m_player : nullptr;
    if (player == nullptr) return;
    // A reference to the player's own field, so one piece of code serves both gun kinds.
    int& nearby = m_kind == KIND_FLAK ? player->m_flakWaypoint : player->m_mgWaypoint;
    if (IsColliding(player, true)) {
        // Clears the field just when it names this waypoint; otherwise a gun out of reach would
        // wipe the mark set by another one the player is touching.
        nearby = m_levelIndex;
    } else if (nearby == m_levelIndex) {
        nearby = -1;
    }
}


// ---- slots of this waypoint (empty entries read as free of everything)

WP_Child* Waypoint::Slot(int slot) const {
    if (m_slots == nullptr || slot < 0 || slot >= m_slotCount) return nullptr;
    return m_slots[slot];
}

bool Waypoint::IsOccupied(int slot) {
    WP_Child* c = Slot(slot);
    return c != nullptr && c->m_occupied != 0;
}

void Waypoint::SetOccupied(int slot) {
    if (WP_Child* c = Slot(slot)) c->m_occupied = 1;
}

void Waypoint::ResetOccupied(int slot) {
    if (WP_Child* c = Slot(slot)) c->m_occupied = 0;
}

int Waypoint::GetFreeSlots() {
    int free = 0;
    for (int k = 0; k < m_slotCount; ++k) free += IsFree(m_slots[k]) ? 1 : 0;
    return free;
}

// Returns a packed reference, not a slot number. It tests the waypoint's own enabled flag, whereas
// GetRandomFreeSlot tests the flag of each slot through IsFree.
int Waypoint::GetFirstFreeSlot() {
    if (!m_enabled) return -1;
    for (int k = 0; k < m_slotCount; ++k) {
        if (m_slots[k] != nullptr && m_slots[k]->m_occupied == 0) return Ref(m_levelIndex, k);
    }
    return -1;
}

int Waypoint::GetRandomFreeSlot() {
    int free = GetFreeSlots();
    if (free == 0 || m_game == nullptr) return -1;
    int pick = m_game->Rand(0, free);
    // Counts down through the free slots: with 0, 2 and 3 free, a pick of 1 passes slot 0 and
    // returns slot 2. Counting and picking must use the same IsFree test.
    for (int k = 0; k < m_slotCount; ++k) {
        if (!IsFree(m_slots[k])) continue;
        if (pick-- == 0) return Ref(m_levelIndex, k);
    }
    return -1;
}

// The pointer belongs to the slot; callers must not free it or keep it beyond the waypoint's life.
C3DVector* Waypoint::GetPos(int slot) {
    WP_Child* c = Slot(slot);
    return c != nullptr ? c->m_position : nullptr;
}

void Waypoint::ResetScript(int slot) {
    if (slot >= 0 && slot < m_stateCount) m_slotStates[slot]->reset();
}

bool Waypoint::IsScriptDone(int slot) {
    // A slot without a state counts as done, so code waiting for it is not held up.
    return slot < 0 || slot >= m_stateCount || m_slotStates[slot]->isFinished();
}

void Waypoint::RunScript(Actor* actor, int slot) {
    WP_Child* c = Slot(slot);
    // An empty slot passes script -1, which has no body, so the overload below marks the state
    // finished.
    RunScript(c != nullptr ? c->m_scriptSlot : -1, actor, slot);
}

void Waypoint::RunScript(int script, Actor* actor, int slot) {
    // Bounded by the state count rather than the slot count, which lets a child run a script on
    // slot 0.
    if (slot < 0 || slot >= m_stateCount) return;
    ScriptState* state = m_slotStates[slot];
    const ScriptBody* body = GetScript(script);
    if (body != nullptr) {
        RunWaypointScriptBody(body, this, actor, state);
    } else {
        state->m_state = ScriptState::STATE_FINISHED;  // nothing to run: the slot is done
    }
}

// ---- the link group

int Waypoint::WalkGroup(bool ofKind, int kind, int slot) {
    PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
    if (m_linkGroup < 0 || paths == nullptr || m_linkGroup >= paths->m_groupCount || paths->m_groups == nullptr) return -1;
    Group* group = paths->m_groups[m_linkGroup];
    int n = group != nullptr ? group->m_count : 0;
    if (n <= 0 || group->m_members == nullptr) return -1;
    // Starts at a random member and wraps round, so each is tried at most once: with 4 members and
    // start 3 the order is 3, 0, 1, 2.
    int start = m_game->Rand(0, n);
    for (int t = 0; t < n; ++t) {
        Waypoint* member = WaypointAt(group->m_members[(start + t) % n]);
        if (member == nullptr) continue;
        if (ofKind ? member->m_kind != kind : member->m_kind == KIND_TARGET) continue;
        // With slot -1 a member must offer a free slot, or the walk moves on. A given slot is
        // packed as it is, without a look at whether it exists or is taken.
        int candidate = slot == -1 ? member->GetFirstFreeSlot() : Ref(member->m_levelIndex, slot);
        if (candidate != -1) return candidate;
    }
    return -1;
}

int Waypoint::GetNextWaypointOfType(int kind) { return WalkGroup(true, kind, -1); }

int Waypoint::GetNextWaypoint(int slot) { return WalkGroup(false, 0, slot); }

// ---- waypoint references

Waypoint* Waypoint::GetWaypoint(int ref) { return ref < 0 ? nullptr : WaypointAt(RefEntity(ref)); }

C3DVector* Waypoint::GetWaypointPos(int ref) {
    WP_Child* c = SlotOf(ref);
    return c != nullptr ? c->m_position : nullptr;
}

int Waypoint::GetWaypointFlags(int ref) {
    WP_Child* c = SlotOf(ref);
    return c != nullptr ? c->m_flags : 0;
}

int Waypoint::GetWaypointScriptId(int ref) {
    WP_Child* c = SlotOf(ref);
    return c != nullptr ? c->m_scriptSlot : -1;
}

ScriptState* Waypoint::GetWaypointScriptState(int ref) {
    Waypoint* w = GetWaypoint(ref);
    int slot = RefSlot(ref);
    // Goes through the state array instead of SlotOf, so it also finds the single state of a child
    // waypoint.
    return w != nullptr && slot >= 0 && slot < w->m_stateCount ? w->m_slotStates[slot] : nullptr;
}

bool Waypoint::IsWaypointOccupied(int ref) {
    WP_Child* c = SlotOf(ref);
    return c != nullptr && c->m_occupied != 0;
}

void Waypoint::SetWaypointOccupied(int ref, bool on) {
    WP_Child* c = SlotOf(ref);
    if (c == nullptr) return;
    c->m_occupied = on;
    // Freeing a slot rewinds its script for the next user. The state cannot be null here: SlotOf
    // has found the slot, and there is a state for each slot.
    if (!on) GetWaypointScriptState(ref)->reset();
}

// Runs a script on a state supplied by the caller, with no waypoint passed to the body. With no
// body the state is marked finished, as in the slot version.
void Waypoint::RunScript(int script, Actor* actor, ScriptState* state) {
    if (state == nullptr) return;
    const ScriptBody* body = GetScript(script);
    if (body != nullptr) {
        RunWaypointScriptBody(body, nullptr, actor, state);
    } else {
        state->m_state = ScriptState::STATE_FINISHED;
    }
}

namespace {

// Scans in pool order and calls match last, so the predicates see just spawned soldiers that are
// not dead.
template <typename Match>
NPC* FirstActiveNpc(Match match) {
    Main* game = Entity::m_game;
    if (game == nullptr || game->m_npcPool == nullptr) return nullptr;
    for (int k = 0; k < game->m_npcPoolSize; ++k) {
        NPC* npc = game->m_npcPool[k];
        if (npc != nullptr && npc->IsSpawned() && (npc->m_flags & NPC::FLAG_DEAD) == 0 && match(*npc)) return npc;
    }
    return nullptr;
}

}  // namespace

// Prefers a soldier whose current waypoint is this exact reference, slot included, and falls back
// to one that started there.
NPC* Waypoint::GetNpcInWaypoint(int ref) {
    NPC* npc = FirstActiveNpc([ref](NPC& n) { return n.m_currentWaypoint == ref; });
    return npc != nullptr ? npc : GetFirstSpawnedNpc(ref);
}

NPC* Waypoint::GetFirstSpawnedNpc(int ref) {
    return FirstActiveNpc([ref](NPC& n) { return n.m_startWaypoint == ref; });
}

NPC* Waypoint::GetAnyNpcInWaypoint(int id) {
    // Takes an entity index and accepts any slot of it. The sign test matters because
    // RefEntity(-1) is 0xFFFF, which would otherwise pass for a real index.
    NPC* npc = FirstActiveNpc([id](NPC& n) { return n.m_currentWaypoint >= 0 && RefEntity(n.m_currentWaypoint) == id; });
    return npc != nullptr ? npc : GetFirstSpawnedAnyNpc(id);
}

NPC* Waypoint::GetFirstSpawnedAnyNpc(int id) {
    return FirstActiveNpc([id](NPC& n) { return n.m_startWaypoint >= 0 && RefEntity(n.m_startWaypoint) == id; });
}

NPC* GetNpcForStartWaypoint(int waypoint) { return Waypoint::GetAnyNpcInWaypoint(waypoint); }

// ---- multiplayer start and respawn points

int Waypoint::GetMPUnitTypeFromWaypoint(int faction, int waypoint) {
    Waypoint* w = WaypointAt(waypoint);
    if (w == nullptr) return -1;
    // The bits are tested in this order, so the first one set decides. Faction 10 has its types
    // shifted by 10: type 2 becomes 12.
    int type = -1;
    if ((w->m_flags & 0x800000) != 0) type = 0;
    else if ((w->m_flags & 0x1000000) != 0) type = 1;
    else if ((w->m_flags & 0x2000000) != 0) type = 2;
    if (type < 0) return -1;
    return faction == 10 ? type + 10 : type;
}

// Returns a level index, not a packed reference. Faction 0 searches the axis template and other
// values the allied one; the first match with slot 0 unoccupied wins.
int Waypoint::GetMPStartWaypoint(int faction, int powerUpClass) {
    Main* game = m_game;
    if (game == nullptr || powerUpClass < 0 || powerUpClass > 2) return -1;
    int templateId = faction != 0 ? TPL_WAYPOINT_ALLIED : TPL_WAYPOINT_AXIS;
    for (int k = 0; k < game->m_entityTableSize; ++k) {
        Waypoint* w = WaypointAt(k);
        if (w == nullptr || w->m_templateId != templateId || w->IsOccupied(0)) continue;
        if ((w->m_flags & kClassBits[powerUpClass]) != 0) return k;
    }
    return -1;
}

// Looks for waypoints far enough from the soldiers and picks one at random, returning its level
// index. The required distance starts at 1800 and halves per pass (900, 450, 225, 112.5) until a
// pass yields a candidate.
int Waypoint::GetMPRespawnWaypoint(int faction) {
    Main* game = m_game;
    if (game == nullptr) return -1;
    int first = -1;
    int usable[kMaxRespawnCandidates];
    int count = 0;
    float d = 1800.0f;
    for (int pass = 0; pass < 5 && count == 0; ++pass, d *= 0.5f) {
        for (int k = 0; k < game->m_entityTableSize; ++k) {
            Waypoint* w = WaypointAt(k);
            if (w == nullptr) continue;
            int t = w->m_templateId;
            // 0 and 10 select one side and -1 accepts both; other values are compared directly
            // with the template id.
            bool wanted = faction == 0 ? t == TPL_WAYPOINT_AXIS
                        : faction == 10 ? t == TPL_WAYPOINT_ALLIED
                        : faction == -1 ? (t == TPL_WAYPOINT_ALLIED || t == TPL_WAYPOINT_AXIS)
                                        : t == faction;
            if (!wanted) continue;
            // Waypoints with a helper bit are passed over; those with FLAG_RESPAWN are considered
            // just for faction -1.
            int excluded = faction == -1 ? Waypoint::FLAG_HELPER_BITS : Waypoint::FLAG_HELPER_BITS | Waypoint::FLAG_RESPAWN;
            if ((w->m_flags & excluded) != 0) continue;
            // Remembered before the distance tests, as the fallback when the passes yield nothing.
            if (first < 0) first = k;
            bool ok = true;
            // The local player's distance counts except on an online server, where just the
            // soldiers of the pool are checked.
            if (!game->IsMPOnlineServer() && game->m_player != nullptr) {
                ok = w->GetDistanceTo2(game->m_player->m_pos->x, game->m_player->m_pos->y) >= d * d;
            }
            for (int n = 0; ok && game->m_npcPool != nullptr && n < game->m_npcPoolSize; ++n) {
                NPC* npc = game->m_npcPool[n];
                if (npc == nullptr || !npc->IsActive()) continue;
                if (w->IsColliding(npc, true) || w->GetDistanceTo2(npc->m_pos->x, npc->m_pos->y) < d * d) ok = false;
            }
            // Candidates beyond the array's 70 entries are ignored.
            if (ok && count < kMaxRespawnCandidates) usable[count++] = k;
        }
    }
    if (count > 0) return usable[game->Rand(0, count)];
    // With no spot far enough away, the first waypoint of the right type is used despite its
    // distance; -1 means there was none.
    return first;
}
