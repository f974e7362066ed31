/*
 * Reads the ground's patches from a stream, sorts their faces into grid cells and into runs for
 * the segment test, and answers height, face and segment queries. Loading goes BeginLoad,
 * LoadPatch for each patch, then the grids, at once or through BuildGridsPart; until a patch has
 * its grid, the cell searches find nothing in it. Point queries take one cell's list and test its
 * faces in x-y, while segment queries walk whole patches. The per-patch arrays share one index and
 * one lifetime: BeginLoad makes them and Clear frees them together.
 */
#include "game/scene/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/Geometry2D.h"
#include "engine/PlaneCollision.h"
#include "game/Main.h"
#include "game/scene/PatchFormat.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

int Terrain::m_nIntersectionsTests = 0;
int Terrain::m_nIntersectionsMed = 0;

namespace {
// Views three consecutive numbers of the vertex array as one vertex. The pointer aims into the
// patch and lasts no longer than its array.
_GLTvertex3D32* VertexOf(Mesh* patch, int v) {
    return reinterpret_cast<_GLTvertex3D32*>(&patch->m_vertices[3 * v]);
}

C3DVector FloatVertex(Mesh* patch, int v) {
    _GLTvertex3D32* p = VertexOf(patch, v);
    return C3DVector(static_cast<float>(p->x), static_cast<float>(p->y), static_cast<float>(p->z));
}

// Truncated to an int, held inside the int range (NaN gives 0).
int Truncated(float v) {
    if (!(v == v)) return 0;
    // Converting a float beyond the int range is undefined behaviour, so the value is held just
    // inside 2147483647.
    if (v >= 2.0e9f) return 2000000000;
    if (v <= -2.0e9f) return -2000000000;
    return static_cast<int>(v);
}

// The segment test's allowance for rounding round a run's box: units, and a share of the
// largest coordinate of the patch or the segment.
constexpr float kSegmentRunPad = 2.0f;
// At a largest coordinate of 1,000,000 the share adds 2 units to the fixed 2, an allowance of 4.
constexpr float kSegmentRunSlack = 2.0e-6f;
// At or below this |normal z| the polygon test projects a face's crossing on another plane.
constexpr float kUprightNormalZ = 0.0001f;

bool SameVertex(_GLTvertex3D32* a, _GLTvertex3D32* b) {
    return a->x == b->x && a->y == b->y && a->z == b->z;
}
}  // namespace

Terrain::Terrain() {
    m_terrainGame = GetGame();
    m_terrainTextureMgr = GetTextureMgr();
    m_nIntersectionsTests = 0;
    m_nIntersectionsMed = 0;
}

Terrain::~Terrain() {
    Clear();
}

// Leaves no patches and no dangling pointers, so it may be called again or before a load. The
// per-patch arrays go first, while m_numPatches still gives their count.
void Terrain::Clear() {
    for (int p = 0; p < m_numPatches; ++p) {
        if (m_gridCells != nullptr) delete[] m_gridCells[p];
        if (m_gridNodes != nullptr) delete[] m_gridNodes[p];
        if (m_faceRuns != nullptr) delete[] m_faceRuns[p];
        if (m_patches != nullptr) delete m_patches[p];
    }
    delete[] m_gridCells;
    delete[] m_gridNodes;
    delete[] m_faceRuns;
    delete[] m_gridCellCount;
    delete[] m_gridWidth;
    delete[] m_gridHeight;
    delete[] m_patchVisible;
    delete[] m_patches;
    m_gridCells = nullptr;
    m_gridNodes = nullptr;
    m_faceRuns = nullptr;
    m_gridCellCount = m_gridWidth = m_gridHeight = nullptr;
    m_patchVisible = nullptr;
    m_patches = nullptr;
    m_numPatches = 0;
    m_gridBuildNext = 0;
    m_visiblePatchMask = 0;
}

int Terrain::LoadFromFile(BufferStream& in, int patches) {
    if (BeginLoad(patches) != 0) return -1;
    for (int p = 0; p < patches; ++p) {
        if (LoadPatch(in, p) != 0) return -1;
    }
    return 0;
}

