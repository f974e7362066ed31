// The game object's side of the render state: the forced shader and the engine's hooks.
#include "engine/C3DLink.h"
#include "engine/C3DMatrix44.h"
#include "engine/GameLink.h"
#include "game/Main.h"

namespace {
void LinkedSetShader(int n) {
    if (Main* game = GetGame()) game->SetShader(n);
}

bool LinkedIsLevelFogOn() {
    Main* game = GetGame();
    return game != nullptr && game->m_fogOn;
}

void LinkedAddDrawnIndices(int count) {
    if (Main* game = GetGame()) game->m_drawnIndices += count;
}

void LinkedCameraProjection(C3DMatrix44* viewProjection, int* orientation) {
    Main* game = GetGame();
    *orientation = game != nullptr ? game->m_orientation : 4;
    // STUB(static-world): the camera controller does not hold the camera's combined
    // view-projection matrix yet; the identity stands in for it.
    viewProjection->SetIdentity();
}

int LinkedFrameTime() {
    Main* game = GetGame();
    return game ? game->m_frameTime : 0;
}
}

int Main::ForceShader(int id) {
    int previous = m_forcedShader;
    m_forcedShader = id;
    return previous;
}

void Main::SetShader(int id) {
    m_shaderMgr.SetShader(m_forcedShader >= 0 ? m_forcedShader : id);
}

void Main::LinkEngine() {
    g_gameLink.setShader = LinkedSetShader;
    g_gameLink.addDrawnIndices = LinkedAddDrawnIndices;
    g_gameLink.shaderMgr = &m_shaderMgr;
    g_gameLink.cameraController = m_cameraController;
    g_gameLink.isLevelFogOn = LinkedIsLevelFogOn;
    g_gameLink.cameraProjection = LinkedCameraProjection;
    g_c3dLink.textureMgr = GetTextureMgr;
    g_c3dLink.frameTime = LinkedFrameTime;
    // isSphereInFrustum joins with the cameras.
}

void Main::UnlinkEngine() {
    g_gameLink = GameLink();
    g_c3dLink = C3DLink();
}
