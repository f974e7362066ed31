#pragma once

class C3DMatrix44;
class C3DVector;
class EffectObject;
class GLObjAnimation3D;
class SceneRenderList;

// The pool of 3D effect objects of one level: m_nSlots objects (32 for a level), all made
// up front; AddEffect fails (false) when every slot is in use. Lifetime: one level
// (Main::LoadLevelEffects to Main::UnLoadLevelEffects); nothing is allocated in play.
class EffectObjectMgr {
public:
    explicit EffectObjectMgr(int slots);
    ~EffectObjectMgr();

    void Init();
    void Load();
    bool AddEffect(int modelId, C3DVector* pos, float yaw, float pitch, int lifeTimeMs);
    void Update();
    void PushEffectsToRenderList(C3DMatrix44* clip, SceneRenderList* list);
    void RemoveEffect(int slot);
    void RemoveAllEffects();
    void Reset();
    void Render();

    int m_nTypes = 2;
    GLObjAnimation3D** m_pTypeAnims = nullptr;  // owned; one template per effect model
    int m_nSlots = 0;
    EffectObject** m_pEffects = nullptr;        // owned
    int m_nActive = 0;
    bool* m_pUsed = nullptr;                    // owned
};