int Terrain::BeginLoad(int patches) {
    Clear();
    if (patches < 0 || patches > kMaxPatches) {
        System::Println("Terrain::LoadFromFile: %d patches refused (at most %d)", patches, kMaxPatches);
        return -1;
    }
    m_numPatches = patches;
    // The () zeroes the pointers, which Clear relies on when a load stops half way: deleting null
    // does nothing.
    m_patches = new Mesh*[patches + 1]();
    m_patchVisible = new unsigned char[patches + 1]();
    m_gridCells = new TerrainGridFaceList**[patches + 1]();
    m_gridNodes = new TerrainGridFaceList*[patches + 1]();
    m_faceRuns = new TerrainFaceRun*[patches + 1]();
    m_gridCellCount = new int[patches + 1];
    m_gridWidth = new int[patches + 1]();
    m_gridHeight = new int[patches + 1]();
    // The cell count doubles as a state: -1 no grid yet, 0 a grid refused as too large, 1 or more
    // a built grid. GetPositionGridId turns away anything below 1.
    for (int p = 0; p < patches; ++p) m_gridCellCount[p] = -1;
    return 0;
}

int Terrain::LoadPatch(BufferStream& in, int p) {
    if (p < 0 || p >= m_numPatches || m_patches == nullptr || m_patches[p] != nullptr) return -1;
    m_patches[p] = new Mesh(0);
    if (m_terrainTextureMgr != nullptr) Mesh::m_textureMgr = m_terrainTextureMgr;
    if (m_patches[p]->LoadFromFile(in, 0) != 0) {
        System::Println("Terrain::LoadFromFile: patch %d refused", p);
        Clear();
        return -1;
    }
    // With the grids put off, the patch keeps a cell count of -1 and no face runs until
    // BuildGridsPart reaches it.
    if (m_gridsLater) return 0;
    ComputeTerrainGridFaceIds(p);
    if (m_gridCellCount[p] == 0) {  // a grid too large to build
        System::Println("Terrain::LoadFromFile: patch %d spans more than %d grid cells", p,
                        static_cast<int>(patchformat::kMaxGridCells));
        Clear();
        return -1;
    }
    return 0;
}

int Terrain::BuildGrids() {
    int result = 0;
    while ((result = BuildGridsPart(1 << 30)) == 0) {
    }
    return result < 0 ? -1 : 0;
}

// m_gridBuildNext carries the place from one call to the next. Work is counted as faces plus cell
// entries: with work 1000 and patches of 300 faces and 500 entries, the first brings done to 800,
// the second to 1600, and the call returns 0 before the third. work must be above 0, or no patch
// is built.
int Terrain::BuildGridsPart(int work) {
    int done = 0;
    for (; m_gridBuildNext < m_numPatches; ++m_gridBuildNext) {
        int const p = m_gridBuildNext;
        if (m_gridCells[p] != nullptr) continue;
        if (done >= work) return 0;
        done += m_patches[p]->m_numFaces + ComputeTerrainGridFaceIds(p);
        if (m_gridCellCount[p] == 0) {
            System::Println("Terrain::BuildGrids: patch %d spans more than %d grid cells", p,
                            static_cast<int>(patchformat::kMaxGridCells));
            Clear();
            return -1;
        }
    }
    return 1;
}

void Terrain::Update() {
    for (int p = 0; p < m_numPatches; ++p) {
        Mesh* patch = m_patches[p];
        m_patchVisible[p] = 0;
        patch->m_hiddenFrames = 1;
        if (patch->IsVisible()) {
            // The mask has 32 bits and a shift by 32 or more is undefined, so patches from 32 up
            // are marked in m_patchVisible alone.
            if (p < 32) m_visiblePatchMask |= 1u << p;
            m_patchVisible[p] = 1;
            patch->m_hiddenFrames = 0;
        }
    }
}

// Patch 0 opens and closes the drawing for all patches, whether or not it is visible itself, so at
// least one patch must exist. The mask is cleared even when none does.
void Terrain::Render() {
    m_visiblePatchMask = 0;
    if (m_numPatches == 0) return;
    m_patches[0]->RenderStart();
    for (int p = 0; p < m_numPatches; ++p) {
        Mesh* patch = m_patches[p];
        m_patchVisible[p] = 0;
        if (!patch->IsVisible()) continue;
        if (p < 32) m_visiblePatchMask |= 1u << p;
        m_patchVisible[p] = 1;
        patch->Render();
    }
    m_patches[0]->RenderEnd();
}

