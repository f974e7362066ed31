// Collision geometry and covers: level parameters, destruction stages, face queries.
#include "game/entities/CollisionGeometry.h"

#include <algorithm>
#include <cmath>

#include "engine/C3DResource.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/PlaneCollision.h"
#include "engine/Shader.h"
#include "engine/Texture.h"
#include "engine/TextureMgr.h"
#include "game/Main.h"
#include "game/entities/Actor.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/scene/CameraController.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/Terrain.h"
#include "game/scripting/PathManager.h"
#include "game/entities/EntityTemplates.h"
#include "platform/BufferStream.h"

// Holds the level's collision boxes and cylinders, and runs covers that break in three stages.
// Loading reads the shape and, for some kinds, three stage meshes; Init then sets full life and
// the first mesh. UpdateLife starts a stage change when damage crosses a threshold, and Update
// finishes it once the mesh's animation has ended, so the two share m_stage, m_stageChanging and
// m_currentMesh. ComputeCorners keeps the outward normals that the face queries read, and must run
// again whenever the box turns. In this table, side faces 0 to 3 carry the same number as the base
// edge they stand on.
const int CollisionGeometry::s_faces[6][4] = {{0, 1, 5, 4}, {1, 5, 6, 2}, {2, 6, 7, 3},
                                              {0, 3, 7, 4}, {0, 1, 2, 3}, {4, 7, 6, 5}};
// Fractions of full life at which a stage breaks: a cover with 200 life changes at 150, 100 and
// 50.
const float CollisionGeometry::k_coverLifeTrans[3] = {0.75f, 0.5f, 0.25f};

namespace {

// Starting value for the nearest-distance searches; it is compared with squared distances.
const float kFarAway = 9999800320.0f;
const int kStagePlayFlags = 16;
const int kReversePlayFlag = 2;
const int kCoverShader = 32;

// Parameter numbers in an entity's level record. They have to match the layout of the level data.
enum {
    P_ENABLED = 3, P_POS = 4, P_YAW = 5, P_PARAM6 = 6, P_SHAPE = 7, P_KIND = 8, P_PARAM9 = 9, P_PARAM10 = 10,
    P_CONTACT_STATE = 11, P_MESH_BASE = 12, P_FULL_LIFE = 14, P_EXTENT = 16,
};

int ReadInt(KeldaFile* file, int entity, int param) { return KeldaParams::Int(file, entity, param); }

float ReadFloat(KeldaFile* file, int entity, int param) { return KeldaParams::Float(file, entity, param); }

void ReadVector(KeldaFile* file, int entity, int param, C3DVector* out) {
    out->Set(KeldaParams::Vector(file, entity, param));
}

GLObjAnimation3D* ModelOf(SceneObject* mesh) { return mesh != nullptr ? mesh->m_anim : nullptr; }

// Starts the mesh's default animation, or sets it in its first frame. UpdateLife uses the former
// to play a break; Init, Update and LoadState use the latter to show a stage at rest.
void PlayStage(SceneObject* mesh, int flags, bool fromFirstFrame) {
    GLObjAnimation3D* model = ModelOf(mesh);
    if (model == nullptr) return;
    if (fromFirstFrame) {
        model->SetAnimInFirstFrame(mesh->m_defaultAnimId, flags);
    } else {
        model->SetAnim(mesh->m_defaultAnimId, flags);
    }
}

// Geometry of kinds whose level record carries the destruction parameters.
bool ReadsDestruction(int kind) { return kind == 0 || kind == 3 || kind == 4 || kind == 6; }

}  // namespace

