/*
 * Turns level records into visibility boxes and answers which of them can be seen from a given
 * one. LoadFromEntity places a box, reads its list of visible ids and sets its drawing bounds,
 * which AddSceneObject and AddGroundMesh then widen. setVBFlags condenses the list into the box's
 * row of a shared bit table. At run time GetVisibilityForPos finds the box around a point,
 * checkVBInFrustum refreshes the frustum result of the boxes on its list, and isBoxVisible
 * combines table row, enabled flag and frustum result, so its answer is as fresh as the last
 * frustum check.
 */
#include "game/scripting/VisibilityBox.h"

#include <algorithm>

#include "engine/Geometry2D.h"
#include "game/Main.h"
#include "game/entities/KeldaFile.h"
#include "game/entities/KeldaParams.h"
#include "game/scene/CameraController.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneObject.h"
#include "engine/GLObjAnimation3D.h"
#include "game/scripting/PathManager.h"

VisibilityBox::sVBFlags* VisibilityBox::m_vbFlags = nullptr;
VisibilityBox::sVBFlags* VisibilityBox::m_vbExtendedFlags = nullptr;

namespace {

// Parameters of the box's level record.
enum { P_ENABLED = 1, P_POS = 2, P_SIZE = 3, P_YAW = 4, P_COUNT = 5, P_FIRST_LISTED = 6 };

PathManager* Registry() { return Entity::m_game != nullptr ? Entity::m_game->m_pathManager : nullptr; }

// The registered box with this id, or null.
VisibilityBox* BoxById(int id) {
    // The id must fit both the registered count and the 64 bits of a flag set; a registered entry
    // may still be null, so callers test the result.
    PathManager* paths = Registry();
    if (paths == nullptr || id < 0 || id >= paths->m_visBoxCount || id >= VisibilityBox::kMaxBoxes) return nullptr;
    return paths->m_visBoxes[id];
}

// Widens the min/max pair, component by component, until it encloses lo..hi. It cannot shrink the
// pair, so the order in which contents are added does not matter.
void Grow(C3DVector* min, C3DVector* max, C3DVector const& lo, C3DVector const& hi) {
    min->Set(std::min(min->x, lo.x), std::min(min->y, lo.y), std::min(min->z, lo.z));
    max->Set(std::max(max->x, hi.x), std::max(max->y, hi.y), std::max(max->z, hi.z));
}

}  // namespace

void VisibilityBox::sVBFlags::set(int n) {
    // An id outside 0..63 is dropped, since the shift below would index past the two words.
    if (n < 0 || n >= kMaxBoxes) return;
    // Box 37, for example, is word 1 (37 >> 5) and bit 5 (37 & 31).
    m_words[n >> 5] |= 1u << (n & 31);
}

// Replaces the whole set with two raw words, whereas the one-argument form adds a single box.
void VisibilityBox::sVBFlags::set(int word0, int word1) {
    m_words[0] = static_cast<uint32_t>(word0);
    m_words[1] = static_cast<uint32_t>(word1);
}

void VisibilityBox::sVBFlags::add(sVBFlags* other) {
    m_words[0] |= other->m_words[0];
    m_words[1] |= other->m_words[1];
}

// Narrows this set in place; intersects() below asks the same question and changes neither set.
void VisibilityBox::sVBFlags::intersect(sVBFlags* other) {
    m_words[0] &= other->m_words[0];
    m_words[1] &= other->m_words[1];
}

bool VisibilityBox::sVBFlags::intersects(sVBFlags* other) {
    return (m_words[0] & other->m_words[0]) != 0 || (m_words[1] & other->m_words[1]) != 0;
}

VisibilityBox::VisibilityBox(KeldaFile* file, int entityIndex)
    : Entity(file, entityIndex), m_entityIndex(entityIndex), m_renderMin(new C3DVector()),
      m_renderMax(new C3DVector()) {
    m_enabled = false;
    // A new level's boxes start without the shared tables; any left by an earlier level
    // are freed here rather than lost.
    delete[] m_vbFlags;
    delete[] m_vbExtendedFlags;
    m_vbFlags = nullptr;
    m_vbExtendedFlags = nullptr;
    // The bounds vectors exist by now, which LoadFromEntity needs because it writes through them.
    if (entityIndex >= 0 && file != nullptr) LoadFromEntity(file);
}

VisibilityBox::~VisibilityBox() {
    delete[] m_visibleBoxes;
    delete[] m_vbFlags;
    // Cleared after freeing because the table is shared: the next box destroyed then deletes null,
    // which does nothing, and visibility queries return false instead of reading freed memory.
    m_vbFlags = nullptr;
    delete[] m_vbExtendedFlags;
    m_vbExtendedFlags = nullptr;
    delete m_renderMin;
    delete m_renderMax;
}

void VisibilityBox::SaveState(BufferStream* out) { Entity::SaveState(out); }

void VisibilityBox::LoadState(BufferStream* in) { Entity::LoadState(in); }