// Tests (x, y) against the face seen from above, then takes the height of its plane there. *height
// is written only when the answer is true.
bool Terrain::FaceUnder(Mesh* patch, int face, float x, float y, float* height) {
    unsigned short* f = &patch->m_faces[3 * face];
    _GLTvertex3D32* a = VertexOf(patch, f[0]);
    _GLTvertex3D32* b = VertexOf(patch, f[1]);
    _GLTvertex3D32* c = VertexOf(patch, f[2]);
    if (!PointInTriangle(x, y, static_cast<float>(a->x), static_cast<float>(a->y), static_cast<float>(b->x),
                         static_cast<float>(b->y), static_cast<float>(c->x), static_cast<float>(c->y))) {
        return false;
    }
    *height = GetFaceHeight(a, &patch->m_faceNormals[face], x, y);
    return true;
}

// The slots hold the patch and face that answered an earlier query. While the point stays over
// that face its height comes back without a search; a patch of -1 or an index out of range sends
// the caller on to the grid.
bool Terrain::CachedFaceHeight(int* patchSlot, int* faceSlot, float x, float y, float* height) {
    if (patchSlot == nullptr || faceSlot == nullptr) return false;
    int p = *patchSlot, f = *faceSlot;
    if (p < 0 || p >= m_numPatches || f < 0 || f >= m_patches[p]->m_numFaces) return false;
    return FaceUnder(m_patches[p], f, x, y, height);
}

// The face list of the cell holding (x, y) in patch p, or null.
TerrainGridFaceList* Terrain::CellList(float x, float y, int p) {
    int cell = GetPositionGridId(x, y, p);
    if (cell < 0 || cell >= m_gridCellCount[p]) return nullptr;
    return m_gridCells[p][cell];
}

// Picks the face whose height is closest to refZ: with refZ 100 and faces at 90 and 130 the
// distances are 10 and 30, so 90 is returned. A face held in the slots answers first, without a
// look at refZ or groundOnly. At equal distance the first face met stays: the one in the higher
// patch, then the lower face index.
float Terrain::GetTerrainHeight(float x, float y, float refZ, int* patchSlot, int* faceSlot, bool groundOnly) {
    float h;
    if (CachedFaceHeight(patchSlot, faceSlot, x, y, &h)) return h;
    // Empties the slots before the search, so a miss leaves no old face for the next call. The
    // face slot needs no reset, since a patch of -1 already fails the check.
    if (patchSlot != nullptr) *patchSlot = -1;
    float result = kNoLimit;
    float best = 999999.0f;
    for (int p = m_numPatches - 1; p >= 0; --p) {
        Mesh* patch = m_patches[p];
        for (TerrainGridFaceList* n = CellList(x, y, p); n != nullptr; n = n->m_next) {
            if (groundOnly && (patch->m_faceFlags[n->m_faceIdx] & 0x80) == 0) continue;
            if (!FaceUnder(patch, n->m_faceIdx, x, y, &h)) continue;
            if (std::fabs(h - refZ) < best) {
                best = std::fabs(h - refZ);
                result = h;
                if (patchSlot != nullptr) *patchSlot = p;
                if (faceSlot != nullptr) *faceSlot = n->m_faceIdx;
            }
        }
    }
    return result;
}

// Picks the highest face at or below limit among those with flag bit 0x80: heights 50 and 120
// under a limit of 100 give 50. A limit of kNoLimit means no ceiling. A face held in the slots
// answers first, without a look at limit or the flag.
float Terrain::GetTerrainHeight(float x, float y, int* patchSlot, int* faceSlot, bool, float limit) {
    float h;
    if (CachedFaceHeight(patchSlot, faceSlot, x, y, &h)) return h;
    if (patchSlot != nullptr) *patchSlot = -1;
    float result = kNoLimit;
    for (int p = m_numPatches - 1; p >= 0; --p) {
        Mesh* patch = m_patches[p];
        for (TerrainGridFaceList* n = CellList(x, y, p); n != nullptr; n = n->m_next) {
            if ((patch->m_faceFlags[n->m_faceIdx] & 0x80) == 0) continue;
            if (!FaceUnder(patch, n->m_faceIdx, x, y, &h)) continue;
            if (h > result && (limit == kNoLimit || h <= limit)) {
                result = h;
                if (patchSlot != nullptr) *patchSlot = p;
                if (faceSlot != nullptr) *faceSlot = n->m_faceIdx;
            }
        }
    }
    return result;
}

