#pragma once
#include "engine/C3DAniPlayer.h"
#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"

class C3DMesh;
class C3DResGeom;
class GLObjModelMgr;

// One mesh of a model as an interleaved vertex array (x y z u v [r g b a]) with, per
// resource position, the list of vertices that use it (CPU rewrites go through it).
// Owns its arrays unless shared with the same mesh of another instance.
class C3DRenderMesh {
public:
    enum { k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_COL_SIZE = 24, k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_SIZE = 20 };
    C3DRenderMesh();
    ~C3DRenderMesh();
    int Init(C3DMesh* mesh, C3DRenderMesh* source);
    void CreateInterleavedArray();
    void FreeInterleavedArray();
    void FreeInterleavedPointers();
    void ComputeBoundingBox(C3DVector* min, C3DVector* max);
    void TransformVtx(C3DMatrix44* m);
    // pivotCount bounds the influences' pivot indices.
    void ComputeMeshMtx(C3DMatrix44* pivotMatrices, int pivotCount = 0x7FFFFFFF);
    void ChangeTextureId(C3DRenderObject* owner, int id);
    bool ReplaceTextureId(C3DRenderObject* owner, int oldId, int newId, int material);
    void Render(C3DRenderObject* owner, bool alpha, bool gradedAlpha);
    // With lit, the second texture unit's texture (a GL name) and offset go with the groups.
    void Gather(C3DRenderObject* owner, bool alpha, bool gradedAlpha, float du, float dv, bool lit = false,
                unsigned light = 0, float du1 = 0.0f, float dv1 = 0.0f);

    bool HasColors() const { return m_stride == k_INTERLEAVED_ARRAYS_STRIDE_VTX_UV_COL_SIZE; }
    int GetStride() const { return m_stride; }
    unsigned char* GetVertex(int i) const { return m_pArray + m_stride * i; }
    // Writes p into x, y, z of every vertex on position pos's list (from listStart).
    void WritePosition(int listStart, C3DVector const& p);

    static bool s_bHasMultiTexturing;
    static bool s_renderAllMaterials;

    C3DMesh* m_pMesh;
    C3DMatrix44* m_pBlendMatrices;
    int m_numVertices;
    bool m_bShared;
    unsigned char* m_pArray;        // vertex count x stride bytes
    unsigned char** m_ppVertexLists;  // positions + vertices entries
    int m_numPositions;
    int m_stride;
};

extern int s_glDrawElements;

// The meshes of one geometry, without pivots or animation.
class C3DSimpleRenderObject {
public:
    C3DSimpleRenderObject();
    ~C3DSimpleRenderObject();
    int Init(C3DResGeom* geom, C3DSimpleRenderObject* source);
    void Load(GLObjModelMgr* mgr, int id, bool share);
    void CheckHasSkinning();

    C3DRenderMesh* m_pMeshes;
    int m_numMeshes;
    C3DResGeom* m_pGeometry;
    unsigned char* m_pHidden;
    bool m_bShared;
    bool m_bHasSkinning;
};

// One drawable instance of a model: pivot matrices of the current pose, per-mesh
// switches, the object matrix and an animation player. Allocates at Init only.
class C3DRenderObject : public C3DSimpleRenderObject {
public:
    C3DRenderObject();
    ~C3DRenderObject();
    int Init(C3DResGeom* geom, C3DSimpleRenderObject* source);
    void HideMesh(int i);
    void ShowMesh(int i);
    bool IsMeshHidden(int i) const { return i >= 0 && i < m_numMeshes && m_pHidden[i] != 0; }
    void SetMultiTexturing(int i, bool on);
    void SetUVTranslation(int i, int unit, float u, float v);
    void ResetUVTranslation(int i, int unit);
    void ChangeTextureId(int id);
    bool ReplaceTextureId(int oldId, int newId, int material);
    void GetPosition(C3DVector& out);
    void SetPosition(C3DVector& p);
    void GetPivotPosition(int p, C3DVector& out);
    void GetPivotPositionWithUpdate(int p, C3DVector& out);
    void GetPivotPositionWithUpdateRotZ(int p, C3DVector& out, float degrees);
    void GetPivotMatrixWithUpdate(int p, C3DMatrix44& out, bool noBonePose);
    void GetMeshPosition(int i, C3DVector& out);
    void GetMeshHelperPosition(int i, int n, C3DVector& out);
    float GetZAngle(int p);
    float GetZAngle() { return GetZAngle(0); }
    float GetYAngle(int p);
    void SetZAngle(float degrees, float sx, float sy, float sz);
    void SetAllAngle(float z, float x, float y, float sx, float sy, float sz);
    void SetAllAnglePRY(float z, float x, float y, float sx, float sy, float sz);
    void RotatePivot(int p, float ax, float ay, float az, float degrees);
    void GetTopVertexFromMesh(int i, C3DVector& out);
    void SetStaticMorph(int, float*) {}
    int GetMorphTargetsCount(int) { return 0; }
    void Render(bool alpha, bool gradedAlpha);
    void RenderSpecificMeshes(int const* meshes, int count, bool alpha, bool gradedAlpha);
    bool IsBone(int p) const;

    C3DAniPlayer m_player;
    int m_numPivots;
    C3DMatrix44* m_pLocal;
    C3DMatrix44* m_pAnimated;
    C3DMatrix44* m_pBonePose;
    int* m_pHelperCounts;
    float* m_pUOffsets;
    float* m_pVOffsets;
    unsigned char* m_pUVTranslationOn;
    unsigned char* m_pMultiTexturing;
    C3DMatrix44 m_objectMatrix;
};
