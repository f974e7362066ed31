#pragma once

#include "game/entities/NPC.h"

class BufferStream;
class C3DVector;
class ScriptState;

// A destroyable piece of the scenery: a pool NPC of actor definition 17 (category 21) that
// a level script binds to a scene object with a life and a weapon immunity; it stands in
// the object's bounding box as a box-shaped target and, when its life runs out, runs a
// trigger script of the level and returns to the pool. Never culled.
//
// Level lifetime, made by the entity factory with (definition, level index); the
// constructor allocates the 8 corners and the ScriptState, nothing allocates during play.
class TargetableObject : public NPC {
public:
    static const int kCategory = 21;
    static const int kCorners = 8;

    TargetableObject(int definition, int levelIndex);
    ~TargetableObject() override;

    // ---- overrides, in slot order ----
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void Update() override;
    bool IsVisible() override;
    void Init() override;
    void CheckStateSounds(bool) override {}
    bool UpdateLife(int change, int attacker, int deathState, bool force, int weaponType = -1) override;
    int GetMaxLife() override { return m_maxLife; }
    void Hurt() override {}

    void Spawn(bool sceneObjectForm, int objectRef, int scriptSlot, int life, int immunityMask);
    void InitCorners();

    // Fields in declared order.
    int m_maxLife = 0;                  // life given at the spawn
    int m_objectId = 0;                 // scene-object reference given at the spawn
    int m_scriptSlot = -1;              // trigger-script slot run when destroyed, -1 none
    ScriptState* m_scriptState = nullptr;  // owned
    // The 8-corner collision outline is the entity's own corner array (Entity::m_corners),
    // allocated by the constructor.
};
