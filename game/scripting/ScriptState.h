#pragma once
#include <cstdint>

class Actor;
class BufferStream;
class Entity;
struct ScriptBody;

// The timeline of one running script: the cursor reached in the current pass, the time of
// the pass and of the previous one, the waiting bits and the run state. A plain value
// owned by whoever runs the script; it allocates nothing. Checkpoint record: 17 bytes
// (cursor, time, previous time as int32, state as one byte, flags as int32).
// Anything added here MUST be dealt with in SaveState / LoadState.
class ScriptState {
public:
    enum { STATE_IDLE = 0, STATE_STARTED = 1, STATE_RUNNING = 2, STATE_FINISHED = 3 };
    enum { FLAG_WAITING = 1, FLAG_WAIT_TAKEN = 2, FLAG_RESUMED = 4 };
    enum { kRecordSize = 17 };

    ScriptState() { reset(); }

    void reset() {
        m_cursor = 0;
        m_time = 0;
        m_prevTime = -1;
        m_flags = 0;
        m_state = STATE_IDLE;
    }
    void start();
    void beginLoop();
    void delay(unsigned long ms);   // wraps in 32 bits: -1 moves the cursor back by 1
    bool canExecute();
    bool canExecuteWait();
    void endLoop(unsigned long ms);
    void wait();
    void resume();
    void finish();
    bool isFinished() const { return m_state == STATE_FINISHED; }
    bool isRunning() const { return m_state == STATE_RUNNING; }
    bool isStarted() const { return m_state == STATE_STARTED || m_state == STATE_RUNNING; }
    void SaveState(BufferStream* out);
    // False, with the state reset, when the record is cut short or its state byte is
    // outside 0..3; the owner refuses the checkpoint.
    bool LoadState(BufferStream* in);

    int32_t m_cursor;    // msec reached in this pass
    int32_t m_time;      // msec of this pass
    int32_t m_prevTime;  // msec of the previous pass; -1 before the first
    int32_t m_flags;
    uint8_t m_state;
};

// Current-script globals, set by every script body at the start of each pass.
extern Entity* m_currentScriptEntity;
extern Actor* m_currentScriptActor;
extern ScriptState* m_currentScriptState;

// Clears the three globals (level set-up and unload).
void ResetCurrentScript();

// The guard every guarded command applies: no cinematic is being skipped, a current state
// exists and its window holds the cursor.
bool ScriptCanFire();

// Moves the current script's cursor; no guard (Delay, fades and the other cursor movers).
void ScriptAdvanceCursor(unsigned long ms);

// ---- Level scripts: one lookup for all runners ----
enum ScriptTable { SCRIPT_TABLE_TRIGGER = 0, SCRIPT_TABLE_WAYPOINT = 1 };

// The body registered for a slot of the current level, or null when there is none: a slot
// outside the table, at or above the level's registered count, or no level registered.
// A non-null body may be empty (no commands); running it finishes the run in one pass.
const ScriptBody* LookupLevelScript(ScriptTable table, int slot);

// One pass of a body with the game's frame time: a trigger body sets entity and state, a
// waypoint body also the actor. A null body runs nothing.
void RunTriggerScriptBody(const ScriptBody* body, Entity* entity, ScriptState* state);
void RunWaypointScriptBody(const ScriptBody* body, Entity* entity, Actor* actor, ScriptState* state);

// The same pass with an explicit frame time (the skip of a cinematic, tests).
void RunScriptPass(const ScriptBody* body, Entity* entity, Actor* actor, bool setActor,
                   ScriptState* state, unsigned long frameMs);

// Registration of one table: entries 0..count-1 take the bodies (a null body becomes the
// flagged empty body), entries above stay as they are; the lookup answers below count.
void RegisterLevelScripts(ScriptTable table, const ScriptBody* const* bodies, int count);
