#include "game/scripting/ScriptState.h"

Entity* m_currentScriptEntity = nullptr;
Actor* m_currentScriptActor = nullptr;
ScriptState* m_currentScriptState = nullptr;

void ScriptState::start() {
    // STUB(scripting): the run is not started; the timeline stays idle.
}

void ScriptState::beginLoop() {
    // STUB(scripting): opens no pass.
}

void ScriptState::delay(unsigned long) {
    // STUB(scripting): the cursor does not move.
}

bool ScriptState::canExecute() {
    // STUB(scripting): no command fires.
    return false;
}

bool ScriptState::canExecuteWait() {
    // STUB(scripting): no command fires.
    return false;
}

void ScriptState::endLoop(unsigned long) {
    // STUB(scripting): closes no pass.
}

void ScriptState::wait() {
    // STUB(scripting): sets no waiting bits.
}

void ScriptState::resume() {
    // STUB(scripting): clears no waiting bit.
}

void ScriptState::finish() {
    // STUB(scripting): the run does not finish.
}

void ScriptState::SaveState(BufferStream*) {
    // STUB(scripting): writes no record.
}

void ScriptState::LoadState(BufferStream*) {
    // STUB(scripting): reads no record.
}
