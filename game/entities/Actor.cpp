// Actor: construction, loading, reset, level of detail, collision queries, checkpoint block.
#include "game/entities/Actor.h"

#include <cstdint>

#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ActorData.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scripting/PathManager.h"
#include "game/entities/CollisionGeometry.h"
#include "game/weapons/Weapon.h"
#include "platform/BufferStream.h"

// Builds an actor's drawable parts, picks its level-of-detail variant, answers questions about
// facing and contact, and carries its state through a checkpoint stream. InitAnims creates the
// animation players and requests their models, and Load must come after it to fill them. SetModel
// then chooses among the variants that the definition lists. Definition values come through the
// shared m_actorData and the managers through m_game; where one of these is null, the methods
// return early or fall back to a neutral value. LoadState has to mirror SaveState field by field.
EXTRA_TRANSFM Actor::s_extraTransforms[Actor::kMaxExtraTransforms];
int Actor::s_extraTransformsCount = 0;
bool Actor::m_bDontLoopAnim = false;
// The position in the table is the event key code, so entries cannot be reordered. The mapping
// does not invert: codes 10 to 14 and 15 to 19 give the same five masks, and code 22 combines
// several bits.
const uint32_t Actor::m_stateKeys[Actor::kStateKeys] = {
    0x1,     0x2,     0x4,    0x8,       0x10,      0x20,      0x40,     0x80,     0x100,    0x200,    0x1000,
    0x8000,  0x2000,  0x4000, 0x10000,   0x1000,    0x8000,    0x2000,   0x4000,   0x10000,  0x400,    0x800,
    0x8f3de, 0x800000, 0x1000000, 0x2000000, 0x4000000, 0x20000, 0x40000, 0x100000, 0x200000, 0x400000};

// The anchor and scale vectors exist from here to the destructor, so they need no null test.
// Nothing is read from a definition yet: m_actorData, the models and the weapons start null.
Actor::Actor(KeldaFile* file, int levelIndex)
    : Entity(file, levelIndex), m_stateSoundIndex(0), m_weaponImmunity(0), m_definition(0), m_corpseTime(0),
      m_animSet(0), m_updatedAnimId(0), m_models(nullptr), m_lodMeshes(nullptr), m_anchor(new C3DVector()),
      m_rootMotion(false), m_loopCount(0), m_animEnded(false), m_stateAnimId(0),
      m_scale(new C3DVector(1.0f, 1.0f, 1.0f)), m_modelVariant(0), m_lodVariant(0), m_forcedVariant(-1),
      m_animSpeed(1.2f), m_spareValue(0.0f), m_moveSpeed(0.0f), m_targetHeightOffset(0.0f), m_heightOffset(0.0f),
      m_animOffset(nullptr), m_defHeightOffset(0.0f), m_defHeightOffset2(0.0f), m_mass(0), m_weapons(nullptr),
      m_currentWeapon(0), m_secondWeapon(0), m_thirdWeapon(0), m_previousWeapon(0), m_nextWeapon(0),
      m_weaponCount(0), m_targetedBy(-1), m_state(0), m_initialState(0), m_stateSound(0), m_actorData(nullptr),
      m_life(0), m_invulnerable(false), m_loaded(false), m_alpha(0.0f), m_groundBrightness(0),
      m_shadowScaleX(0.0f), m_shadowScaleY(0.0f), m_fireRecoilPitch(0.0f), m_fireRecoilRoll(0.0f),
      m_hitRecoilPitch(0.0f), m_hitRecoilRoll(0.0f), m_basePitch(0.0f), m_baseRoll(0.0f), m_displacement(0.0f),
      m_travelled(0.0f), m_displacementFactor(0.0f), m_moveDirOffset(0.0f) {}

// Frees what this class allocated. The weapons array is left alone because the derived classes own
// it.
Actor::~Actor() {
    delete m_anchor;
    delete m_scale;
    if (m_models != nullptr) {
        for (int row = 0; row < m_modelRows; ++row) {
            for (int p = 0; p < m_modelParts; ++p) delete m_models[row][p];
            delete[] m_models[row];
        }
        delete[] m_models;
    }
    if (m_lodMeshes != nullptr) {
        GLObjModelMgr* models = m_game != nullptr ? m_game->m_modelMgr : nullptr;
        for (int v = 0; v < m_lodMeshCount; ++v) {
            // A mesh set that other instances were told to share goes with its owner.
            if (models != nullptr) {
                // Clear the manager's pointers before the delete below; otherwise a model id would
                // still hand out a mesh that no longer exists. One mesh can be registered under
                // several ids, so the scan does not stop at the first match.
                for (int id = 0; id < models->GetCount(); ++id) {
                    if (models->GetFirstInstance(id) == m_lodMeshes[v]) models->SetFirstInstance(id, nullptr);
                }
            }
            delete m_lodMeshes[v];
        }
        delete[] m_lodMeshes;
    }
}

