#pragma once
#include "engine/C3DVector.h"

class C3DResGeom;
class C3DSimpleRenderObject;
class Lib;

// The geometry resources of one archive by model id (0 .. count - 1), with each model's
// bounds, flags, first instance and list of bound animations. Tables are sized at
// construction and never grow; requests and lookups outside the ids are ignored (null).
// Lives as long as its owner (game object or scene); the data is per level (UnloadAll).
class GLObjModelMgr {
public:
    explicit GLObjModelMgr(int count);
    ~GLObjModelMgr();
    void RequestModel(int id);
    void LoadAll(char const* archive, bool);
    void LoadAll(Lib* lib, bool);
    void AutoDetectShadersFromTextures();
    void CleanDuplicateGeom();
    void UnloadAll();

    int GetCount() const { return m_count; }
    bool IsValidId(int id) const { return id >= 0 && id < m_count; }
    bool IsRequested(int id) const { return IsValidId(id) && m_pRequested[id] != 0; }
    C3DResGeom* GetGeometry(int id) const { return IsValidId(id) ? m_ppGeometry[id] : nullptr; }
    C3DSimpleRenderObject* GetFirstInstance(int id) const { return IsValidId(id) ? m_ppFirstInstance[id] : nullptr; }
    void SetFirstInstance(int id, C3DSimpleRenderObject* o) { if (IsValidId(id)) m_ppFirstInstance[id] = o; }
    int GetModelFlags(int id) const { return IsValidId(id) ? m_pFlags[id] : 0; }
    void AddModelFlags(int id, int flags) { if (IsValidId(id)) m_pFlags[id] = static_cast<unsigned char>(m_pFlags[id] | flags); }
    int* GetAnimList(int id) const { return IsValidId(id) ? m_ppAnimList[id] : nullptr; }
    void SetAnimList(int id, int* list) { if (IsValidId(id)) m_ppAnimList[id] = list; }
    C3DVector* GetMin(int id) const { return IsValidId(id) ? m_ppMin[id] : nullptr; }
    C3DVector* GetMax(int id) const { return IsValidId(id) ? m_ppMax[id] : nullptr; }
    C3DVector* GetCenter(int id) const { return IsValidId(id) ? m_ppCenter[id] : nullptr; }
    float GetRadius(int id) const { return IsValidId(id) ? m_pRadius[id] : 0.0f; }

    int m_count;
    unsigned char* m_pRequested;
    unsigned char* m_pFlags;
    C3DVector** m_ppMin;
    C3DVector** m_ppMax;
    C3DVector** m_ppCenter;
    float* m_pRadius;
    C3DResGeom** m_ppGeometry;
    C3DSimpleRenderObject** m_ppFirstInstance;
    int** m_ppAnimList;
};
