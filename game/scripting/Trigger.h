#pragma once
#include "game/entities/Entity.h"

class BufferStream;
class KeldaFile;
class NPC;
class ScriptState;
struct ScriptBody;

// A trigger volume of the level: tests its activator against its box each frame, fires its
// activation rule and then runs its trigger script one pass per frame. Made by the entity
// factory; owns its ScriptState. The trigger-script table is a program-lifetime table of
// kTriggerScripts entries that each level's registration overwrites from slot 0; the
// registration and the lookup live in LevelScripts.cpp (LookupLevelScript, ScriptState.h).
class Trigger : public Entity {
public:
    enum { kTriggerScripts = 512 };

    Trigger(KeldaFile* file, int index);
    ~Trigger() override;

    void Render(bool, bool, C3DVector*) override {}
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void LoadFromEntity(KeldaFile* file) override;
    void Update() override;
    void EnableEntity(bool on) override;

    void RunScript();
    bool IsObjectInTrigger(NPC* npc);
    bool IsEnemyHurtInArea();
    void UpdateDeadEnemiesInArea(int& dead, int& alive);
    static void InitLevelScripts(int level);
    // The body registered in a trigger-script slot; null for an empty slot or one outside
    // the table.
    static const ScriptBody* GetScript(int slot);

    static const ScriptBody* s_pTriggerScripts[kTriggerScripts];  // LevelScripts.cpp

    int m_activator = 0;     // 0..10
    int m_type = 0;          // activation rule 0..8
    int m_count = 0;         // deaths needed, -1 none left alive
    int m_oneShot = 0;
    int m_kind = 0;          // enemy kind counted (types 3, 4)
    int m_percent = 0;       // life percentage (type 4)
    int m_prompt = 0;        // action prompt (type 5)
    int m_interval = -1;     // msec (type 6)
    int m_timer = -1;        // msec (type 6)
    int m_deadCount = 0;
    bool m_inside = false;
    bool m_recheck = false;
    int m_scriptSlot = -1;
    bool m_fired = false;
    ScriptState* m_scriptState = nullptr;  // owned

private:
    bool TestActivator();
    // The box test (or the finer object test) with the NPC moved to `at` for the test.
    bool IsInsideAt(NPC* npc, C3DVector const& at, bool objectTest);
};
