#include "game/scripting/Trigger.h"

#include "game/scripting/ScriptState.h"

Trigger::Trigger(KeldaFile* file, int index) : Entity(file, index) {
    // STUB(scripting): reads no level record and allocates no script state.
}

Trigger::~Trigger() { delete m_scriptState; }

void Trigger::SaveState(BufferStream*) {
    // STUB(scripting): writes no checkpoint record.
}

void Trigger::LoadState(BufferStream*) {
    // STUB(scripting): reads no checkpoint record.
}

void Trigger::LoadFromEntity(KeldaFile*) {
    // STUB(scripting): reads no parameters and sets up no box.
}

void Trigger::Update() {
    // STUB(scripting): tests no activator and runs no script.
}

void Trigger::EnableEntity(bool) {
    // STUB(scripting): changes no state.
}

void Trigger::RunScript() {
    // STUB(scripting): runs no pass.
}

bool Trigger::IsObjectInTrigger(NPC*) {
    // STUB(scripting): no box test.
    return false;
}

bool Trigger::IsEnemyHurtInArea() {
    // STUB(scripting): no enemies looked at.
    return false;
}

void Trigger::UpdateDeadEnemiesInArea(int&, int&) {
    // STUB(scripting): counts nothing.
}
