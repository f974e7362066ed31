#include "game/scene/ManualCamera.h"

#include "engine/C3DQuat.h"
#include "game/Main.h"

// Blend values are floats as stored (54.1, 6.4 and 11.43 as the nearest floats); columns 5
// and 7 are converted to integers where they are used.
const float ManualCamera::CAMERA_PARAMS[kPresets][kPresetColumns] = {
    {170.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 0
    {170.0f, 150.0f, 0.0f, 56.0f, 50.0f, 1000.0f, 0.0f, -1.0f},  // 1
    {140.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 2
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 3
    {170.0f, 125.0f, 0.0f, -50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 4
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 5
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 6
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 7
    {170.0f, 125.0f, 0.0f, 50.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 8
    {315.0f, 160.0f, 0.0f, -68.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 9
    {315.0f, 160.0f, 0.0f, -145.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 10
    {315.0f, 160.0f, 0.0f, -68.0f, 50.0f, 750.0f, 0.0f, -1.0f},  // 11
    {315.0f, 160.0f, 0.0f, -68.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 12
    {315.0f, 160.0f, 0.0f, 68.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 13
    {315.0f, 160.0f, 0.0f, 145.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 14
    {315.0f, 160.0f, 0.0f, 68.0f, 50.0f, 750.0f, 0.0f, -1.0f},  // 15
    {315.0f, 160.0f, 0.0f, 68.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 16
    {140.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 17
    {140.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 18
    {140.0f, 150.0f, 20.0f, 56.0f, 50.0f, 250.0f, 0.0f, -1.0f},  // 19
    {70.0f, 30.0f, 0.0f, 30.0f, 60.0f, 500.0f, 0.0f, 41.0f},  // 20
    {0.0f, 160.0f, 0.0f, 30.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 21
    {0.0f, 160.0f, 0.0f, 30.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 22
    {700.0f, 163.0f, 0.0f, 55.0f, 60.0f, 2000.0f, 0.0f, -1.0f},  // 23
    {54.1f, 39.0f, -10.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 24
    {180.0f, 120.0f, 0.0f, 70.0f, 64.0f, 500.0f, 0.0f, -1.0f},  // 25
    {4.1f, 34.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 26
    {140.0f, 150.0f, 0.0f, 0.0f, 50.0f, 0.0f, 0.0f, -1.0f},  // 27
    {70.0f, 30.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 28
    {340.0f, 150.0f, 0.0f, 56.0f, 50.0f, 500.0f, 0.0f, -1.0f},  // 29
    {500.0f, 300.0f, 10.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 30
    {500.0f, 300.0f, 10.0f, 50.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 31
    {500.0f, 300.0f, 10.0f, -50.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 32
    {900.0f, 250.0f, -5.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 33
    {500.0f, 100.0f, 0.0f, 55.0f, 60.0f, 2000.0f, 0.0f, -1.0f},  // 34
    {600.0f, 180.0f, 10.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 35
    {400.0f, 100.0f, 0.0f, 55.0f, 60.0f, 2000.0f, 0.0f, -1.0f},  // 36
    {5.0f, 30.0f, 0.0f, 11.43f, 35.0f, 100.0f, 0.0f, 5.0f},  // 37
    {5.0f, 30.0f, 0.0f, 11.43f, 35.0f, 100.0f, 0.0f, 5.0f},  // 38
    {4.1f, 34.0f, 0.0f, 6.4f, 11.0f, 500.0f, 0.0f, 5.0f},  // 39
    {100.0f, 200.0f, 0.0f, 120.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 40
    {2250.0f, 600.0f, 5.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 41
    {600.0f, 350.0f, 0.0f, 0.0f, 60.0f, 500.0f, 0.0f, -1.0f},  // 42
    {300.0f, 100.0f, 0.0f, 0.0f, 60.0f, 500.0f, 0.0f, 41.0f},  // 43
    {4.1f, 34.0f, 0.0f, 6.4f, 60.0f, 250.0f, 0.0f, 5.0f},  // 44
    {4.1f, 50.0f, 16.0f, 6.4f, 60.0f, 0.0f, 0.0f, 5.0f},  // 45
    {120.0f, 20.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 46
    {92.0f, 40.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 47
    {4.1f, 34.0f, 0.0f, 6.4f, 60.0f, 250.0f, 0.0f, 5.0f},  // 48
    {-10.0f, 36.0f, 0.0f, 6.4f, 90.0f, 800.0f, 0.0f, 5.0f},  // 49
    {120.0f, 20.0f, 0.0f, 6.4f, 60.0f, 500.0f, 0.0f, 5.0f},  // 50
    {4.1f, 34.0f, 0.0f, 6.4f, 50.0f, 250.0f, 0.0f, 5.0f},  // 51
};

ManualCamera::ManualCamera(CameraController* controller) {
    m_game = GetGame();
    m_controller = controller;
    m_pQuat = new C3DQuat(0.0f, 0.0f, 0.0f, 1.0f);
    m_pQuat->SetFromAxisAndAngle(0.0f, 0.0f, 1.0f, 0.0f);
    m_pos.Set(0.0f, 0.0f, 0.0f);
    m_yaw = m_pitch = m_roll = 0.0f;
    m_fov = -1.0f;
}

ManualCamera::~ManualCamera() {
    delete m_pQuat;
    m_pQuat = nullptr;
}

void ManualCamera::SetQuaternion() { SetShakenQuaternion(false); }

bool ManualCamera::Update(int) {
    // STUB(cameras-effects): follows no actor.
    return false;
}

void ManualCamera::SetManualCamera(int, bool, bool, int) {
    // STUB(cameras-effects): switches to no preset.
}

void ManualCamera::UpdateInterpolatedPos() {
    // STUB(cameras-effects): advances no preset blend.
}

void ManualCamera::resetSniperFov() { m_sniperFov = CAMERA_PARAMS[39][4]; }
