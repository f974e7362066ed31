// Entity base: construction, the checkpoint block, visibility, distances, terrain heights.
#include "game/entities/Entity.h"

#include <cmath>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/LevelInitData.h"
#include "game/scene/CameraController.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "platform/BufferStream.h"

// Provides what level objects share: placement, a saved state block, a visibility test, distances
// and ground height. The constructor sets the shared m_game, and the level queries reach the
// terrain, paths, settings and cameras through it, with a fallback result when one is missing.
// Ground lookups start from the cached terrain patch and face and can update them; GetFaceNormal
// uses the same pair by default, and SaveState keeps it. Subclasses replace the virtual steps,
// such as the box test inside IsVisible.
Main* Entity::m_game = nullptr;

namespace {

// So low that a walkable top of ordinary height still beats it in RaiseToWalkables when there is
// no terrain.
const float kNoHeight = -999999.0f;

Terrain* LevelTerrain(Main* game) {
    return (game != nullptr && game->m_sceneMgr != nullptr) ? game->m_sceneMgr->m_terrain : nullptr;
}

PathManager* LevelPaths(Main* game) { return game != nullptr ? game->m_pathManager : nullptr; }

// View distance n of the level settings object; false when the level has none.
bool LevelViewDistance(Main* game, int n, int& distance) {
    if (game == nullptr || game->m_levelSettings == nullptr) return false;
    // The cast is unchecked, so m_levelSettings must hold a LevelInitData; fractions of the
    // distance are dropped.
    distance = (int)static_cast<LevelInitData*>(game->m_levelSettings)->m_viewDistance[n];
    return true;
}

}  // namespace

Entity::Entity(int levelIndex) : Entity(nullptr, levelIndex) {}

Entity::Entity(KeldaFile*, int levelIndex)
    : m_savePos(-1), m_levelIndex(levelIndex), m_templateId(-1), m_visible(true), m_enabled(true),
      m_renderEnabled(true), m_active(true), m_inVisBox(false), m_hasVisBox(true), m_visBoxId(-2),
      m_pos(new C3DVector()), m_extent(new C3DVector()), m_yaw(0.0f), m_pitch(0.0f), m_roll(0.0f),
      m_size(new C3DVector()), m_collisionType(COLLISION_NONE), m_center(new C3DVector()), m_collisionYaw(0.0f),
      m_radius2(0.0f), m_radius(0.0f), m_corners(nullptr), m_cornerCount(0), m_hitEdge(0), m_hitDist2(0.0f),
      m_hitPointX(0.0f), m_hitPointY(0.0f), m_cachedPatch(-1), m_cachedFace(-1), m_textureGLID0(0) {
    // Set in the base constructor so that a derived constructor's body can already use it, as
    // ControlPoint does when it requests its flag from the scene.
    m_game = GetGame();
    m_nodeParamB = 2;
}

Entity::~Entity() {
    if (m_corners != nullptr) {
        // All kCornerSlots entries are deleted whatever m_cornerCount says, so an unused slot must
        // hold null.
        for (int i = 0; i < kCornerSlots; ++i) delete m_corners[i];
        delete[] m_corners;
    }
    delete m_center;
    delete m_size;
    delete m_extent;
    delete m_pos;
}

void Entity::ResetState() {
    m_collisionYaw = -999.0f;
    m_center->Set(-999.0f, -999.0f, -999.0f);
}

// The fields carry no tags, so LoadState must read the same five in the same order; a change here
// needs the same change there.
void Entity::SaveState(BufferStream* out) {
    *out << m_enabled;
    *out << m_active;
    *out << m_renderEnabled;
    *out << m_cachedPatch;
    *out << m_cachedFace;
}

void Entity::LoadState(BufferStream* in) {
    ResetState();
    // Remembers where this entity's block starts in the stream, so it must be taken before the
    // first read.
    m_savePos = in->Tell();
    *in >> m_enabled;
    *in >> m_active;
    *in >> m_renderEnabled;
    *in >> m_cachedPatch;
    *in >> m_cachedFace;
}

void Entity::LoadFromEntity(KeldaFile*) {}

void Entity::Update() {}

