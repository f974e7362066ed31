// The states from the start of a level to its end: loading (40), briefing (41), the loading
// page (45), play with its pause and music-player states (20, 70, 100), the death screen
// (58), the won level (59), the pages after it (89 to 92) and the next level (60); the way
// from the loading page into play and the cut-scene skip.
#include <SDL_mixer.h>

#include <cstdio>

#include "engine/ScreenProjection.h"
#include "game/CSaveBuffer.h"
#include "game/CheckPointData.h"
#include "game/Main.h"
#include "game/entities/Entity.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/Menu.h"
#include "game/gui/Objective.h"
#include "game/net/NetworkGame.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/EffectsMgr.h"
#include "game/scene/SceneMgr.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Trigger.h"
#include "game/sound/SoundIds.h"
#include "game/sound/cSoundMngSDL.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Muzzle.h"
#include "game/weapons/Weapon.h"
#include "platform/Clock.h"
#include "platform/EventTrace.h"

namespace {
const int kSkipFrameTime = 33;       // msec a skipped cut-scene steps the world by
const int kLoadingSpriteSlot = 15;
const int kBriefingSpriteSlot = 1;
const int kEndScreenSpriteSlot = 2;
const int kPageSpriteSlot = 8;
const char kBackupFileName[] = "Orvek2_bak.data";
}  // namespace

