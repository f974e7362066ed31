/*
 * Turns loaded geometry into drawable objects and works out where their pivots and meshes are. A
 * render mesh expands its source mesh into one interleaved vertex array, with lists leading from
 * each position to its vertices so that positions can be rewritten in place. A simple object
 * builds its meshes or borrows another's; a full object has its own mesh array but can share the
 * vertex data behind it. Init comes first, since it makes the matrices and tables the other calls
 * read. Texture ids and pivot rotations are changed in the geometry, which several objects can
 * use.
 */
#include "engine/C3DRenderObject.h"

#include <cmath>
#include <cstring>

#include "engine/C3DFormat.h"
#include "engine/C3DResource.h"
#include "engine/GLObjModelMgr.h"

using namespace C3DFormat;

bool C3DRenderMesh::s_bHasMultiTexturing = false;
bool C3DRenderMesh::s_renderAllMaterials = false;
int s_glDrawElements = 0;

// ---- render meshes ----

C3DRenderMesh::C3DRenderMesh()
    : m_pMesh(nullptr), m_pBlendMatrices(nullptr), m_numVertices(0), m_bShared(false), m_pArray(nullptr),
      m_ppVertexLists(nullptr), m_numPositions(0), m_stride(k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_SIZE) {}

C3DRenderMesh::~C3DRenderMesh() {
    if (!m_bShared) {
        delete[] m_pBlendMatrices;
    }
    m_pBlendMatrices = nullptr;
    FreeInterleavedArray();
}

int C3DRenderMesh::Init(C3DMesh* mesh, C3DRenderMesh* source) {
    m_pMesh = mesh;
    // With a source, this mesh points at the source's storage, so the source must outlive it, and
    // TransformVtx or ComputeMeshMtx through either one changes what both hold.
    if (source != nullptr) {
        m_ppVertexLists = source->m_ppVertexLists;
        m_pArray = source->m_pArray;
        m_pBlendMatrices = source->m_pBlendMatrices;
        m_numVertices = source->m_numVertices;
        m_numPositions = source->m_numPositions;
        m_stride = source->m_stride;
        m_bShared = true;
        return 0;
    }
    CreateInterleavedArray();
    if (mesh->m_pBoneChunk != nullptr && mesh->m_numBones > 0) {
        m_pBlendMatrices = new C3DMatrix44[mesh->m_numBones];
        for (int e = 0; e < mesh->m_numBones; ++e) m_pBlendMatrices[e].SetIdentity();
    }
    return 0;
}

