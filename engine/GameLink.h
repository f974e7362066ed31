#pragma once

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
};

extern GameLink g_gameLink;

// Applies a shader the way the game object would (see setShader above).
void GameLinkSetShader(int n);