void Main::UpdateLevelStates() {
    bool const init = m_stateStep == STEP_INIT;
    bool const update = m_stateStep == STEP_UPDATE;
    bool const exit = m_stateStep == STEP_EXIT;
    int const levelSlot = GetLevelIndex(m_levelId);

    switch (m_state) {
    case GS_LEVEL_LOADING:
        if (init) {
            if (m_multiplayerMode == 0) m_continueLevelId = m_levelId;
            FreeSpecificSprites(k_menu_sprites);
            m_loadStep = 0;
            m_loadTurn = 0;
            m_sceneObjectsLoaded = false;
            StopAllMusicAndSounds(false, true);
            m_missionCompleted = false;
            ResetStatistics();
            if (m_menu != nullptr) m_menu->ResetMenu();
            FreeSpecificSprite(kLoadingSpriteSlot);
            LoadSpecificSprite(15 + 2 * levelSlot + Rand(0, 2), kLoadingSpriteSlot);
            StopAllMusicAndSounds(true, true);
        } else if (update) {
            if (LoadLevel(m_levelId)) {
                EventTrace::Event("level-loaded id=%d", m_levelId);
                setState(GS_LEVEL_READY);
            }
        }
        break;

    case GS_BRIEFING:
        if (init) {
            LoadSpecificSprite(1, kBriefingSpriteSlot);
            SetGuiScreenId(-1, SCREEN_LOADING);
            m_storyCharacterDead = false;
            StopSFX(SND_MENU_MUSIC, 0, 0);
            PlaySFX(SND_BRIEFING_VOICE, 0, false, false, -1, -1);
            PlayMenuMusic(SND_BRIEFING_MUSIC, true, false, -1);
        } else if (update) {
            UpdateGUI(m_guiScreen);
            UpdateSounds();
        } else if (exit) {
            StopSFX(SND_BRIEFING_VOICE, 0, 0);
            FreeSpecificSprite(kBriefingSpriteSlot);
        }
        break;

    case GS_LEVEL_READY:
        if (init) {
            SetGuiScreenId(-1, SCREEN_LOADING);
            m_storyCharacterDead = false;
            if (m_multiplayerMode == 0) {
                bool const fresh = m_soundMgr != nullptr && m_soundMgr->m_introVoicePending;
                if (Mix_Paused(0) == 0 || fresh) {
                    PlaySFX(SND_INTRO_VOICE_BASE + levelSlot, 0, false, false, -1, -1);
                } else if (m_soundMgr != nullptr) {
                    m_soundMgr->ResumeSound(0);
                }
                if (m_soundMgr != nullptr) m_soundMgr->m_introVoicePending = 0;
            }
            PlayMenuMusic(SND_BRIEFING_MUSIC, true, false, -1);
        } else if (update) {
            UpdateGUI(m_guiScreen);
            UpdateSounds();
        }
        break;

    case GS_PLAY:
    case GS_PAUSE:
    case GS_MUSIC_PLAYER:
        if (update) UpdatePlay();
        break;

    case GS_PLAYER_DEAD:
        UpdatePlayerDead();
        break;

    case GS_LEVEL_WON:
        if (update) UpdateLevelWon();
        break;

    case GS_END_SCREEN:
        if (init) {
            if (!m_storyCharacterDead) {
                LoadSpecificSprite(3, kEndScreenSpriteSlot);
                m_endScreenSounds[0] = SND_END_VOICE;
                m_endScreenSounds[1] = SND_END_MUSIC;
                m_endScreenSeen = true;
            } else {
                LoadSpecificSprite(2, kEndScreenSpriteSlot);
                m_endScreenSounds[0] = SND_END_VOICE_DEAD;
                m_endScreenSounds[1] = SND_END_MUSIC_DEAD;
            }
            PlaySFX(m_endScreenSounds[0], 0, false, false, -1, -1);
            PlaySFX(m_endScreenSounds[1], 0, true, false, -1, -1);
        } else if (update) {
            UpdateEndScreen();
            UpdateSounds();
        } else if (exit) {
            StopSFX(m_endScreenSounds[0], 0, 0);
            StopSFX(m_endScreenSounds[1], 0, 0);
            FreeSpecificSprite(kEndScreenSpriteSlot);
        }
        break;

    case GS_STATISTICS:
        // The level's data is freed a share a turn while the page shows (all at once it was a
        // hitch); what is left goes when the page is left.
        if (init) {
            m_unloadShare = UnloadLevelDataShare(0);
            LoadSpecificSprite(8, kPageSpriteSlot);
            PlaySFX(SND_END_LEVEL_MUSIC, 0, true, false, -1, -1);
        } else if (update) {
            if (m_unloadShare >= 0) m_unloadShare = UnloadLevelDataShare(m_unloadShare);
            UpdateStatistics();
            UpdateSounds();
        } else if (exit) {
            while (m_unloadShare >= 0) m_unloadShare = UnloadLevelDataShare(m_unloadShare);
            FreeSpecificSprite(kPageSpriteSlot);
            if (m_nextState != GS_NEW_UNLOCK && m_nextState != GS_CONGRATULATIONS) StopSFX(SND_END_LEVEL_MUSIC, 0, 0);
        }
        break;

    case GS_NEW_UNLOCK:
        if (init) {
            LoadSpecificSprite(8, kPageSpriteSlot);
            PlaySFX(SND_END_LEVEL_MUSIC, 0, true, false, -1, -1);
        } else if (update) {
            UpdateNewUnlock();
            UpdateSounds();
        } else if (exit) {
            FreeSpecificSprite(kPageSpriteSlot);
            StopSFX(SND_END_LEVEL_MUSIC, 0, 0);
        }
        break;

    case GS_CONGRATULATIONS:
        if (update) {
            PlaySFX(SND_END_LEVEL_MUSIC, 0, true, false, -1, -1);
            UpdateCongratulations();
            UpdateSounds();
        } else if (exit) {
            StopSFX(SND_END_LEVEL_MUSIC, 0, 0);
        }
        break;

    case GS_NEXT_LEVEL:
        if (init) {
            StopSFX(SND_END_LEVEL_MUSIC, 0, 0);
        } else if (update) {
            int const next = GetNextLevelId(m_levelId);
            if (next < 0) {
                setState(GS_MENUS_LOADING);
            } else {
                m_levelId = next;
                setState(GS_LEVEL_LOADING);
            }
        }
        break;

    default:
        break;
    }
}

