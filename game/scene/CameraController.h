#pragma once

class Camera;
class Main;

// The camera controller: the one object through which the game sees the level.
//
// STUB(static-world): only the 2D projection that the batched quad layer sets at the start
// of every 2D pass, with the members it needs; no cameras, blends, perspective projection
// or frustum.
class CameraController {
public:
    CameraController();
    ~CameraController();

    // GL projection = identity, turned about z by -90 degrees for orientation 4 and +90
    // otherwise, viewport 320 x 480 (the portrait target), ortho 0..480 x 320..0, 0..1000;
    // then back to the model-view matrix.
    void SetOrthoProjection();

    // STUB(static-world): inert; the frame's 3D pass already binds, unbinds and leaves the
    // 2D projection through these.
    void Bind(bool) {}
    void Unbind() {}
    void UnsetOrthoProjection() {}
    void SetFov(int degrees) { m_fov = degrees; }
    int m_fov = 0;
    // STUB(static-world): inert; the game object already binds the player camera.
    void BindManualCameraTo(int, bool, int, bool) {}

    Main* m_game;
    Camera* m_currentCamera;  // the camera the sound listener follows; null none
};

// Queues an untextured screen rectangle (colour 0xRRGGBB, alpha 0..1) in the 2D batch.
// One of the scene's 3D drawing helpers; the others join it with the scene's work.
void DrawFillRect(unsigned int color, float alpha, int x, int y, int w, int h);
