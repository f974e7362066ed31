#include "game/scripting/VisibilityBox.h"

VisibilityBox::sVBFlags* VisibilityBox::m_vbFlags = nullptr;
VisibilityBox::sVBFlags* VisibilityBox::m_vbExtendedFlags = nullptr;

// STUB(weapons): the box sets hold no boxes yet.
void VisibilityBox::sVBFlags::set(int) {}
void VisibilityBox::sVBFlags::set(int, int) {}
void VisibilityBox::sVBFlags::add(sVBFlags*) {}
void VisibilityBox::sVBFlags::intersect(sVBFlags*) {}
bool VisibilityBox::sVBFlags::intersects(sVBFlags*) { return false; }

VisibilityBox::VisibilityBox(KeldaFile* file, int entityIndex) : Entity(file, entityIndex), m_entityIndex(entityIndex) {
    // STUB(weapons): reads no record and allocates no bounds.
}

VisibilityBox::~VisibilityBox() {
    // STUB(weapons): owns no list, bounds or shared tables yet.
}

void VisibilityBox::SaveState(BufferStream*) {
    // STUB(weapons): writes no entity record.
}

void VisibilityBox::LoadState(BufferStream*) {
    // STUB(weapons): reads no entity record.
}

void VisibilityBox::LoadFromEntity(KeldaFile*) {
    // STUB(weapons): reads no record.
}

void VisibilityBox::AddSceneObject(SceneObject*) {
    // STUB(weapons): grows no bounds.
}

void VisibilityBox::AddGroundMesh(Mesh*) {
    // STUB(weapons): grows no bounds.
}

void VisibilityBox::setVBFlags() {
    // STUB(weapons): no shared table to fill.
}

int VisibilityBox::GetVisibilityForPos(C3DVector*) {
    // STUB(weapons): no boxes registered.
    return -1;
}

void VisibilityBox::checkVBInFrustum() {
    // STUB(weapons): refreshes no flags.
}

bool VisibilityBox::isBoxVisible(int) {
    // STUB(weapons): nothing visible.
    return false;
}

bool VisibilityBox::isBoxVisible(sVBFlags*) {
    // STUB(weapons): nothing visible.
    return false;
}
