/*
 * Keeps animation resources in fixed tables from request to release. Callers first request ids,
 * each with a model id that goes into the animation's binding row; LoadAll then reads the
 * requested entries from an archive, and UnloadAll empties the tables. Loading takes geometry from
 * the model manager, so the models must be loaded before their animations.
 */
#include "engine/GLObjAnimMgr.h"

#include "engine/C3DResAni.h"
#include "engine/GLObjModelMgr.h"
#include "engine/GameLink.h"
#include "engine/Lib.h"
#include "platform/System.h"

GLObjAnimMgr::GLObjAnimMgr() : m_game(g_gameLink.game) {
    m_pRequested = new unsigned char[kMaxAnims]();
    m_pBindings = new int[kMaxAnims][kMaxBindings];
    for (int i = 0; i < kMaxAnims; ++i) {
        for (int s = 0; s < kMaxBindings; ++s) m_pBindings[i][s] = -1;
    }
    m_ppAnims = new C3DResAni*[kMaxAnims]();
}

GLObjAnimMgr::~GLObjAnimMgr() {
    UnloadAll();
    delete[] m_pBindings;
    delete[] m_ppAnims;
    delete[] m_pRequested;
}

int GLObjAnimMgr::GetBinding(int id, int slot) const {
    if (id < 0 || id >= kMaxAnims || slot < 0 || slot >= kMaxBindings) return -1;
    return m_pBindings[id][slot];
}

void GLObjAnimMgr::RequestAnim(int id, int modelId) {
    if (id < 0 || id >= kMaxAnims) return;
    m_pRequested[id] = 1;
    AddGeometryToAnimation(id, modelId);
}

void GLObjAnimMgr::AddGeometryToAnimation(int id, int modelId) {
    if (id < 0 || id >= kMaxAnims) return;
    // Rows fill from the front, so the first -1 ends the used part. With 7 and 9 stored, adding 9
    // changes nothing and adding 4 takes slot 2.
    for (int s = 0; s < kMaxBindings; ++s) {
        if (m_pBindings[id][s] == modelId) return;
        if (m_pBindings[id][s] == -1) {
            m_pBindings[id][s] = modelId;
            return;
        }
    }
    System::Println("GLObjAnimMgr::AddGeometryToAnimation: animation %d already has %d models; model %d refused", id,
                    static_cast<int>(kMaxBindings), modelId);
}

bool GLObjAnimMgr::IsAnimationForGeometry(int id, int modelId) const {
    if (id < 0 || id >= kMaxAnims) return false;
    for (int s = 0; s < kMaxBindings && m_pBindings[id][s] != -1; ++s) {
        if (m_pBindings[id][s] == modelId) return true;
    }
    return false;
}

void GLObjAnimMgr::LoadAll(char const* archive, GLObjModelMgr* models) {
    Lib lib;
    if (lib.Open(archive) == 0) {
        System::Println("GLObjAnimMgr::LoadAll: archive %s cannot be opened", archive);
        return;
    }
    // The highest loadable id is the entry count less two: a count of 10 gives ids 1 to 8. Entry 0
    // is not read.
    int last = lib.GetCount() - 2;
    for (int id = 1; id <= last && id < kMaxAnims; ++id) {
        if (m_pRequested[id] == 0 || m_ppAnims[id] != nullptr) continue;
        // Only the first binding supplies the geometry for parsing; an empty row gives -1, for
        // which GetGeometry returns null.
        C3DResGeom* g = models != nullptr ? models->GetGeometry(m_pBindings[id][0]) : nullptr;
        if (g == nullptr) {
            System::Println("GLObjAnimMgr::LoadAll: %s entry %d has no loaded model to bind to", archive, id);
            continue;
        }
        int size = lib.GetSize(id);
        char* data = reinterpret_cast<char*>(lib.GetData(id, true));
        if (data == nullptr) continue;
        C3DResource* res = C3DResource::Load(data, size, g);
        if (res == nullptr || res->GetType() != 1) {
            System::Println("GLObjAnimMgr::LoadAll: %s entry %d is not a usable model animation", archive, id);
            // With no resource made, the block is still ours to free; otherwise deleting the
            // resource releases it, and freeing it here too would be a double delete.
            if (res == nullptr) delete[] reinterpret_cast<unsigned char*>(data);
            delete res;
            continue;
        }
        m_ppAnims[id] = static_cast<C3DResAni*>(res);
    }
    lib.Close();
}

void GLObjAnimMgr::UnloadAll() {
    for (int i = 0; i < kMaxAnims; ++i) {
        m_pRequested[i] = 0;
        for (int s = 0; s < kMaxBindings; ++s) m_pBindings[i][s] = -1;
        delete m_ppAnims[i];
        m_ppAnims[i] = nullptr;
    }
}