int Terrain::GetTerrainFace(int x, int y, int z, bool includeAll) {
    int answer = kNoFace;
    int best = 9999999;
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    for (int p = 0; p < m_numPatches; ++p) {
        Mesh* patch = m_patches[p];
        for (TerrainGridFaceList* n = CellList(fx, fy, p); n != nullptr; n = n->m_next) {
            if (!includeAll && (patch->m_faceFlags[n->m_faceIdx] & 0x80) == 0) continue;
            float h;
            if (!FaceUnder(patch, n->m_faceIdx, fx, fy, &h)) continue;
            float d = std::fabs(h - static_cast<float>(z));
            if (d < static_cast<float>(best)) {
                // The distance is kept in whole units: after a face 3.7 away, the next must be
                // less than 3 away to replace it.
                best = static_cast<int>(d);
                // Patch above, face in the low 16 bits: patch 2, face 5 packs to 131077. Patch
                // numbers stay below 255, so a packed face is not negative and cannot equal
                // kNoFace.
                answer = p << 16 | n->m_faceIdx;
            }
        }
    }
    return answer;
}

// Gives the patch with the highest face at or below limit, whatever the face's flags. The limit
// always holds here: passing kNoLimit finds nothing rather than lifting the ceiling.
int Terrain::GetTerrainMeshIdx(float x, float y, float limit) {
    int answer = -1;
    float best = kNoLimit;
    for (int p = 0; p < m_numPatches; ++p) {
        Mesh* patch = m_patches[p];
        for (TerrainGridFaceList* n = CellList(x, y, p); n != nullptr; n = n->m_next) {
            float h;
            if (!FaceUnder(patch, n->m_faceIdx, x, y, &h)) continue;
            if (h > best && h <= limit) {
                best = h;
                answer = p;
            }
        }
    }
    return answer;
}

// Points into the patch's own normals, so the pointer dies with the patch in Clear.
C3DVector* Terrain::GetTerrainFaceNormal(int patch, int face) {
    if (patch < 0 || patch >= m_numPatches || face < 0 || face >= m_patches[patch]->m_numFaces) return nullptr;
    return &m_patches[patch]->m_faceNormals[face];
}

float Terrain::GetFaceHeight(_GLTvertex3D32* vertex, C3DVector* normal, float x, float y) {
    return GetTriangleHeight(x, y, static_cast<float>(vertex->x), static_cast<float>(vertex->y),
                             static_cast<float>(vertex->z), normal->x, normal->y, normal->z);
}