// ---- per-frame steps each derived class provides; the base has no behaviour of its own ----

void Actor::UpdateState() {}
void Actor::UpdateAttack() {}
void Actor::UpdateMove() {}
bool Actor::UpdateLife(int, int, int, bool, int) { return false; }
bool Actor::CanTakeDamage(int, bool) { return false; }
void Actor::UpdateBoxId() {}
void Actor::PreProcess() {}

// ---- models ----

void Actor::InitAnims() {
    // A second call changes nothing, since m_models is already set. The definition must be
    // attached before the first call.
    if (m_actorData == nullptr || m_models != nullptr) return;
    const int variants = m_actorData->m_variantCount;
    const int parts = m_actorData->m_partCount;
    if (variants <= 0 || parts <= 0 || m_actorData->m_modelIds == nullptr) return;
    GLObjModelMgr* models = m_game != nullptr ? m_game->m_modelMgr : nullptr;
    GLObjAnimMgr* anims = m_game != nullptr ? m_game->m_animMgr : nullptr;
    // Only an IsMC() actor gets a row of animation players per variant. The others animate variant
    // 0 alone, and Load gives them a simple mesh for each variant.
    m_modelRows = IsMC() ? variants : 1;
    m_modelParts = parts;
    m_models = new GLObjAnimation3D**[m_modelRows];
    for (int row = 0; row < m_modelRows; ++row) {
        m_models[row] = new GLObjAnimation3D*[parts];
        for (int p = 0; p < parts; ++p) {
            m_models[row][p] = new GLObjAnimation3D(models, anims);
            // The player shares the actor's position vector instead of holding a copy. Moving the
            // actor must therefore write into m_pos and not replace the pointer.
            m_models[row][p]->m_pAnimPos = m_pos;
        }
    }
    if (models == nullptr) return;
    for (int v = 0; v < variants; ++v) {
        // Models are requested for all variants, even where only one row of players was built,
        // because Load also reads the other variants' ids for the simple meshes.
        for (int p = 0; p < parts; ++p) models->RequestModel(m_actorData->m_modelIds[v][p]);
    }
}

// Call InitAnims first. m_loaded is set before the tests, so a call made without models still
// counts as the one load and later calls return at once.
void Actor::Load() {
    if (m_loaded) return;
    m_loaded = true;
    if (m_actorData == nullptr || m_models == nullptr) return;
    C3DVector const& size = m_actorData->m_size;
    for (int row = 0; row < m_modelRows; ++row) {
        for (int p = 0; p < m_modelParts; ++p) {
            GLObjAnimation3D* part = m_models[row][p];
            part->Load(m_actorData->m_modelIds[row][p], true);
            // The box is the definition's footprint standing on the position.
            if (part->m_pMin == nullptr) part->m_pMin = new C3DVector();
            if (part->m_pMax == nullptr) part->m_pMax = new C3DVector();
            // The box is relative to the actor, centred in x and y with its base at height 0. A
            // size of (40, 20, 180) gives (-20, -10, 0) to (20, 10, 180).
            part->m_pMin->Set(-size.x / 2.0f, -size.y / 2.0f, 0.0f);
            part->m_pMax->Set(size.x / 2.0f, size.y / 2.0f, size.z);
        }
    }
    if (IsMC()) return;
    GLObjModelMgr* models = m_game != nullptr ? m_game->m_modelMgr : nullptr;
    // Kept apart from the definition so that the destructor frees exactly the number of meshes
    // made here.
    m_lodMeshCount = m_actorData->m_variantCount;
    m_lodMeshes = new C3DSimpleRenderObject*[m_lodMeshCount];
    for (int v = 0; v < m_lodMeshCount; ++v) {
        m_lodMeshes[v] = new C3DSimpleRenderObject();
        // Only part 0 of each variant goes into its simple mesh.
        if (models != nullptr) m_lodMeshes[v]->Load(models, m_actorData->m_modelIds[v][0], true);
    }
}

// Restores life and speed from the definition and drops the targeting mark. Position, state and
// weapons stay as they are, and without a definition life and speed do too.
void Actor::Reset() {
    if (m_actorData != nullptr) {
        m_moveSpeed = m_actorData->m_moveSpeed;
        m_life = m_actorData->m_maxLife;
    }
    m_targetedBy = -1;
}

int Actor::GetMaxLife() { return m_actorData != nullptr ? m_actorData->m_maxLife : 0; }

