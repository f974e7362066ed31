// A level loaded from an arbitrary level-entity file: the entity factory builds what the
// records describe (each class reading its record), the registry sorts them into its lists,
// the visibility boxes take the scene's objects and ground and compute their neighbour
// flags, and the level is set up. Whatever the records say, every list stays within its
// capacity and names live entities of the table, and every box index stays inside the box
// list.
//
// The sample level's scene, models, textures, cameras and actor definitions are loaded once
// per process; each input replaces only the level-entity file and runs the loading steps
// that read it, up to the first state that is not loading (a refused level goes back to the
// menus).
#include <cstdint>
#include <string>
#include <utility>

#include "game/Main.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/KeldaFile.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/VisibilityBox.h"
#include "game/scripting/Waypoint.h"
#include "platform/GameState.h"
#include "tests/fuzz/FuzzSampleLevel.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/levels/Level01.h"

namespace {

// The loading steps (Main::LoadLevel) that read the level-entity file or what it made: the
// factory, the entities' own set-up, the registry, the visibility table and the set-up. The
// others load the actor definitions, scene, models, textures and cameras, which stay loaded.
const int kEntitiesStep = 20;
const int kEntitiesSetUpStep = 21;
const int kRegistryStep = 22;
const int kVisibilityStep = 552;
const int kSetUpStep = 553;

// What a refused load frees besides the level's entities (Main::UnloadLevelData). It is
// lent out of the game object while a step that needs none of it runs, so that a refusal
// there frees only what the input made and the next input finds the level as it was.
struct KeptLevel {
    ActorData** definitions = nullptr;
    int definitionCount = 0;
    TextureMgr* textures = nullptr;
    SceneRenderList* renderList = nullptr;
    EffectObjectMgr* effectObjects = nullptr;
    EffectsMgr* effects = nullptr;
    SceneMgr* scene = nullptr;
    GLObjModelMgr* models = nullptr;
    GLObjAnimMgr* anims = nullptr;
    GLObjCameraAnim3D** cameras = nullptr;
    int cameraCount = 0;
    bool requestedCameras[Main::kRequestedCameras] = {};
    CInputJoystick* left = nullptr;
    CInputJoystick* right = nullptr;
    CMessageSystem* messages = nullptr;
    SceneObject* markers[10] = {};
    SceneObject** weapons = nullptr;
    SceneObject* projectiles[7] = {};
    SceneObject* arrow = nullptr;
    SceneObject* sortedPass = nullptr;
};

void Exchange(Main* g, KeptLevel& k) {
    std::swap(g->m_actorDefinitions, k.definitions);
    std::swap(g->m_actorDefinitionCount, k.definitionCount);
    std::swap(g->m_textureMgr, k.textures);
    std::swap(g->m_renderList, k.renderList);
    std::swap(g->m_effectObjectMgr, k.effectObjects);
    std::swap(g->m_effectsMgr, k.effects);
    std::swap(g->m_sceneMgr, k.scene);
    std::swap(g->m_modelMgr, k.models);
    std::swap(g->m_animMgr, k.anims);
    std::swap(g->m_cameras, k.cameras);
    std::swap(g->m_cameraCount, k.cameraCount);
    std::swap(g->m_requestedCameras, k.requestedCameras);
    std::swap(g->m_leftJoystick, k.left);
    std::swap(g->m_rightJoystick, k.right);
    std::swap(g->m_messageSystem, k.messages);
    std::swap(g->m_objectiveMarkerObjects, k.markers);
    std::swap(g->m_weaponObjects, k.weapons);
    std::swap(g->m_projectileObjects, k.projectiles);
    std::swap(g->m_objectiveArrowObject, k.arrow);
    std::swap(g->m_sortedPassObject, k.sortedPass);
}

// One loading step with the game in the loading state; false once it has left it.
bool RunStep(Main* g, int step, bool lendKept) {
    KeptLevel kept;
    if (lendKept) Exchange(g, kept);
    g->m_loadStep = step;
    g->LoadLevel(datakit::sample::kSampleLevel);
    if (lendKept) Exchange(g, kept);
    return g->m_state == GS_LEVEL_LOADING;
}

// The scene's objects and ground patches as a fresh load leaves them: in no visibility box.
void ClearSceneBoxes(Main* g) {
    SceneMgr* scene = g->m_sceneMgr;
    for (int i = 0; i < scene->m_numObjects; ++i) {
        if (scene->m_objects[i] != nullptr) scene->m_objects[i]->m_inVisBox = false;
    }
    Terrain* terrain = scene->m_terrain;
    for (int p = 0; terrain != nullptr && p < terrain->m_numPatches; ++p) {
        if (terrain->m_patches[p] != nullptr) terrain->m_patches[p]->m_meshInVisBox = false;
    }
}

bool InTable(Main* g, Entity* e) {
    if (e == nullptr) return false;
    for (int i = 0; i < g->m_entityTableSize; ++i) {
        if (g->m_entities[i] == e) return true;
    }
    return false;
}

template <typename T>
void CheckList(Main* g, T* const* list, int count, int capacity) {
    if (count < 0 || count > capacity) __builtin_trap();
    for (int i = 0; i < count; ++i) {
        if (!InTable(g, list[i])) __builtin_trap();
    }
}

}  // namespace

