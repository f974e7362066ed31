// One frame's drawing, by game state: the boot splashes, the language page, the title,
// the menus and the message pages in 2D only; the 3D states draw the level from the
// camera and the 2D layer above it; the two overlays draw themselves.
#include "game/Main.h"
#include "game/PlayerView.h"

#include <GLES/gl.h>

#include "engine/C3DMatrixStack44.h"
#include "engine/Font.h"
#include "engine/GLDispatch.h"
#include "engine/OGL2D.h"
#include "engine/OGLWrapper.h"
#include "engine/Sprite.h"
#include "game/entities/MCActor.h"
#include "game/gui/CinematicMgr.h"
#include "game/net/NetworkGame.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "platform/display/DisplayEGL.h"
#include "promo/Vitra.h"

int Main::s_nEnemiesRendered = 0;
int Main::s_glShaderChanges = 0;
int Main::s_glBindTextures = 0;
int Main::s_glDrawElements = 0;
int Main::s_glDrawElements2D = 0;

namespace {
const unsigned int kFontColour = 0xFDE6AC;
const unsigned int kWhite = 0xFFFFFF;
const unsigned int kLabelRed = 0xC90101;
const int kAnchorCentre = 3;
const int kAnchorVCentre = 2;
const int kTextWaitForHost = 70;     // "Waiting for the host to start the match"
const int kTextConnectionLost = 115;

// Opaque black; the alpha is given as 255, which GL clamps to 1.
void ClearToBlack() {
    glClearColor(0.0f, 0.0f, 0.0f, 255.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void SetFontColour(Font* font, unsigned int rgb) {
    if (font != nullptr && font->m_sprite != nullptr) {
        font->m_sprite->SetConstColor(static_cast<int>(rgb));
    }
}
}

void Main::Render() {
    bool const force = m_state != GS_PLAY;
    ForceShader(-1);
    ClearShader(force);
    OGLResetWrapperData(force);
    s_nEnemiesRendered = 0;
    s_glShaderChanges = 0;
    s_glBindTextures = 0;
    s_glDrawElements = 0;
    s_glDrawElements2D = 0;

    Sprite* const* slots = m_sprites;
    auto slot = [slots](int n) -> Sprite* { return slots != nullptr && n >= 0 && n < kSpriteSlots ? slots[n] : nullptr; };

    switch (m_state) {
    case GS_BOOT: {
        ClearToBlack();
        OGL2DBeginDraw();
        if (Sprite* splash = slot(11 + m_loadStep)) {
            splash->PaintFrame(0, 0, 0, 0, 0, 0);
            Font* font = m_fonts[0];
            if (m_loadStep == 1 && font != nullptr) {
                SetFontColour(font, kWhite);
                int width = font->m_utf16Mode ? 420 : 380;
                font->DrawStringWrapped(GetString(1451), width, 240, 199, kAnchorCentre, false, 0, -1);
                SetFontColour(font, kFontColour);
            }
        }
        OGL2DEndDraw();
        break;
    }
    case GS_LANGUAGE:
        ClearToBlack();
        OGL2DBeginDraw();
        PaintGUI(m_guiScreen);
        OGL2DEndDraw();
        break;
    case GS_TITLE: {
        ClearToBlack();
        OGL2DBeginDraw();
        if (Sprite* title = slot(13)) {
            title->PaintFrame(0, 0, 0, 0, 0, 0);
        }
        DrawFillRect(0, 0.5f, 0, 265, 480, 30);
        if (Font* font = m_fonts[0]) {
            if (m_frameCounter % 32 < 15) {
                font->DrawStringWrapped(GetString(170), 470, 240, 280, kAnchorCentre, false, 0, -1);
            }
            SetFontColour(font, kWhite);
            font->DrawStringWrapped(GetString(1676), 470, 240, 310, kAnchorCentre, false, 0, -1);
            SetFontColour(font, kFontColour);
        }
        OGL2DEndDraw();
        break;
    }
    case GS_MENUS_LOADING:
        if (m_loadStep >= 0) {
            RenderMessage(-1, -1, -1, -1, -1, false, true);
        }
        break;
    case GS_LEVEL_LOADING:
    case GS_LEVEL_READY: {
        bool const pulsing = m_state == GS_LEVEL_READY;
        if (m_multiplayerMode == 0) {
            int levelSlot = GetLevelIndex(m_levelId);
            if (levelSlot < 0) levelSlot = 0;
            RenderMessage(282 + levelSlot, 269 + levelSlot, -1, 295 + levelSlot, 15, pulsing, !pulsing);
            break;
        }
        int const mapName = m_networkGame != nullptr ? 80 + m_networkGame->GetMap() : -1;
        bool waitingClient = m_state == GS_LEVEL_READY && m_networkGame != nullptr && !m_networkGame->m_isHost &&
                             !m_networkGame->IsOnline();
        if (!waitingClient) {
            RenderMessage(308, -1, -1, mapName, 15, pulsing, !pulsing);
            break;
        }
        ClearToBlack();
        OGL2DBeginDraw();
        if (Sprite* picture = slot(15)) {
            picture->PaintFrame(0, 0, 0, 0, 0, 0);
        }
        PaintGraphItem(SCREEN_POPUP, 0, 0, 0, 1.0f);
        SetFontColour(m_fonts[1], kFontColour);
        // (Wrapped in the popup, as the loss is: the wait's text is longer than its one line.)
        if (m_fonts[1] != nullptr) {
            m_fonts[1]->DrawStringWrapped(GetString(LanClientWaitText()), 230, 240, 160, kAnchorCentre, false, 0, -1);
        }
        PaintIGLoading();
        OGL2DEndDraw();
        break;
    }
    case GS_BRIEFING:
        RenderMessage(322, 321, -1, -1, 1, true, false);
        OGL2DEndDraw();
        break;
    case GS_PLAY:
    case GS_LEVEL_WON:
    case GS_NEXT_LEVEL:
    case GS_PAUSE:
    case GS_MUSIC_PLAYER:
        Render3DFrame();
        break;
    case GS_PLAYER_DEAD:
        RenderDeadFrame();
        break;
    case GS_MENUS:
        glClear(GL_DEPTH_BUFFER_BIT);
        OGL2DBeginDraw();
        glLoadIdentity();
        if (m_parentGuiScreen != -1) {
            PaintGUI(m_parentGuiScreen);
        }
        if (m_catalogueDelay < 0 && m_overlayDelay < 0) {
            PaintGUI(m_guiScreen);
        } else {
            RenderMenuLoadingPage();
        }
        if (m_menuFade > 0.0f) {
            DrawFillRect(0, m_menuFade, 0, 0, 480, 320);
        }
        ShowFPS();
        DrawDebugInfo();
        OGL2DEndDraw();
        break;
    case GS_END_SCREEN:
        ClearToBlack();
        OGL2DBeginDraw();
        if (m_storyCharacterDead) {
            RenderMessage(327, 326, -1, -1, 2, true, false);
        } else {
            RenderMessage(325, 324, 323, -1, 2, true, false);
        }
        OGL2DEndDraw();
        break;
    case GS_STATISTICS:
    case GS_NEW_UNLOCK:
    case GS_CONGRATULATIONS:
        ClearToBlack();
        OGL2DBeginDraw();
        if (m_state == GS_STATISTICS) {
            RenderStatistics();
        } else if (m_state == GS_NEW_UNLOCK) {
            RenderNewUnlock();
        } else {
            RenderCongratulations();
        }
        OGL2DEndDraw();
        break;
    case GS_SOCIAL_OVERLAY:
        OGL2DBeginDraw();
        SetShader(1);
        g_gl.DisableClientState(GL_COLOR_ARRAY);
        RenderNuvelo();
        OGL2DEndDraw();
        break;
    case GS_PROMO_CATALOGUE:
        OGL2DBeginDraw();
        SetShader(1);
        g_gl.DisableClientState(GL_COLOR_ARRAY);
        m_catalogueClosed = Vitra_update() == 0;
        if (!m_catalogueClosed && isVitra_Unloading() != 0) {
            // The catalogue draws nothing while it frees itself (a few seconds): the menus'
            // loading page shows meanwhile, in the game's own orientation.
            if (DisplayEGL::IsUpright()) {
                DisplayEGL::SetUpright(false);
                SetOrientation(m_orientation, true);
                OGL2DBeginDraw();
            }
            glLoadIdentity();
            RenderMenuLoadingPage();
        } else if (!m_catalogueClosed) {
            Vitra_draw();
        }
        OGL2DEndDraw();
        break;
    default:
        break;  // no drawing: the screen keeps what the event loop's clear left
    }

    FillPlayerView(*this);  // what the player sees of the frame just drawn
    m_drawnIndices = 0;
    if (m_cameraController != nullptr && m_cameraController->m_currentCamera != nullptr) {
        m_cameraController->m_currentCamera->m_frameFlag = false;
    }
}

// The menus' background with the loading picture and its label: the page shown while the
// menus wait for the catalogue or the overlay to open or to close.
void Main::RenderMenuLoadingPage() {
    RenderMenuBGNoEffects();
    PaintGraphItem(SCREEN_LOADING, 0, 0, 0, 1.0f);
    if (Font* font = m_fonts[1]) {
        font->SetAlpha(1.0f);
        SetFontColour(font, kLabelRed);
        font->DrawString(GetString(1672), 10, 306, kAnchorVCentre);
        if (font->m_sprite != nullptr) font->m_sprite->ResetConstColor();
    }
}

// Clears colour (with the given alpha) and depth, starts the object transforms from the
// camera and binds the camera for a 3D frame.
//
// The loop's turn leaves the target's alpha at 1 and writes to it masked (EventLoop); a
// masked clear is no clear to the software rasteriser but a full-screen quad that reads and
// writes every pixel (most of a millisecond a frame). With the alpha masked, the clear is
// made unmasked with the alpha it keeps (1): the same pixels, at the cost of a fill.
void Main::BeginSceneFrame(float clearAlpha) {
    GLboolean mask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    bool const alphaKept = mask[0] && mask[1] && mask[2] && !mask[3];
    glClearColor(0.0f, 0.0f, 0.0f, alphaKept ? 1.0f : clearAlpha);
    if (alphaKept) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (alphaKept) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE);
    g_ModelViewMatrixStack.CurrentMatrix()->SetIdentity();
    glPushMatrix();
    g_gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    if (m_cameraController != nullptr) {
        m_cameraController->Bind(false);
    }
}

void Main::Render3DFrame() {
    BeginSceneFrame(0.0f);
    RenderStartLibEffects();
    SetFogEnabled(0, false);
    if (m_sceneMgr != nullptr) {
        m_sceneMgr->RenderSkyBox();
    }
    SetFogEnabled(1, false);
    RenderFog();
    if (m_sceneMgr != nullptr) {
        m_sceneMgr->RenderSorted(m_entities, m_entityTableSize);
    }
    RenderEndLibEffects();
    Paint3DObjectiveArrow();
    if (m_cameraController != nullptr) {
        m_cameraController->Unbind();
    }
    glPopMatrix();

    OGL2DBeginDraw();
    RenderCinematicLayer();
    bool const cutScene = m_cinematicMgr != nullptr && m_cinematicMgr->m_running;
    if (!cutScene && m_player != nullptr && !m_player->IsInHeadShotSpecialEffect()) {
        m_player->RenderCrossHair(true);
    }
    if (m_state != GS_PLAY) {
        RenderMessageBox();
    }
    if (m_parentGuiScreen != -1) {
        PaintGUI(m_parentGuiScreen);
    }
    PaintGUI(m_guiScreen);
    DrawDebugInfo();
    DrawTouches();
    if (m_state == GS_PLAY && (m_player == nullptr || !m_player->IsInMeleeNoReact())) {
        RenderMessageBox();  // in play the message lies over the HUD
    }
    if (m_menuFade > 0.0f) {
        DrawFillRect(0, m_menuFade, 0, 0, 480, 320);
    }
    if (m_state == GS_LEVEL_WON) {
        DrawFillRect(0, m_redOverlay, 0, 0, 480, 320);
    }
    if (m_state == GS_PLAY && m_player != nullptr && m_player->m_life <= 0) {
        PaintIGDying();
    }
    OGL2DEndDraw();
    if (m_cameraController != nullptr) {
        m_cameraController->UnsetOrthoProjection();
    }
}

void Main::RenderDeadFrame() {
    BeginSceneFrame(1.0f);
    SetFogEnabled(0, false);
    if (m_sceneMgr != nullptr) {
        m_sceneMgr->RenderSkyBox();
    }
    SetFogEnabled(1, false);
    RenderFog();
    if (m_sceneMgr != nullptr) {
        m_sceneMgr->RenderSorted(m_entities, m_entityTableSize);
    }
    if (m_cameraController != nullptr) {
        m_cameraController->Unbind();
    }
    glPopMatrix();

    OGL2DBeginDraw();
    DrawFillRect(0xFF0000, m_redOverlay, 0, 0, 480, 320);
    OGL2DEndDraw();
    if (m_cameraController != nullptr) {
        m_cameraController->UnsetOrthoProjection();
    }
    OGL2DBeginDraw();
    RenderMessageBox();
    PaintIGDead();
    OGL2DEndDraw();
    if (m_cameraController != nullptr) {
        m_cameraController->UnsetOrthoProjection();
    }
}

// A client of a local match, loaded and connected, waits here until its host starts the match
// (the host's own loading page may still be waiting for a tap). The page once drew the host's
// leaving (text 112, the status page's) all through that wait, though the host was there.
int Main::LanClientWaitText() const {
    bool const lost = m_networkGame != nullptr && (m_networkGame->m_connectionLost || m_networkGame->m_leftOnline);
    return lost ? kTextConnectionLost : kTextWaitForHost;
}
