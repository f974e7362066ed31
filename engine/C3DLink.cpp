/*
 * Holds the global hook table, empty at start, and calls two hooks with fallbacks.
 */
#include "engine/C3DLink.h"

C3DLink g_c3dLink = {nullptr, nullptr, nullptr};

TextureMgr* C3DTextureMgr() {
    return g_c3dLink.textureMgr != nullptr ? g_c3dLink.textureMgr() : nullptr;
}

int C3DFrameTime() {
    return g_c3dLink.frameTime != nullptr ? g_c3dLink.frameTime() : 0;
}
