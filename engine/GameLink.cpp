#include "engine/GameLink.h"

#include "engine/ShaderMgr.h"

GameLink g_gameLink = {};

void GameLinkSetShader(int n) {
    if (g_gameLink.setShader != nullptr) {
        g_gameLink.setShader(n);
    } else if (g_gameLink.shaderMgr != nullptr) {
        g_gameLink.shaderMgr->SetShader(n);
    }
}

TextureMgr* C3DTextureMgr() {
    return g_gameLink.textureMgr != nullptr ? g_gameLink.textureMgr() : nullptr;
}

int C3DFrameTime() {
    return g_gameLink.frameTime != nullptr ? g_gameLink.frameTime() : 0;
}
