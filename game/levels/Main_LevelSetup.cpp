// Level set-up.
#include "game/Main.h"
#include "game/entities/Entity.h"
#include "game/entities/LevelInitData.h"
#include "game/entities/NPC.h"
#include "game/entities/Soldier.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/Objective.h"
#include "game/scene/CameraController.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/ParticleSystem.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/ScriptMisses.h"
#include "game/scripting/Trigger.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Bullet.h"

// The level's starting condition; runs at loading step 553 and again on a restart, before
// the level-start checkpoint is restored.
void Main::SetupLevel() {
    m_timeScale = 1.0f;
    LevelInitData* settings = static_cast<LevelInitData*>(m_levelSettings);
    if (settings != nullptr) {
        SetFogParams(settings->m_fogColor, 0, settings->m_fogDensity, static_cast<float>(settings->m_fogStart),
                     static_cast<float>(settings->m_fogEnd), settings->m_fogMode, true);
        SetFog(settings->m_fogEnabled);
    }
    m_fogOnActors = false;
    m_groundType = 0;
    m_scriptedMusicValue = 0;
    if (m_cinematicMgr != nullptr) m_cinematicMgr->Reset();
    if (m_cameraController != nullptr) m_cameraController->Reset();
    InitControls();
    EnableInput(true);
    for (int i = m_entityTableSize - 1; m_entities != nullptr && i >= 0; --i) {
        Entity* e = m_entities[i];
        if (e == nullptr) continue;
        e->Init();
        e->AttachToVisBox();
    }
    ResetParticleSystems();
    if (m_messageSystem != nullptr) m_messageSystem->Clean();
    m_sortedPassFlag = false;
    m_hudValue = -1;
    m_hudTimer = 0;
    m_grenadeCooldown = 0;
    m_meleeCooldown = 0;
    Soldier::m_bCanMeleeMC = true;
    m_soldiersThrowGrenades = true;
    ResetCountdownTimer();
    ResetTopLeftMessage();
    if (m_pathManager != nullptr) m_pathManager->ComputeVisBoxFlags();
    ParticleSystem::ResetArray();
    m_pendingControlSwitch = false;
    m_pendingControlActor = -1;
    m_levelFlag = false;
    ResetCurrentScript();
    ResetScriptMisses();
    Trigger::InitLevelScripts(m_levelId);
    Waypoint::InitLevelScripts(m_levelId);
    NPC::InitAiScripts();
    Bullet::ResetBulletPool();
    Objective::RemoveObjective(-1);
    if (m_effectObjectMgr != nullptr) m_effectObjectMgr->Reset();
    ResetUpperMessages();
    ResetSoundEffects();
    InitTutorial();
    LockControls(0);
    m_hudElementFlags = 0;
    m_objectiveArrowSnap = 1;
    MP3Menu_IGInterfaceOpenClose(true);
}