// Makes one vertex per index, not per position: vertex v takes texture coordinate v and colour v,
// and only its position is looked up through the index.
void C3DRenderMesh::CreateInterleavedArray() {
    C3DMesh* mesh = m_pMesh;
    m_numVertices = mesh->m_pIndices != nullptr ? mesh->m_numIndices : 0;
    m_numPositions = mesh->m_pVertices != nullptr ? mesh->m_numVertices : 0;
    bool colors = mesh->m_pColors != nullptr && mesh->m_numColors > 0;
    m_stride = colors ? k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_COL_SIZE : k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_SIZE;
    // float storage keeps the array aligned for GL; the bytes are written with memcpy.
    m_pArray = reinterpret_cast<unsigned char*>(new float[(m_numVertices * m_stride) / 4 + 1]);
    m_ppVertexLists = new unsigned char*[m_numPositions + m_numVertices + 1];
    bool uvs = mesh->m_numTexSetsRead > 0 && mesh->m_pTexCoords[0] != nullptr;
    int uvCount = uvs ? mesh->m_pTexCoordCounts[0] : 0;
    for (int v = 0; v < m_numVertices; ++v) {
        unsigned char* out = GetVertex(v);
        int p = mesh->GetIndex(v);  // checked below the position count at load
        C3DVector pos = p < m_numPositions ? mesh->GetVertex(p) : C3DVector();
        WrF32(out, pos.x);
        WrF32(out + 4, pos.y);
        WrF32(out + 8, pos.z);
        float u = 0.0f, w = 0.0f;
        if (v < uvCount) mesh->GetTexCoord(0, v, u, w);
        WrF32(out + 12, u);
        WrF32(out + 16, w);
        if (colors) WrU32(out + 20, v < mesh->m_numColors ? mesh->GetColor(v) : 0xFFFFFFFFu);
    }
    // Per position: its vertices in order, then a null entry.
    int* next = new int[m_numPositions + 1]();
    // Counts are kept one place up, so that the sums below turn next[p] into the start of list p.
    // With two positions and indices 0, 1, 0 the counts are 0, 2, 1 and the starts 0 and 3; the
    // finished lists read v0 v2 null v1 null.
    for (int v = 0; v < m_numVertices; ++v) {
        int p = mesh->GetIndex(v);
        if (p < m_numPositions) ++next[p + 1];
    }
    for (int p = 0; p < m_numPositions; ++p) next[p + 1] += next[p] + 1;  // list starts
    // The nulls go in while next still holds the starts, because the filling loop moves each
    // next[p] forward. In the example they land at 2 and, from the totals, at 2 + 3 - 1 = 4.
    for (int p = 0; p < m_numPositions; ++p) {
        int end = p + 1 < m_numPositions ? next[p + 1] - 1 : m_numPositions + m_numVertices - 1;
        m_ppVertexLists[end] = nullptr;
    }
    for (int v = 0; v < m_numVertices; ++v) {
        int p = mesh->GetIndex(v);
        if (p < m_numPositions) m_ppVertexLists[next[p]++] = GetVertex(v);
    }
    delete[] next;
}

void C3DRenderMesh::FreeInterleavedArray() {
    if (m_bShared) return;
    delete[] reinterpret_cast<float*>(m_pArray);
    m_pArray = nullptr;
    delete[] m_ppVertexLists;
    m_ppVertexLists = nullptr;
}

// Gives up only the position lists: the vertex array stays, but TransformVtx and
// ComputeBoundingBox do nothing on this mesh from then on.
void C3DRenderMesh::FreeInterleavedPointers() {
    if (m_bShared) return;
    delete[] m_ppVertexLists;
    m_ppVertexLists = nullptr;
}

void C3DRenderMesh::WritePosition(int listStart, C3DVector const& p) {
    for (int k = listStart; m_ppVertexLists[k] != nullptr; ++k) {
        unsigned char* v = m_ppVertexLists[k];
        WrF32(v, p.x);
        WrF32(v + 4, p.y);
        WrF32(v + 8, p.z);
    }
}

// Only widens the box it is given, so the caller must set min and max beforehand. One vertex per
// list is enough, as all vertices of a position hold the same coordinates.
void C3DRenderMesh::ComputeBoundingBox(C3DVector* min, C3DVector* max) {
    if (m_ppVertexLists == nullptr) return;
    int k = 0;
    for (int p = 0; p < m_numPositions; ++p) {
        // A position that no index uses has an empty list: it does not count towards the box, and
        // the step past its null keeps k level with p.
        if (m_ppVertexLists[k] != nullptr) {
            unsigned char* v = m_ppVertexLists[k];
            float c[3] = {RdF32(v), RdF32(v + 4), RdF32(v + 8)};
            float* lo[3] = {&min->x, &min->y, &min->z};
            float* hi[3] = {&max->x, &max->y, &max->z};
            for (int i = 0; i < 3; ++i) {
                if (c[i] < *lo[i]) *lo[i] = c[i];
                if (c[i] > *hi[i]) *hi[i] = c[i];
            }
        }
        while (m_ppVertexLists[k] != nullptr) ++k;
        ++k;
    }
}

// Starts from the mesh's own positions, not from the array, so a second call replaces the first
// instead of adding to it.
void C3DRenderMesh::TransformVtx(C3DMatrix44* m) {
    if (m_ppVertexLists == nullptr || m_pMesh->m_pVertices == nullptr) return;
    int k = 0;
    for (int p = 0; p < m_numPositions; ++p) {
        if (m_ppVertexLists[k] != nullptr) {
            C3DVector out;
            m->Mul(m_pMesh->GetVertex(p), out);
            WritePosition(k, out);
        }
        while (m_ppVertexLists[k] != nullptr) ++k;
        ++k;
    }
}

