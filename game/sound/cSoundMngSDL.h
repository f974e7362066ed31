#pragma once

// MINIMAL FORM — only the fields and play bookkeeping the game object reads (pending voice,
// volumes, fresh-level flag, current music); it plays nothing. The issue that builds the
// sound manager replaces this file.
class cSoundMngSDL {
public:
    static const int kSoundIds = 1351;
    static const int kLastMusicId = 90;

    int m_pendingVoice = -1;     // voice id waiting for a channel, -1 none
    int m_masterVolume = 100;
    int m_musicVolume = 100;
    int m_sfxVolume = 100;
    int m_voiceVolume = 100;
    bool m_freshLevel = false;
    int m_currentMusic = -1;
    bool m_currentMusicLoop = false;
    bool m_paused = false;
    bool m_playing[kSoundIds] = {};  // sound effects marked as playing
};
