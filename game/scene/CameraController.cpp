#include "game/scene/CameraController.h"

#include "engine/OGL2D.h"
#include "game/Main.h"

CameraController::CameraController() : m_game(GetGame()), m_currentCamera(nullptr) {}

CameraController::~CameraController() { m_game = nullptr; }

void CameraController::SetOrthoProjection() {
    OGL2DSetOrthoProjection(m_game != nullptr ? m_game->m_orientation : 4);
}

void DrawFillRect(unsigned int color, float alpha, int x, int y, int w, int h) {
    OGL2DBindTexture((unsigned int)-1, 1, 1);
    OGL2DSetShader(24);
    OGL2DSetColor(color, alpha);
    OGL2DFillRect(x, y, w, h);
}