// Stops at the first crossing found, which need not be the nearest. Work is cut in steps: patches
// by box, runs by height and by the line in x-y, faces by height and by plane, and only then the
// polygon test.
bool Terrain::IsIntersectingWithSegment(C3DVector* a, C3DVector* b) {
    float lo[3] = {std::fmin(a->x, b->x), std::fmin(a->y, b->y), std::fmin(a->z, b->z)};
    float hi[3] = {std::fmax(a->x, b->x), std::fmax(a->y, b->y), std::fmax(a->z, b->z)};
    m_nIntersectionsTests = 0;
    bool haveDir = false;
    C3DVector dir;
    C3DVector const ends[2] = {*a, *b};
    // The runs' ground-plane test: the line through a and b in x-y (a point when the segment
    // is upright), and how far a crossing may stray from it by rounding. Ends that are not
    // numbers give no test, and no run is passed over by it.
    double const ax = a->x, ay = a->y;
    double const dx = static_cast<double>(b->x) - ax, dy = static_cast<double>(b->y) - ay;
    double const adx = std::fabs(dx), ady = std::fabs(dy);
    double const far = std::fmax(std::fmax(std::fabs(ax), std::fabs(ay)), std::fmax(std::fabs(ax + dx), std::fabs(ay + dy)));
    double const stray = kSegmentRunPad + kSegmentRunSlack * far;
    // Makes side below equal dx * (centreY - ay) - dy * (centreX - ax), the box centre's distance
    // from the line times the line's length. The limit it is compared with is scaled the same way,
    // so no square root or division is needed.
    double const lineOffset = dy * ax - dx * ay, lineReach = stray * (adx + ady);
    enum { kNoTest, kLineTest, kPointTest };
    int const test = !(std::isfinite(adx) && std::isfinite(ady) && std::isfinite(far)) ? kNoTest
                     : adx == 0.0 && ady == 0.0                                       ? kPointTest
                                                                                      : kLineTest;
    for (int p = m_numPatches - 1; p >= 0; --p) {
        Mesh* patch = m_patches[p];
        bool overlap = true;
        for (int k = 0; k < 3 && overlap; ++k) {
            overlap = static_cast<float>(patch->m_bboxMin[k]) < hi[k] && static_cast<float>(patch->m_bboxMax[k]) > lo[k];
        }
        if (!overlap) continue;
        TerrainFaceRun const* runs = m_faceRuns != nullptr ? m_faceRuns[p] : nullptr;
        int const faces = patch->m_numFaces;
        // Without runs the whole patch counts as one; the 1 keeps the next line from dividing by
        // zero on a patch with no faces.
        int const runLength = runs != nullptr ? static_cast<int>(kFaceRun) : std::max(faces, 1);
        // Goes back from the last run: 20 faces in runs of 8 give 16 to 19, then 8 to 15, then 0
        // to 7.
        for (int first = (faces - 1) / runLength * runLength; first >= 0; first -= runLength) {
            int const last = std::min(faces, first + runLength) - 1;
            if (runs != nullptr) {
                TerrainFaceRun const& run = runs[first / kFaceRun];
                // Every face of a run wholly below or above the segment is passed by the
                // face's own height test below; the rest cannot be crossed where the line
                // misses the run's box (a crossing is on the line even past an end).
                bool pass = run.highZ < lo[2] || run.lowZ > hi[2];
                if (!pass && run.groundPlane) {
                    if (test == kLineTest) {
                        double const side = dx * run.centreY - dy * run.centreX + lineOffset;
                        // For a segment from (0, 0) to (100, 0) and a box with centreY 50 and
                        // halfY 20, side is 5000, the box reaches 2000 and the rounding share is
                        // about 200, so the run is passed over.
                        pass = std::fabs(side) > ady * run.halfX + adx * run.halfY + lineReach;
                    } else if (test == kPointTest) {
                        pass = std::fabs(run.centreX - ax) > run.halfX + stray ||
                               std::fabs(run.centreY - ay) > run.halfY + stray;
                    }
                }
                if (pass) {
                    // Faces passed over are counted as if tested, so the count comes out the same
                    // with or without runs.
                    m_nIntersectionsTests += last - first + 1;
                    continue;
                }
            }
            for (int f = last; f >= first; --f) {
                ++m_nIntersectionsTests;
                unsigned short* idx = &patch->m_faces[3 * f];
                // Reads corner 2 as the face's highest and corner 0 as its lowest, so it depends
                // on faces that list their corners by rising z.
                if (static_cast<float>(VertexOf(patch, idx[2])->z) < lo[2]) continue;
                if (static_cast<float>(VertexOf(patch, idx[0])->z) > hi[2]) continue;
                // Both ends clearly on one side of the face's plane: no crossing (the polygon
                // test's own first step, made here before its vertex lists).
                C3DVector const corner = FloatVertex(patch, idx[0]);
                if (!SegmentReachesPlane(corner, patch->m_faceNormals[f], ends)) continue;
                // Worked out once, for the first face that gets this far; a call that ends earlier
                // saves the square root.
                if (!haveDir) {
                    dir = C3DVector(b->x - a->x, b->y - a->y, b->z - a->z);
                    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
                    if (len > 0.0f) dir = C3DVector(dir.x / len, dir.y / len, dir.z / len);
                    haveDir = true;
                }
                C3DVector poly[3] = {corner, FloatVertex(patch, idx[1]), FloatVertex(patch, idx[2])};
                C3DVector segment[2] = {*a, *b};
                C3DVector out;
                if (IntersectedPolygon(poly, &patch->m_faceNormals[f], segment, &dir, &out, 3)) {
                    // The newest call weighs half: 100 before and 300 tests now give 200.
                    m_nIntersectionsMed = (m_nIntersectionsMed + m_nIntersectionsTests) / 2;
                    return true;
                }
            }
        }
    }
    m_nIntersectionsMed = (m_nIntersectionsMed + m_nIntersectionsTests) / 2;
    return false;
}