// Runs the tests in turn and stops at the first failure: render switch, view distance, visibility
// box. When an earlier test fails, m_inVisBox keeps its previous value. A level without settings
// or cameras shows nothing that relies on this version.
bool Entity::IsVisible() {
    m_visible = m_renderEnabled;
    if (m_visible) {
        int distance = 0;
        CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
        m_visible = cameras != nullptr && LevelViewDistance(m_game, 2, distance) &&
                    cameras->IsInViewDistance(m_pos->x, m_pos->y, distance);
    }
    if (m_visible) m_visible = IsInVisibilityBox();
    return m_visible;
}

bool Entity::IsInVisibilityBox() {
    PathManager* paths = LevelPaths(m_game);
    m_inVisBox = paths != nullptr && paths->IsInVisibilityBox(m_visBoxId);
    return m_inVisBox;
}

void Entity::EnableEntity(bool enabled) { m_enabled = enabled; }

void Entity::Init() {}

void Entity::AttachToVisBox() {
    m_hasVisBox = false;
    m_visBoxId = -2;
    PathManager* paths = LevelPaths(m_game);
    if (paths == nullptr) return;
    VisibilityBox* found = nullptr;
    // Two passes, so that a box holding the entity beats one it merely touches: if it touches box
    // 0 but lies inside box 3, it gets box 3. Within a pass the first in the list wins.
    for (int i = 0; i < paths->m_visBoxCount && found == nullptr; ++i) {
        VisibilityBox* box = paths->m_visBoxes[i];
        if (box != nullptr && IsInsideCollisionBox(box)) found = box;
    }
    for (int i = 0; i < paths->m_visBoxCount && found == nullptr; ++i) {
        VisibilityBox* box = paths->m_visBoxes[i];
        if (box != nullptr && IsColliding(box, true)) found = box;
    }
    if (found != nullptr) {
        m_hasVisBox = true;
        // Stores the box's own m_index, not its position in the list. With no match, -2 stays.
        m_visBoxId = found->m_index;
    }
}

// Squared distance on the ground plane, so callers can compare it with a squared range and skip
// the root: offsets of 3 and 4 give 25.
float Entity::GetDistanceTo2(float x, float y) {
    float dx = m_pos->x - x;
    float dy = m_pos->y - y;
    return dx * dx + dy * dy;
}

float Entity::GetDistanceTo(float x, float y) { return Math::Sqrt(GetDistanceTo2(x, y)); }

float Entity::GetDistanceTo2(float x, float y, float z) {
    float dz = m_pos->z - z;
    return GetDistanceTo2(x, y) + dz * dz;
}

float Entity::GetDistanceTo(float x, float y, float z) { return Math::Sqrt(GetDistanceTo2(x, y, z)); }

// Ignores height, even though both entities have one.
float Entity::GetDistanceTo2(Entity* other) { return GetDistanceTo2(other->m_pos->x, other->m_pos->y); }

float Entity::GetDistanceTo(Entity* other) { return Math::Sqrt(GetDistanceTo2(other)); }

float Entity::RaiseToWalkables(float x, float y, float z, float height) {
    PathManager* paths = LevelPaths(m_game);
    if (paths == nullptr) return height;
    // IsColliding tests this entity at its own m_pos, so it is moved to the queried spot and put
    // back after the loop. A return added in between would leave the entity displaced.
    C3DVector saved = *m_pos;
    m_pos->Set(x, y, z);
    float top = z + m_size->z;
    for (int i = paths->m_walkableCount - 1; i >= 0; --i) {
        CollisionGeometry* g = paths->m_walkables[i];
        if (g == nullptr || !g->m_enabled) continue;
        if (!g->IsColliding(this, false)) continue;
        float walkTop = g->m_pos->z + g->m_extent->z;
        // The highest top wins, unless the piece starts above the entity's head. With z = 0, a
        // size of 180 and a height of 0, a crate from 0 to 50 raises the result to 50, while a
        // platform starting at 200 is ignored.
        if (walkTop > height && g->m_pos->z <= top) height = walkTop;
    }
    m_pos->Set(saved);
    return height;
}