void Main::UpdatePlay() {
    UpdateDebugInfo();
    UpdateGUI(m_guiScreen);
    bool const advances = m_state == GS_PLAY || m_multiplayerMode != 0;
    if (!advances) return;
    if (m_missionCompleted) {
        m_redOverlay = 0.0f;
        setState(GS_LEVEL_WON);
        StopAllMusicAndSounds(true, true);
        return;
    }
    if (m_player != nullptr && m_player->m_state == Actor::STATE_RESTART) {
        m_redOverlay -= 0.2f;
        if (m_redOverlay < 0.0f) m_redOverlay = 0.0f;
    }
    if (m_messageSystem != nullptr) m_messageSystem->Update();
    if (m_multiplayerMode == 0) UpdateVoices();
    Muzzle::InitMuzzlesList();
    m_grenadeWarning = static_cast<unsigned char>((m_grenadeWarning & 1) << 1);
    Bullet::UpdateBulletPool();
    UpdateTutorial();
    ApplyPendingControlSwitch();
    if (m_player != nullptr) m_player->m_actionPrompt = -1;
    if (m_pathManager != nullptr) m_pathManager->UpdateCollidables();
    if (m_player != nullptr && m_mc != nullptr && m_player == static_cast<MCActor*>(m_mc) &&
        EntityAt(m_mc->m_mgJeep) != nullptr) {
        // The jeep whose gun the soldier operates goes first; the soldier keeps its active
        // byte (without which an actor's update does nothing) cleared meanwhile.
        Entity* jeep = EntityAt(m_mc->m_mgJeep);
        jeep->m_active = true;
        jeep->Update();
        jeep->m_active = false;
    }
    UpdateLevelEntities();
    UpdateChangeFrequency();
    UpdateSounds();
    Objective::UpdateObjectives();
    AddLevelTime(m_realFrameTime);
    UpdateCountdownTimer();
    UpdateUpperMessages();
    if (m_player != nullptr && m_player->m_life <= 0) {
        m_redOverlay += 0.02f;
        if (m_redOverlay >= 0.4f) m_redOverlay = 0.4f;
    }
    if (m_cameraController != nullptr) {
        // The scripted and animated cameras run here; the player camera (type 0) runs from the
        // player actor's update.
        if (m_cameraController->m_cameraType != CameraController::CAMERA_MANUAL || m_player == nullptr) {
            m_cameraController->Update(m_frameTime);
        }
    }
    if (m_cinematicMgr != nullptr) m_cinematicMgr->Update(m_frameTime);
    // The soldier down while a cut-scene holds the screen: the scene is skipped as a tap on its
    // skip area would (his own update, and with it his death screen, waits for a scene's end,
    // and the death screen's buttons are not shown under one).
    if (m_cinematicMgr != nullptr && m_cinematicMgr->m_running && m_multiplayerMode == 0 && m_mc != nullptr &&
        m_player == m_mc && m_mc->m_life < 1) {
        m_cinematicMgr->Skip();
    }
    if (m_cameraController != nullptr && (m_cinematicMgr == nullptr || !m_cinematicMgr->m_running)) {
        m_cameraController->m_letterbox -= 5;
        if (m_cameraController->m_letterbox < 0) m_cameraController->m_letterbox = 0;
    }
    UpdateSceneAndEffects();
    UpdateFog();
    TracePlayer();
    if (IsMPOnlineServer() && m_networkGame != nullptr) m_networkGame->SendServerFrameData();
}

void Main::ApplyPendingControlSwitch() {
    if (!m_pendingControlSwitch) return;
    m_pendingControlSwitch = false;
    Entity* target = EntityAt(m_pendingControlActor);
    // Only the player actors (soldier and vehicles) can be given control.
    SwitchControl(dynamic_cast<MCActor*>(target), true);
}

void Main::UpdateLevelEntities() {
    UpdateUpdatables();
    UpdateSpawnedNPCs(true);
}

void Main::UpdateUpdatables() {
    if (m_pathManager == nullptr || m_pathManager->m_updatables == nullptr) return;
    for (int i = 0; i < m_pathManager->m_updatableCount; ++i) {
        if (m_pathManager->m_updatables[i] != nullptr) m_pathManager->m_updatables[i]->Update();
    }
}

void Main::UpdateSpawnedNPCs(bool withVisibility) {
    if (m_npcPool == nullptr) return;
    for (int i = 0; i < m_npcPoolSize; ++i) {
        NPC* npc = m_npcPool[i];
        if (npc == nullptr || !npc->IsSpawned()) continue;
        npc->Update();
        if (withVisibility) npc->IsVisible();
    }
}

void Main::UpdateSceneAndEffects() {
    if (m_sceneMgr != nullptr) m_sceneMgr->Update();
    if (m_effectObjectMgr != nullptr) m_effectObjectMgr->Update();
    if (m_effectsMgr != nullptr) m_effectsMgr->UpdateEffects();
}

