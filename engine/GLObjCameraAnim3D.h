#pragma once
#include "engine/Animation.h"

class C3DQuat;
class C3DResCamera;
class C3DVector;

// One camera path on the Animation clock: a camera resource evaluated at the clock into
// a position, a rotation and a field of view (0 without a field-of-view track). Owns the
// resource; lives with the level's camera list.
class GLObjCameraAnim3D : public Animation {
public:
    GLObjCameraAnim3D();
    ~GLObjCameraAnim3D() override;
    void Update(float factor, bool apply) override;
    int Render(bool, bool, C3DVector*, bool) override { return 0; }
    int Load(int) override { return 0; }
    void SetAnim(int id) override { SetAnim(id, false, false, 17); }
    void SetFrame(int frame) override { SetTime(kFrameMs * frame); }
    void SetTime(int ms) override;

    // Takes a camera block of size bytes (from new unsigned char[]); false, with the block
    // left to the caller, when it is refused.
    bool Load(char* block, int size);
    void SetAnim(int id, bool hold, bool reverse, int flags);
    void SetAnim(int id, int flags) { SetAnim(id, false, false, flags); }
    void Apply();
    void GetPosition(C3DVector& out) const;
    void GetRotation(C3DQuat& out) const;
    float GetFov() const { return m_fov; }
    int GetCameraDuration() const { return m_totalTime; }
    bool IsFrameStarted(int f) const { return m_prevTime < kFrameMs * f && m_curTime >= kFrameMs * f; }
    void Reset() {}

    C3DResCamera* m_pCamera;
    bool m_hold;
    bool m_reverse;
    int m_playFlags;
    C3DVector* m_pPosition;
    C3DQuat* m_pRotation;
    float m_fov;
};
