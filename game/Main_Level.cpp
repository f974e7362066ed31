// Level tear-down and the multiplayer start of a loaded level.
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjModelMgr.h"
#include "engine/TextureMgr.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "platform/System.h"
#include "game/entities/ControlPoint.h"
#include "game/entities/Entity.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/MCActor.h"
#include "game/entities/ActorData.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/Objective.h"
#include "game/net/NetworkGame.h"
#include "game/scene/EffectObjectMgr.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"
#include "game/weapons/Bullet.h"
#include "platform/Clock.h"

namespace {
// Scene objects freed in one turn of a spread release (about 3 k instructions each).
int const kSceneObjectsFreedPerTurn = 500;

// Whether a share of the level's release has anything left to free.
bool ShareHolds(Main const& game, int share) {
    switch (share) {
    case 0:
        return (game.m_textureMgr != nullptr && game.m_textureMgr->GetTextureCount() > 0) ||
               game.m_renderList != nullptr || game.m_levelFile != nullptr || game.m_entities != nullptr ||
               game.m_levelSettings != nullptr || game.m_pathManager != nullptr;
    case 1:
        return game.m_definitionsFile != nullptr || game.m_actorDefinitions != nullptr;
    case 2:
        return game.m_effectObjectMgr != nullptr || game.m_sceneMgr != nullptr;
    case 3:
        return game.m_releasingScene != nullptr;
    default:
        return true;
    }
}
}  // namespace

// Frees everything a level loaded; safe to call with nothing loaded.
void Main::UnloadLevelData() {
    for (int share = 0; share >= 0; share = UnloadLevelDataShare(share)) {
    }
}

// Shares of a few million instructions each (all at once they were a hitch of 16 M): the
// statistics page and the menus' loading free one a turn. Each share's pointers are null
// once freed, so a share done twice, or UnloadLevelData after some shares, frees nothing
// twice. The scene leaves the game in its first turn and is freed over the turns after.
// A share with nothing left to free takes no turn: the call goes on to the next, so that a
// release with nothing loaded (or already freed by the statistics page) ends in one call.
int Main::UnloadLevelDataShare(int share) {
    while (share >= 0) {
        bool const held = ShareHolds(*this, share);
        share = FreeLevelDataShare(share);
        if (held) break;
    }
    return share;
}

int Main::FreeLevelDataShare(int share) {
    switch (share) {
    case 0:
        if (m_textureMgr != nullptr) m_textureMgr->ReleaseTextures();
        delete m_renderList;
        m_renderList = nullptr;
        UnloadLevelEntities();
        // The level's music ends with its first share: what plays next is the page's own.
        StopMusic();
        return 1;
    case 1:
        delete m_definitionsFile;
        m_definitionsFile = nullptr;
        for (int i = 0; m_actorDefinitions != nullptr && i < m_actorDefinitionCount; ++i) delete m_actorDefinitions[i];
        delete[] m_actorDefinitions;
        m_actorDefinitions = nullptr;
        m_actorDefinitionCount = 0;
        return 2;
    case 2:
        // The effect objects' players hold the scene's models: they go before the scene.
        delete m_effectObjectMgr;
        m_effectObjectMgr = nullptr;
        if (m_sceneMgr != nullptr) {
            delete m_releasingScene;
            m_releasingScene = m_sceneMgr;
            m_sceneMgr = nullptr;
        }
        return 3;
    case 3:
        if (m_releasingScene != nullptr && !m_releasingScene->ReleasePart(kSceneObjectsFreedPerTurn)) return 3;
        delete m_releasingScene;
        m_releasingScene = nullptr;
        return 4;
    default:
        if (m_modelMgr != nullptr) m_modelMgr->UnloadAll();
        if (m_animMgr != nullptr) m_animMgr->UnloadAll();
        UnloadCameras();
        delete m_rightJoystick;
        m_rightJoystick = nullptr;
        delete m_leftJoystick;
        m_leftJoystick = nullptr;
        delete m_messageSystem;
        m_messageSystem = nullptr;
        UnLoadLevelEffects();
        if (m_cinematicMgr != nullptr) m_cinematicMgr->m_running = false;
        return -1;
    }
}