// Looks at every face of the overlapping patches and keeps the crossing nearest to a, measured in
// x-y alone. *out is written only when a crossing is found, and may be null.
bool Terrain::GetCloserPointIntersectingWithSegment(C3DVector* a, C3DVector* b, C3DVector* out) {
    // The boxes are compared in whole units here, cut towards zero: ends at z 10.2 and 10.9 both
    // become 10.
    int lo[3] = {Truncated(std::fmin(a->x, b->x)), Truncated(std::fmin(a->y, b->y)), Truncated(std::fmin(a->z, b->z))};
    int hi[3] = {Truncated(std::fmax(a->x, b->x)), Truncated(std::fmax(a->y, b->y)), Truncated(std::fmax(a->z, b->z))};
    C3DVector dir(b->x - a->x, b->y - a->y, b->z - a->z);
    float len = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    if (len > 0.0f) dir = C3DVector(dir.x / len, dir.y / len, dir.z / len);
    C3DVector const ends[2] = {*a, *b};
    // The distance is squared, so this is 10,000 units: a crossing that far from a in x-y, or
    // farther, is not reported.
    float best = 1.0e8f;
    bool found = false;
    for (int p = m_numPatches - 1; p >= 0; --p) {
        Mesh* patch = m_patches[p];
        bool overlap = true;
        for (int k = 0; k < 3 && overlap; ++k) overlap = patch->m_bboxMin[k] < hi[k] && patch->m_bboxMax[k] > lo[k];
        if (!overlap) continue;
        for (int f = patch->m_numFaces - 1; f >= 0; --f) {
            unsigned short* idx = &patch->m_faces[3 * f];
            C3DVector const first = FloatVertex(patch, idx[0]);
            if (!SegmentReachesPlane(first, patch->m_faceNormals[f], ends)) continue;
            C3DVector poly[3] = {first, FloatVertex(patch, idx[1]), FloatVertex(patch, idx[2])};
            C3DVector segment[2] = {*a, *b};
            C3DVector hit;
            if (!IntersectedPolygon(poly, &patch->m_faceNormals[f], segment, &dir, &hit, 3)) continue;
            float dx = hit.x - a->x, dy = hit.y - a->y;
            if (dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                if (out != nullptr) *out = hit;
                found = true;
            }
        }
    }
    return found;
}

// Cells are counted row by row from the patch's lowest corner: with that corner at (0, 0) and a
// width of 4, the point (300, 140) falls in column 2, row 1, cell 6. ComputeTerrainGridFaceIds
// must measure from the same corner, or faces are looked for in the wrong cells.
int Terrain::GetPositionGridId(float x, float y, int patch) {
    if (patch < 0 || patch >= m_numPatches || m_gridCellCount[patch] < 1) return -1;
    Mesh* m = m_patches[patch];
    // Written so that a NaN coordinate is outside too.
    if (!(x >= static_cast<float>(m->m_bboxMin[0]) && x <= static_cast<float>(m->m_bboxMax[0]) &&
          y >= static_cast<float>(m->m_bboxMin[1]) && y <= static_cast<float>(m->m_bboxMax[1]))) {
        return -1;
    }
    int column = static_cast<int>(x - static_cast<float>(m->m_bboxMin[0])) >> kGridShift;
    int row = static_cast<int>(y - static_cast<float>(m->m_bboxMin[1])) >> kGridShift;
    return row * m_gridWidth[patch] + column;
}