CollisionGeometry::CollisionGeometry(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_origPos(new C3DVector()), m_geometryKind(0),
      m_lastHitActor(nullptr), m_contactState(0), m_param9(0), m_param10(0), m_hitCooldown(0), m_meshes(nullptr),
      m_currentMesh(0), m_stage(0), m_stageChanging(false), m_flags(0), m_cameraCandidate(false), m_life(0),
      m_fullLife(0), m_meshBase(1), m_groundLight(0) {
    // ComputeCorners writes through these pointers, so they must exist before loading sets up the
    // collision data.
    for (C3DVector*& n : m_faceNormals) n = new C3DVector();
    if (levelIndex >= 0 && file != nullptr) LoadFromEntity(file, levelIndex);
    // Copied after the load so that it holds the level position. CollideWithActor compares it with
    // m_pos to tell whether the geometry has moved.
    m_origPos->Set(*m_pos);
}

// Frees the array of mesh pointers but not the scene objects, which were requested from the scene
// manager.
CollisionGeometry::~CollisionGeometry() {
    delete[] m_meshes;
    for (C3DVector* n : m_faceNormals) delete n;
    delete m_origPos;
}

void CollisionGeometry::LoadFromEntity(KeldaFile* file, int levelIndex) {
    m_levelIndex = levelIndex;
    m_templateId = file->GetTemplateId(levelIndex);
    if (m_templateId == TPL_GEOMETRY) Load3DCollisionData(file);
}

void CollisionGeometry::Load3DCollisionData(KeldaFile* file) {
    int e = m_levelIndex;
    m_enabled = KeldaParams::Bool(file, e, P_ENABLED);
    ReadVector(file, e, P_POS, m_pos);
    ReadVector(file, e, P_EXTENT, m_extent);
    int shape = ReadInt(file, e, P_SHAPE) == 1 ? COLLISION_CYLINDER : COLLISION_BOX;
    m_geometryKind = ReadInt(file, e, P_KIND);
    if (ReadInt(file, e, P_PARAM6) > 0) m_flags |= FLAG_PARAM6;
    m_param9 = ReadInt(file, e, P_PARAM9);
    m_param10 = ReadInt(file, e, P_PARAM10);
    m_contactState = ReadInt(file, e, P_CONTACT_STATE);
    m_yaw = ReadFloat(file, e, P_YAW);
    // Position, extent and yaw have to be read before this call, which builds the collision shape
    // from them.
    InitCollisionData(shape, m_pos, m_extent, m_yaw);
    if (!ReadsDestruction(m_geometryKind)) return;
    m_meshBase = ReadInt(file, e, P_MESH_BASE);
    m_fullLife = ReadInt(file, e, P_FULL_LIFE);
    // A mesh base of 1 means there are no stage meshes; SaveState uses the same value to leave out
    // the stage data.
    if (m_meshBase == 1) return;
    // The array starts as three nulls, so without a scene manager CurrentMesh returns null instead
    // of a stray pointer.
    m_meshes = new SceneObject*[3]();
    SceneMgr* scene = m_game != nullptr ? m_game->m_sceneMgr : nullptr;
    if (scene == nullptr) return;
    for (int i = 0; i < 3; ++i) {
        // The stages use consecutive scene models: base 40 gives 40, 41 and 42.
        int idx = m_meshBase + i;
        m_meshes[i] = scene->RequestObjectIdx(idx);
        if (m_meshes[i] != nullptr && scene->m_objIdxToResId != nullptr && idx >= 0 && idx < SceneMgr::kSceneModels) {
            m_meshes[i]->m_rawModelId = -scene->m_objIdxToResId[idx];
        }
    }
}

// Sets up a box from a size instead of a level record. It starts disabled at the origin, so its
// user has to place and enable it.
void CollisionGeometry::InitActorCollision(int kind, C3DVector* size) {
    m_templateId = TPL_GEOMETRY;
    m_enabled = false;
    m_pos->Set(0.0f, 0.0f, 0.0f);
    m_extent->Set(*size);
    m_geometryKind = kind;
    m_param9 = m_param10 = m_contactState = 0;
    m_fullLife = 200;
    m_yaw = 0.0f;
    InitCollisionData(COLLISION_BOX, m_pos, m_extent, 0.0f);
    m_flags |= FLAG_VEHICLE_BOX;
}

SceneObject* CollisionGeometry::CurrentMesh() const {
    if (m_meshes == nullptr || m_currentMesh < 0 || m_currentMesh > 2) return nullptr;
    return m_meshes[m_currentMesh];
}

// Counts the cover as destroyed from the moment its last change begins, not when the animation
// ends.
bool CollisionGeometry::IsCoverDestroyed() {
    if (!IsDetroyableCover()) return false;
    if (m_stage >= 3) return true;
    // Stage 2 whose last change has ended (flag 2 cleared, as a checkpoint restores it).
    return m_stage == 2 && (m_stageChanging || (m_flags & FLAG_UPDATED) == 0);
}

bool CollisionGeometry::IsDestroyTransitionEnding() {
    GLObjAnimation3D* model = ModelOf(CurrentMesh());
    return model != nullptr && model->IsAnimEnded();
}

// A face outside 0 to 5 gives a zero vector.
void CollisionGeometry::GetFaceNormal(int face, C3DVector& out) {
    if (face < 0 || face > 5) {
        out.Set(0.0f, 0.0f, 0.0f);
        return;
    }
    out.Set(*m_faceNormals[face]);
}

// Adds delta to the life and starts at most one stage change. While a change is playing, further
// damage is ignored.
void CollisionGeometry::UpdateLife(int delta) {
    if (!IsDetroyableCover()) return;
    if (delta == 0 || m_stageChanging || m_stage >= 3) return;
    int old = m_life;
    m_life = std::max(0, m_life + delta);
    int newStage = -1;
    // Searches from the lowest threshold up, so a heavy hit finds the furthest stage it reached.
    // Requiring the old life to be above the threshold stops a boundary from triggering twice, and
    // means that gaining life changes no stage.
    for (int i = 2; i >= 0 && newStage < 0; --i) {
        int threshold = (int)(k_coverLifeTrans[i] * (float)m_fullLife);
        if (m_life <= threshold && threshold < old) newStage = i + 1;
    }
    if (newStage < 0) return;
    // Stages cannot be skipped. With full life 200 at stage 0, a hit of 120 leaves 80 and would
    // mean stage 2; life goes back up to 150 and only the first change plays.
    if (newStage > m_stage + 1) m_life = (int)(k_coverLifeTrans[m_stage] * (float)m_fullLife);
    m_stageChanging = true;
    // The mesh of the stage being left plays the break; Update moves on to the next mesh when it
    // ends.
    m_currentMesh = m_stage;
    SceneObject* mesh = CurrentMesh();
    PlayStage(mesh, kStagePlayFlags, false);
    if (mesh != nullptr) mesh->StartParticleEmmiters();
    if (m_game != nullptr) m_game->PlayEntitySfx(m_game->Rand(114, 118), m_levelIndex, false, false, -1);
}

// Finds the side nearest to the entity in plan view and returns the squared distance, or -1 if no
// side qualifies. Only x and y of point are written, and dir itself is left unchanged.
float CollisionGeometry::GetClosestFace(Entity* entity, C3DVector& dir, C3DVector& point, int& face) {
    face = -1;
    if (m_corners == nullptr || m_collisionType != COLLISION_BOX) return -1.0f;
    C3DVector n = dir;
    float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (len > 0.0f) n = n * (1.0f / len);
    float best = kFarAway;
    float ex = entity->m_pos->x, ey = entity->m_pos->y;
    for (int i = 0; i < 4; ++i) {
        C3DVector const& normal = *m_faceNormals[i];
        // Sides whose normal points along dir are passed over, leaving those that face against it.
        // A zero dir rules out no side.
        if (normal.x * n.x + normal.y * n.y + normal.z * n.z > 0.0f) continue;
        C3DVector const& a = *m_corners[i];
        C3DVector const& b = *m_corners[(i + 1) & 3];
        float fx = 0.0f, fy = 0.0f;
        float t = Math::GetProjectedPointOnLine(a.x, a.y, b.x, b.y, ex, ey, &fx, &fy);
        // The foot of the perpendicular has to fall on the edge; the small margin keeps a spot
        // right at a corner from missing both neighbouring sides.
        if (t < -0.009f || t > 1.009f) continue;
        float d2 = Math::GetDistance2(ex, ey, fx, fy);
        if (d2 < best) {
            face = i;
            point.x = fx;
            point.y = fy;
            best = d2;
        }
    }
    return face >= 0 ? best : -1.0f;
}

// Returns the squared distance from a to the nearest base edge crossed, so a hit 30 units away
// gives 900, or -1 for none. Height is ignored and disabled geometry is not hit.
float CollisionGeometry::SegmentCollidingClosestPoint(C3DVector& a, C3DVector& b, C3DVector& point, int& edge,
                                                      bool fromInside) {
    edge = -1;
    if (!m_enabled || m_corners == nullptr || m_cornerCount < 4) return -1.0f;
    float best = kFarAway;
    // When a lies inside the base, lines are tested instead of segments, so b gives a direction
    // and need not lie beyond the edge.
    bool lines = fromInside && IsInBaseRing(m_corners, a.x, a.y);
    for (int i = 0; i < 4; ++i) {
        C3DVector const& p = *m_corners[i];
        C3DVector const& q = *m_corners[(i + 1) & 3];
        float x = 0.0f, y = 0.0f;
        bool hit = lines ? Math::GetLinesIntersectingPoint(p.x, p.y, q.x, q.y, a.x, a.y, b.x, b.y, x, y)
                         : Math::GetSegsIntersectingPoint(p.x, p.y, q.x, q.y, a.x, a.y, b.x, b.y, x, y);
        if (!hit) continue;
        float d2 = Math::GetDistance2(a.x, a.y, x, y);
        if (d2 < best) {
            edge = i;
            point.x = x;
            point.y = y;
            best = d2;
        }
    }
    return edge >= 0 ? best : -1.0f;
}

// Tests the segment in three dimensions against the four sides; top and bottom are left out. The
// first side accepted in table order ends the search, with no distances compared.
bool CollisionGeometry::GetSegmentIntersectionPoint(C3DVector* a, C3DVector* b, C3DVector& point, int& face) {
    face = -1;
    if (m_corners == nullptr || m_collisionType != COLLISION_BOX) return false;
    C3DVector segment[2] = {*a, *b};
    C3DVector dir = *b - *a;
    for (int i = 0; i < 4; ++i) {
        C3DVector hit;
        if (IntersectedPolygon(m_corners, s_faces[i], m_faceNormals[i], segment, &dir, &hit, 4)) {
            face = i;
            point = hit;
            return true;
        }
    }
    return false;
}

bool CollisionGeometry::GetSegmentIntersectionPoint2(C3DVector* a, C3DVector* b, C3DVector& point, int& face) {
    return GetSegmentIntersectionPoint(a, b, point, face);
}

// Pushes a touching actor into the contact state and takes life from it. The cooldown belongs to
// the geometry, so after one hit no other actor is hit either until Update has counted it down.
void CollisionGeometry::CollideWithActor(Actor* actor, int damage, bool remember) {
    if (m_hitCooldown > 0 || actor == nullptr || actor->m_state == m_contactState) return;
    if (!IsColliding(actor, true)) return;
    float angle;
    // Geometry still in its level position uses the direction to the actor; moved geometry uses
    // its direction of travel. Adding 180 degrees turns the actor to face against it: for an actor
    // straight along +x the direction is 0 and the angle 180.
    if (*m_pos == *m_origPos) {
        angle = Math::Atan2(actor->m_pos->x - m_pos->x, actor->m_pos->y - m_pos->y);
    } else {
        angle = Math::Atan2(m_pos->x - m_origPos->x, m_pos->y - m_origPos->y);
    }
    angle += 180.0f;
    if (remember) m_lastHitActor = actor;
    actor->SetState(m_contactState, angle);
    actor->m_life -= damage;
    m_hitCooldown = 2000;
}

void CollisionGeometry::Render(bool alpha, bool gradedAlpha, C3DVector*) {
    if (!IsDetroyableCover() || !m_visible || (m_flags & FLAG_DRAWN) == 0) return;
    SceneObject* mesh = CurrentMesh();
    if (mesh == nullptr) return;
    mesh->SetPos(m_pos);
    // Turns the ground brightness of 0 to 255 into a grey factor, so 51 gives 0.2 and the cover is
    // shaded like the ground under it.
    float l = (float)m_groundLight / 255.0f;
    Shader* shader = m_game != nullptr ? m_game->m_shaderMgr.GetShader(kCoverShader) : nullptr;
    if (shader != nullptr) {
        shader->SetConstantColor(l, l, l, 1.0f);
        shader->ApplyConstantColor();
    }
    // The returned shader is put back after the draw, so forcing this one does not spill over to
    // the next object.
    int previous = m_game != nullptr ? m_game->ForceShader(kCoverShader) : -1;
    mesh->RenderRotate(alpha, gradedAlpha, nullptr, m_yaw);
    if (m_game != nullptr) m_game->ForceShader(previous);
}

// LoadState reads these values in the same order, and the mesh base decides whether the other
// three follow.
void CollisionGeometry::SaveState(BufferStream* out) {
    Entity::SaveState(out);
    *out << (int32_t)m_meshBase;
    if (m_meshBase == 1) return;
    *out << (int32_t)m_stage;
    *out << (int32_t)m_flags;
    *out << (int32_t)m_life;
}

void CollisionGeometry::LoadState(BufferStream* in) {
    Entity::LoadState(in);
    // A terrain cell the level does not have is no cell.
    Terrain* terrain = m_game != nullptr && m_game->m_sceneMgr != nullptr ? m_game->m_sceneMgr->m_terrain : nullptr;
    if (!TerrainHasFace(terrain, m_cachedPatch, m_cachedFace)) ResetHeightCache();
    // The saved mesh base only says which bytes follow; the built one stays.
    int32_t savedBase = 1;
    *in >> savedBase;
    if (savedBase == 1) return;
    // All three are read before the cover check, so the stream stays in step for whatever is
    // loaded next.
    int32_t stage = 0, flags = 0, life = 0;
    *in >> stage;
    *in >> flags;
    *in >> life;
    if (!IsDetroyableCover()) return;
    m_flags = flags;
    m_life = std::min(std::max(0, (int)life), m_fullLife);
    // A change under way when the state was saved is not resumed: the cover comes back at rest in
    // the stage it was leaving.
    m_stageChanging = false;
    m_stage = std::min(std::max(0, (int)stage), 3);
    int playFlags = kStagePlayFlags;
    // There is no fourth mesh, so a fully broken cover is shown with the third, played with the
    // reverse flag. The restored flags, with FLAG_UPDATED cleared, still mark it as destroyed.
    if (m_stage > 2) {
        m_stage = 2;
        playFlags |= kReversePlayFlag;
    }
    m_currentMesh = m_stage;
    PlayStage(CurrentMesh(), playFlags, true);
}

void CollisionGeometry::Update() {
    // Runs before the early return, so geometry that is not a destroyable cover also gets its
    // cooldown counted down.
    if (m_hitCooldown > 0) m_hitCooldown = std::max(0, m_hitCooldown - Animation::GameFrameTime());
    if ((m_flags & FLAG_UPDATED) == 0 || !IsDetroyableCover()) return;
    SceneObject* mesh = CurrentMesh();
    GLObjAnimation3D* model = ModelOf(mesh);
    if (m_visible) {
        CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
        float cx = m_pos->x, cy = m_pos->y, cz = m_pos->z, r = 0.0f;
        if (model != nullptr) {
            if (model->m_pCenter != nullptr) {
                cx += model->m_pCenter->x;
                cy += model->m_pCenter->y;
                cz += model->m_pCenter->z;
            }
            r = model->m_radius;
        }
        // This test can only turn visibility off; IsVisible is where it is worked out afresh.
        m_visible = cameras != nullptr && cameras->IsSphereInFrustum(cx, cy, cz, r);
    }
    if (!m_enabled) return;
    if (mesh != nullptr) mesh->Update();
    if ((m_flags & FLAG_STAGES) == 0 || !m_stageChanging || !IsDestroyTransitionEnding()) return;
    ++m_stage;
    if (m_stage > 2) {
        // After the third change the cover stops updating and colliding. FLAG_DRAWN is kept, so
        // its last mesh can still be drawn.
        m_flags &= ~FLAG_UPDATED;
        m_enabled = false;
    } else {
        m_currentMesh = m_stage;
        PlayStage(CurrentMesh(), kStagePlayFlags, true);
    }
    m_stageChanging = false;
}

bool CollisionGeometry::IsVisible() {
    // The base result is dropped because the code goes on to read m_visible.
    Entity::IsVisible();
    if (m_visible && (m_flags & FLAG_DRAWN) != 0) {
        CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
        if (m_corners == nullptr || m_cornerCount < 8 || cameras == nullptr) {
            m_visible = false;
        } else {
            C3DVector const& a = *m_corners[0];
            // Corners 0 and 6 lie diagonally opposite, on different rings, so together they span
            // the box.
            C3DVector const& b = *m_corners[6];
            m_visible = cameras->IsBoundingBoxInFrustum(a.x, a.y, a.z, b.x, b.y, b.z);
        }
    }
    return m_visible;
}

bool CollisionGeometry::IsInVisibilityBox() {
    PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
    m_inVisBox = paths != nullptr && paths->IsInVisibilityBox(&m_visBoxes);
    return m_inVisBox;
}

// Puts a destroyable cover into its unbroken state; other geometry is left alone. Flags are
// overwritten, not added to.
void CollisionGeometry::Init() {
    if (!IsDetroyableCover()) return;
    m_stage = 0;
    m_stageChanging = false;
    m_flags = FLAG_STAGES | FLAG_UPDATED | FLAG_DRAWN;
    m_renderFlags = 2;
    m_life = m_fullLife;
    m_currentMesh = 0;
    PlayStage(CurrentMesh(), kStagePlayFlags, true);
    Terrain* terrain = m_game != nullptr && m_game->m_sceneMgr != nullptr ? m_game->m_sceneMgr->m_terrain : nullptr;
    if (terrain == nullptr) return;
    int patch = -1, face = -1;
    terrain->GetTerrainHeight(m_pos->x, m_pos->y, &patch, &face, true, m_pos->z + 100.0f);
    if (TerrainHasFace(terrain, patch, face)) {
        Mesh* p = terrain->m_patches[patch];
        // Taken once from the terrain face under the cover; without such a face the previous value
        // stays.
        if (p->m_faceBrightness != nullptr) m_groundLight = p->m_faceBrightness[face];
    }
}

// Records which visibility boxes hold this geometry. The second pass, which accepts mere contact,
// runs only when no box contains it whole. If boxes 3 and 7 both match, both bits are set and
// m_visBoxId keeps the later one in the list.
void CollisionGeometry::AttachToVisBox() {
    m_hasVisBox = false;
    m_visBoxId = -2;
    m_visBoxes.reset();
    PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
    if (paths == nullptr) return;
    for (int pass = 0; pass < 2 && !m_hasVisBox; ++pass) {
        for (int i = 0; i < paths->m_visBoxCount; ++i) {
            VisibilityBox* box = paths->m_visBoxes[i];
            // The index is used as a bit position, so it must be within the set.
            if (box == nullptr || box->m_index < 0 || box->m_index >= VisibilityBox::kMaxBoxes) continue;
            bool in = pass == 0 ? IsInsideCollisionBox(box) : IsColliding(box, true);
            if (!in) continue;
            m_visBoxes.set(box->m_index);
            m_visBoxId = box->m_index;
            m_hasVisBox = true;
        }
    }
}

// Corners come first, since the normals are worked out from them. Cylinders get no normals here.
void CollisionGeometry::ComputeCorners(float yaw) {
    Entity::ComputeCorners(yaw);
    if (m_corners == nullptr || m_collisionType != COLLISION_BOX) return;
    C3DVector middle;
    for (int k = 0; k < 8; ++k) middle += *m_corners[k];
    middle = middle * 0.125f;
    for (int f = 0; f < 6; ++f) {
        C3DVector tri[3] = {*m_corners[s_faces[f][0]], *m_corners[s_faces[f][1]], *m_corners[s_faces[f][2]]};
        Normal(tri, m_faceNormals[f]);
        // Face 0 runs the other way round the box from the other sides, so its triangle gives
        // the inward normal: every normal is turned to point out of the box, away from its
        // middle (bullet marks sit off the struck face, bounces and wall slides read it so).
        C3DVector faceMiddle;
        for (int k = 0; k < 4; ++k) faceMiddle += *m_corners[s_faces[f][k]];
        faceMiddle = faceMiddle * 0.25f - middle;
        // A negative product means the normal points towards the middle of the box, so it is
        // flipped.
        if (*m_faceNormals[f] * faceMiddle < 0.0f) *m_faceNormals[f] = *m_faceNormals[f] * -1.0f;
    }
}

// Takes the texture of the current mesh's first material; if any link is missing, the earlier id
// stays.
void CollisionGeometry::SetTextureGLID0() {
    GLObjAnimation3D* model = ModelOf(CurrentMesh());
    C3DResGeom* geometry = model != nullptr ? model->m_pGeometry : nullptr;
    TextureMgr* textures = m_game != nullptr ? m_game->m_textureMgr : nullptr;
    if (geometry == nullptr || textures == nullptr || geometry->m_numMaterials <= 0 ||
        geometry->m_pMaterials[0].m_numParams <= 0) {
        return;
    }
    Texture* texture = textures->GetTexture(geometry->m_pMaterials[0].GetTextureId());
    if (texture != nullptr) m_textureGLID0 = texture->m_glName;
}

// Guards the patch and face arrays: Init checks a lookup result with it, and LoadState a cached
// cell.
bool CollisionGeometry::TerrainHasFace(Terrain* terrain, int patch, int face) {
    if (terrain == nullptr || patch < 0 || patch >= terrain->m_numPatches || terrain->m_patches == nullptr) {
        return false;
    }
    Mesh* p = terrain->m_patches[patch];
    return p != nullptr && face >= 0 && face < p->m_numFaces;
}