void C3DRenderMesh::ComputeMeshMtx(C3DMatrix44* pivotMatrices, int pivotCount) {
    C3DMesh* mesh = m_pMesh;
    if (mesh->m_pBoneChunk == nullptr || m_pBlendMatrices == nullptr) return;
    for (int e = mesh->m_numBones - 1; e >= 0; --e) {
        // Cleared first because the influences are added in. Those naming a pivot at or past
        // pivotCount are left out, and an entry with no others stays zero.
        m_pBlendMatrices[e].SetZero();
        int first, count;
        mesh->GetBoneRange(e, first, count);
        for (int k = first; k < first + count; ++k) {
            int j;
            float w;
            mesh->GetBoneInfluence(k, j, w);
            if (j < pivotCount) m_pBlendMatrices[e].Mul43Add_S(pivotMatrices[j], w);
        }
    }
}

// The materials belong to the geometry, so other meshes and objects using the same ones get the
// new texture too.
void C3DRenderMesh::ChangeTextureId(C3DRenderObject* owner, int id) {
    C3DResGeom* g = owner->m_pGeometry;
    if (g == nullptr || g->m_pMaterials == nullptr || g->m_numMaterials <= 0) return;
    for (int i = 0; i < m_pMesh->m_numPrimitives; ++i) {
        g->m_pMaterials[m_pMesh->m_pPrimitives[i].m_material].SetTextureId(id);
    }
}

bool C3DRenderMesh::ReplaceTextureId(C3DRenderObject* owner, int oldId, int newId, int material) {
    C3DResGeom* g = owner->m_pGeometry;
    if (g == nullptr || g->m_pMaterials == nullptr || g->m_numMaterials <= 0) return false;
    bool changed = false;
    for (int i = 0; i < m_pMesh->m_numPrimitives; ++i) {
        int k = m_pMesh->m_pPrimitives[i].m_material;
        C3DMaterial& m = g->m_pMaterials[k];
        // A material of -1 accepts any. Where two primitives share a material, the second finds
        // newId there and no longer matches, but changed stays true from the first.
        if (m.GetTextureId() == oldId && (material == -1 || material == k)) {
            m.SetTextureId(newId);
            changed = true;
        }
    }
    return changed;
}

// ---- simple render objects ----

C3DSimpleRenderObject::C3DSimpleRenderObject()
    : m_pMeshes(nullptr), m_numMeshes(0), m_pGeometry(nullptr), m_pHidden(nullptr), m_bShared(false),
      m_bHasSkinning(false) {}

C3DSimpleRenderObject::~C3DSimpleRenderObject() {
    if (!m_bShared && m_pMeshes != nullptr) {
        delete[] m_pMeshes;  // destroys from last to first
    }
    m_pMeshes = nullptr;
}

int C3DSimpleRenderObject::Init(C3DResGeom* geom, C3DSimpleRenderObject* source) {
    // The whole mesh array is borrowed, so the source must stay alive as long as this object uses
    // it.
    if (source != nullptr) {
        m_pMeshes = source->m_pMeshes;
        m_numMeshes = source->m_numMeshes;
        m_pGeometry = source->m_pGeometry;
        m_bShared = true;
        return 0;
    }
    m_pGeometry = geom;
    m_numMeshes = geom->GetNumMeshes();
    m_pMeshes = new C3DRenderMesh[m_numMeshes > 0 ? m_numMeshes : 1];
    for (int i = 0; i < m_numMeshes; ++i) m_pMeshes[i].Init(&geom->m_pMeshes[i], nullptr);
    m_bShared = false;
    return 0;
}

