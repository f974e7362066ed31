#pragma once
#include "engine/C3DMatrix44.h"
#include "engine/C3DQuat.h"
#include "engine/C3DVector.h"

// C3D resources: one archive block each (layout in C3DFormat.h), parsed in place and
// owned by its resource from then on. The readers check every id, size, count, offset
// and index against the block before it is used; a block that fails is refused whole
// (Load returns null, the block stays the caller's, a message names the fault). A
// refused block may have had some of its arrays converted in place.

class C3DResGeom;

class C3DResource {
public:
    C3DResource();
    virtual ~C3DResource();
    virtual int Init() = 0;

    // Makes the resource of a block of size bytes: type 0 a geometry, 5 a camera
    // animation, 1 a model animation (only with the model's geometry given). The block
    // must come from new unsigned char[]: the resource frees it. Null, with the block
    // left to the caller, for another type, a type 1 without geometry, or a refused block.
    static C3DResource* Load(char* block, int size, C3DResource* geometry);

    int GetType() const { return m_type; }
    bool IsValid() const { return m_valid; }

    char* m_pBuffer;
    char* m_pHeader;
    int m_size;  // bytes of m_pBuffer

protected:
    // Reports a refused block once, with the reader's own name.
    bool Fail(char const* where, char const* what);
    int m_type;
    bool m_valid;
};

class C3DMtlParam {
public:
    C3DMtlParam() : m_pRecord(nullptr) {}
    int GetIntValue() const;
    void SetIntValue(int value);
    char* m_pRecord;
};

class C3DMaterial {
public:
    C3DMaterial() : m_pRecord(nullptr), m_pParams(nullptr), m_numParams(0), m_shaderId(-1) {}
    ~C3DMaterial();
    // Reads one material record of size bytes; false when it breaks the block.
    bool Init(char* record, int size);
    void Remap(char* record);
    int GetTextureId() const { return m_pParams[0].GetIntValue(); }
    void SetTextureId(int id) { m_pParams[0].SetIntValue(id); }
    char* m_pRecord;
    C3DMtlParam* m_pParams;
    int m_numParams;
    int m_shaderId;
};

// Record of one pivot in the block (flags, parent and id at offsets 8, 12, 16).
struct BUFFER_PIVOT;

class C3DPivot {
public:
    C3DPivot();
    // Reads one pivot record of size bytes; false when its parts overrun it.
    bool Init(BUFFER_PIVOT* record, int size);
    void MakeMatrix(C3DMatrix44& m);
    int m_flags;
    int m_scaleSign;
    int m_id;
    int m_parent;
    C3DVector m_position;
    C3DQuat m_rotation;
    C3DVector m_scale;
    C3DQuat m_scaleAxis;
    C3DMatrix44 m_matrix;
};

class C3DPrimitive {
public:
    C3DPrimitive()
        : m_material(0), m_pIndices(nullptr), m_numIndices(0), m_pRecord(nullptr), m_minIndex(0), m_maxIndex(-1) {}
    bool Init(void* record, int size);
    void Remap(void* record);
    int m_material;
    char* m_pIndices;  // 16-bit indices
    int m_numIndices;
    char* m_pRecord;
    // The least and greatest of the indices, read at Init (m_maxIndex -1: not read).
    int m_minIndex, m_maxIndex;
};

class C3DMesh {
public:
    C3DMesh();
    ~C3DMesh();
    // Reads one mesh record of size bytes; numPivots bounds its pivot and bone indices.
    bool Init(void* record, int size, int numPivots);
    bool InitElements(char* chunk, int size);
    bool InitSkin(char* chunk, int size);
    void InitMorph(char*) {}
    void GetTopVertex(C3DVector& out);

    int GetPivotIndex() const;
    bool IsSkinned() const;
    C3DVector GetVertex(int i) const;
    unsigned int GetColor(int i) const;
    int GetIndex(int i) const;  // mesh-level 16-bit index
    void GetTexCoord(int set, int i, float& u, float& v) const;
    void GetBoneRange(int e, int& first, int& count) const;
    void GetBoneInfluence(int k, int& pivot, float& weight) const;
    int GetSkinIndex(int i) const;

    int GetSizeNoDuplicateGeometry(char keepFlags);
    void RemapGeometry(char* record, char keepFlags);
    void RemapElements(char* chunk);

    char* m_pBoundingSphere;
    char* m_pRecord;
    char* m_pBoneChunk;
    char* m_pBoneRanges;
    char* m_pBoneInfluences;
    char* m_pElementChunk;
    C3DPrimitive* m_pPrimitives;
    int m_numPrimitives;
    int m_numTexCoordSets;
    char* m_pSkinIndices;
    char* m_pVertices;
    int m_numVertices;
    char* m_pIndices;
    int m_numIndices;
    char** m_pTexCoords;
    int* m_pTexCoordCounts;
    char* m_pColors;
    int m_numColors;
    // Bounds found by the reader.
    int m_numBones;
    int m_numInfluences;
    int m_numSkinIndices;
    int m_numTexSetsRead;
    int m_readEnd;  // record offset where the reading stopped

private:
    bool Fail(char const* what);
};

class C3DResGeom : public C3DResource {
public:
    C3DResGeom();
    ~C3DResGeom() override;
    int Init() override;  // 0, or -1 when the block is refused
    bool InitMaterials(char* chunk, int size);
    bool InitPivots(char* firstRecord, int count, int bytes);
    void CleanDuplicateGeometry(char keepFlags);
    void RemapMaterials(char* chunk);
    int GetNumMeshes() const;

    char* m_pBoundingSphere;
    char* m_pResHeader;
    char* m_pPivotChunk;
    char* m_pMaterialChunk;
    C3DMaterial* m_pMaterials;
    int m_numMaterials;
    C3DPivot* m_pPivots;
    int* m_pPivotOrder;
    int m_numPivots;
    char* m_pMeshChunk;
    C3DMesh* m_pMeshes;
    // Counts the edits of the pivots after loading (a pivot turned in place): every pose
    // made before one is made again.
    unsigned m_pivotEdits = 0;

private:
    bool OrderPivots();
    int m_numMeshes;
};

// The 1024 one-byte marks of the pivot ordering.
extern unsigned char g_PivotFlags[1024];
