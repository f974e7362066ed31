/*
 * Keeps the clock of a script whose body is run from the top again in each pass. beginLoop puts
 * the cursor back to 0, delay moves it along, and a guarded command runs in the pass whose window,
 * after m_prevTime and up to m_time, holds the cursor. endLoop then slides that window by the
 * frame time, so a pass must go beginLoop, commands, endLoop. Commands reach the running state
 * through the global m_currentScriptState.
 */
#include "game/scripting/ScriptState.h"

#include "game/Main.h"
#include "game/gui/CinematicMgr.h"
#include "platform/BufferStream.h"

Entity* m_currentScriptEntity = nullptr;
Actor* m_currentScriptActor = nullptr;
ScriptState* m_currentScriptState = nullptr;

void ScriptState::start() {
    reset();
    m_state = STATE_STARTED;
}

void ScriptState::beginLoop() {
    // Opens a new run unless one is under way: with time 0 and previous time -1, commands at
    // cursor 0 pass the guard in the first pass.
    if (m_state != STATE_RUNNING) {
        const int32_t kept = m_flags;
        reset();
        m_flags = kept & FLAG_RESUMED;  // an early resume survives into the new run
        m_state = STATE_RUNNING;
    }
    m_cursor = 0;
}

void ScriptState::delay(unsigned long ms) {
    // Added as it comes, in 32 bits: a delay of -1 steps the cursor back by one.
    m_cursor = static_cast<int32_t>(static_cast<uint32_t>(m_cursor) + static_cast<uint32_t>(ms));
}

bool ScriptState::canExecute() {
    return (m_flags & FLAG_WAITING) == 0 && canExecuteWait();
}

bool ScriptState::canExecuteWait() {
    // With m_prevTime 33 and m_time 66, a command at cursor 50 passes; the open lower bound keeps
    // it out of the next window.
    return m_prevTime < m_cursor && m_cursor <= m_time;
}

void ScriptState::endLoop(unsigned long ms) {
    m_prevTime = m_time;
    m_time = static_cast<int32_t>(static_cast<uint32_t>(m_time) + static_cast<uint32_t>(ms));
    // Tests the cursor as the pass left it: a body ending at 50 goes on while m_prevTime is 33 and
    // finishes once it is 66. A waiting script can't finish here.
    if ((m_flags & FLAG_WAITING) == 0 && m_cursor <= m_prevTime) m_state = STATE_FINISHED;
}

void ScriptState::wait() {
    // The body meets the same wait again in later passes, so FLAG_WAIT_TAKEN keeps it from
    // stopping the run twice; a resume that came first cancels it.
    if ((m_flags & (FLAG_WAIT_TAKEN | FLAG_RESUMED)) == 0) m_flags |= FLAG_WAITING | FLAG_WAIT_TAKEN;
}

void ScriptState::resume() {
    m_flags = (m_flags & ~FLAG_WAITING) | FLAG_RESUMED;
}

void ScriptState::finish() {
    m_state = STATE_FINISHED;
}

namespace {

void PutInt32(unsigned char* at, int32_t value) {
    const uint32_t bits = static_cast<uint32_t>(value);
    // Low byte first, one byte at a time: the record doesn't depend on the machine's byte order,
    // and the flags can sit at the unaligned offset 13.
    for (int k = 0; k < 4; ++k) at[k] = static_cast<unsigned char>(bits >> (8 * k));
}

int32_t GetInt32(const unsigned char* at) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) bits |= static_cast<uint32_t>(at[k]) << (8 * k);
    return static_cast<int32_t>(bits);
}

}  // namespace

// Record: cursor, time, previous time (int32 each), state (1 byte), flags (int32).
void ScriptState::SaveState(BufferStream* out) {
    unsigned char record[kRecordSize];
    PutInt32(record + 0, m_cursor);
    PutInt32(record + 4, m_time);
    PutInt32(record + 8, m_prevTime);
    record[12] = m_state;
    PutInt32(record + 13, m_flags);
    out->Write(record, kRecordSize);
}

bool ScriptState::LoadState(BufferStream* in) {
    unsigned char record[kRecordSize];
    if (in->Read(record, kRecordSize) != kRecordSize || record[12] > STATE_FINISHED) {
        reset();
        return false;
    }
    m_cursor = GetInt32(record + 0);
    m_time = GetInt32(record + 4);
    m_prevTime = GetInt32(record + 8);
    m_state = record[12];
    m_flags = GetInt32(record + 13);
    return true;
}

void ResetCurrentScript() {
    m_currentScriptEntity = nullptr;
    m_currentScriptActor = nullptr;
    m_currentScriptState = nullptr;
}

bool ScriptCanFire() {
    Main* game = GetGame();
    if (game != nullptr && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_skipping) return false;
    return m_currentScriptState != nullptr && m_currentScriptState->canExecute();
}

void ScriptAdvanceCursor(unsigned long ms) {
    if (m_currentScriptState != nullptr) m_currentScriptState->delay(ms);
}
