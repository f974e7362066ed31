#include "game/scene/Mesh.h"

#include "platform/BufferStream.h"

Main* Mesh::m_game = nullptr;
TextureMgr* Mesh::m_textureMgr = nullptr;

Mesh::Mesh(int index) : m_meshIndex(index) {
    // STUB(static-world): stores neither the game object nor the texture manager.
}

Mesh::~Mesh() {
    // STUB(static-world): owns no arrays yet, so frees nothing.
}

int Mesh::LoadFromFile(BufferStream&, int) {
    // STUB(static-world): reads no patch record.
    return 0;
}

int Mesh::BuildBoundingBox() {
    // STUB(static-world): computes no box.
    return 0;
}

bool Mesh::IsVisible() {
    // STUB(static-world): no visibility-box or frustum test.
    return false;
}

bool Mesh::IsBBCollidingThisBB(C3DVector*, C3DVector*) {
    // STUB(static-world): no box test.
    return false;
}

void Mesh::RenderStart() {
    // STUB(static-world): enables no arrays and selects no shader.
}
