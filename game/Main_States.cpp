// The game's one update function: input, network polls, the current state's handling,
// network sends and the per-frame fades and timers; the front-end states 2, 3, 30, 101
// and 102; the debug hooks (no visible effect).
#include "game/Main.h"

#include "game/net/CSkarnet.h"
#include "game/net/NetworkGame.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/sound/SoundIds.h"
#include "platform/System.h"
#include "platform/display/DisplayEGL.h"
#include "promo/Vitra.h"

void Main::Update() {
    bool const updateCall = m_stateStep == STEP_UPDATE;

    CheckHeap();
    CheckTestBytes();

    PreProcessTouch();
    PreProcessKeys();
    ProcessPhoneGestures();
    UpdateInput();
    HandPlayerInput();  // the entities read this frame's input from here on

    MP3Menu_UpdateIPodPlayerState();
    CheckSoundEngineNeedsResume();

    // Network polls only in UPDATE calls: the EXIT and INIT calls of setState neither
    // receive nor send.
    if (updateCall && m_networkGame != nullptr) {
        m_networkGame->OpenMsgBuffer();
        m_networkGame->Update();
    }
    if (updateCall && CSkarnet::Instance() != nullptr) {
        CSkarnet::Instance()->Update();
    }
    NVLUpdateOnlineState();
    if (updateCall) UpdateQueuedSave();

    switch (m_state) {
    case GS_BOOT:
        UpdateBoot();
        break;
    case GS_LANGUAGE:
        UpdateLanguageChoice();
        break;
    case GS_TITLE:
        UpdateTitle();
        break;
    case GS_MOVIE:
        if (m_stateStep == STEP_INIT) {
            Movie_Init();
        } else if (m_stateStep == STEP_UPDATE) {
            Movie_Update();
        }
        break;
    case GS_MENUS_LOADING:
        UpdateMenuDataLoading();
        break;
    case GS_MENUS:
        if (m_stateStep == STEP_UPDATE) {
            UpdateDebugInfo();
            TellKeptAsideFiles();
            UpdateGUI(m_guiScreen);
            UpdateSounds();
        }
        break;
    case GS_SOCIAL_OVERLAY:
        if (m_stateStep == STEP_INIT) {
            m_overlayEnded = false;
            InitializeNuvelo();
        } else if (m_stateStep == STEP_UPDATE) {
            UpdateNuvelo();
            if (m_overlayEnded) {
                SetOrientation(m_orientation, true);
                PlayMenuMusic(SND_MENU_MUSIC, true, false, -1);
                setState(GS_MENUS);
                if (m_guiScreen == SCREEN_ONLINE_LOGIN) {
                    InitTextFields(true);
                }
            }
        }
        break;
    case GS_PROMO_CATALOGUE:
        if (m_stateStep == STEP_INIT) {
            m_catalogueClosed = false;
            DisplayEGL::SetUpright(true);  // the catalogue's portrait pages, upright on a desktop
        } else if (m_stateStep == STEP_UPDATE && m_catalogueClosed) {
            DisplayEGL::SetUpright(false);
            Vitra_release();
            SetOrientation(m_orientation, true);
            PlayMenuMusic(SND_MENU_MUSIC, true, false, -1);
            setState(GS_MENUS);
        }
        break;
    default:
        // Level loading, play and the end-of-level states; any other number has no handling.
        UpdateLevelStates();
        break;
    }

    if (updateCall && m_networkGame != nullptr) {
        bool const matchRuns = m_state == GS_PLAY || m_state == GS_PLAYER_DEAD || m_state == GS_MUSIC_PLAYER ||
                               m_state == GS_PAUSE;
        if (m_multiplayerMode != 0 && matchRuns) {
            m_networkGame->SendMCFrameData();
        }
        m_networkGame->SendMsgBuffer();
    }

    PostProcessKeys();
    // A back key that no page of this frame took does not wait for a later page.
    if (updateCall) m_backKeyQueued = false;

    m_menuFade -= 0.1f;
    if (m_menuFade < 0.0f) {
        m_menuFade = 0.0f;
    }
    if (m_cameraController != nullptr && m_cameraController->m_currentCamera != nullptr) {
        m_cameraController->m_currentCamera->m_frameFlag = true;
    }
    if (m_grenadeCooldown > 0) {
        m_grenadeCooldown -= m_clampedFrameTime;
    }
    if (m_meleeCooldown > 0) {
        m_meleeCooldown -= m_clampedFrameTime;
    }
}

void Main::UpdateTitle() {
    if (m_stateStep == STEP_INIT) {
        ResetInput();
        return;
    }
    if (m_stateStep != STEP_UPDATE) {
        return;
    }
    UpdateSounds();
    PlayMenuMusic(SND_MENU_MUSIC, true, false, -1);
    if (IsScreenTouched() || TakeBackKey()) {
        FreeSpecificSprite(13);
        m_loadStep = 0;
        setState(GS_MENUS_LOADING);
        PlaySFX(SND_MENU_CONFIRM, 0, false, true, -1, -1);
    }
}

void Main::InitDebugInfo() {
    m_debugWord = 0;
    for (bool& on : m_debugSwitches) {
        on = false;
    }
}

void Main::UpdateDebugInfo() {
}

void Main::DrawTouches() {
}

void Main::DrawDebugInfo() {
    m_debugFrameCounter = m_frameCounter;
}

void Main::DrawDebugMemory() {
}

void Main::ShowFPS() {
}

void Main::DebugData(int, char const*, ...) {
}
