#pragma once

#include "engine/C3DMatrix44.h"
#include "engine/C3DQuat.h"
#include "engine/C3DVector.h"

class BufferStream;
class Camera;
class MaxCamera;
class Main;
class ManualCamera;
class ScriptedCamera;

// The camera controller: the one object through which the game sees the level. Owns the
// player, scripted and animated cameras (created once at boot, deleted with it), chooses
// the current one, blends between them and keeps the projection, the view and the frustum.
class CameraController {
public:
    // Kinds of the current camera; any other value selects the player camera.
    enum tCameraType { CAMERA_MANUAL = 0, CAMERA_SCRIPTED = 2, CAMERA_MAX = 3 };

    CameraController();
    ~CameraController();

    void Reset();
    void SaveState(BufferStream*) {}   // checkpoints keep no camera state
    void LoadState(BufferStream*) {}

    void SetCamera(tCameraType type, int param);
    void SetMaxCamera(int animation, int blendIn, int blendOut);
    void SetScriptedCamera(int param, int blendIn, int blendOut);
    void BindManualCameraTo(int entityIndex, bool, int blendMs, bool instant);
    void BindCameraTo(int entityIndex, int blendMs);

    bool Update(int dt);
    void Bind(bool rebuild);
    void Unbind();
    void Snap();
    bool IsFinished();
    void ResetCameraShake();
    void ResetCameraPosition();

    // Perspective for a field of view in degrees, 0 < fov < 180 (others are refused):
    // near 10, far the level's first view distance or 1000, both half extents negative.
    void SetFov(int fov);
    // GL projection = identity, turned about z by -90 degrees for orientation 4 and +90
    // otherwise, viewport 320 x 480 (the portrait target), ortho 0..480 x 320..0, 0..1000;
    // then back to the model-view matrix.
    void SetOrthoProjection();
    void UnsetOrthoProjection();

    // Frustum tests over the planes of the last rebuilt view; no side effects. A sphere
    // touching a plane from outside, or a point on a plane, is outside.
    bool IsSphereInFrustum(float x, float y, float z, float radius);
    bool IsPointInFrustum(float x, float y, float z);
    // 1 << the first plane the point is not strictly inside; 0 inside all six.
    int IsPointInFrustumWithFlags(float x, float y, float z);
    // Low corner, high corner; conservative (a box behind no single plane counts as inside).
    bool IsBoundingBoxInFrustum(float x0, float y0, float z0, float x1, float y1, float z1);
    // City-block distance in the ground plane from the current camera below distance.
    bool IsInViewDistance(float x, float y, int distance);

    int m_letterbox = 0;               // pixels per bar
    Main* m_game;
    int m_preset = 0;                  // row of CAMERA_PARAMS
    ManualCamera* m_manualCamera = nullptr;      // owned
    ScriptedCamera* m_scriptedCamera = nullptr;  // owned
    MaxCamera* m_maxCamera = nullptr;            // owned
    float m_collisionMargin = 0.0f;
    float m_fov = 0.0f;                // degrees; -1 after Reset
    int m_cameraType = 0;              // tCameraType
    Camera* m_currentCamera;           // one of the three, or null; the sound listener follows it
    float m_frustum[6][4] = {};        // inside when a.x + b.y + c.z + d > 0
    C3DMatrix44 m_projection;
    C3DMatrix44 m_view;
    C3DQuat m_blendFromQuat{0.0f, 0.0f, 0.0f, 1.0f};
    C3DVector m_blendFromPos;
    int m_blendDuration = 0;           // msec; 0 no blend
    int m_returnDuration = 0;          // msec
    int m_blendTime = 0;               // msec
    bool m_returnPending = false;
    int m_boundIndex = -1;
    C3DMatrix44 m_clip;                // projection x view
    float m_right = 0.0f, m_top = 0.0f;
    float m_near = 0.0f, m_far = 0.0f;

private:
    void SaveBlendSource();                             // current pose -> blend source, time 0
    void StartCinematicBlend(int blendIn, int blendOut);  // unless a return is pending
    void ExtractFrustum();
    float PlaneDistance(int plane, float x, float y, float z) const;
    int Orientation() const;                            // the game's, 4 without a game
};

// Queues an untextured screen rectangle (colour 0xRRGGBB, alpha 0..1) in the 2D batch.
// The other 3D drawing helpers are in DrawHelpers.h.
void DrawFillRect(unsigned int color, float alpha, int x, int y, int w, int h);
