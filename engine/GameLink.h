#pragma once

class C3DMatrix44;
class CameraController;
class ShaderMgr;

// The engine's narrow reach into the game object. The game object fills these at its
// Init and clears them in its destructor; while a hook is unset the engine takes the
// fallback named beside it, so the engine also runs without a game object (tests, tools).
struct GameLink {
    // Main::SetShader: applies shader n, or the game's forced shader when one is set.
    // Unset: shaderMgr->SetShader(n) when a shader manager is set, else nothing.
    void (*setShader)(int n);
    // Main's level fog switch (Main::SetFog). Unset: fog may be switched on.
    bool (*isLevelFogOn)();
    // Adds to the game object's count of indices drawn in the frame. Unset: not counted.
    void (*addDrawnIndices)(int count);
    // The game object's embedded shader manager, or null.
    ShaderMgr* shaderMgr;
    // The game object's camera controller; the 2D pass sets its projection through it.
    // Unset: a controller of the engine's own with the default orientation.
    CameraController* cameraController;
    // The camera controller's combined view-projection matrix (it carries the screen turn
    // of the orientation) and the screen orientation (4 default, 2 flipped), for the
    // projections to and from the screen. Unset: see GameLinkCameraProjection.
    void (*cameraProjection)(C3DMatrix44* viewProjection, int* orientation);
};

extern GameLink g_gameLink;

// Applies a shader the way the game object would (see setShader above).
void GameLinkSetShader(int n);
// The camera's combined matrix and the orientation through cameraProjection; while it is
// unset, the identity matrix and orientation 4.
void GameLinkCameraProjection(C3DMatrix44& viewProjection, int& orientation);
