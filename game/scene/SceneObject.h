#pragma once
#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "game/scene/RenderNode.h"

class BufferStream;
class GLObjAnimMgr;
class GLObjAnimation3D;
class GLObjModelMgr;
class Main;
class ParticleEffect;

// A placed model of the level's static scene: a model instance, its world transform, its
// flags, its particle emitters and the items it owns in the frame's render list.
//
// Lifetime: one level; created and owned by the scene manager. The emitter arrays are
// allocated once at the scene load (AllocParticleEmmiters), the per-mesh matrices once by
// the render list; nothing is allocated per frame.
//
// The render list reads the flag word, the model instance, the alpha, the tint, the render
// layer, the per-mesh matrices and the position directly.
class SceneObject : public RenderNode {
public:
    // Bits of the flag word.
    enum {
        kFlagHidden = 0x4,
        kFlagAlwaysVisible = 0x8,
        kFlagTransparentPart = 0x10,  // depth-sorted
        kFlagSky = 0x20,
        kFlagSkyLayer1 = 0x40,
        kFlagSkyLayer2 = 0x80,
        kFlagNoAutoLoop = 0x100,
        kFlagRenderList = 0x200,      // placed
        kFlagRenderList2 = 0x400,     // level of detail
        kFlagNoFog = 0x800,
        kFlagStaticEntity = 0x1000,
    };
    enum { kEmitterRows = 55, kEmitterColumns = 7 };

    SceneObject();
    SceneObject(int modelIdx, GLObjModelMgr* models, GLObjAnimMgr* anims);
    ~SceneObject() override;

    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    virtual void ResetState();
    virtual void SaveState(BufferStream* out);
    virtual void LoadState(BufferStream* in);

    void RenderRotate(bool alpha, bool gradedAlpha, C3DVector* scale, float angle);
    void RenderRotateWithAngles(bool alpha, bool gradedAlpha, C3DVector* scale, float a0, float a1, float a2,
                                bool pitchRollYaw);

    void SetPos(C3DVector* pos);
    void SetVisible(bool visible);
    void SetAlwaysVisible(bool on);
    bool IsSkyObject() const { return (m_objFlags & kFlagSky) != 0; }
    bool IsVisible();
    bool IsInFrustum();
    void Update();
    void ResetAnim();
    int LoadFromFile(BufferStream& in);

    // World matrix of mesh i: the object's placement times the mesh's pivot pose.
    void ComputeMatForRenderMesh(int mesh, C3DMatrix44* out);
    // Applies the model's animation once for the render list (sets m_animApplied).
    void ApplyAnimForRenderList();
    void ResetRenderListAnim();
    void ResetRenderListWorldMat();

    // Particle emitters (rows of DUMMY_OBJECT_LIST matching the model).
    void AllocParticleEmmiters();
    void StartParticleEmmiters();
    void UpdateParticleEmmiters();
    void StopParticleEmmiters();
    void EndParticleEmmiters();

    static const int DUMMY_OBJECT_LIST[kEmitterRows][kEmitterColumns];
    static Main* m_game;
    static C3DVector* m_sPos;  // shared position the effect objects' instances draw at

    // Fields the render list reads (see the banner).
    int m_objFlags;
    GLObjAnimation3D* m_anim;  // owned when made by the model constructor
    int m_tintColor;            // 0xRRGGBB, -1 none
    short m_renderLayer;    // -1 none
    unsigned char m_animApplied;
    C3DMatrix44* m_meshMatrices;     // per mesh, animated objects only
    unsigned char* m_meshMatrixValid;
    int m_firstItem;
    int m_numItems;
    C3DVector m_boxMin, m_boxMax, m_boxCenter;
    float m_radius;
    C3DVector m_objPos;

    // Further state of the object.
    unsigned char m_triggerHide = 0;   // 0 shown; bit 1: hidden also during cut-scenes
    bool m_isVisible = true;
    int m_numActiveEmitters = 0;
    int m_numEmitters = 0;
    int* m_emitterEffect = nullptr;    // owned; effect slot per emitter, -1 none
    int* m_emitterRow = nullptr;       // owned
    int* m_emitterTime = nullptr;      // owned; msec run
    bool* m_emitterStarted = nullptr;  // owned
    bool* m_emitterStopped = nullptr;  // owned
    float m_animSpeedFactor = 1.0f;
    bool m_hidden = false;
    int m_modelIdx = 0;
    int m_rawModelId = 0;              // negative: its negation is the resource id
    int m_defaultAnimId = -1;
    bool m_inVisBox = false;
    int m_sceneVisBoxId = 0;           // -2 none
    C3DMatrix44* m_worldMatrix = nullptr;  // owned; rotation and scale
    unsigned char m_playFlags = 0;     // bit 0: loop
    int m_scriptState = -1;
    int m_staticEntityIndex = -1;
    int m_numLods = 0;
    int m_lodShown = 0;
    SceneObject* m_lod = nullptr;      // not owned
    float m_alpha = 0.0f;

private:
    bool m_ownsModel = false;  // the instance was made by the model constructor

    void DrawWithTransform(bool alpha, bool gradedAlpha, C3DVector* scale, float zDegrees);
    // Starts row's effect at the object's position; returns the slot or -1.
    int StartEmitterEffect(int row, float lastArgument);
    // The effect the emitter's slot still holds, or null.
    ParticleEffect* EmitterEffect(int k);
    void EmitterPosition(int row, C3DVector& out);
    bool InCutScene() const;
    bool SceneObjectsHidden() const;
};
