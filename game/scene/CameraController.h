#pragma once

// MINIMAL FORM — an inert camera controller so the game object can own one and bind the
// manual camera. The issue that builds the 3D scene and cameras replaces this file.
class CameraController {
public:
    CameraController() {}
    void BindManualCameraTo(int, bool, int, bool) {}
};
