// The C3D geometry reader on arbitrary blocks: a block is refused or loads into meshes
// whose every index stays inside its arrays; building render objects on it, baking,
// pose queries and the clean-up must not read or write outside the block.
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/C3DRenderObject.h"
#include "engine/C3DResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    unsigned char* block = new unsigned char[size > 0 ? size : 1];
    if (size > 0) memcpy(block, data, size);
    C3DResource* res = C3DResource::Load(reinterpret_cast<char*>(block), static_cast<int>(size), nullptr);
    if (res == nullptr) {
        delete[] block;
        return 0;
    }
    if (res->GetType() != 0) {
        delete res;
        return 0;
    }
    C3DResGeom* geom = static_cast<C3DResGeom*>(res);
    {
        C3DRenderObject source, sharer;
        source.Init(geom, nullptr);
        sharer.Init(geom, &source);
        C3DMatrix44 m;
        m.SetTranslate(1, 2, 3);
        C3DVector min(999999, 999999, 999999), max(-999999, -999999, -999999), out;
        for (int i = 0; i < source.m_numMeshes; ++i) {
            source.m_pMeshes[i].TransformVtx(&m);
            source.m_pMeshes[i].ComputeBoundingBox(&min, &max);
            source.m_pMeshes[i].ComputeMeshMtx(source.m_pAnimated, source.m_numPivots);
            source.GetMeshPosition(i, out);
            source.GetMeshHelperPosition(i, 0, out);
            source.GetTopVertexFromMesh(i, out);
        }
        for (int p = 0; p < source.m_numPivots && p < 64; ++p) {
            source.GetPivotPosition(p, out);
            source.GetPivotPositionWithUpdate(p, out);
            source.GetZAngle(p);
        }
        source.ReplaceTextureId(0, 1, -1);
        geom->CleanDuplicateGeometry(static_cast<char>(size & 5));
        C3DRenderObject after;
        after.Init(geom, &source);
    }
    delete geom;
    return 0;
}