void Main::UpdatePlayerDead() {
    if (m_stateStep == STEP_INIT) {
        if (m_menu != nullptr) m_menu->ResetMenu();
        if (m_messageSystem != nullptr) m_messageSystem->Clean();
        ResetSoundEffects();
        if (m_guiScreen == SCREEN_HUD) m_firstRowArea = 14;
        if (m_multiplayerMode == 0) {
            PlaySFX(SND_DEATH_MUSIC, 0, false, false, -1, 8000);
        } else {
            SetAchievementFailed(21);
            SetAchievementFailed(22);
        }
    } else if (m_stateStep == STEP_UPDATE) {
        m_redOverlay += 0.02f;
        if (m_redOverlay >= 0.4f - 1e-5f) {
            // Capped before the death screen runs: leaving the state from it sets its own value.
            m_redOverlay = 0.4f;
            UpdateIGDead();
            // A choice that left the death state (continue, or quit answered Yes) ends this
            // update: the dead soldier's own update would see a state other than the death
            // state and enter it again, and the menus would never come.
            if (m_state != GS_PLAYER_DEAD) {
                UpdateSounds();
                return;
            }
        }
        if (m_multiplayerMode != 0) {
            if (m_messageSystem != nullptr) m_messageSystem->Update();
            Muzzle::InitMuzzlesList();
            m_grenadeWarning = static_cast<unsigned char>((m_grenadeWarning & 1) << 1);
            Bullet::UpdateBulletPool();
            if (m_player != nullptr) m_player->m_actionPrompt = -1;
            if (m_pathManager != nullptr) m_pathManager->UpdateCollidables();
            UpdateLevelEntities();
            UpdateUpperMessages();
            UpdateSceneAndEffects();
        }
        if (m_player != nullptr) {
            m_player->IsVisible();
            m_player->Update();
        }
        if (m_cameraController != nullptr) m_cameraController->Update(m_frameTime);
    } else if (m_stateStep == STEP_EXIT) {
        m_redOverlay = 0.5f;
        StopSFX(SND_DEATH_MUSIC, 0, 0);
        // The death screen's one flag, set by both its restart and its quit: neither is undone
        // by a checkpoint reload.
        if (!m_deathRestartPending) ReloadLastCheckpoint();
    }
    UpdateSounds();
}

void Main::UpdateLevelWon() {
    UpdateSounds();
    m_redOverlay += 0.02f;
    // 50 steps of 0.02 reach 1.0 up to the float sum's rounding.
    if (m_redOverlay < 1.0f - 1e-4f) return;
    m_redOverlay = 1.0f;
    int const next = GetNextLevelId(m_levelId);
    InitStatistics();
    ComputeEndLevelScores();
    SetGuiScreenId(-1, SCREEN_LOADING);
    if (next < 0) {
        m_continueLevelId = -1;
    } else {
        UnlockLevel(GetLevelIndex(next), true);
        UpdateMenuLevelFlags();
        m_continueLevelId = next;
    }
    SaveGame(next, -3, true);
    if (m_saveBuffer != nullptr) SaveBufferToFile(kBackupFileName, *m_saveBuffer);
    setState(next < 0 ? GS_END_SCREEN : GS_STATISTICS);
}

void Main::UpdateSkipLoading(bool force) {
    if (m_state == GS_BRIEFING) {
        setState(GS_LEVEL_LOADING);
        return;
    }
    if (m_state != GS_LEVEL_READY && !force) return;
    FreeSpecificSprite(kLoadingSpriteSlot);
    if (m_multiplayerMode == 0) StopSFX(SND_INTRO_VOICE_BASE + GetLevelIndex(m_levelId), 0, 0);
    StopSFX(SND_BRIEFING_MUSIC, 0, 0);
    SetGuiScreenId(-1, SCREEN_HUD);
    setState(GS_PLAY);
    TakeLevelStartSnapshot();
    FindMCActor();
    if (m_multiplayerMode != 0 && !IsMPOnlineServer() && m_networkGame != nullptr) {
        m_networkGame->OnPlayerEnteredGame(-1, -1);
    }
}

void Main::UpdateSkipCinematic() {
    if (m_state != GS_PLAY || m_cinematicMgr == nullptr) return;
    CinematicMgr& cinematic = *m_cinematicMgr;
    int const keptFrameTime = m_frameTime;
    m_frameTime = kSkipFrameTime;

    if (m_messageSystem != nullptr && m_messageSystem->IsVisible()) {
        int const sound = m_messageSystem->GetSound();
        if (sound != -1) StopSFX(sound, -1, 0);
    }

    int const id = cinematic.m_skipScript;
    if (id < -1) {
        // A cut-scene in the running world: step the world until it ends.
        cinematic.m_stepping = true;
        for (int pass = 0; cinematic.m_running && pass < kSkipCinematicPasses; ++pass) {
            if (m_messageSystem != nullptr) m_messageSystem->Update();
            ApplyPendingControlSwitch();
            UpdateUpdatables();
            UpdateSpawnedNPCs(false);
            cinematic.Update(kSkipFrameTime);
            AddLevelTime(kSkipFrameTime);
            UpdateCountdownTimer();
            UpdateUpperMessages();
        }
        cinematic.m_stepping = false;
    } else {
        // A scripted cut-scene: run its trigger's script until it ends.
        cinematic.m_skipping = true;
        cinematic.m_slowMotionResetSkipped = false;
        Trigger* trigger = dynamic_cast<Trigger*>(cinematic.m_entity);
        int passes = 0;
        while (cinematic.m_running && passes < kSkipCinematicPasses) {
            if (trigger != nullptr) trigger->RunScript();
            ++passes;
        }
        const bool resetSlowMotion = cinematic.m_slowMotionResetSkipped;
        cinematic.m_slowMotionResetSkipped = false;
        cinematic.Reset();
        cinematic.m_skipping = false;
        if (m_messageSystem != nullptr) m_messageSystem->PopMessage(true);
        if (const ScriptBody* skipScript = LookupLevelScript(SCRIPT_TABLE_TRIGGER, id)) {
            ScriptState* timeline = m_scriptStates[0];
            m_countdownScript = id;
            timeline->start();
            for (int pass = 0; timeline->isStarted() && pass < kSkipCinematicPasses; ++pass) {
                RunTriggerScriptBody(skipScript, nullptr, timeline);
            }
            timeline->reset();
            m_countdownScript = -1;
        }
        // A slow motion the skipped rows would have ended ends with the skip.
        if (resetSlowMotion) m_timeScale = 1.0f;
        AddLevelTime(passes * kSkipFrameTime);
    }
    if (m_effectsMgr != nullptr) m_effectsMgr->StopAllParticleSystems(true, true);
    m_frameTime = keptFrameTime;
}