// column and row are left as they were when the answer is -1.
int Terrain::GetPositionGridCoords(float x, float y, int patch, int& column, int& row) {
    int cell = GetPositionGridId(x, y, patch);
    if (cell < 0) return -1;
    Mesh* m = m_patches[patch];
    column = static_cast<int>(x - static_cast<float>(m->m_bboxMin[0])) >> kGridShift;
    row = static_cast<int>(y - static_cast<float>(m->m_bboxMin[1])) >> kGridShift;
    return cell;
}

// Counts the entries, takes one block for them, then threads them into the cells' lists. A result
// of 0 has several causes, among them no bounding box (the cell count stays -1) and a grid too
// large (it becomes 0), so callers look at m_gridCellCount.
int Terrain::ComputeTerrainGridFaceIds(int p) {
    if (p < 0 || p >= m_numPatches) return 0;
    Mesh* patch = m_patches[p];
    m_gridCellCount[p] = -1;
    if (patch->BuildBoundingBox() == 0) return 0;
    // Must follow BuildBoundingBox, as the runs' pad is taken from the patch's box.
    BuildFaceRuns(p);
    // Counted between fixed multiples of 128, so the width can be one more than the columns used,
    // but not less: a box from 100 to 300 gives 2 - 0 + 1 = 3, while positions reach column 200 >>
    // 7 = 1.
    int64_t width = (patch->m_bboxMax[0] >> kGridShift) - (patch->m_bboxMin[0] >> kGridShift) + 1;
    int64_t height = (patch->m_bboxMax[1] >> kGridShift) - (patch->m_bboxMin[1] >> kGridShift) + 1;
    if (width * height > patchformat::kMaxGridCells) {
        m_gridCellCount[p] = 0;  // refused by the loader
        return 0;
    }
    m_gridWidth[p] = static_cast<int>(width);
    m_gridHeight[p] = static_cast<int>(height);
    m_gridCellCount[p] = static_cast<int>(width * height);
    m_gridCells[p] = new TerrainGridFaceList*[m_gridCellCount[p]]();
    // Each face's span of cells, in rows and columns; a face with two equal corners has none.
    auto span = [patch](int f, int& c0, int& c1, int& r0, int& r1) {
        unsigned short* idx = &patch->m_faces[3 * f];
        _GLTvertex3D32* v[3] = {VertexOf(patch, idx[0]), VertexOf(patch, idx[1]), VertexOf(patch, idx[2])};
        // An empty range, first above last, so a face that leaves early is placed in no cell.
        c0 = r0 = 1 << 30;
        c1 = r1 = -1;
        if (SameVertex(v[0], v[1]) || SameVertex(v[1], v[2]) || SameVertex(v[0], v[2])) return;
        for (_GLTvertex3D32* q : v) {
            int c = (q->x - patch->m_bboxMin[0]) >> kGridShift;
            int r = (q->y - patch->m_bboxMin[1]) >> kGridShift;
            c0 = std::min(c0, c);
            c1 = std::max(c1, c);
            r0 = std::min(r0, r);
            r1 = std::max(r1, r);
        }
    };
    // The lists' nodes come from one block the size of all the entries, counted first.
    int64_t entries = 0;
    for (int f = 0; f < patch->m_numFaces; ++f) {
        int c0, c1, r0, r1;
        span(f, c0, c1, r0, r1);
        // A face goes into every cell its x-y box touches, even where the triangle does not reach:
        // columns 1 to 3 and rows 0 to 1 make 6 entries.
        if (c1 >= c0 && r1 >= r0) entries += static_cast<int64_t>(c1 - c0 + 1) * (r1 - r0 + 1);
    }
    TerrainGridFaceList* node = entries > 0 ? new TerrainGridFaceList[entries] : nullptr;
    m_gridNodes[p] = node;
    // Faces go in from last to first, each at the head of its list, so the lists run from the
    // lowest face index up. Both passes use the same span, so node ends exactly at the end of the
    // block.
    for (int f = patch->m_numFaces - 1; f >= 0; --f) {
        int c0, c1, r0, r1;
        span(f, c0, c1, r0, r1);
        for (int r = r0; r <= r1; ++r) {
            for (int c = c0; c <= c1; ++c) {
                TerrainGridFaceList*& head = m_gridCells[p][r * m_gridWidth[p] + c];
                *node = TerrainGridFaceList{static_cast<unsigned short>(f), head};
                head = node++;
            }
        }
    }
    return static_cast<int>(std::min<int64_t>(entries, 1 << 30));
}

