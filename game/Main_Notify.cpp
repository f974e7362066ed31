// Focus loss and gain, and the sound engine's resume after an interruption.
#include "game/Main.h"

#include "game/gui/Menu.h"
#include "game/sound/cSoundMngSDL.h"
#include "platform/System.h"

namespace {
const int kPauseMenu = 19;
const int kPauseMenuScreen = 15;
const int kInGameHudScreen = 16;
}

void Main::hideNotify() {
    m_isSuspended = true;
    ResetInput();

    if (m_state != 0) {
        m_resumeSound89 = IsSFXPlaying(89, 0);
        if (m_resumeSound89) StopSFX(89, 0, 0);
        m_resumeSound48 = IsSFXPlaying(48, 0);
        if (m_resumeSound48) StopSFX(48, 0, 0);
    }

    bool updating = m_stateStep == STEP_UPDATE;
    switch (m_state) {
    case 41:
        StopSFX(1156);
        StopSFX(88);
        break;
    case 2:
    case 30:
        StopAllMusicAndSounds(true, true);
        break;
    case 20:
    case 70:
        if (updating && (m_state == 20 || (m_menu && m_menu->GetCurrentMenu() == kPauseMenu))) {
            if (m_menu) {
                m_menu->ResetMenu();
                m_menu->PushMenu(kPauseMenu, kPauseMenuScreen, kInGameHudScreen);
            }
            setState(70);
        }
        break;
    case 89: {
        int story = m_storyCharacterDead ? 1158 : 1157;
        m_resumeSound89 = IsSFXPlaying(story, 0);
        if (m_resumeSound89) StopSFX(story, 0, 0);
        StopSFX(m_storyCharacterDead ? 49 : 50);
        break;
    }
    default:
        break;
    }

    if (m_soundMgr) {
        PauseAllSounds();
    }
}

void Main::showNotify() {
    m_lastFrameTime = System::CurrentTimeMillis();
    ResetInput();

    if (m_state != 70) {
        if (m_resumeSound89) PlaySFX(89, 0, true, false, -1, -1);
        if (m_resumeSound48) PlaySFX(48, 0, false, false, -1, -1);
    }

    switch (m_state) {
    case 41:
        PlaySFX(1156, 0, false, false, -1, -1);
        PlayMenuMusic(88, true, false, -1);
        break;
    case 2:
    case 30:
        PlayMenuMusic(90, true, false, -1);
        break;
    case 20:
        if (m_stateStep == STEP_UPDATE) {
            if (m_menu) {
                m_menu->ResetMenu();
                m_menu->PushMenu(kPauseMenu, kPauseMenuScreen, kInGameHudScreen);
            }
            setState(70);
        }
        break;
    case 89:
        if (m_storyCharacterDead) {
            if (m_resumeSound89) PlaySFX(1158, 0, false, false, -1, -1);
            PlaySFX(49, 0, true, false, -1, -1);
        } else {
            if (m_resumeSound89) PlaySFX(1157, 0, false, false, -1, -1);
            PlaySFX(50, 0, true, false, -1, -1);
        }
        break;
    default:
        break;
    }

    if (m_soundMgr) {
        ResetListenerPosition();
        m_soundResumeDelay = 1;
        if (m_state == 70) {
            StopMusic();
        } else {
            ResumeAllSounds();
        }
    }
    m_isSuspended = false;
}

void Main::CheckSoundEngineNeedsResume() {
    if (m_soundResumeDelay > 0 && m_soundMgr) {
        m_soundResumeDelay -= 1;
        if (m_soundResumeDelay == 0) {
            if (CanResumeGameMusicAfterInterrupt()) {
                PlayMusic(m_currentMusic, m_musicLoop, false, -1);
            }
            ClearMusicFades();
        }
    }
    if (m_soundMgr && m_soundMgr->m_pendingVoice != -1) {
        PlaySFX(m_soundMgr->m_pendingVoice, 0, false, false, -1, -1);
    }
}
