#include "game/scripting/TriggerShowHide.h"

TriggerShowHide::TriggerShowHide(KeldaFile* file, int index) : Entity(file, index) {
    // STUB(scripting): reads no level record.
}

TriggerShowHide::~TriggerShowHide() { delete[] m_objects; }

void TriggerShowHide::SaveState(BufferStream*) {
    // STUB(scripting): writes no checkpoint record.
}

void TriggerShowHide::LoadState(BufferStream*) {
    // STUB(scripting): reads no checkpoint record.
}

void TriggerShowHide::LoadFromEntity(KeldaFile*) {
    // STUB(scripting): reads no parameters or object list.
}

void TriggerShowHide::Update() {
    // STUB(scripting): tests no player and shows or hides nothing.
}

void TriggerShowHide::Execute(bool) {
    // STUB(scripting): applies no list.
}