void VisibilityBox::LoadFromEntity(KeldaFile* file) {
    if (file == nullptr) return;
    int e = m_entityIndex;
    m_templateId = file->GetTemplateId(e);
    m_enabled = KeldaParams::Bool(file, e, P_ENABLED);
    m_pos->Set(KeldaParams::Vector(file, e, P_POS));
    C3DVector size = KeldaParams::Vector(file, e, P_SIZE);
    m_extent->Set(size);
    m_yaw = KeldaParams::Float(file, e, P_YAW);

    // The list can hold no more entries than the record's template has parameters for.
    int count = KeldaParams::Int(file, e, P_COUNT);
    int room = 0;
    // A template with 10 parameters leaves room for 4 entries (parameters 6 to 9), so a stated
    // count of 7 is cut to 4. Without a template the room stays 0 and the list is empty.
    if (file->m_templates != nullptr && m_templateId >= 0) {
        room = std::max(0, file->m_templates->GetParamCount(m_templateId) - P_FIRST_LISTED);
    }
    count = std::max(0, std::min(count, room));
    delete[] m_visibleBoxes;
    m_visibleBoxes = count > 0 ? new int[count] : nullptr;
    m_visibleCount = count;
    for (int i = 0; i < count; ++i) m_visibleBoxes[i] = KeldaParams::Int(file, e, P_FIRST_LISTED + i);

    // Done before the bounds are set, since those take their lowest and highest z from corners 0
    // and 4.
    InitCollisionData(COLLISION_BOX, m_pos, &size, m_yaw);
    m_renderMin->Set(m_pos->x - size.x / 2.0f, m_pos->y - size.y / 2.0f, m_corners[0]->z);
    m_renderMax->Set(m_pos->x + size.x / 2.0f, m_pos->y + size.y / 2.0f, m_corners[4]->z);
}

void VisibilityBox::AddSceneObject(SceneObject* object) {
    GLObjAnimation3D* model = object->m_anim;
    if (model == nullptr) return;  // a model-less object has no extent to add
    // An animated model adds a cube of its radius around the object's position: radius 50 reaches
    // 50 units both ways on each axis. Other models add the object's stored box.
    if (model->m_numAnims > 0) {
        C3DVector r(model->m_radius, model->m_radius, model->m_radius);
        Grow(m_renderMin, m_renderMax, object->m_objPos - r, object->m_objPos + r);
    } else {
        Grow(m_renderMin, m_renderMax, object->m_boxMin, object->m_boxMax);
    }
}

void VisibilityBox::AddGroundMesh(Mesh* mesh) {
    C3DVector lo(static_cast<float>(mesh->m_bboxMin[0]), static_cast<float>(mesh->m_bboxMin[1]),
                 static_cast<float>(mesh->m_bboxMin[2]));
    C3DVector hi(static_cast<float>(mesh->m_bboxMax[0]), static_cast<float>(mesh->m_bboxMax[1]),
                 static_cast<float>(mesh->m_bboxMax[2]));
    Grow(m_renderMin, m_renderMax, lo, hi);
}

// Fills this box's row of the shared table, so the table must exist and m_index must be set first.
// The box counts as visible from itself: box 5 listing 3 and 40 gets bits 3 and 5 in word 0 and
// bit 8 in word 1.
void VisibilityBox::setVBFlags() {
    if (m_vbFlags == nullptr || m_index < 0 || m_index >= kMaxBoxes) return;
    sVBFlags& own = m_vbFlags[m_index];
    own.set(m_index);
    for (int i = 0; i < m_visibleCount; ++i) own.set(m_visibleBoxes[i]);
}

int VisibilityBox::GetVisibilityForPos(C3DVector* p) {
    PathManager* paths = Registry();
    if (paths == nullptr) return -1;
    for (int i = 0; i < paths->m_visBoxCount; ++i) {
        VisibilityBox* box = paths->m_visBoxes[i];
        if (box == nullptr || box->m_corners == nullptr) continue;
        C3DVector** c = box->m_corners;
        // Heights are compared first, limits included, before the footprint test on corners 0 to
        // 3. Where boxes overlap, the first in registry order wins.
        if (p->z < c[0]->z || p->z > c[4]->z) continue;
        if (PointInRectangle(p->x, p->y, c[0]->x, c[0]->y, c[1]->x, c[1]->y, c[2]->x, c[2]->y, c[3]->x, c[3]->y)) {
            return box->m_index;
        }
    }
    return -1;
}

void VisibilityBox::checkVBInFrustum() {
    CameraController* cameras = m_game != nullptr ? m_game->m_cameraController : nullptr;
    if (cameras == nullptr) return;
    // Stores the result in the listed boxes, not in this one; a box that is not listed keeps its
    // earlier result.
    for (int i = m_visibleCount - 1; i >= 0; --i) {
        VisibilityBox* box = BoxById(m_visibleBoxes[i]);
        if (box == nullptr) continue;
        C3DVector const& a = *box->m_renderMin;
        C3DVector const& b = *box->m_renderMax;
        box->m_inFrustum = cameras->IsBoundingBoxInFrustum(a.x, a.y, a.z, b.x, b.y, b.z);
    }
}

bool VisibilityBox::isBoxVisible(int boxId) {
    if (m_vbFlags == nullptr || m_index < 0 || m_index >= kMaxBoxes || boxId < 0 || boxId >= kMaxBoxes) return false;
    // A set of one box lets the row test reuse intersects().
    sVBFlags one;
    one.set(boxId);
    if (!one.intersects(&m_vbFlags[m_index])) return false;
    VisibilityBox* box = BoxById(boxId);
    return box != nullptr && box->m_enabled && box->m_inFrustum;
}

bool VisibilityBox::isBoxVisible(sVBFlags* boxes) {
    if (m_vbFlags == nullptr || m_index < 0 || m_index >= kMaxBoxes) return false;
    // Works on a copy so that the caller's set is left unchanged.
    sVBFlags seen = *boxes;
    seen.intersect(&m_vbFlags[m_index]);
    // Visits ids in the order 0, 32, 1, 33 and so on; one enabled box in the frustum is enough, so
    // the order does not affect the answer.
    for (int n = 0; n < 32; ++n) {
        for (int word = 0; word < 2; ++word) {
            if ((seen.m_words[word] & (1u << n)) == 0) continue;
            VisibilityBox* box = BoxById(n + 32 * word);
            if (box != nullptr && box->m_enabled && box->m_inFrustum) return true;
        }
    }
    return false;
}