// The sample level loads before the first input, outside its time limit.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    FuzzSampleLevel("fuzz_level_registry");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 18) return 0;
    static Main* game = FuzzSampleLevel("fuzz_level_registry");
    // The definitions file the factory sizes the actor pool from (freed by the registry
    // step), read once.
    static KeldaFile* definitions = nullptr;
    if (game == nullptr || game->m_sceneMgr == nullptr) return 0;
    if (definitions == nullptr) {
        game->LoadDefinitions();
        definitions = game->m_definitionsFile;
        game->m_definitionsFile = nullptr;
    }
    std::string dir;
    FuzzGame("fuzz_level_registry", dir);
    datakit::Bytes file(data, data + size);
    datakit::WriteFile(dir + "clev.bin", datakit::ArchiveWithIds({{datakit::sample::kSampleLevel, file}}));

    game->UnloadLevelEntities();
    ClearSceneBoxes(game);
    game->m_pathManager = new PathManager();
    game->m_state = GS_LEVEL_LOADING;
    game->m_definitionsFile = definitions;
    bool loaded = RunStep(game, kEntitiesStep, false) && RunStep(game, kEntitiesSetUpStep, false);
    game->m_definitionsFile = nullptr;
    loaded = loaded && RunStep(game, kRegistryStep, true) && RunStep(game, kVisibilityStep, false) &&
             RunStep(game, kSetUpStep, false);
    // A refusal frees only what the input made.
    if (game->m_sceneMgr == nullptr || game->m_actorDefinitions == nullptr) __builtin_trap();
    PathManager* paths = game->m_pathManager;
    if (!loaded || paths == nullptr || game->m_entities == nullptr) return 0;

    CheckList(game, paths->m_pathWaypoints, paths->m_pathWaypointCount, PathManager::kMaxPathWaypoints);
    CheckList(game, paths->m_attackables, paths->m_attackableCount, PathManager::kMaxAttackables);
    CheckList(game, paths->m_visBoxes, paths->m_visBoxCount, PathManager::kMaxVisBoxes);
    CheckList(game, paths->m_walkables, paths->m_walkableCount, PathManager::kMaxWalkables);
    CheckList(game, paths->m_collidables, paths->m_collidableCountAll, PathManager::kMaxCollidables);
    CheckList(game, paths->m_renderables, paths->m_renderableCount, PathManager::kMaxRenderables);
    CheckList(game, paths->m_controlPoints, paths->m_controlPointCount, PathManager::kMaxControlPoints);
    CheckList(game, paths->m_updatables, paths->m_updatableCount, PathManager::kMaxUpdatables);
    if (paths->m_collidableCount > paths->m_collidableCountAll) __builtin_trap();
    for (int b = 0; b < paths->m_visBoxCount; ++b) {
        paths->IsInVisibilityBox(b);
    }
    C3DVector inside(0.0f, 0.0f, 0.0f);
    paths->UpdateVisibilityBox(inside);
    if (paths->m_currentVisBox < -1 || paths->m_currentVisBox >= paths->m_visBoxCount) __builtin_trap();
    return 0;
}
