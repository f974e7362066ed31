#pragma once
#include <cstdint>

#include "engine/GLTMath.h"
#include "engine/GLTvec3D.h"

class CNuvelo;

// A 16.16 fixed-point perspective camera for OpenGL ES: eye position, pitch/yaw/roll in
// degrees (16.16), half the vertical field of view, near and far planes and a viewport size;
// view matrix and its inverse rotation rebuilt lazily, projections between world and screen
// points. The overlay draws in 2D: it sets the camera up and hands it to its renderer only.
class CNuveloGL3DCamera {
public:
    explicit CNuveloGL3DCamera(bool unused = false);
    virtual ~CNuveloGL3DCamera();
    virtual void Update(int) {}

    void Init(CNuvelo* owner, bool flag);
    void InvertAspect(CNuvelo* owner, bool flag) { Init(owner, flag); }
    void Set(GLTvec3D const& position, GLTvec3D const& rotation);
    void SetFov(int32_t fov);
    void SetNearFarPlane(int32_t nearPlane, int32_t farPlane);
    void SetLookAt(GLTvec3D const& eye, GLTvec3D const& target);
    GLTmatrix GetMatrix();
    GLTmatrix& GetInvMatrixNoTrans();
    void ComputeMatrix();
    // Loads the projection and model-view into OpenGL ES.
    void ApplyTransform();
    int32_t GetFocalLength() const;
    int32_t GetFoVAtScale() const { return m_fov / 5760; }
    GLTvec3D GetScreenPosition(GLTvec3D const& world);
    void GetScreenPosition(int count, GLTvec3D const* world, GLTvec3D* screen);
    bool ScreenPositionToWorld(GLTvec3D const& screen, GLTvec3D& world);
    void GetDirectionFromRot(GLTvec3D& out) const;
    static int32_t GetAlignmentRotation(GLTvec3D const& from, GLTvec3D const& to);
    int32_t GetRotationYToAllignToCamera(GLTvec3D const& point) const {
        return GetAlignmentRotation(m_position, point);
    }
    bool TestVisibility(GLTvec3D const&) const { return false; }
    void ComputeFrustrumBTLR(int32_t bottom, int32_t top, int32_t left, int32_t right);
    static int32_t ASin(int32_t value);
    static int FX_MUL(int a, int b);

    GLTvec3D const& GetPosition() const { return m_position; }
    GLTvec3D const& GetRotation() const { return m_rotation; }
    int32_t GetFov() const { return m_fov; }
    int32_t GetNear() const { return m_near; }
    int32_t GetFar() const { return m_far; }
    GLTvec3D const& GetFrustumNormal(int i) const { return m_frustumNormals[i]; }

private:
    GLTvec3D m_position;
    GLTvec3D m_rotation;
    int32_t m_fov;
    int32_t m_near;
    int32_t m_far;
    int32_t m_centerX;
    int32_t m_centerY;
    int32_t m_width;
    int32_t m_height;
    bool m_dirty;
    GLTmatrix m_viewMatrix;
    GLTmatrix m_invRotation;
    GLTvec3D m_frustumNormals[4];   // bottom, top, left, right
};
