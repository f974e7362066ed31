/*
 * Forwards engine requests through the table g_gameLink, testing each pointer at the moment of the
 * call so that an unset hook gives its fallback instead of a call through null.
 */
#include "engine/GameLink.h"

#include "engine/C3DMatrix44.h"
#include "engine/ShaderMgr.h"

GameLink g_gameLink = {};

void GameLinkSetShader(int n) {
    if (g_gameLink.setShader != nullptr) {
        g_gameLink.setShader(n);
    } else if (g_gameLink.shaderMgr != nullptr) {
        g_gameLink.shaderMgr->SetShader(n);
    }
}

void GameLinkCameraProjection(C3DMatrix44& viewProjection, int& orientation) {
    // Defaults go in first, so a hook that writes only one output still leaves the other defined.
    viewProjection.SetIdentity();
    orientation = 4;
    if (g_gameLink.cameraProjection != nullptr) {
        g_gameLink.cameraProjection(&viewProjection, &orientation);
    }
}

TextureMgr* C3DTextureMgr() {
    return g_gameLink.textureMgr != nullptr ? g_gameLink.textureMgr() : nullptr;
}

int C3DFrameTime() {
    return g_gameLink.frameTime != nullptr ? g_gameLink.frameTime() : 0;
}