// Four times a second of play, where the player actor is and how he fares (for the event trace).
void Main::TracePlayer() {
    static uint32_t s_nextTraceMs = 0;
    if (!EventTrace::Enabled() || m_player == nullptr || m_player->m_pos == nullptr) return;
    const uint32_t now = Clock::Ticks();
    const uint32_t kTraceInterval = 250;  // msec
    if (now < s_nextTraceMs && s_nextTraceMs - now <= kTraceInterval) return;
    s_nextTraceMs = now + kTraceInterval;
    C3DVector const& p = *m_player->m_pos;
    Weapon* w = nullptr;
    if (m_player->m_weapons != nullptr && m_player->m_currentWeapon >= 0 && m_player->m_currentWeapon < m_player->m_weaponCount)
        w = m_player->m_weapons[m_player->m_currentWeapon];
    // The soldier's melee: its phase while an attacker closes in, "-" outside one.
    char melee[16] = "-";
    if (m_mc != nullptr && m_mc->IsInMelee()) snprintf(melee, sizeof(melee), "%d", m_mc->m_meleePhase);
    EventTrace::Event("player entity=%d pos=%.0f,%.0f,%.0f yaw=%.0f camera=%.0f life=%d state=%d weapon=%d target=%d lock=%d "
                      "cross=%.0f,%.0f use=%d melee=%s scene=%d",
                      m_player->m_levelIndex, p.x, p.y, p.z, m_player->m_yaw, m_player->m_cameraYaw, m_player->m_life,
                      m_player->m_state, w != nullptr ? w->m_type : -1, w != nullptr ? w->m_targetIdx : -1,
                      w != nullptr ? w->m_crossHairState : -1, Weapon::m_crossHairPos2dX, Weapon::m_crossHairPos2dY,
                      m_player->CanTakeJeep() ? 1 : m_player->CanTakeTank() ? 2 : 0, melee,
                      m_cinematicMgr != nullptr && m_cinematicMgr->m_running ? 1 : 0);
    if (m_npcPool == nullptr) return;
    for (int i = 0; i < m_npcPoolSize; ++i) {
        NPC* npc = m_npcPool[i];
        if (npc == nullptr || !npc->IsSpawned() || npc->m_pos == nullptr || npc->m_life < 1) continue;
        // Where the player sees him: the screen point of his middle (landscape 480 x 320), or
        // "-" when he is behind the camera.
        C3DVector middle(npc->m_pos->x, npc->m_pos->y, npc->m_pos->z + (npc->m_size != nullptr ? npc->m_size->z * 0.5f : 0.0f));
        C3DVector screen;
        char seen[32] = "-";
        if (Projectf(&middle, &screen)) snprintf(seen, sizeof(seen), "%.0f,%.0f", screen.x, screen.y);
        EventTrace::Event("npc id=%d definition=%d pos=%.0f,%.0f,%.0f life=%d state=%d ally=%d screen=%s", npc->m_levelIndex,
                          npc->m_definition, npc->m_pos->x, npc->m_pos->y, npc->m_pos->z, npc->m_life, npc->m_state,
                          (npc->m_flags & NPC::FLAG_PLAYER_SIDE) != 0 ? 1 : 0, seen);
    }
}