// With share set, the first object loaded for an id builds the meshes and is registered as the one
// later objects borrow from. An id without geometry leaves the object as it was.
void C3DSimpleRenderObject::Load(GLObjModelMgr* mgr, int id, bool share) {
    C3DResGeom* geom = mgr->GetGeometry(id);
    if (geom == nullptr) return;
    C3DSimpleRenderObject* source = share ? mgr->GetFirstInstance(id) : nullptr;
    Init(geom, source);
    if (share && source == nullptr) mgr->SetFirstInstance(id, this);
    CheckHasSkinning();
    if (m_bHasSkinning) mgr->AddModelFlags(id, 0x04);
}

void C3DSimpleRenderObject::CheckHasSkinning() {
    m_bHasSkinning = false;
    for (int i = 0; i < m_numMeshes; ++i) {
        C3DMesh* mesh = m_pMeshes[i].m_pMesh;
        if (mesh != nullptr && (mesh->m_pBoneChunk != nullptr || mesh->IsSkinned())) m_bHasSkinning = true;
    }
}

// ---- render objects ----

C3DRenderObject::C3DRenderObject()
    : m_player(this), m_numPivots(0), m_pLocal(nullptr), m_pAnimated(nullptr), m_pBonePose(nullptr),
      m_pHelperCounts(nullptr), m_pUOffsets(nullptr), m_pVOffsets(nullptr), m_pUVTranslationOn(nullptr),
      m_pMultiTexturing(nullptr) {}

C3DRenderObject::~C3DRenderObject() {
    // The array is this object's own even when its meshes share vertex data; each mesh's m_bShared
    // decides about that. Clearing the pointer keeps the base destructor from deleting the array
    // again.
    delete[] m_pMeshes;
    m_pMeshes = nullptr;
    delete[] m_pLocal;
    delete[] m_pAnimated;
    delete[] m_pBonePose;
    delete[] m_pHidden;
    delete[] m_pHelperCounts;
    delete[] m_pUVTranslationOn;
    delete[] m_pUOffsets;
    delete[] m_pVOffsets;
    delete[] m_pMultiTexturing;
}

// Needs at least one pivot, since pivot 0 is read unconditionally. A source lends vertex data and
// blend matrices mesh by mesh; pivot matrices, hidden flags and texture offsets are made per
// object.
int C3DRenderObject::Init(C3DResGeom* geom, C3DSimpleRenderObject* source) {
    m_objectMatrix.SetIdentity();
    m_player.m_pOwner = this;
    m_player.m_channel.ForgetPose();
    m_pGeometry = geom;
    m_numMeshes = geom->GetNumMeshes();
    m_numPivots = geom->m_numPivots;
    int meshes = m_numMeshes > 0 ? m_numMeshes : 1;
    m_pMeshes = new C3DRenderMesh[meshes];
    m_pLocal = new C3DMatrix44[m_numPivots];
    m_pAnimated = new C3DMatrix44[m_numPivots];
    std::memset(static_cast<void*>(m_pLocal), 0, sizeof(C3DMatrix44) * m_numPivots);
    std::memset(static_cast<void*>(m_pAnimated), 0, sizeof(C3DMatrix44) * m_numPivots);
    m_pHelperCounts = new int[meshes]();
    m_pUOffsets = new float[2 * meshes]();
    m_pVOffsets = new float[2 * meshes]();
    m_pUVTranslationOn = new unsigned char[2 * meshes]();
    m_pMultiTexturing = new unsigned char[meshes]();
    // Rest pose; a child of pivot 0 does not take pivot 0's transform, which enters
    // through the base transform (object matrix x local[0]) when drawn.
    // Every animated matrix starts as the identity, the first pivot of the order included,
    // so that a mesh on that pivot draws before any animation pass has run.
    for (int p = 0; p < m_numPivots; ++p) m_pAnimated[p].SetIdentity();
    geom->m_pPivots[0].MakeMatrix(m_pLocal[0]);
    // The pivot order must place parents before children, because m_pLocal[parent] has to be
    // finished when it is multiplied in. With pivot 1 under 0 and 2 under 1, local[1] is pivot 1's
    // own matrix and local[2] is local[1] x pivot 2's.
    for (int k = 1; k < m_numPivots; ++k) {
        int p = geom->m_pPivotOrder[k];
        C3DMatrix44 m;
        geom->m_pPivots[p].MakeMatrix(m);
        int parent = geom->m_pPivots[p].m_parent;
        if (parent <= 0) {
            m_pLocal[p] = m;
        } else {
            m_pLocal[p].Mul43(m_pLocal[parent], m);
        }
        m_pAnimated[p].SetIdentity();
    }
    m_pHidden = new unsigned char[meshes]();
    C3DRenderMesh* sourceMeshes = source != nullptr ? source->m_pMeshes : nullptr;
    for (int i = 0; i < m_numMeshes; ++i) {
        m_pMeshes[i].Init(&geom->m_pMeshes[i], sourceMeshes != nullptr && i < source->m_numMeshes ? &sourceMeshes[i] : nullptr);
        int q = geom->m_pMeshes[i].GetPivotIndex();
        for (int j = 0; j < m_numPivots; ++j) {
            if (geom->m_pPivots[j].m_parent == q) ++m_pHelperCounts[i];
        }
    }
    CheckHasSkinning();
    if (m_bHasSkinning) {
        m_pBonePose = new C3DMatrix44[m_numPivots];
        std::memset(static_cast<void*>(m_pBonePose), 0, sizeof(C3DMatrix44) * m_numPivots);
        for (int p = 0; p < m_numPivots; ++p) m_pBonePose[p].SetIdentity();
    }
    return 0;
}

