// Entity base: construction, the checkpoint block, visibility, distances, terrain heights.
#include "game/entities/Entity.h"

#include "game/Main.h"

Main* Entity::m_game = nullptr;

Entity::Entity(int levelIndex) : Entity(nullptr, levelIndex) {}

Entity::Entity(KeldaFile*, int levelIndex)
    : m_savePos(-1), m_levelIndex(levelIndex), m_templateId(-1), m_visible(true), m_enabled(true),
      m_renderEnabled(true), m_active(true), m_inVisBox(false), m_hasVisBox(true), m_visBoxId(-2),
      m_pos(new C3DVector()), m_extent(new C3DVector()), m_yaw(0.0f), m_pitch(0.0f), m_roll(0.0f),
      m_size(new C3DVector()), m_collisionType(COLLISION_NONE), m_center(new C3DVector()), m_collisionYaw(0.0f),
      m_radius2(0.0f), m_radius(0.0f), m_corners(nullptr), m_cornerCount(0), m_hitEdge(0), m_hitDist2(0.0f),
      m_hitPointX(0.0f), m_hitPointY(0.0f), m_cachedPatch(-1), m_cachedFace(-1), m_textureGLID0(0) {
    m_game = GetGame();
    m_nodeParamB = 2;
}

Entity::~Entity() {
    if (m_corners != nullptr) {
        for (int i = 0; i < m_cornerCount; ++i) delete m_corners[i];
        delete[] m_corners;
    }
    delete m_center;
    delete m_size;
    delete m_extent;
    delete m_pos;
}

void Entity::ResetState() {
    // STUB(static-world): the corner centre and collision yaw are not reset to -999
}

void Entity::SaveState(BufferStream*) {
    // STUB(static-world): the 11-byte base block is not written
}

void Entity::LoadState(BufferStream*) {
    // STUB(static-world): the 11-byte base block is not read
}

void Entity::LoadFromEntity(KeldaFile*) {}

void Entity::Update() {}

bool Entity::IsVisible() {
    // STUB(static-world): no view-distance and visibility-box test
    return false;
}

bool Entity::IsInVisibilityBox() {
    // STUB(static-world): the path manager is not asked
    return false;
}

void Entity::EnableEntity(bool enabled) { m_enabled = enabled; }

void Entity::Init() {}

void Entity::AttachToVisBox() {
    // STUB(static-world): the path manager's visibility boxes are not searched
}

float Entity::GetDistanceTo2(float x, float y) {
    float dx = m_pos->x - x;
    float dy = m_pos->y - y;
    return dx * dx + dy * dy;
}

float Entity::GetDistanceTo(float, float) {
    // STUB(static-world): no square root of the squared form
    return 0.0f;
}

float Entity::GetDistanceTo2(float, float, float) {
    // STUB(static-world): no 3D squared distance
    return 0.0f;
}

float Entity::GetDistanceTo(float, float, float) {
    // STUB(static-world): no 3D distance
    return 0.0f;
}

float Entity::GetDistanceTo2(Entity* other) { return GetDistanceTo2(other->m_pos->x, other->m_pos->y); }

float Entity::GetDistanceTo(Entity*) {
    // STUB(static-world): no horizontal distance to another entity
    return 0.0f;
}

float Entity::GetTerrainHeight(float, float, float, bool, bool) {
    // STUB(static-world): the terrain and the walkable geometries are not asked
    return 0.0f;
}

float Entity::GetNearestTerrainHeight(float, float, float, bool, bool, bool) {
    // STUB(static-world): the terrain and the walkable geometries are not asked
    return 0.0f;
}

C3DVector Entity::GetFaceNormal(int, int) {
    // STUB(static-world): the terrain face normal is not read
    return C3DVector();
}

int Entity::GetDir() {
    // STUB(static-world): the yaw is not quantised
    return 0;
}

void Entity::OrientTo(Entity*) {
    // STUB(static-world): the yaw is not turned towards the other entity
}

bool Entity::IsInRange(C3DVector*, float) {
    // STUB(static-world): no range test
    return false;
}

bool Entity::IsInFrustum() {
    // STUB(static-world): no view-distance and box-in-frustum test
    return false;
}