// Frees the level's entities, its level-entity file and the registry; the actor
// definitions, the scene, models, textures and cameras stay.
void Main::UnloadLevelEntities() {
    // The file's groups are its own until the registry takes them (loading step 22): a load
    // refused before that frees them with the file.
    if (m_levelFile != nullptr && m_levelFile->m_groups != nullptr) {
        for (int i = 0; i < m_levelFile->m_groupCount; ++i) delete m_levelFile->m_groups[i];
        delete[] m_levelFile->m_groups;
        m_levelFile->m_groups = nullptr;
        m_levelFile->m_groupCount = 0;
    }
    delete m_levelFile;
    m_levelFile = nullptr;
    FreeLevelEntities();
    ResetCurrentScript();  // the current script's entity and actor were the level's
    Objective::RemoveObjective(-1);  // so were the objectives' targets
    Bullet::ResetBulletPool();  // so were the owners and targets of the projectiles in flight
    m_levelSettings = nullptr;  // an entity of the freed table
    delete m_pathManager;
    m_pathManager = nullptr;
}

namespace {
bool WaitedTooLong(NetworkGame* session) {
    return System::CurrentTimeMillis() - session->m_syncRequestTime > NetworkGame::MAX_WAIT_FOR_CLOCK_SYNC;
}
}  // namespace

bool Main::InitLevelMultiplayer() {
    if (m_multiplayerMode == 0) return true;
    NetworkGame* session = m_networkGame;
    if (session == nullptr) return true;
    if (m_multiplayerMode == 2) {
        if (session->m_syncRequested) {
            session->SendGameSignal(NetworkGame::SIGNAL_REQUEST_SYNC, 0, -1, ALL_CONNECTED);
            session->m_syncRequestTime = System::CurrentTimeMillis();
            session->m_syncRequested = false;
        }
        if (!(session->m_clockSynced && session->m_initialWaypointSet)) {
            if (WaitedTooLong(session)) {
                session->DisconnectClient();
                return true;
            }
            return false;
        }
    }
    NetworkPlayer* me = session->GetThisPlayer();
    if (!IsMPOnlineServer() && me != nullptr) me->character = m_player;
    if (session->m_isHost) {
        const int faction = session->IsClassicDeathMatch() ? -1 : session->GetPlayerFaction(-1);
        if (me != nullptr) me->waypoint = Waypoint::GetMPRespawnWaypoint(faction);
        session->m_hostStarted = true;
        session->SendGameSignal(NetworkGame::SIGNAL_SERVER_FINISHED_LOADING, 0, 0, ALL_CONNECTED);
    }
    int slot = me != nullptr ? me->waypoint : -1;
    Entity* spawn = EntityAt(slot);
    if (spawn != nullptr && m_player != nullptr) {
        if (m_player->m_pos != nullptr && spawn->m_pos != nullptr) *m_player->m_pos = *spawn->m_pos;
        m_player->SetYaw(spawn->m_yaw);
        // The view and the body turn with him, as at every later respawn: else he would come
        // in looking the way his start record faced, often away from the fight.
        m_player->m_cameraYaw = m_player->m_bodyYaw = m_player->m_yaw;
    }
    SetAchievementFailed(21);
    SetAchievementFailed(24);
    SetAchievementFailed(22);
    if (C3DVector* centre = ControlPoint::GetMapCenterPos()) {
        session->m_levelOrigin = *centre;
    }
    if (session->IsClassicDeathMatch() && m_sceneMgr != nullptr && m_sceneMgr->m_objects != nullptr) {
        for (int i = 0; i < m_sceneMgr->m_numObjects; ++i) {
            SceneObject* o = m_sceneMgr->m_objects[i];
            if (o == nullptr) continue;
            int resId = o->m_rawModelId < 0 ? -o->m_rawModelId : o->m_rawModelId;
            if (resId == 70 || resId == 71 || resId == 72) o->SetVisible(false);
        }
    }
    return true;
}
