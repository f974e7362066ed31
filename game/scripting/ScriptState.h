#pragma once
#include <cstdint>

class Actor;
class BufferStream;
class Entity;

// The timeline of one running script: the cursor reached in the current pass, the time of
// the pass and of the previous one, the waiting bits and the run state. A plain value
// owned by whoever runs the script; it allocates nothing. Checkpoint record: 17 bytes
// (cursor, time, previous time as int32, state as one byte, flags as int32).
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
    void delay(unsigned long ms);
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
    void LoadState(BufferStream* in);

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
