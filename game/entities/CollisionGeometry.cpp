// Collision geometry and covers: level parameters, destruction stages, face queries.
#include "game/entities/CollisionGeometry.h"

const int CollisionGeometry::s_faces[6][4] = {{0, 1, 5, 4}, {1, 5, 6, 2}, {2, 6, 7, 3},
                                              {0, 3, 7, 4}, {0, 1, 2, 3}, {4, 7, 6, 5}};
const float CollisionGeometry::k_coverLifeTrans[3] = {0.75f, 0.5f, 0.25f};

CollisionGeometry::CollisionGeometry(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_origPos(new C3DVector()), m_geometryKind(0),
      m_lastHitActor(nullptr), m_contactState(0), m_param9(0), m_param10(0), m_hitCooldown(0), m_meshes(nullptr),
      m_currentMesh(0), m_stage(0), m_stageChanging(false), m_flags(0), m_cameraCandidate(false), m_life(0),
      m_fullLife(0), m_meshBase(1), m_groundLight(0) {
    for (C3DVector*& n : m_faceNormals) n = new C3DVector();
    // STUB(static-world): the level record is not read and the start position not kept
}

CollisionGeometry::~CollisionGeometry() {
    delete[] m_meshes;
    for (C3DVector* n : m_faceNormals) delete n;
    delete m_origPos;
}

void CollisionGeometry::LoadFromEntity(KeldaFile*, int) {
    // STUB(static-world): the template id and parameters are not read
}

void CollisionGeometry::Load3DCollisionData(KeldaFile*) {
    // STUB(static-world): the level parameters are not read
}

void CollisionGeometry::InitActorCollision(int, C3DVector*) {
    // STUB(static-world): not turned into a vehicle box
}

bool CollisionGeometry::IsCoverDestroyed() {
    // STUB(static-world): the destruction stage is not consulted
    return false;
}

bool CollisionGeometry::IsDestroyTransitionEnding() {
    // STUB(static-world): the mesh animation is not consulted
    return false;
}

void CollisionGeometry::GetFaceNormal(int, C3DVector& out) {
    // STUB(static-world): no face normals are computed
    out.Set(0.0f, 0.0f, 0.0f);
}

void CollisionGeometry::UpdateLife(int) {
    // STUB(static-world): no damage and no destruction stages
}

float CollisionGeometry::GetClosestFace(Entity*, C3DVector&, C3DVector&, int& face) {
    // STUB(static-world): no face search
    face = -1;
    return -1.0f;
}

float CollisionGeometry::SegmentCollidingClosestPoint(C3DVector&, C3DVector&, C3DVector&, int& edge, bool) {
    // STUB(static-world): no edge crossing search
    edge = -1;
    return -1.0f;
}

bool CollisionGeometry::GetSegmentIntersectionPoint(C3DVector*, C3DVector*, C3DVector&, int& face) {
    // STUB(static-world): no side-face crossing search
    face = -1;
    return false;
}

bool CollisionGeometry::GetSegmentIntersectionPoint2(C3DVector* a, C3DVector* b, C3DVector& point, int& face) {
    return GetSegmentIntersectionPoint(a, b, point, face);
}

void CollisionGeometry::CollideWithActor(Actor*, int, bool) {
    // STUB(static-world): the actor is not pushed or hurt
}

void CollisionGeometry::Render(bool, bool, C3DVector*) {
    // STUB(static-world): the destruction mesh is not drawn
}

void CollisionGeometry::SaveState(BufferStream*) {
    // STUB(static-world): the block is not written
}

void CollisionGeometry::LoadState(BufferStream*) {
    // STUB(static-world): the block is not read
}

void CollisionGeometry::Update() {
    // STUB(static-world): the destruction stages do not advance
}

bool CollisionGeometry::IsVisible() {
    // STUB(static-world): no visibility test
    return false;
}

bool CollisionGeometry::IsInVisibilityBox() {
    // STUB(static-world): the visibility-box mask is not tested
    return false;
}

void CollisionGeometry::Init() {
    // STUB(static-world): the destroyable cover is not reset to stage 0
}

void CollisionGeometry::AttachToVisBox() {
    // STUB(static-world): the visibility-box mask is not built
}

void CollisionGeometry::ComputeCorners(float) {
    // STUB(static-world): no corners and face normals
}

void CollisionGeometry::SetTextureGLID0() {
    // STUB(static-world): the mesh texture is not looked up
}
