#pragma once

class C3DMatrix44;
struct C3DExtraTransform;
class Main;
class ShaderMgr;
class TextureMgr;

// The engine's one narrow reach into the game object. The game object fills these at its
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
    // The camera controller's 2D projection, set at the start of every 2D pass.
    // Unset: OGL2DSetOrthoProjection(4), the default orientation.
    void (*setOrthoProjection)();
    // GetTextureMgr(): the manager that material texture ids are requested from and
    // looked up in. Unset: no requests, and no group is drawn (no texture to bind).
    TextureMgr* (*textureMgr)();
    // Main::m_frameTime, the game frame time in ms. Unset: 0 (clocks stand still).
    int (*frameTime)();
    // CameraController::IsSphereInFrustum of the game's camera controller. Unset: visible.
    bool (*isSphereInFrustum)(float x, float y, float z, float radius);
    // The extra bone transforms the next posed model takes (the actors' table) and their
    // count. Unset: none.
    C3DExtraTransform const* (*extraTransforms)(int* count);
    // The game object, for the engine classes that keep it (never dereferenced here); set
    // from the start of its construction to the end of its destruction. Unset: null.
    Main* game;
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
TextureMgr* C3DTextureMgr();
int C3DFrameTime();
