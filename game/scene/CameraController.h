#pragma once

class Camera;

// MINIMAL FORM — an inert camera controller so the game object can own one and bind the
// manual camera, with the current camera the sound listener follows (null none). The issue
// that builds the 3D scene and cameras replaces this file.
class CameraController {
public:
    CameraController() : m_currentCamera(nullptr) {}
    void BindManualCameraTo(int, bool, int, bool) {}

    Camera* m_currentCamera;
};