bool C3DRenderObject::IsBone(int p) const {
    return p >= 0 && p < m_numPivots && (m_pGeometry->m_pPivots[p].m_flags & kPivotBone) != 0;
}

void C3DRenderObject::HideMesh(int i) {
    if (i >= 0 && i < m_numMeshes) m_pHidden[i] = 1;
}

void C3DRenderObject::ShowMesh(int i) {
    if (i >= 0 && i < m_numMeshes) m_pHidden[i] = 0;
}

void C3DRenderObject::SetMultiTexturing(int i, bool on) { m_pMultiTexturing[i] = on ? 1 : 0; }

// The caller must pass a valid mesh number and unit 0 or 1; mesh 3, unit 1 uses slot 7. A zero
// offset switches the slot off but leaves the old values stored, so they count only while
// m_pUVTranslationOn is set.
void C3DRenderObject::SetUVTranslation(int i, int unit, float u, float v) {
    int s = i * 2 + unit;
    if (u == 0.0f && v == 0.0f) {
        m_pUVTranslationOn[s] = 0;
        return;
    }
    m_pUOffsets[s] = u;
    m_pVOffsets[s] = v;
    m_pUVTranslationOn[s] = 1;
}

void C3DRenderObject::ResetUVTranslation(int i, int unit) { m_pUVTranslationOn[i * 2 + unit] = 0; }

void C3DRenderObject::ChangeTextureId(int id) {
    for (int i = 0; i < m_numMeshes; ++i) m_pMeshes[i].ChangeTextureId(this, id);
}

bool C3DRenderObject::ReplaceTextureId(int oldId, int newId, int material) {
    // With equal ids and a given material the search still runs, and its result tells whether a
    // mesh uses that material with that id.
    if (oldId == newId && material == -1) return false;
    bool changed = false;
    for (int i = m_numMeshes - 1; i >= 0; --i) {
        if (m_pMeshes[i].ReplaceTextureId(this, oldId, newId, material)) changed = true;
    }
    return changed;
}

void C3DRenderObject::GetPosition(C3DVector& out) {
    C3DMatrix44::Mul_GetTranslation(m_objectMatrix, m_pLocal[0], out);
}