// The first rule that applies wins: sniper zoom forces variant 0, then a forced variant, then the
// distance to the camera. With fewer than two variants, or no camera or distance table, the
// previous choice stands.
void Actor::SetModel() {
    if (m_actorData == nullptr || m_actorData->m_variantCount < 2) return;
    MCActor* player = m_game != nullptr ? m_game->m_player : nullptr;
    if (player != nullptr && player->IsInSniperZoom()) {
        m_lodVariant = 0;
        return;
    }
    if (m_forcedVariant >= 0) {
        m_lodVariant = m_forcedVariant;
        return;
    }
    CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
    Camera* camera = cameras != nullptr ? cameras->m_currentCamera : nullptr;
    if (camera == nullptr || m_actorData->m_lodDistances == nullptr) return;  // nothing to measure from
    // Compared below with squared distances, which avoids a square root. Only x and y count, so
    // camera height has no effect.
    const float d2 = GetDistanceTo2(camera->m_pos.x, camera->m_pos.y);
    int chosen = 0;
    // Searches from the last variant down, so the distances should rise with the index. With 1000
    // for variant 1 and 3000 for variant 2, a camera 2000 away fails 9000000 < 4000000, passes
    // 1000000 < 4000000 and gets variant 1; at 500 neither passes and variant 0 remains. A
    // negative distance takes its variant out of the choice.
    for (int v = m_actorData->m_variantCount - 1; v >= 1; --v) {
        // Widened before squaring, because a distance of 50000 squares to 2500000000, beyond a
        // 32-bit int.
        const int64_t dist = m_actorData->m_lodDistances[v];
        if (dist < 0) continue;
        if (static_cast<float>(dist * dist) < d2) {
            chosen = v;
            break;
        }
    }
    m_lodVariant = chosen;
}

// ---- placement ----

void Actor::SetPos(float x, float y, float z) { m_pos->Set(x, y, z); }

// Copies the values and keeps the m_pos pointer, which the animation players share.
void Actor::SetPos(C3DVector* p) { *m_pos = *p; }

void Actor::SetPosOnGround(C3DVector* p) {
    *m_pos = *p;
    float z = GetNearestTerrainHeight(p->x, p->y, p->z, true, true, true);
    // -999999 is the answer for no terrain found; the height passed in is then kept.
    if (z != -999999.0f) m_pos->z = z;
}

void Actor::ActivateWeapons(bool on) {
    if (m_weapons == nullptr) return;
    for (int slot = m_weaponCount - 1; slot >= 0; --slot) {
        Weapon* w = m_weapons[slot];
        if (w == nullptr) continue;
        w->m_isActive = on;
        // Switching off also stops a muzzle effect in progress. Switching on starts none.
        if (!on) w->m_muzzle.StopMuzzle();
    }
}

// ---- queries ----

bool Actor::IsObjectiveReached(C3DVector* point) {
    // Projects the offset to the point on the movement heading; a negative result means the point
    // now lies behind. With heading 0, the actor at x = 10 and the point at x = 8, the result is
    // -2, so it is reached. Sideways distance does not matter, and a point exactly level with the
    // actor is not yet reached.
    ActorState* state = CurrentState(-1);
    float heading = m_yaw + (state != nullptr ? state->m_dirOffset : 0.0f);
    float c = Math::Cos(heading);
    float s = Math::Sin(heading);
    return c * (point->x - m_pos->x) + s * (point->y - m_pos->y) < 0.0f;
}

// Turns this actor's displayed yaw by half a circle and compares it with the other's, so only
// directions count, not positions. Yaws 0 and 170 compare 180 with 170, 10 degrees apart, and face
// each other; 0 and 100 are 80 apart and do not. The other actor must not be null.
bool Actor::IsFacing(Actor* other) {
    ActorState* mine = CurrentState(-1);
    ActorState* theirs = other->CurrentState(-1);
    float a = m_yaw + (mine != nullptr ? mine->m_displayYawOffset : 0.0f) + 180.0f;
    float b = other->m_yaw + (theirs != nullptr ? theirs->m_displayYawOffset : 0.0f);
    float d = Math::SubAngleDistance(a, b);
    return d > -45.0f && d < 45.0f;
}

// Returns the level index of the first enabled geometry that contains the point, or -1 when there
// is none.
int Actor::IsCollidingPos(C3DVector* p) {
    PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
    if (paths == nullptr) return -1;
    for (int i = 0; i < paths->m_collidableCount; ++i) {
        CollisionGeometry* g = paths->m_collidables[i];
        if (g != nullptr && g->m_enabled && g->IsColliding(p)) return g->m_levelIndex;
    }
    return -1;
}

