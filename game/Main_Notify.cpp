// Focus loss and gain, and the sound engine's resume after an interruption.
#include "game/Main.h"

#include "game/gui/Menu.h"
#include "game/sound/SoundIds.h"
#include "game/sound/cSoundMngSDL.h"
#include "platform/System.h"

// Quiets and parks the game when it loses focus and brings it back when focus returns. hideNotify
// notes in member flags which sounds were playing, stops them and turns running play into the
// pause menu; showNotify reads those flags and the state to choose what to restart. It also arms a
// short countdown that CheckSoundEngineNeedsResume runs down before it restarts the current music,
// so that method has to be called repeatedly afterwards.
void Main::hideNotify() {
    m_isSuspended = true;
    MP3Menu_HideNotify();
    ResetInput();

    if (m_state != GS_BOOT) {
        m_resumeSound89 = IsSFXPlaying(SND_END_LEVEL_MUSIC, 0);
        if (m_resumeSound89) StopSFX(SND_END_LEVEL_MUSIC, 0, 0);
        m_resumeSound48 = IsSFXPlaying(SND_DEATH_MUSIC, 0);
        if (m_resumeSound48) StopSFX(SND_DEATH_MUSIC, 0, 0);
    }

    bool updating = m_stateStep == STEP_UPDATE;
    switch (m_state) {
    case GS_BRIEFING:
        StopSFX(SND_BRIEFING_VOICE);
        StopSFX(SND_BRIEFING_MUSIC);
        break;
    case GS_TITLE:
    case GS_MENUS:
        StopAllMusicAndSounds(true, true);
        break;
    case GS_PLAY:
    case GS_PAUSE:
        // Only the update step may open the pause menu. If the game is already paused, the menu is
        // rebuilt only when the pause menu is the current one, so other menus opened over it stay
        // as they are.
        if (updating && (m_state == GS_PLAY || (m_menu && m_menu->GetCurrentMenu() == MENU_ID_PAUSE))) {
            if (m_menu) {
                m_menu->ResetMenu();
                m_menu->PushMenu(MENU_ID_PAUSE, SCREEN_PAUSE, SCREEN_HUD);
            }
            setState(GS_PAUSE);
        }
        break;
    case GS_END_SCREEN: {
        int story = m_storyCharacterDead ? SND_END_VOICE_DEAD : SND_END_VOICE;
        m_resumeSound89 = IsSFXPlaying(story, 0);
        if (m_resumeSound89) StopSFX(story, 0, 0);
        StopSFX(m_storyCharacterDead ? SND_END_MUSIC_DEAD : SND_END_MUSIC);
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
    MP3Menu_ShowNotify();
    // The frame clock restarts here; otherwise the whole time away would count as one very long
    // frame.
    m_lastFrameTime = System::CurrentTimeMillis();
    ResetInput();

    if (m_state != GS_PAUSE) {
        if (m_resumeSound89) PlaySFX(SND_END_LEVEL_MUSIC, 0, true, false, -1, -1);
        if (m_resumeSound48) PlaySFX(SND_DEATH_MUSIC, 0, false, false, -1, -1);
    }

    switch (m_state) {
    case GS_BRIEFING:
        PlaySFX(SND_BRIEFING_VOICE, 0, false, false, -1, -1);
        PlayMenuMusic(SND_BRIEFING_MUSIC, true, false, -1);
        break;
    case GS_TITLE:
    case GS_MENUS:
        PlayMenuMusic(SND_MENU_MUSIC, true, false, -1);
        break;
    case GS_PLAY:
        // Play can still be the state here, because hideNotify leaves it alone outside the update
        // step. The pause menu is then opened now if the step has become update.
        if (m_stateStep == STEP_UPDATE) {
            if (m_menu) {
                m_menu->ResetMenu();
                m_menu->PushMenu(MENU_ID_PAUSE, SCREEN_PAUSE, SCREEN_HUD);
            }
            setState(GS_PAUSE);
        }
        break;
    case GS_END_SCREEN:
        if (m_storyCharacterDead) {
            if (m_resumeSound89) PlaySFX(SND_END_VOICE_DEAD, 0, false, false, -1, -1);
            PlaySFX(SND_END_MUSIC_DEAD, 0, true, false, -1, -1);
        } else {
            if (m_resumeSound89) PlaySFX(SND_END_VOICE, 0, false, false, -1, -1);
            PlaySFX(SND_END_MUSIC, 0, true, false, -1, -1);
        }
        break;
    default:
        break;
    }

    if (m_soundMgr) {
        ResetListenerPosition();
        // A delay of 1 runs out on the next call of CheckSoundEngineNeedsResume.
        m_soundResumeDelay = 1;
        if (m_state == GS_PAUSE) {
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
        // Acts only on the call that reaches 0: a delay of 1 drops to 0 and the music is tried
        // once, and later calls fail the test above.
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