// The position includes pivot 0's offset, so the object matrix is moved by the difference and not
// simply given p. An object now at (5, 0, 0) and wanted at (8, 0, 0) is translated by (3, 0, 0).
void C3DRenderObject::SetPosition(C3DVector& p) {
    C3DVector cur;
    GetPosition(cur);
    C3DVector d = p - cur;
    m_objectMatrix.Translate(d);
}

// Reads the rest matrices, so animation does not affect the result; an invalid pivot gives the
// origin.
void C3DRenderObject::GetPivotPosition(int p, C3DVector& out) {
    if (p < 0 || p >= m_numPivots) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    C3DMatrix44 base;
    base.Mul43(m_objectMatrix, m_pLocal[0]);
    C3DMatrix44::Mul_GetTranslation(base, m_pLocal[p], out);
}

// Runs no animation itself: it reads the matrices as they were last left, the bone pose for a bone
// of a skinned object and the animated matrix otherwise. Pivot 0 and invalid numbers give the
// object's own position.
void C3DRenderObject::GetPivotPositionWithUpdate(int p, C3DVector& out) {
    if (p <= 0 || p >= m_numPivots) {
        C3DMatrix44::Mul_GetTranslation(m_objectMatrix, m_pLocal[0], out);
        return;
    }
    C3DMatrix44& m = IsBone(p) && m_pBonePose != nullptr ? m_pBonePose[p] : m_pAnimated[p];
    C3DMatrix44::Mul_GetTranslation(m_objectMatrix, m, out);
}

void C3DRenderObject::GetPivotPositionWithUpdateRotZ(int p, C3DVector& out, float degrees) {
    if (degrees != 0.0f) {
        // The object matrix itself is turned for the reading, so the opposite turn must follow to
        // restore its heading.
        m_objectMatrix.RotateZ(degrees);
        GetPivotPositionWithUpdate(p, out);
        m_objectMatrix.RotateZ(-degrees);
    } else {
        GetPivotPositionWithUpdate(p, out);
    }
}

void C3DRenderObject::GetPivotMatrixWithUpdate(int p, C3DMatrix44& out, bool noBonePose) {
    if (p <= 0 || p >= m_numPivots) {
        out.Mul43(m_objectMatrix, m_pLocal[0]);
        return;
    }
    bool bone = IsBone(p) && m_pBonePose != nullptr && !noBonePose;
    out.Mul43(m_objectMatrix, bone ? m_pBonePose[p] : m_pAnimated[p]);
}

void C3DRenderObject::GetMeshPosition(int i, C3DVector& out) {
    if (i < 0 || i >= m_numMeshes) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    // A number past the last pivot falls back to pivot 0. Pivot 0 is read from its rest matrix,
    // the others from their animated ones.
    int q = m_pMeshes[i].m_pMesh->GetPivotIndex();
    if (q >= m_numPivots) q = 0;
    C3DMatrix44::Mul_GetTranslation(m_objectMatrix, q <= 0 ? m_pLocal[q < 0 ? 0 : q] : m_pAnimated[q], out);
}

void C3DRenderObject::GetMeshHelperPosition(int i, int n, C3DVector& out) {
    if (i < 0) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    // The answer when mesh i has no helper n, given as it is without the object matrix. Helpers
    // are the pivots directly under the mesh's pivot, counted from 0 in pivot order: if those are
    // pivots 4 and 7, n = 1 means pivot 7.
    out.Set(0.0f, 0.0f, 130.0f);
    if (i >= m_numMeshes || n < 0 || n >= m_pHelperCounts[i]) return;
    int q = m_pMeshes[i].m_pMesh->GetPivotIndex();
    if (q >= m_numPivots) return;
    int seen = 0;
    for (int j = 0; j < m_numPivots; ++j) {
        if (m_pGeometry->m_pPivots[j].m_parent != q) continue;
        if (seen++ == n) {
            C3DMatrix44::Mul_GetTranslation(m_objectMatrix, q <= 0 ? m_pLocal[j] : m_pAnimated[j], out);
            return;
        }
    }
}

