#pragma once
#include <cstring>

#include "engine/C3DResAni.h"
#include "engine/C3DResource.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/C3DWriter.h"

namespace c3dtest {
using datakit::Bytes;
namespace dk = datakit::c3d;

// Loads a block the way the managers do: a new array the resource takes over; the array
// is freed here when the block is refused.
inline C3DResource* LoadBlock(Bytes const& b, C3DResource* geometry = nullptr) {
    unsigned char* block = new unsigned char[b.size() > 0 ? b.size() : 1];
    if (!b.empty()) std::memcpy(block, b.data(), b.size());
    C3DResource* r = C3DResource::Load(reinterpret_cast<char*>(block), static_cast<int>(b.size()), geometry);
    if (r == nullptr) delete[] block;
    return r;
}
// True when the block is refused (a loaded one is freed again).
inline bool Refused(Bytes const& b, C3DResource* geometry = nullptr) {
    C3DResource* r = LoadBlock(b, geometry);
    delete r;
    return r == nullptr;
}
inline C3DResGeom* LoadGeom(Bytes const& b) { return static_cast<C3DResGeom*>(LoadBlock(b)); }
inline C3DResAni* LoadAni(Bytes const& b, C3DResGeom* g) { return static_cast<C3DResAni*>(LoadBlock(b, g)); }
inline C3DResCamera* LoadCamera(Bytes const& b) { return static_cast<C3DResCamera*>(LoadBlock(b)); }

// A unit quad in the xy plane: four positions, four vertices, two triangles of material 0.
inline dk::Mesh Quad(int pivot = 0, float size = 1.0f, float z = 0.0f) {
    dk::Mesh m;
    m.pivot = pivot;
    m.positions = {0, 0, z, size, 0, z, size, size, z, 0, size, z};
    m.indices = {0, 1, 2, 3};
    m.uvs = {0, 0, 1, 0, 1, 1, 0, 1};
    dk::Primitive p;
    p.material = 0;
    p.indices = {0, 1, 2, 0, 2, 3};
    m.primitives.push_back(p);
    return m;
}

inline dk::Pivot PivotAt(int parent, float x, float y, float z, int id = 0) {
    dk::Pivot p;
    p.flags = 1;
    p.parent = parent;
    p.id = id;
    p.position[0] = x;
    p.position[1] = y;
    p.position[2] = z;
    return p;
}

// One root pivot, one material (texture textureId), one quad.
inline dk::Geometry OneQuad(int textureId = 5) {
    dk::Geometry g;
    dk::Material m;
    m.textureId = textureId;
    m.shader = 7;
    g.materials.push_back(m);
    g.pivots.push_back(PivotAt(-1, 0, 0, 0, 100));
    g.meshes.push_back(Quad());
    return g;
}
}
