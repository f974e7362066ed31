#pragma once

#include <cstdint>

#include "engine/C3DVector.h"

class C3DMatrix44;
class C3DQuat;
class CameraController;
class Main;

// Base of the three cameras the camera controller owns (player, scripted, animated): pose,
// field of view, shake and recoil. Cameras are created and deleted by the controller; a
// camera allocates only its quaternion, in its constructor.
//
// The sound listener is the current camera's position; m_frameFlag is set after each update
// and cleared after each drawn frame.
class Camera {
public:
    enum { kShakeTypes = 6 };

    Camera() = default;

    // Virtual operations in slot order; the destructor comes last.
    virtual void SetPos(float x, float y, float z);
    virtual void SetPos(C3DVector* pos);
    virtual void SetQuaternion();
    virtual void SetQuaternionValues(float yaw, float pitch, float roll, C3DQuat& out);
    virtual void SetCameraFov(int fov);
    virtual void InitCameraShake(int type, int percent, int durationMs);
    virtual void UpdateCameraShake();
    virtual void GetCameraShake(float& yaw, float& pitch, float& fov);
    virtual void ResetCameraShake();
    virtual void InitCameraRecoilShake(int weaponType);
    virtual void UpdateCameraRecoilShake();
    virtual void GetCameraRecoilShake(float& yaw, float& pitch, int& third);
    virtual bool Update(int dt) = 0;
    virtual void Bind(C3DVector* fromPos, C3DQuat* fromQuat, float t, C3DMatrix44* out);
    virtual void Unbind() {}
    virtual bool IsFinished() { return false; }
    virtual void SetTarget() = 0;
    virtual ~Camera();
    // The concrete cameras' common start: their controller, an identity orientation at the
    // origin and no field of view of their own yet (-1).
    void InitPose(CameraController* controller);

    void GetPositionAndQuaternion(C3DVector* pos, C3DQuat* quat);
    void LookAtTarget(C3DVector* target);
    // The shaken orientation the player and animated cameras use as their SetQuaternion:
    // outside play the shake offsets are 0, an idle shake eases them 10% toward 0 per call,
    // an idle recoil is 0; the recoil yaw always turns the view, the recoil pitch only when
    // recoilPitch is set.
    void SetShakenQuaternion(bool recoilPitch);
    // Starts the recoil described by one weapon-type row (recoil columns 33 to 42); a row
    // whose axis column is -1 starts nothing. sniper: the actor was in sniper zoom.
    void StartRecoil(int32_t const* row, bool sniper);

    C3DVector m_pos;
    C3DQuat* m_pQuat = nullptr;        // owned; made by the concrete cameras (InitPose)
    float m_yaw = 0.0f, m_pitch = 0.0f, m_roll = 0.0f;  // degrees
    float m_yawOffset = 0.0f;
    float m_fov = 0.0f;                // degrees; -1 not set
    float m_shakeFov = 0.0f;
    float m_shakePitch = 0.0f;
    float m_shakeYaw = 0.0f;
    bool m_orbit = false;
    bool m_shakeActive = false;
    int m_shakeType = 0;               // 0..5
    int m_shakeTime = 0;               // msec left; negative at the start: endless
    int m_shakePhase = 0;              // 0..3
    float m_shakeAmplitude = 0.0f;
    float m_shakeDecay = 0.0f;
    bool m_recoilActive = false;
    int m_recoilAxis = 0;              // 0 yaw, 1 pitch
    int m_recoilDuration = 0;          // msec
    int m_recoilTime = 0;              // msec
    float m_recoilMaxYaw = 0.0f, m_recoilMaxPitch = 0.0f;
    float m_recoilRiseYaw = 0.0f, m_recoilRisePitch = 0.0f;
    float m_recoilFallYaw = 0.0f, m_recoilFallPitch = 0.0f;
    float m_recoilYaw = 0.0f, m_recoilPitch = 0.0f, m_recoilSpare = 0.0f;
    bool m_recoilRising = false;
    float m_prevRecoilYaw = 0.0f, m_prevRecoilPitch = 0.0f, m_prevRecoilSpare = 0.0f;
    float m_recoilThresholdYaw = 0.0f, m_recoilThresholdPitch = 0.0f;
    bool m_recoilSniper = false;
    Main* m_game = nullptr;
    CameraController* m_controller = nullptr;

    bool m_frameFlag = false;  // see the banner
};
