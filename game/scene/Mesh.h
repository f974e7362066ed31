#pragma once
#include "engine/C3DVector.h"
#include "game/scene/RenderNode.h"

class BufferStream;
class Main;
class Texture;
class TextureMgr;

// One collision vertex of a patch as stored in Mesh::m_vertices.
struct _GLTvertex3D32 {
    int x, y, z;
};

// A terrain patch: its collision faces (with a per-patch grid kept by the terrain) and its
// drawn material groups, each an interleaved vertex array (24 bytes a vertex: x y z float at
// 0, u v float at 12, colour bytes red green blue alpha at 20) and 16-bit triangle indices
// that the frame's render list draws as one ground item. Lifetime: one level; owned by the
// terrain. All arrays are allocated by LoadFromFile; nothing is allocated per frame.
class Mesh : public RenderNode {
public:
    enum { kFlagHidden = 2, kDrawVertexSize = 24, kTriangleRecordSize = 36 };

    Mesh() : Mesh(0) {}
    explicit Mesh(int index);
    ~Mesh() override;

    void Render(bool, bool, C3DVector*) override {}
    // 0, or -1 when the record is refused (a count larger than the bytes left, a face index
    // not below V, a triangle index not below R, a negative group count); a refused patch
    // keeps no arrays.
    int LoadFromFile(BufferStream& in, int skip);
    int BuildBoundingBox();
    bool IsVisible();
    bool IsBBCollidingThisBB(C3DVector* min, C3DVector* max);  // touching counts
    void RenderStart();
    void RenderEnd() {}
    // GL name of group g's texture, 0 without one.
    unsigned int GetGroupTextureName(int g) const;
    void Render() {}
    void ComputeNormals(bool) {}
    void Update() {}

    static Main* m_game;
    static TextureMgr* m_textureMgr;

    int m_meshFlags = 0;
    bool m_meshInVisBox = false;
    int m_meshVisBoxId = -2;
    int m_meshIndex = 0;
    unsigned short m_numVertices = 0;
    unsigned short m_numFaces = 0;
    int* m_vertices = nullptr;              // owned; V x (x, y, z)
    C3DVector* m_faceNormals = nullptr;     // owned; F
    unsigned short* m_faces = nullptr;      // owned; F x 3, lowest z first
    unsigned char* m_faceFlags = nullptr;   // owned; bit 7: ground face
    unsigned char* m_faceBrightness = nullptr;  // owned
    void** m_groupVertices = nullptr;       // owned; G owned vertex arrays, null when not drawn
    unsigned short** m_groupIndices = nullptr;  // owned; G owned index arrays
    int m_numGroups = 0;
    unsigned short m_numRenderVertices = 0;
    unsigned short* m_groupTriCount = nullptr;  // owned
    Texture** m_groupTexture = nullptr;     // owned array, textures not owned
    C3DVector m_center;
    float m_boundRadius = 0.0f;
    int m_bboxMin[3] = {};
    int m_bboxMax[3] = {};
};
