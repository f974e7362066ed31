// The game object's side of the render state: the forced shader and the engine's hooks.
#include "engine/C3DMatrix44.h"
#include "engine/GameLink.h"
#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/entities/Actor.h"
#include "game/scene/CameraController.h"

namespace {
// Lets engine code reach the game through the function table g_gameLink. LinkEngine fills the
// table and UnlinkEngine puts back a default one. The hooks look the game up on each call, and
// those that need it fall back to a neutral answer when there is no game or camera.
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
    if (game != nullptr && game->m_cameraController != nullptr) {
        *viewProjection = game->m_cameraController->m_clip;
    } else {
        viewProjection->SetIdentity();
    }
}

bool LinkedIsSphereInFrustum(float x, float y, float z, float radius) {
    Main* game = GetGame();
    // Without a camera each sphere counts as visible, so nothing is culled by mistake.
    if (game == nullptr || game->m_cameraController == nullptr) return true;
    return game->m_cameraController->IsSphereInFrustum(x, y, z, radius);
}

int LinkedFrameTime() {
    Main* game = GetGame();
    return game ? game->m_frameTime : 0;
}

void LinkedSetOrthoProjection() {
    Main* game = GetGame();
    if (game != nullptr && game->m_cameraController != nullptr) {
        game->m_cameraController->SetOrthoProjection();
    } else {
        OGL2DSetOrthoProjection(game != nullptr ? game->m_orientation : 4);
    }
}

C3DExtraTransform const* LinkedExtraTransforms(int* count) {
    // The count is held between 0 and the array's capacity, so the engine cannot read past the
    // returned array.
    int n = Actor::s_extraTransformsCount;
    *count = n < 0 ? 0 : (n > Actor::kMaxExtraTransforms ? Actor::kMaxExtraTransforms : n);
    return Actor::s_extraTransforms;
}
}

// Returns the old value so that a caller can put it back afterwards. A negative id ends the
// forcing.
int Main::ForceShader(int id) {
    int previous = m_forcedShader;
    m_forcedShader = id;
    return previous;
}

void Main::SetShader(int id) {
    // Shader 0 can be forced too: with 5 forced, a request for 2 sets 5; with -1, it sets 2.
    m_shaderMgr.SetShader(m_forcedShader >= 0 ? m_forcedShader : id);
}

void Main::LinkEngine() {
    g_gameLink.setShader = LinkedSetShader;
    g_gameLink.addDrawnIndices = LinkedAddDrawnIndices;
    // The table keeps plain pointers to this object and its shader manager, so UnlinkEngine has to
    // run before the object goes away.
    g_gameLink.shaderMgr = &m_shaderMgr;
    g_gameLink.setOrthoProjection = LinkedSetOrthoProjection;
    g_gameLink.isLevelFogOn = LinkedIsLevelFogOn;
    g_gameLink.cameraProjection = LinkedCameraProjection;
    g_gameLink.textureMgr = GetTextureMgr;
    g_gameLink.frameTime = LinkedFrameTime;
    g_gameLink.extraTransforms = LinkedExtraTransforms;
    g_gameLink.game = this;
    g_gameLink.isSphereInFrustum = LinkedIsSphereInFrustum;
}

void Main::UnlinkEngine() {
    g_gameLink = GameLink();
}