// Kind 2 skips the geometry and kind 17 skips the actors; other kinds test both, geometry first.
// The result is the level index of the first hit, or -1, and ignore is a level index as well.
int Actor::IsCollidingGeometry(int kind, int ignore) {
    PathManager* paths = m_game != nullptr ? m_game->m_pathManager : nullptr;
    if (kind != 2 && paths != nullptr) {
        for (int i = 0; i < paths->m_collidableCount; ++i) {
            CollisionGeometry* g = paths->m_collidables[i];
            if (g != nullptr && g->m_enabled && g->m_levelIndex != ignore && IsColliding(g, true)) {
                return g->m_levelIndex;
            }
        }
    }
    if (kind == 17 || m_game == nullptr || m_game->m_npcPool == nullptr) return -1;
    for (int i = 0; i < m_game->m_npcPoolSize; ++i) {
        Actor* a = m_game->m_npcPool[i];
        if (a == nullptr || a == this || !a->m_enabled) continue;
        // Dead and unspawned actors stay in the pool, so they must be passed over here or they
        // would still block.
        if (a->m_state == STATE_DEAD || a->m_state == STATE_UNSPAWNED) continue;
        if (a->m_levelIndex != ignore && IsColliding(a, true)) return a->m_levelIndex;
    }
    return -1;
}

// Unlike ActorData::GetState, which answers a bad id with an empty state, this returns null, so
// callers have to test the result.
ActorState* Actor::CurrentState(int state) {
    if (m_actorData == nullptr) return nullptr;
    int id = state == -1 ? m_state : state;
    if (id < 0 || id >= m_actorData->m_stateCount || m_actorData->m_states == nullptr) return nullptr;
    return m_actorData->m_states[id];
}

// ---- checkpoint block ----

namespace {
void WriteVector(BufferStream* s, C3DVector const& v) {
    *s << v.x;
    *s << v.y;
    *s << v.z;
}
void ReadVector(BufferStream* s, C3DVector& v) {
    *s >> v.x;
    *s >> v.y;
    *s >> v.z;
}
}  // namespace

// The order of writes is the format: there are no tags or lengths, so a field added here must be
// added at the same place in LoadState.
void Actor::SaveState(BufferStream* out) {
    Entity::SaveState(out);
    WriteVector(out, *m_pos);
    WriteVector(out, *m_extent);
    WriteVector(out, *m_scale);
    *out << m_yaw;
    *out << m_forcedVariant;
    *out << m_animSet;
    *out << m_animSpeed;
    *out << m_moveSpeed;
    *out << m_spareValue;
    *out << m_state;
    *out << m_life;
    for (int slot = m_weaponCount - 1; slot >= 0; --slot) {
        // An empty slot still writes a flag, which keeps one value per slot for the reader.
        Weapon* w = m_weapons != nullptr ? m_weapons[slot] : nullptr;
        *out << (w != nullptr ? w->m_isActive : true);
    }
}

// m_weaponCount must already equal the count at saving time, because the stream does not store it
// and a different number would shift whatever is read next.
void Actor::LoadState(BufferStream* in) {
    Entity::LoadState(in);
    ReadVector(in, *m_pos);
    ReadVector(in, *m_extent);
    ReadVector(in, *m_scale);
    *in >> m_yaw;
    *in >> m_forcedVariant;
    *in >> m_animSet;
    *in >> m_animSpeed;
    *in >> m_moveSpeed;
    *in >> m_spareValue;
    *in >> m_state;
    *in >> m_life;
    for (int slot = m_weaponCount - 1; slot >= 0; --slot) {
        // Read the flag even when the slot is empty, so that the stream position stays in step.
        bool active = true;
        *in >> active;
        Weapon* w = m_weapons != nullptr ? m_weapons[slot] : nullptr;
        if (w != nullptr) w->m_isActive = active;
    }
    // Values the saved data cannot mean are taken back to ones that index nothing out of range.
    if (m_actorData != nullptr) {
        // The state is corrected first because CurrentState below looks up the animation count by
        // it.
        if (m_state < 0 || m_state >= m_actorData->m_stateCount) m_state = 0;
        if (m_forcedVariant < -1 || m_forcedVariant >= m_actorData->m_variantCount) m_forcedVariant = -1;
        ActorState* state = CurrentState(-1);
        int anims = state != nullptr ? state->m_animCount : 0;
        // With 3 animations, 0 to 2 are kept and 3 becomes 0. Zero is accepted even when the state
        // has no animations.
        if (m_animSet < 0 || (m_animSet > 0 && m_animSet >= anims)) m_animSet = 0;
    }
    *m_anchor = *m_pos;
}
