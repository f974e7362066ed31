#pragma once
#include "game/scene/RenderNode.h"

// MINIMAL FORM — only the ground cells that the frame's render list draws. The issue
// that builds the terrain replaces this file.

// One ground cell: interleaved vertices (stride 24: x y z at 0, u v at 12, colour bytes at
// 20), 16-bit triangle indices and the GL name of its texture.
struct TerrainCell {
    void* vertices;
    unsigned short triangleCount;
    unsigned short* indices;
    unsigned int textureName;
};

// A terrain patch (tile group): cells, null for an empty one.
class Mesh : public RenderNode {
public:
    Mesh() : m_numCells(0), m_cells(nullptr) {}
    void Render(bool, bool, C3DVector*) override {}
    int m_numCells;
    TerrainCell** m_cells;
};

class Terrain {
public:
    Terrain() : m_numTileGroups(0), m_tileGroups(nullptr) {}
    int m_numTileGroups;
    Mesh** m_tileGroups;
};
