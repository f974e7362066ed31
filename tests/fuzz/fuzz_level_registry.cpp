// A level loaded from an arbitrary level-entity file: the entity factory builds what the
// records describe, the registry sorts them into its lists and the visibility boxes compute
// their neighbour flags. Whatever the records say, every list stays within its capacity and
// names live entities of the table, and every box index stays inside the box list.
#include <cstdint>
#include <string>

#include "game/Main.h"
#include "game/entities/CollisionGeometry.h"
#include "game/scripting/PathManager.h"
#include "game/scripting/Waypoint.h"
#include "game/scripting/VisibilityBox.h"
#include "tests/fuzz/FuzzSampleLevel.h"
#include "tools/datakit/ArchiveWriter.h"

namespace {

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 18) return 0;
    static Main* game = FuzzSampleLevel("fuzz_level_registry");
    if (game == nullptr) return 0;
    std::string dir;
    FuzzGame("fuzz_level_registry", dir);
    datakit::Bytes file(data, data + size);
    datakit::WriteFile(dir + "clev.bin",
                       datakit::ArchiveWithIds({{datakit::sample::kSampleLevel, file}}));
    game->m_loadStep = 0;
    bool done = false;
    for (int guard = 0; !done && guard < 2000; ++guard) done = game->LoadLevel(datakit::sample::kSampleLevel);
    PathManager* paths = game->m_pathManager;
    if (!done || paths == nullptr || game->m_entities == nullptr) return 0;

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
