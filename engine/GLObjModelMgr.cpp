/*
 * Holds each model's geometry and the data that goes with it in parallel tables indexed by model
 * id. Ids are requested first, LoadAll then reads the requested entries and derives their bounds,
 * and two further passes work on the loaded geometry, one choosing material shaders and one
 * cleaning duplicates. Model instances add flags, a first instance and an animation list to the
 * same tables, and UnloadAll clears them.
 */
#include "engine/GLObjModelMgr.h"

#include "engine/C3DFormat.h"
#include "engine/C3DResource.h"
#include "engine/GameLink.h"
#include "engine/Lib.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "platform/System.h"

using namespace C3DFormat;

GLObjModelMgr::GLObjModelMgr(int count) {
    m_count = count > 0 ? count : 0;
    // A count of 0 still gets tables of one element, but m_count stays 0, so IsValidId refuses
    // every id.
    int n = m_count > 0 ? m_count : 1;
    m_pRequested = new unsigned char[n]();
    m_pFlags = new unsigned char[n]();
    m_ppMin = new C3DVector*[n]();
    m_ppMax = new C3DVector*[n]();
    m_ppCenter = new C3DVector*[n]();
    m_pRadius = new float[n]();
    m_ppGeometry = new C3DResGeom*[n]();
    m_ppFirstInstance = new C3DSimpleRenderObject*[n]();
    m_ppAnimList = new int*[n]();
}

GLObjModelMgr::~GLObjModelMgr() {
    UnloadAll();
    delete[] m_pRequested;
    delete[] m_pFlags;
    delete[] m_ppMin;
    delete[] m_ppMax;
    delete[] m_ppCenter;
    delete[] m_pRadius;
    delete[] m_ppGeometry;
    delete[] m_ppFirstInstance;
    delete[] m_ppAnimList;
}

void GLObjModelMgr::RequestModel(int id) {
    if (IsValidId(id)) {
        m_pRequested[id] = 1;
    } else {
        System::Println("GLObjModelMgr::RequestModel: model id %d outside 0..%d", id, m_count - 1);
    }
}

void GLObjModelMgr::LoadAll(char const* archive, bool flag) {
    Lib lib;
    if (lib.Open(archive) == 0) {
        System::Println("GLObjModelMgr::LoadAll: archive %s cannot be opened", archive);
        return;
    }
    LoadAll(&lib, flag);
    lib.Close();
}

void GLObjModelMgr::LoadAll(Lib* lib, bool) {
    int last = lib->GetCount() - 2;
    for (int id = 1; id <= last && id < m_count; ++id) {
        // Loaded entries are skipped, so a later call reads only requested models that are still
        // missing.
        if (m_pRequested[id] == 0 || m_ppGeometry[id] != nullptr) continue;
        int size = lib->GetSize(id);
        char* data = reinterpret_cast<char*>(lib->GetData(id, true));
        if (data == nullptr) continue;
        C3DResource* res = C3DResource::Load(data, size, nullptr);
        if (res == nullptr || res->GetType() != kTypeGeometry) {
            System::Println("GLObjModelMgr::LoadAll: %s entry %d is not a usable geometry", lib->GetName(), id);
            if (res == nullptr) delete[] reinterpret_cast<unsigned char*>(data);
            delete res;
            continue;
        }
        C3DResGeom* geom = static_cast<C3DResGeom*>(res);
        m_ppGeometry[id] = geom;
        // Without a bounding sphere the radius is 25 and the centre stays default-constructed.
        // With radius 3 the box runs from -3 to 3 on each axis; the centre does not enter it and
        // is stored apart.
        float r = 25.0f;
        C3DVector c;
        if (geom->m_pBoundingSphere != nullptr) {
            char const* s = geom->m_pBoundingSphere;
            c.Set(RdF32(s + 8), RdF32(s + 12), RdF32(s + 16));
            r = RdF32(s + 20);
        }
        m_ppMin[id] = new C3DVector(-r, -r, -r);
        m_ppMax[id] = new C3DVector(r, r, r);
        m_ppCenter[id] = new C3DVector(c);
        m_pRadius[id] = r;
    }
}

void GLObjModelMgr::AutoDetectShadersFromTextures() {
    TextureMgr* textures = C3DTextureMgr();
    if (textures == nullptr) return;
    for (int id = 1; id < m_count; ++id) {
        C3DResGeom* g = m_ppGeometry[id];
        if (g == nullptr) continue;
        for (int i = 0; i < g->m_numMaterials; ++i) {
            C3DMaterial& m = g->m_pMaterials[i];
            // Materials that already have a shader keep it. For the others the choice reads the
            // texture, so geometry and textures must both be loaded before this pass.
            if (m.m_shaderId >= 1) continue;
            Texture* t = textures->GetTexture(m.GetTextureId());
            if (t == nullptr) continue;  // no texture: the group is skipped when drawn
            m.m_shaderId = (t->m_hasAlpha || t->m_gradedAlpha) ? 17 : 7;
        }
    }
}

void GLObjModelMgr::CleanDuplicateGeom() {
    for (int id = m_count - 1; id >= 0; --id) {
        if (m_ppGeometry[id] != nullptr) m_ppGeometry[id]->CleanDuplicateGeometry(static_cast<char>(m_pFlags[id]));
    }
}

void GLObjModelMgr::UnloadAll() {
    for (int id = 0; id < m_count; ++id) {
        delete m_ppGeometry[id];
        m_ppGeometry[id] = nullptr;
        delete m_ppMin[id];
        delete m_ppMax[id];
        delete m_ppCenter[id];
        m_ppMin[id] = m_ppMax[id] = m_ppCenter[id] = nullptr;
        // The list was allocated by GLObjAnimation3D::Load and is shared by the model's instances,
        // so they must be gone by now. The first instance is not owned here and is only forgotten.
        delete[] m_ppAnimList[id];
        m_ppAnimList[id] = nullptr;
        m_pRadius[id] = 0.0f;
        m_pRequested[id] = 0;
        m_pFlags[id] = 0;
        m_ppFirstInstance[id] = nullptr;
    }
}