namespace {
float Heading(C3DMatrix44 const& object, C3DMatrix44 const& local, bool yAxis) {
    C3DMatrix44 m;
    m.Mul43(object, local);
    // Without its translation the matrix turns the unit axis into a pure direction, whose heading
    // in the xy plane is returned in radians, though the setters take degrees. An axis ending
    // along +y gives 1.571, so GetYAngle returns that, not 0, for an unturned pivot.
    m.SetTranslationOnly(0.0f, 0.0f, 0.0f);
    C3DVector d;
    m.Mul(yAxis ? C3DVector(0, 1, 0) : C3DVector(1, 0, 0), d);
    return static_cast<float>(std::atan2(static_cast<double>(d.y), static_cast<double>(d.x)));
}
}

float C3DRenderObject::GetZAngle(int p) {
    if (p < 0 || p >= m_numPivots) return 0.0f;
    return Heading(m_objectMatrix, m_pLocal[p], false);
}

float C3DRenderObject::GetYAngle(int p) {
    if (p < 0 || p >= m_numPivots) return 0.0f;
    return Heading(m_objectMatrix, m_pLocal[p], true);
}

// Rebuilds the object matrix from the identity, which discards the position too; SetPosition has
// to come after this, as after the other angle setters.
void C3DRenderObject::SetZAngle(float degrees, float sx, float sy, float sz) {
    C3DMatrix44 r;
    m_objectMatrix.SetIdentity();
    m_objectMatrix.Scale(sx, sy, sz);
    r.SetRotateZ(degrees);
    m_objectMatrix.PostMul43(r);
}

void C3DRenderObject::SetAllAngle(float z, float x, float y, float sx, float sy, float sz) {
    C3DMatrix44 r;
    m_objectMatrix.SetIdentity();
    m_objectMatrix.Scale(sx, sy, sz);
    r.SetRotateY(y);
    m_objectMatrix.PostMul43(r);
    r.SetRotateX(x);
    m_objectMatrix.PostMul43(r);
    r.SetRotateZ(z);
    m_objectMatrix.PostMul43(r);
}

// Takes the same arguments as SetAllAngle but multiplies in the order z, y, x instead of y, x, z,
// so the results can differ once two angles are non-zero.
void C3DRenderObject::SetAllAnglePRY(float z, float x, float y, float sx, float sy, float sz) {
    C3DMatrix44 r;
    m_objectMatrix.SetIdentity();
    m_objectMatrix.Scale(sx, sy, sz);
    r.SetRotateZ(z);
    m_objectMatrix.PostMul43(r);
    r.SetRotateY(y);
    m_objectMatrix.PostMul43(r);
    r.SetRotateX(x);
    m_objectMatrix.PostMul43(r);
}

// Turns the pivot in the geometry itself, adding to its earlier rotation, so an object initialised
// later from the same geometry starts with the turn. Only this object's rest matrix for p is
// rebuilt here; matrices already computed for child pivots keep their values.
void C3DRenderObject::RotatePivot(int p, float ax, float ay, float az, float degrees) {
    if (p < 0 || p >= m_numPivots) return;
    C3DQuat q(0, 0, 0, 1);
    q.SetFromAxisAndAngle(ax, ay, az, degrees);
    C3DPivot& pivot = m_pGeometry->m_pPivots[p];
    pivot.m_flags |= kPivotRotation;
    // The new turn must stay the left factor, as quaternion products depend on their order.
    pivot.m_rotation = q ^ pivot.m_rotation;
    ++m_pGeometry->m_pivotEdits;
    C3DMatrix44 m;
    pivot.MakeMatrix(m);
    if (pivot.m_parent <= 0) {
        m_pLocal[p] = m;
    } else {
        m_pLocal[p].Mul43(m_pLocal[pivot.m_parent], m);
    }
}

// An invalid mesh number leaves out untouched, where GetMeshPosition would set it to zero.
void C3DRenderObject::GetTopVertexFromMesh(int i, C3DVector& out) {
    if (i < 0 || i >= m_numMeshes) return;
    m_pMeshes[i].m_pMesh->GetTopVertex(out);
}
