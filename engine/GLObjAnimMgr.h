#pragma once

class C3DResAni;
class GLObjModelMgr;
class Main;

// The animation resources of one archive by animation id (0 .. 599), each bound to at
// most 16 model ids (filled from the front, empty slots -1; a 17th distinct model is
// refused with a message). Fixed tables; lives with its owner, data per level.
class GLObjAnimMgr {
public:
    enum { kMaxAnims = 600, kMaxBindings = 16 };
    GLObjAnimMgr();
    ~GLObjAnimMgr();
    void RequestAnim(int id, int modelId);
    void AddGeometryToAnimation(int id, int modelId);
    bool IsAnimationForGeometry(int id, int modelId) const;
    void LoadAll(char const* archive, GLObjModelMgr* models);
    void UnloadAll();
    C3DResAni* GetAnim(int id) const { return id >= 0 && id < kMaxAnims ? m_ppAnims[id] : nullptr; }
    bool IsRequested(int id) const { return id >= 0 && id < kMaxAnims && m_pRequested[id] != 0; }
    int GetBinding(int id, int slot) const;

    Main* m_game;
    unsigned char* m_pRequested;
    int (*m_pBindings)[kMaxBindings];
    C3DResAni** m_ppAnims;
};
