#include "game/entities/TargetableObject.h"

#include "engine/C3DVector.h"
#include "game/scripting/ScriptState.h"

TargetableObject::TargetableObject(int, int levelIndex) : NPC(levelIndex), m_scriptState(new ScriptState()) {
for (C3DVector*& corner : m_corners) corner = new C3DVector();
m_category = kCategory;
// STUB(skills): the definition, the unspawned state 21 and the no-person mark are not set
}

TargetableObject::~TargetableObject() {
for (C3DVector* corner : m_corners) delete corner;
delete m_scriptState;
}

// STUB(skills): the checkpoint record is not written
void TargetableObject::SaveState(BufferStream*) {}
// STUB(skills): the checkpoint record is not read
void TargetableObject::LoadState(BufferStream*) {}
// STUB(skills): no per-frame update
void TargetableObject::Update() {}
// STUB(skills): the visible flag is not set
bool TargetableObject::IsVisible() { return true; }
// STUB(skills): the NPC flags are not cleared
void TargetableObject::Init() {}
// STUB(skills): no damage is applied
bool TargetableObject::UpdateLife(int, int, int, bool) { return false; }
// STUB(skills): the object is not bound or spawned
void TargetableObject::Spawn(bool, int, int, int, int) {}
// STUB(skills): the corners are not computed
void TargetableObject::InitCorners() {}
