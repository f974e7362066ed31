// The event loop's routes, the movie state's helpers, the platform language, the
// orientation value, the post-effect hooks and the load-buffer allocator.
#include "game/Main.h"

#include "engine/OGLWrapper.h"

#include <cstring>
#include <strings.h>

#include "game/CInputJoystick.h"
#include "game/gui/GuiScreens.h"
#include "game/scene/CameraController.h"
#include "game/scene/LibEffects.h"
#include "platform/ApplicationImpl.h"
#include "platform/EventLoop.h"
#include "platform/KeyControls.h"
#include "platform/Movie.h"
#include "platform/pdl/PDL.h"
#include "promo/Vitra.h"
#include "social/CNuvelo.h"
#include "social/NuveloGlue.h"

namespace {
bool OverlayOpen() {
    return GetNuveloInstance() != nullptr;
}

void OverlayTouch(float x, float y, bool down) {
    if (CNuvelo* overlay = GetNuveloInstance()) overlay->handleTouch(x, y, down);
}

// The keyboard finger's point on the move stick (platform/KeyControls.h), in the device's
// portrait frame: the stick's home for (0, 0), else a little past its largest push in the
// direction. Only a shown move stick of the in-play HUD takes it.
bool MoveStickPoint(int dirX, int dirY, int* x, int* y) {
    Main* game = GetGame();
    if (game == nullptr) return false;
    return game->KeyFingerPoint(dirX, dirY, x, y);
}

bool FingerHeld(int finger) {
    Main* game = GetGame();
    return game != nullptr && game->HoldsTouch(finger);
}

void WithdrawFinger(int finger) {
    if (Main* game = GetGame()) game->WithdrawTouch(finger);
}

int ScreenOrientation() {
    Main* game = GetGame();
    return game != nullptr ? game->m_orientation : 4;
}

// While a text field is open (the login page's keyboard, or the overlay's edit screen), the
// keyboard types into it as its on-screen keys do.
bool TypedKey(int character) {
    if (CNuvelo* overlay = GetNuveloInstance()) return overlay->handleKey(character);
    Main* game = GetGame();
    return game != nullptr && game->TypeKeyboardKey(character);
}

void CatalogueTouch(int finger, int kind, int x, int y) {
    switch (kind) {
    case TOUCH_PRESS: Vitra_touchPressed(finger, x, y, 1); break;
    case TOUCH_RELEASE: Vitra_touchReleased(finger, x, y); break;
    case TOUCH_MOVE: Vitra_touchMoved(finger, x, y); break;
    default: break;
    }
}
}

void LinkEventLoop() {
    g_loopRoutes.overlayOpen = OverlayOpen;
    g_loopRoutes.overlayTouch = OverlayTouch;
    g_loopRoutes.catalogueTouch = CatalogueTouch;
    g_loopRoutes.backKey = Vitra_BackKey;
    g_loopRoutes.moveStickPoint = MoveStickPoint;
    g_loopRoutes.orientation = ScreenOrientation;
    g_loopRoutes.fingerHeld = FingerHeld;
    g_loopRoutes.withdrawFinger = WithdrawFinger;
    g_loopRoutes.typedKey = TypedKey;
}

bool Main::KeyFingerPoint(int dirX, int dirY, int* x, int* y) {
    CInputJoystick const* stick = m_leftJoystick;
    if (m_state != GS_PLAY || m_guiScreen != SCREEN_HUD || stick == nullptr || !m_inputEnabled) return false;
    if (!stick->m_shown || stick->m_touchAreaId < 0 || stick->IsLook()) return false;
    int const slot = stick->m_touchIdx;
    if (slot < 0 || slot >= kTouchSlots || m_touchId[slot] != KeyControls::kFinger) dirX = dirY = 0;
    float reach = stick->m_distances[2] + 4.0f;
    if (dirX != 0 && dirY != 0) reach *= 0.70710678f;
    const int gx = stick->m_homeX + static_cast<int>(static_cast<float>(dirX) * reach);
    const int gy = stick->m_homeY + static_cast<int>(static_cast<float>(dirY) * reach);
    // The inverse of the turn PreProcessTouch gives a device point for the orientation.
    if (m_orientation == 2) {
        *x = gy;
        *y = 480 - gx;
    } else if (m_orientation == 4) {
        *x = 320 - gy;
        *y = gx;
    } else {
        *x = gx;
        *y = gy;
    }
    return true;
}

void Main::Movie_Create(int next) {
    m_stateAfterMovie = next;
    setState(GS_MOVIE);
    m_movieStarted = false;
}

void Main::Movie_Init() {
    LoadMovie(m_orientation == 4 ? "Orvek_iPhone_EN.m4v" : "Orvek_iPhone_EN_flip.m4v");
}

void Main::Movie_Update() {
    if (!m_movieStarted) {
        PlayMovie();
        m_movieStarted = true;
    } else if (!IsMoviePlaying()) {
        StopMovie();
        setState(m_stateAfterMovie);
    }
}

// The platform stand-in reports codes in lower case ("zh_hans"), so the whole-code
// comparison ignores case.
int Main::LanguageFromCode(char const* code) {
    if (code == nullptr) {
        return -1;
    }
    static char const* const kChinese[] = {"zh_TW", "zh_Hant", "zh_Hans", "zh-Hant", "zh-Hans", "zh-TW"};
    for (char const* chinese : kChinese) {
        if (strcasecmp(code, chinese) == 0) {
            return 6;
        }
    }
    static char const* const kPrefixes[] = {"en", "de", "fr", "it", "es", "ja"};
    for (int i = 0; i < 6; ++i) {
        if (strncmp(code, kPrefixes[i], 2) == 0) {
            return i;
        }
    }
    return -1;
}

int Main::GetOwnerLanguage() {
    char code[10];
    memset(code, 0, sizeof(code));
    if (PDL_GetLanguage(code, sizeof(code)) != PDL_NOERROR) {
        return -1;
    }
    code[sizeof(code) - 1] = '\0';
    return LanguageFromCode(code);
}

void Main::SetOrientation(int value, bool) {
    m_orientation = value;
}

void Main::ConstructRenderData() {
    InitLibEffects();
}

void Main::InitLibEffects() {
    if (IsDeviceIphone3Gs() && m_postEffects == nullptr) {
        m_postEffects = new LibEffects::Manager();
    }
}

void Main::RenderStartLibEffects() {
    if (UseLibEffects() && m_postEffects) {
        m_postEffects->DisableAll();
        m_postEffects->EnableBloom();
        m_postEffects->Begin();
    }
}

void Main::RenderEndLibEffects() {
    if (UseLibEffects() && m_postEffects) {
        m_postEffects->Render();
        OGLResetAfterLibEffects();  // the manager is never created on this platform
    }
}

void Main::CleanLibEffects() {
    delete m_postEffects;
    m_postEffects = nullptr;
}

unsigned char* Main::AllocateInBuffers(int size, StreamFeeder*) {
    if (size <= 0 || !CanAllocateInBuffers(size)) {
        return nullptr;
    }
    return nullptr;  // no load buffer is ever registered
}

unsigned char* Main::AllocateInOneBuffer(int size, int& index) {
    index = -1;
    (void)size;
    return nullptr;
}

void Main::DeallocateFromBuffers(int size) {
    if (size > 0 && size <= m_buffersOffset) {
        m_buffersOffset -= size;
    }
}

void Main::DeallocateFromOneBuffer(int size, int) {
    DeallocateFromBuffers(size);
}

void Main::SetViewState(int a, int) {
    if (m_cameraController) {
        m_cameraController->BindManualCameraTo(a, 0, 0, 0);
    }
}