float Entity::GetTerrainHeight(float x, float y, float z, bool updateCache, bool withGeometry) {
    // The lookup works on copies, so a query for another spot can leave the cached patch and face
    // alone when updateCache is false.
    int patch = m_cachedPatch;
    int face = m_cachedFace;
    Terrain* terrain = LevelTerrain(m_game);
    float height = terrain != nullptr ? terrain->GetTerrainHeight(x, y, &patch, &face, true, z + 100.0f) : kNoHeight;
    if (updateCache) {
        m_cachedPatch = patch;
        m_cachedFace = face;
    }
    return withGeometry ? RaiseToWalkables(x, y, z, height) : height;
}

float Entity::GetNearestTerrainHeight(float x, float y, float z, bool terrainFlag, bool updateCache,
                                      bool withGeometry) {
    int patch = m_cachedPatch;
    int face = m_cachedFace;
    Terrain* terrain = LevelTerrain(m_game);
    float height = terrain != nullptr ? terrain->GetTerrainHeight(x, y, z, &patch, &face, terrainFlag) : kNoHeight;
    if (updateCache) {
        m_cachedPatch = patch;
        m_cachedFace = face;
    }
    return withGeometry ? RaiseToWalkables(x, y, z, height) : height;
}

C3DVector Entity::GetFaceNormal(int patch, int face) {
    // Passing -1 for both gives the normal at the last cached ground lookup.
    if (patch == -1) patch = m_cachedPatch;
    if (face == -1) face = m_cachedFace;
    Terrain* terrain = LevelTerrain(m_game);
    C3DVector* normal = terrain != nullptr ? terrain->GetTerrainFaceNormal(patch, face) : nullptr;
    // No such face: the ground counts as flat.
    return normal != nullptr ? *normal : C3DVector(0.0f, 0.0f, 1.0f);
}

int Entity::GetDir() {
    float yaw = m_yaw;
    // Quadrants are centred on the axes, so 0 wraps around: 350 and 10 both give 0, and 90 gives
    // 2. The yaw is in degrees and is not wrapped first. Only a NaN yaw gets past all four tests
    // to -1.
    if (yaw >= 315.0f || yaw < 45.0f) return 0;
    if (yaw >= 45.0f && yaw < 135.0f) return 2;
    if (yaw >= 135.0f && yaw < 225.0f) return 4;
    if (yaw >= 225.0f && yaw < 315.0f) return 6;
    return -1;
}

void Entity::OrientTo(Entity* other) {
    m_yaw = Math::Atan2(other->m_pos->x - m_pos->x, other->m_pos->y - m_pos->y);
}

bool Entity::IsInRange(C3DVector* point, float range) {
    // Height is a separate gate: a difference of exactly 100 passes, and beyond that the range is
    // not looked at.
    if (std::fabs(m_pos->z - point->z) > 100.0f) return false;
    float range2 = range * range;
    // A box is measured from corners 0 to 3 and not from its centre, so one corner within range is
    // enough.
    if (m_collisionType == COLLISION_BOX && m_corners != nullptr) {
        for (int i = 0; i < 4; ++i) {
            if (Math::GetDistance2(point->x, point->y, m_corners[i]->x, m_corners[i]->y) <= range2) return true;
        }
        return false;
    }
    return GetDistanceTo2(point->x, point->y) <= range2;
}

bool Entity::IsInFrustum() {
    // Reads the top corner 6: boxes with eight corners only.
    if (m_collisionType != COLLISION_BOX || m_corners == nullptr) return false;
    CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
    int distance = 0;
    // Uses view distance 1 of the settings, where IsVisible uses 2, so the two tests can disagree.
    if (cameras == nullptr || !LevelViewDistance(m_game, 1, distance)) return false;
    if (!cameras->IsInViewDistance(m_pos->x, m_pos->y, distance)) return false;
    // Corners 0 and 6 are passed as the two points that span the box.
    C3DVector const& a = *m_corners[0];
    C3DVector const& b = *m_corners[6];
    return cameras->IsBoundingBoxInFrustum(a.x, a.y, a.z, b.x, b.y, b.z);
}
