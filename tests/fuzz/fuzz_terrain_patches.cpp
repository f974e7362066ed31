// Terrain patch records on arbitrary bytes (first byte: the patch count, 0..7): the load is
// either refused and leaves no patch, or every face and draw index stays inside its arrays
// and the queries and segment tests read nothing outside them.
#include <cstdint>
#include <cstring>

#include "engine/TextureMgr.h"
#include "game/scene/Terrain.h"
#include "platform/BufferStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 20) return 0;
    int count = data[0] & 7;
    unsigned char* copy = new unsigned char[size];
    memcpy(copy, data + 1, size - 1);
    BufferStream s(1, static_cast<int>(size - 1), copy, true);
    TextureMgr textures;
    Terrain terrain;
    terrain.m_terrainTextureMgr = &textures;
    if (terrain.LoadFromFile(s, count) != 0) {
        if (terrain.m_numPatches != 0 || terrain.m_patches != nullptr) __builtin_trap();
        return 0;
    }
    for (int p = 0; p < terrain.m_numPatches; ++p) {
        Mesh* m = terrain.m_patches[p];
        for (int i = 0; i < 3 * m->m_numFaces; ++i) {
            if (m->m_faces[i] >= m->m_numVertices) __builtin_trap();
        }
        for (int g = 0; g < m->m_numGroups; ++g) {
            if (m->m_groupIndices[g] == nullptr) continue;
            for (int i = 0; i < 3 * m->m_groupTriCount[g]; ++i) {
                if (m->m_groupIndices[g][i] >= 3 * m->m_groupTriCount[g]) __builtin_trap();
            }
        }
        float x = static_cast<float>(m->m_center.x), y = static_cast<float>(m->m_center.y);
        int patch = -1, face = 0;
        terrain.GetTerrainHeight(x, y, 0.0f, &patch, &face, false);
        terrain.GetTerrainHeight(x, y, &patch, &face, true, Terrain::kNoLimit);
        terrain.GetTerrainFace(static_cast<int>(x), static_cast<int>(y), 0, true);
        terrain.GetTerrainMeshIdx(x, y, 1.0e9f);
        C3DVector a(x, y, 1.0e5f), b(x + 1.0f, y, -1.0e5f), out;
        terrain.IsIntersectingWithSegment(&a, &b);
        terrain.GetCloserPointIntersectingWithSegment(&a, &b, &out);
    }
    terrain.Update();
    return 0;
}
