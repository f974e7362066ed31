#pragma once
#include "engine/Animation.h"

class C3DRenderMesh;
class C3DRenderObject;
class C3DResGeom;
class C3DSimpleRenderObject;
class C3DVector;
class GLObjAnimMgr;
class GLObjModelMgr;

// One drawable model instance on the Animation clock: a render object for a model id,
// the model's bound animations in its player, played by animation id, drawn at the
// Animation position and angles. Allocates at Load only; lives with its owner, which
// must go before the managers unload the level's models.
class GLObjAnimation3D : public Animation {
public:
    GLObjAnimation3D(GLObjModelMgr* models, GLObjAnimMgr* anims);
    ~GLObjAnimation3D() override;

    void Update(float factor, bool apply) override;
    int Render(bool alpha, bool gradedAlpha, C3DVector* scale, bool flag) override;
    int Load(int) override { return 0; }
    void SetAnim(int id) override { SetAnim(id, false, false, 17); }
    void SetFrame(int frame) override { SetTime(kFrameMs * frame); }
    void SetTime(int ms) override;
    // Own fields (hold, current animation id, play flags) then the base block: 39 bytes,
    // only for a model with animations. Anything added here MUST be dealt with in both.
    void SaveState(BufferStream* stream) override;
    void LoadState(BufferStream* stream) override;

    int Load(int id, bool share);
    void SetAnim(int id, int flags) { SetAnim(id, false, false, flags); }
    void SetAnim(int id, bool hold, bool reverse, int flags);
    void SetAnimInFirstFrame(int id, int flags);
    void SetNextFrame();
    void ApplyAnim(bool force);
    void ApplyAnim1(bool force);
    void ApplyAnim2(bool force);
    bool IsPlaying() const;
    bool IsVisible() const;
    int GetIndexById(int id) const;
    int GetDuration() const { return GetDuration(m_curAnimId); }
    int GetDuration(int id) const;
    void SetDuration(int index, int ms);
    void GetAnimDisplacement(int pivot, C3DVector& out) const;
    int GetFrame() const;
    bool IsFrameStarted(int f) const { return m_prevTime < kFrameMs * f && m_curTime >= kFrameMs * f; }
    void SaveTimers(int& ms, float& seconds) const;
    void SetTimers(int ms, float seconds);
    bool IsPosAnimated(int) const { return false; }
    bool IsRotAnimated(int) const { return false; }
    bool IsAnimated(int) const { return false; }
    void Reset() {}
    void Clone(GLObjAnimation3D* other);
    // Shows the meshes of another model with the same pivots; it must have no more meshes
    // than this model (a larger one is refused).
    void SetMeshes(C3DSimpleRenderObject* other);
    void RestoreMeshes();

    GLObjModelMgr* m_modelMgr;
    GLObjAnimMgr* m_animMgr;
    int m_modelId;
    C3DResGeom* m_pGeometry;
    C3DRenderObject* m_pRenderObject;
    int m_numAnims;
    int* m_pAnimIds;
    bool m_hold;
    bool m_ownTransform;
    bool m_clone;
    C3DVector* m_pMin;
    C3DVector* m_pMax;
    C3DVector* m_pCenter;
    float m_radius;
    int m_curAnimId;
    int m_playFlags;
    bool m_poseApplied;
    bool m_verticesApplied;
    C3DRenderMesh* m_pSavedMeshes;
    int m_savedMeshCount;
    C3DResGeom* m_pSavedGeometry;
};
