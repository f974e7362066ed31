// Scripted music: a level script plays one track or hands the music to the ambient mode
// (random tracks of a range with a random pause between them) or the action mode (a
// switch attempt at a fixed rhythm). The modes advance only in play, on the scaled frame
// time, and start a track only once the previous one has ended (PlayMusic).
#include "game/Main.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/sound/SoundIds.h"
#include "game/sound/cSoundMngSDL.h"

namespace {

const int kActionLead = 2000;      // msec taken off each period
const int kFirstActionPeriod = 20000;
const int kActionPeriod = 10000;
const int kDrawTries = 64;

// Marks the sounds a script command can start: a music range (both bounds and all between;
// a first of -1 stops the music), a played sound, a message's voice.
void MarkCommandSounds(cSoundMngSDL& sound, ScriptCommand const& command) {
    int played = -1;
    switch (command.id) {
    case SCRIPT_CMD_PlayFXSound:
    case SCRIPT_CMD_PlayPositionalFXSound:
        played = command.args[0].i;
        break;
    case SCRIPT_CMD_SetMessageWithFace:
        played = command.args[4].i;
        break;
    default:
        break;
    }
    if (played >= 0 && played < kSoundIdCount) {
        sound.MarkSoundForLoading(played, false, false, 0);
    }
    if (command.id != SCRIPT_CMD_SetAmbientMusic && command.id != SCRIPT_CMD_SetActionMusic) {
        return;
    }
    int const first = command.args[0].i;
    int const last = command.args[1].i;
    if (first < 0 || first > kLastMusicId) {
        return;
    }
    int const lo = last >= 0 && last < first ? last : first;
    int const hi = last > first && last <= kLastMusicId ? last : first;
    for (int id = lo; id <= hi; ++id) {
        sound.MarkSoundForLoading(id, false, false, 0);
    }
}

void MarkBodiesSounds(cSoundMngSDL& sound, ScriptBody const* const* bodies, int count) {
    for (int k = 0; bodies != nullptr && k < count; ++k) {
        ScriptBody const* body = bodies[k];
        for (int c = 0; body != nullptr && body->commands != nullptr && c < body->count; ++c) {
            MarkCommandSounds(sound, body->commands[c]);
        }
    }
}

}

void Main::MarkLevelScriptSounds(int levelId) {
    if (m_soundMgr == nullptr || levelId < 1 || levelId >= kScriptLevels) {
        return;
    }
    LevelScriptTables const& tables = kLevelScriptTables[levelId];
    MarkBodiesSounds(*m_soundMgr, tables.trigger, tables.triggerCount);
    MarkBodiesSounds(*m_soundMgr, tables.waypoint, tables.waypointCount);
}

void Main::SetAmbientMusic(int first, int last, int minPause, int maxPause) {
    if (first == -1) {
        StopMusic();
        m_musicMode = 0;
    } else if (first == last) {
        PlayMusic(first, false, true, 1000);
        m_musicMode = 0;
    } else {
        m_musicMode = 1;
        m_musicFirst = first < last ? first : last;
        m_musicLast = first < last ? last : first;
        m_ambientMinDelay = minPause;
        m_ambientMaxDelay = maxPause;
        m_ambientDelay = -1;
        PlayMusic(Rand(first, last), false, true, 1000);
    }
}

void Main::SetActionMusic(int first, int last, int) {
    if (first == -1) {
        StopMusic();
        m_musicMode = 0;
    } else if (first == last) {
        PlayMusic(first, false, true, 1000);
        m_musicMode = 0;
    } else {
        m_musicFirst = first < last ? first : last;
        m_musicLast = first < last ? last : first;
        m_actionLead = kActionLead;
        if (m_musicMode != 2) {
            PlayMusic(Rand(first, last), false, true, 1000);
            m_actionPeriod = kFirstActionPeriod;
            m_actionElapsed = 0;
        }
        m_musicMode = 2;
    }
}

void Main::UpdateScriptedMusic() {
    if (m_state != GS_PLAY) {
        return;
    }
    // A track of the range, both bounds included, other than the one still current. The
    // tries are bounded for a range of one id (possible from a damaged checkpoint).
    auto drawTrack = [this]() {
        int id = Rand(m_musicFirst, m_musicLast + 1);
        for (int tries = 0; id == m_currentMusic && tries < kDrawTries; ++tries) {
            id = Rand(m_musicFirst, m_musicLast + 1);
        }
        return id;
    };
    if (m_musicMode == 1) {
        if (!IsMusicPlaying()) {
            if (m_ambientDelay == -1) {
                m_ambientElapsed = 0;
                m_ambientDelay = Rand(m_ambientMinDelay, m_ambientMaxDelay);
            }
            if (m_ambientElapsed >= m_ambientDelay) {
                PlayMusic(drawTrack(), false, false, -1);
                m_ambientDelay = -1;
            }
            m_ambientElapsed += m_frameTime;
        }
    } else if (m_musicMode == 2) {
        if (m_actionPeriod < m_actionElapsed + m_actionLead) {
            PlayMusic(drawTrack(), false, false, -1);
            m_actionPeriod = kActionPeriod;
            m_actionElapsed = 0;
        } else {
            m_actionElapsed += m_frameTime;
        }
    }
}
