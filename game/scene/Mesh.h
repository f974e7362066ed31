#pragma once
#include "engine/C3DVector.h"
#include "game/scene/RenderNode.h"

class BufferStream;
class Main;
class Texture;
class TextureMgr;

// One ground cell as the frame's render list draws it: interleaved vertices (stride 24:
// x y z at 0, u v at 12, colour bytes at 20), 16-bit triangle indices and the GL name of
// its texture.
struct TerrainCell {
    void* vertices;
    unsigned short triangleCount;
    unsigned short* indices;
    unsigned int textureName;
};

// A terrain patch: its collision faces (with a per-patch grid kept by the terrain) and its
// drawn material groups. Lifetime: one level; owned by the terrain. All arrays are
// allocated by LoadFromFile; nothing is allocated per frame.
//
// The render list reads the drawn groups as m_numCells / m_cells (one TerrainCell per
// group); they are the groups of m_groupVertices / m_groupIndices / m_groupTriCount /
// m_groupTexture and stay under these names until the render list is switched over.
class Mesh : public RenderNode {
public:
    enum { kFlagHidden = 2, kDrawVertexSize = 24, kTriangleRecordSize = 36 };

    Mesh() : Mesh(0) {}
    explicit Mesh(int index);
    ~Mesh() override;

    void Render(bool, bool, C3DVector*) override {}
    int LoadFromFile(BufferStream& in, int skip);
    int BuildBoundingBox();
    bool IsVisible();
    bool IsBBCollidingThisBB(C3DVector* min, C3DVector* max);
    void RenderStart();
    void RenderEnd() {}
    void Render() {}
    void ComputeNormals(bool) {}
    void Update() {}

    static Main* m_game;
    static TextureMgr* m_textureMgr;

    // Drawn groups as the render list reads them (see the banner).
    int m_numCells = 0;
    TerrainCell** m_cells = nullptr;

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
