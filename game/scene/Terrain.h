#pragma once
#include "game/scene/Mesh.h"

class BufferStream;
class Main;
class TextureMgr;

// One node of a grid cell's face list; owned by the terrain.
struct TerrainGridFaceList {
    unsigned short m_faceIdx;
    TerrainGridFaceList* m_next;
};

// A box round a run of a patch's consecutive faces (Terrain::kFaceRun of them), for the
// segment test to pass over runs no face of which can be crossed.
struct TerrainFaceRun {
    double centreX, centreY;  // the faces' x-y box, widened by the patch's rounding pad
    double halfX, halfY;
    float lowZ, highZ;        // the lowest and highest corner
    bool groundPlane;         // every face's crossing is tested in the x-y plane
};

// The level's ground: up to 255 patches, each with a 128-unit grid of face lists for the
// height and segment queries. Lifetime: one level; owned by the scene manager. The grids
// are built at load; queries allocate nothing.
// A query that finds nothing says so by value: -999999.0 for heights, -1 for patches and
// cells, -999999 for the packed face, false for the segment tests.
class Terrain {
public:
    enum { kMaxPatches = 255, kGridShift = 7, kFaceRun = 8 };
    static constexpr float kNoLimit = -999999.0f;
    static constexpr int kNoFace = -999999;

    Terrain();
    ~Terrain();

    // 0, or -1 when a patch record is refused or a patch's grid would pass 65,536 cells;
    // a refused load leaves the terrain empty. With m_gridsLater the grids are left to
    // BuildGrids (a loading step of their own).
    int LoadFromFile(BufferStream& in, int patches);
    // Builds the grids LoadFromFile left: 0, or -1 (the terrain emptied) when a patch's grid
    // would pass 65,536 cells.
    int BuildGrids();
    // The same a share at a time: builds patches' grids until about `work` face-cell entries
    // were placed (always one patch at least); 1 all built, 0 more left, -1 refused as above.
    int BuildGridsPart(int work);
    // The same read a patch at a time: BeginLoad makes room for the patches (-1 for a count
    // refused), LoadPatch reads patch p of them in order (-1 refused: the terrain is cleared).
    int BeginLoad(int patches);
    int LoadPatch(BufferStream& in, int p);
    void Update();
    void Render();

    float GetTerrainHeight(float x, float y, float refZ, int* patchSlot, int* faceSlot, bool groundOnly);
    float GetTerrainHeight(float x, float y, int* patchSlot, int* faceSlot, bool unused, float limit);
    int GetTerrainFace(int x, int y, int z, bool includeAll);
    int GetTerrainMeshIdx(float x, float y, float limit);
    C3DVector* GetTerrainFaceNormal(int patch, int face);
    float GetFaceHeight(_GLTvertex3D32* vertex, C3DVector* normal, float x, float y);
    bool IsIntersectingWithSegment(C3DVector* a, C3DVector* b);
    bool GetCloserPointIntersectingWithSegment(C3DVector* a, C3DVector* b, C3DVector* out);
    int GetPositionGridId(float x, float y, int patch);
    int GetPositionGridCoords(float x, float y, int patch, int& column, int& row);
    // Builds patch p's grid; the number of face-cell entries placed.
    int ComputeTerrainGridFaceIds(int patch);
    void BuildVisibilityTable();

    static int m_nIntersectionsTests;
    static int m_nIntersectionsMed;

    bool m_gridsLater = false;
    Main* m_terrainGame = nullptr;
    TextureMgr* m_terrainTextureMgr = nullptr;
    int m_numPatches = 0;
    Mesh** m_patches = nullptr;                    // owned, P owned patches
    unsigned char* m_patchVisible = nullptr;       // owned; P
    unsigned int m_visiblePatchMask = 0;           // bit i: patch i (< 32) visible
    TerrainGridFaceList*** m_gridCells = nullptr;  // owned; per patch, one list head per cell
    TerrainGridFaceList** m_gridNodes = nullptr;    // owned; per patch, every node of its lists in one block
    TerrainFaceRun** m_faceRuns = nullptr;        // owned; per patch, one box per kFaceRun faces
    int* m_gridCellCount = nullptr;                // owned; -1 no grid
    int* m_gridWidth = nullptr;                    // owned
    int* m_gridHeight = nullptr;                   // owned
    int m_gridBuildNext = 0;                       // the next patch BuildGridsPart looks at

private:
    void Clear();
    bool FaceUnder(Mesh* patch, int face, float x, float y, float* height);
    bool CachedFaceHeight(int* patchSlot, int* faceSlot, float x, float y, float* height);
    TerrainGridFaceList* CellList(float x, float y, int patch);
    void BuildFaceRuns(int patch);
};
