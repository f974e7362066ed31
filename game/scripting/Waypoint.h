#pragma once
#include "game/entities/Entity.h"

class Actor;
class BufferStream;
class KeldaFile;
class NPC;
class ScriptState;
struct ScriptBody;
struct WP_Child;

// A waypoint of the level with its slots (a child waypoint's slot belongs to its parent).
// A waypoint reference is ((entity index << 8) & 0xFFFFFF) | (slot & 0xFF). Made by the
// entity factory; owns its slots and one ScriptState per slot, allocated at load. The
// waypoint-script table is a program-lifetime table of kWaypointScripts entries.
class Waypoint : public Entity {
public:
    enum { kWaypointScripts = 256 };
    enum { KIND_PATH = 1, KIND_TARGET = 14, KIND_FLAK = 16, KIND_MG = 17, KIND_AIRCRAFT = 18 };
    static constexpr float kNoCoverYaw = 9999.0f;
    // Bits of a waypoint's flags (GetWaypointFlags). Cover kind n (0 none, 1..3 low, 4..6
    // high) is bit 16 + n; several kinds set means one is drawn at random.
    enum : int {
        FLAG_GUN_HIDDEN_FROM_PLAYER = 0x100,
        FLAG_NO_COVER = 0x10000,
        FLAG_LOW_COVER = 0xE0000,        // kinds 1..3
        FLAG_HIGH_COVER = 0x700000,      // kinds 4..6
        FLAG_COVER_BITS = 0x7F0000,      // bits 16..22
        FLAG_HELPER_BITS = 0x800000 | 0x1000000 | 0x2000000,
        FLAG_RESPAWN = 0x8000000,
    };
    static constexpr int kFirstCoverBit = 16;
    static constexpr int kMaxCoverKind = 6;

    Waypoint(KeldaFile* file, int index);
    ~Waypoint() override;

    void Render(bool, bool, C3DVector*) override {}
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void LoadFromEntity(KeldaFile* file) override;
    void Update() override;
    void Init() override;

    void AddAsChildToParent();
    static void InitLevelScripts(int level);
    // The body registered in a waypoint-script slot; null for an empty slot or one outside
    // the table.
    static const ScriptBody* GetScript(int slot);

    // Slots of this waypoint.
    bool IsOccupied(int slot);
    void SetOccupied(int slot);
    void ResetOccupied(int slot);
    int GetFreeSlots();
    int GetFirstFreeSlot();
    int GetRandomFreeSlot();
    C3DVector* GetPos(int slot);
    void ResetScript(int slot);
    bool IsScriptDone(int slot);
    void RunScript(Actor* actor, int slot);
    void RunScript(int script, Actor* actor, int slot);
    int GetType() const { return m_kind; }
    int GetNextWaypointOfType(int kind);
    int GetNextWaypoint(int slot);
    int GetPrevWaypoint() { return -1; }

    // Waypoint references.
    static Waypoint* GetWaypoint(int ref);
    static C3DVector* GetWaypointPos(int ref);
    static int GetWaypointFlags(int ref);
    static int GetWaypointScriptId(int ref);
    static ScriptState* GetWaypointScriptState(int ref);
    static bool IsWaypointOccupied(int ref);
    static void SetWaypointOccupied(int ref, bool on);
    static void RunScript(int script, Actor* actor, ScriptState* state);
    static NPC* GetNpcInWaypoint(int ref);
    static NPC* GetFirstSpawnedNpc(int ref);
    static NPC* GetAnyNpcInWaypoint(int id);
    static NPC* GetFirstSpawnedAnyNpc(int id);

    // Multiplayer start and respawn points.
    static int GetMPUnitTypeFromWaypoint(int faction, int waypoint);
    static int GetMPStartWaypoint(int faction, int powerUpClass);
    static int GetMPRespawnWaypoint(int faction);

    static const ScriptBody* s_pWaypointScripts[kWaypointScripts];  // LevelScripts.cpp
    static int m_cannonHighPolyObjectIdx;  // -1 not yet found
    static int m_MGHighPolyObjectIdx;      // -1 not yet found

    bool m_initiallyOccupied = false;
    int m_flags = 0;
    int m_scriptSlot = -1;
    int m_stance = 0;
    int m_planeMode = 0;
    float m_coverYaw = kNoCoverYaw;   // degrees
    int m_nearestLowCover = -1;
    int m_kind = 0;
    float m_speedFactor = 0.0f;
    int m_gunObjectEntity = -1;
    int m_gunObject = -1;
    WP_Child** m_slots = nullptr;     // owned; empty entries null
    bool m_isChild = false;
    int m_slotCount = 0;
    int m_param33 = 0;
    int m_parent = 0;
    int m_linkGroup = -1;
    int m_stateCount = 0;
    ScriptState** m_slotStates = nullptr;  // owned; one per slot

private:
    WP_Child* Slot(int slot) const;  // null for an empty entry or a slot outside the array
    // The link-group walk from a random member: members of `kind` (ofKind) or of every kind
    // but target points, each through `slot` or, for -1, its first free slot.
    int WalkGroup(bool ofKind, int kind, int slot);
};

// The soldier that belongs to a waypoint (any slot); the commands' waypoint lookup.
NPC* GetNpcForStartWaypoint(int waypoint);
