#include "game/scene/Terrain.h"

#include "platform/BufferStream.h"

int Terrain::m_nIntersectionsTests = 0;
int Terrain::m_nIntersectionsMed = 0;

Terrain::~Terrain() {
    // STUB(static-world): owns no patches or grids yet, so frees nothing.
}

int Terrain::LoadFromFile(BufferStream&, int) {
    // STUB(static-world): creates no patches and builds no grids.
    return 0;
}

void Terrain::Update() {
    // STUB(static-world): marks no patch visible.
}

void Terrain::Render() {
    // STUB(static-world): counts and marks no patch.
}

float Terrain::GetTerrainHeight(float, float, float, int*, int*, bool) {
    // STUB(static-world): no face search.
    return 0.0f;
}

float Terrain::GetTerrainHeight(float, float, int*, int*, bool, float) {
    // STUB(static-world): no face search.
    return 0.0f;
}

int Terrain::GetTerrainFace(int, int, int, bool) {
    // STUB(static-world): no face search.
    return kNoFace;
}

int Terrain::GetTerrainMeshIdx(float, float, float) {
    // STUB(static-world): no face search.
    return -1;
}

C3DVector* Terrain::GetTerrainFaceNormal(int, int) {
    // STUB(static-world): no faces loaded.
    return nullptr;
}

float Terrain::GetFaceHeight(_GLTvertex3D32*, C3DVector*, float, float) {
    // STUB(static-world): no plane height.
    return 0.0f;
}

bool Terrain::IsIntersectingWithSegment(C3DVector*, C3DVector*) {
    // STUB(static-world): no segment test.
    return false;
}

bool Terrain::GetCloserPointIntersectingWithSegment(C3DVector*, C3DVector*, C3DVector*) {
    // STUB(static-world): no segment test.
    return false;
}

int Terrain::GetPositionGridId(float, float, int) {
    // STUB(static-world): no grids built.
    return -1;
}

int Terrain::GetPositionGridCoords(float, float, int, int&, int&) {
    // STUB(static-world): no grids built.
    return -1;
}

void Terrain::ComputeTerrainGridFaceIds(int) {
    // STUB(static-world): builds no grid.
}

void Terrain::BuildVisibilityTable() {
    // STUB(static-world): registers no patch with a visibility box.
}
