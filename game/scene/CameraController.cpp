#include "game/scene/CameraController.h"

#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "game/Main.h"

CameraController::CameraController() : m_game(GetGame()), m_currentCamera(nullptr) {}

CameraController::~CameraController() { m_game = nullptr; }

void CameraController::SetOrthoProjection() {
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.LoadIdentity();
    int orientation = m_game != nullptr ? m_game->m_orientation : 4;
    g_gl.Rotatef(orientation == 4 ? -90.0f : 90.0f, 0.0f, 0.0f, 1.0f);
    g_gl.Viewport(0, 0, 320, 480);
    g_gl.Orthof(0.0f, 480.0f, 320.0f, 0.0f, 0.0f, 1000.0f);
    g_gl.MatrixMode(GL_MODELVIEW);
}

void DrawFillRect(unsigned int color, float alpha, int x, int y, int w, int h) {
    OGL2DBindTexture((unsigned int)-1, 1, 1);
    OGL2DSetShader(24);
    OGL2DSetColor(color, alpha);
    OGL2DFillRect(x, y, w, h);
}
