#include "engine/GameLink.h"

#include "engine/ShaderMgr.h"

GameLink g_gameLink = {nullptr, nullptr, nullptr, nullptr, nullptr};

void GameLinkSetShader(int n) {
    if (g_gameLink.setShader != nullptr) {
        g_gameLink.setShader(n);
    } else if (g_gameLink.shaderMgr != nullptr) {
        g_gameLink.shaderMgr->SetShader(n);
    }
}

