#pragma once

class TextureMgr;

// How the C3D models and animation clocks reach the game object. The game object fills
// these at boot and clears them in its destructor; while one is unset the fallback beside
// it is taken, so models also load and draw without a game object (tests, tools).
struct C3DLink {
    // GetTextureMgr(): the manager that material texture ids are requested from and
    // looked up in. Unset: no requests, and no group is drawn (no texture to bind).
    TextureMgr* (*textureMgr)();
    // Main::m_frameTime, the game frame time in ms. Unset: 0 (clocks stand still).
    int (*frameTime)();
    // CameraController::IsSphereInFrustum of the game's camera controller. Unset: visible.
    bool (*isSphereInFrustum)(float x, float y, float z, float radius);
};

extern C3DLink g_c3dLink;

TextureMgr* C3DTextureMgr();
int C3DFrameTime();