// The runs' boxes of patch p. A face's crossing point is where the segment's line meets its
// plane, which may lie past the segment's ends when both are near the plane; so the segment
// test passes over a run by the line, never by the segment's own box. The point is tested
// in the x-y plane for any face not standing upright (the polygon test's choice, on the
// same normal), so the run's x-y box holds every crossing of such faces but for rounding,
// which the pad covers: a few units in a millionth of the coordinates, doubled.
void Terrain::BuildFaceRuns(int p) {
    Mesh* patch = m_patches[p];
    delete[] m_faceRuns[p];
    m_faceRuns[p] = nullptr;
    int const faces = patch->m_numFaces;
    if (faces == 0) return;
    float reach = 0.0f;
    for (int k = 0; k < 3; ++k) {
        reach = std::fmax(reach, std::fabs(static_cast<float>(patch->m_bboxMin[k])));
        reach = std::fmax(reach, std::fabs(static_cast<float>(patch->m_bboxMax[k])));
    }
    float const pad = kSegmentRunPad + kSegmentRunSlack * reach;
    // Rounded up: 20 faces take 3 boxes, the last round 4 faces.
    TerrainFaceRun* runs = new TerrainFaceRun[(faces + kFaceRun - 1) / kFaceRun];
    for (int first = 0; first < faces; first += kFaceRun) {
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        bool ground = true;
        for (int f = first; f < std::min(faces, first + kFaceRun); ++f) {
            unsigned short* idx = &patch->m_faces[3 * f];
            for (int v = 0; v < 3; ++v) {
                C3DVector const q = FloatVertex(patch, idx[v]);
                float const c[3] = {q.x, q.y, q.z};
                for (int k = 0; k < 3; ++k) {
                    lo[k] = std::fmin(lo[k], c[k]);
                    hi[k] = std::fmax(hi[k], c[k]);
                }
            }
            // One upright face takes the x-y test from its whole run, since its crossing is tested
            // on another plane; the height test still applies. Written so that a NaN normal counts
            // as upright.
            if (!(std::fabs(patch->m_faceNormals[f].z) > kUprightNormalZ)) ground = false;
        }
        TerrainFaceRun& run = runs[first / kFaceRun];
        run.centreX = 0.5 * (static_cast<double>(lo[0]) + hi[0]);
        run.centreY = 0.5 * (static_cast<double>(lo[1]) + hi[1]);
        run.halfX = 0.5 * (static_cast<double>(hi[0]) - lo[0]) + pad;
        run.halfY = 0.5 * (static_cast<double>(hi[1]) - lo[1]) + pad;
        // Heights get no pad, because the face's own height test compares these same corner values
        // exactly.
        run.lowZ = lo[2];
        run.highZ = hi[2];
        run.groundPlane = ground;
    }
    m_faceRuns[p] = runs;
}

// The search does not stop at the first box: the patch is added to each box its centre collides
// with, and m_meshVisBoxId keeps the last. A patch already in a box is skipped, so a second call
// does not add it twice.
void Terrain::BuildVisibilityTable() {
    PathManager* paths = m_terrainGame != nullptr ? m_terrainGame->m_pathManager : nullptr;
    for (int p = 0; p < m_numPatches; ++p) {
        Mesh* patch = m_patches[p];
        if (patch->m_meshInVisBox) continue;
        patch->m_meshVisBoxId = -2;
        for (int b = 0; paths != nullptr && b < paths->m_visBoxCount; ++b) {
            VisibilityBox* box = paths->m_visBoxes[b];
            if (box == nullptr || !box->IsAxisColliding(&patch->m_center)) continue;
            patch->m_meshInVisBox = true;
            patch->m_meshVisBoxId = box->m_index;
            box->AddGroundMesh(patch);
        }
        // Without a path manager the patch keeps -2 but is not counted.
        if (patch->m_meshVisBoxId == -2 && paths != nullptr) ++paths->m_unboxedCount;
    }
}
