/*
 * Files a level's entities into lists by template and geometry kind, then tracks which visibility
 * box an entity or point is in and answers which boxes count as visible from there. Init does the
 * filing and must come first; ComputeVisBoxFlags works on the boxes it filed. Both
 * UpdateVisibilityBox overloads write m_currentVisBox and both IsInVisibilityBox overloads answer
 * from it, so an update has to precede a query. A filed box's m_index equals its place in
 * m_visBoxes, which is why ids, list positions and flag table rows can stand for one another.
 */
#include "game/scripting/PathManager.h"

#include <algorithm>

#include "game/Main.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/KeldaFile.h"
#include "game/scripting/Waypoint.h"
#include "platform/System.h"

namespace {

// Geometry kinds kept out of the counted collision range.
const int kKindNoCollision = 2;
// Init leaves kind 2 out of the collidables altogether, while kind 5 is filed last, behind the
// counted part of the list.
const int kKindCameraOnly = 5;

// Appends to a fixed list; a full list keeps what it has and the refusal is logged.
template <typename T>
void Append(T** list, int& count, int capacity, T* item, char const* what) {
    if (count >= capacity) {
        System::Log("Level registry: %s list full (%d), entity ignored", what, capacity);
        return;
    }
    list[count++] = item;
}

// Templates that Init files as updatable and nowhere else. A template that also belongs in another
// list needs its own branch in Init, as rewards and control points have.
bool IsUpdatedTemplate(int t) {
    switch (t) {
    case TPL_PLAYER_SOLDIER: case TPL_PLAYER_ALLIED: case TPL_PLAYER_JAPANESE: case TPL_TRIGGER: case TPL_BULLET_GENERATOR:
    case TPL_SOUND_TRIGGER: case TPL_PARTICLE_EMITTER: case TPL_CHECKPOINT: case TPL_SHOW_HIDE: case TPL_PLAYER_GLIDER: case TPL_PLAYER_TANK:
    case TPL_PLAYER_JEEP:
        return true;
    default:
        return false;
    }
}

}  // namespace

PathManager::PathManager() = default;

// Frees the groups and the arrays held here; the entities in the lists are only pointed at and are
// left alone.
PathManager::~PathManager() {
    delete[] m_visBoxMarks;
    for (int i = 0; i < m_groupCount && m_groups != nullptr; ++i) delete m_groups[i];
    delete[] m_groups;
    delete[] m_updatables;
}

// All counts return to zero first, so the lists fill again from position 0. No template is filed
// as attackable here: that list is emptied and then grows only through AddAttackable.
void PathManager::Init(KeldaFile* file, Entity** entities) {
    m_game = Entity::m_game;
    m_entities = entities;
    m_pathWaypointCount = m_attackableCount = m_visBoxCount = m_walkableCount = 0;
    m_collidableCount = m_collidableCountAll = m_renderableCount = m_controlPointCount = m_updatableCount = 0;
    m_currentVisBox = -1;
    delete[] m_updatables;
    m_updatables = new Entity*[kMaxUpdatables]();

    // Without a game or an entity table the size is 0, so neither walk visits an entity and the
    // lists stay empty.
    int tableSize = m_game != nullptr && entities != nullptr ? m_game->m_entityTableSize : 0;
    for (int i = 0; i < tableSize; ++i) {
        Entity* e = entities[i];
        if (e == nullptr || e->m_templateId < 0 || e->m_templateId >= TPL_COUNT) continue;
        int t = e->m_templateId;
        if (IsUpdatedTemplate(t)) {
            AddUpdatable(e);
        } else if (t == TPL_GEOMETRY) {
            CollisionGeometry* g = dynamic_cast<CollisionGeometry*>(e);
            if (g == nullptr) continue;
            // Walkable pieces go to their own list instead of the collidables, so code walking
            // m_collidables does not meet them.
            if (g->m_geometryKind == CollisionGeometry::KIND_WALKABLE) {
                AddWalkableCollision(g);
            } else if (g->m_geometryKind != kKindNoCollision && g->m_geometryKind != kKindCameraOnly) {
                AddCollidable(g);
            }
            if (g->IsDetroyableCover()) AddRenderable(g);
            // A destroyable cover is updated whatever its flags: its own Update waits for
            // the flag that level set-up gives it after this list is filled.
            if (g->IsDetroyableCover() || (g->m_flags & CollisionGeometry::FLAG_UPDATED) != 0) AddUpdatable(g);
        } else if (t >= TPL_FIRST_WAYPOINT && t <= TPL_LAST_WAYPOINT) {
            Waypoint* w = dynamic_cast<Waypoint*>(e);
            if (w == nullptr) continue;
            if (w->GetType() == Waypoint::KIND_PATH) AddPathWaypoint(w);
            if (w->GetType() == Waypoint::KIND_FLAK || w->GetType() == Waypoint::KIND_MG) AddUpdatable(w);
        } else if (t == TPL_VISIBILITY_BOX) {
            AddVisBox(e);
        } else if (t == TPL_REWARD) {
            AddRenderable(e);
            AddUpdatable(e);
        } else if (t == TPL_CONTROL_POINT) {
            AddRenderable(e);
            AddUpdatable(e);
            AddControlPoint(e);
        }
    }

    // Camera-only geometry goes behind the counted range.
    int counted = m_collidableCount;
    // The smaller size bounds the walk, so it cannot run past the entity table. Table entries
    // beyond the file's own count are not searched for camera-only geometry.
    int fileCount = file != nullptr ? std::min(file->GetEntityCount(), tableSize) : tableSize;
    for (int i = 0; i < fileCount; ++i) {
        CollisionGeometry* g = entities[i] != nullptr && entities[i]->m_templateId == TPL_GEOMETRY
                                   ? dynamic_cast<CollisionGeometry*>(entities[i])
                                   : nullptr;
        if (g != nullptr && g->m_geometryKind == kKindCameraOnly) AddCollidable(g);
    }
    // AddCollidable has counted the camera-only pieces too, so the total is saved and the old
    // count put back. With 40 counted pieces and 3 camera-only ones the count rises to 43 and
    // returns to 40, leaving the three at positions 40 to 42.
    m_collidableCountAll = m_collidableCount;
    m_collidableCount = counted;

    // Has to wait until the walk is over, because a box may name another that is filed after it.
    RecalculateVisibilityBoxIds();

    for (int i = 0; i < m_groupCount && m_groups != nullptr; ++i) delete m_groups[i];
    delete[] m_groups;
    m_groupCount = file != nullptr && file->m_groups != nullptr ? file->m_groupCount : 0;
    m_groups = file != nullptr ? file->m_groups : nullptr;

    delete[] m_visBoxMarks;
    // Sized by the number of filed boxes, so it too must follow the walk; the bytes start at zero.
    m_visBoxMarks = new unsigned char[std::max(m_visBoxCount, 1)]();
}

// Makes the array on demand, so it works before Init as well, but Init replaces the array and
// resets the count, which drops anything added earlier.
void PathManager::AddUpdatable(Entity* e) {
    if (m_updatables == nullptr) m_updatables = new Entity*[kMaxUpdatables]();
    Append(m_updatables, m_updatableCount, kMaxUpdatables, e, "updatable");
}

void PathManager::AddWalkableCollision(CollisionGeometry* g) {
    Append(m_walkables, m_walkableCount, kMaxWalkables, g, "walkable");
}

void PathManager::AddPathWaypoint(Waypoint* w) {
    Append(m_pathWaypoints, m_pathWaypointCount, kMaxPathWaypoints, w, "path waypoint");
}

void PathManager::AddCollidable(CollisionGeometry* g) {
    Append(m_collidables, m_collidableCount, kMaxCollidables, g, "collidable");
}

void PathManager::AddRenderable(Entity* e) { Append(m_renderables, m_renderableCount, kMaxRenderables, e, "renderable"); }

void PathManager::AddControlPoint(Entity* e) {
    Append(m_controlPoints, m_controlPointCount, kMaxControlPoints, e, "control point");
}

void PathManager::AddAttackable(Entity* e) {
    Append(m_attackables, m_attackableCount, kMaxAttackables, e, "attackable");
}

void PathManager::AddVisBox(Entity* e) {
    VisibilityBox* box = dynamic_cast<VisibilityBox*>(e);
    if (box == nullptr) return;
    int position = m_visBoxCount;
    Append(m_visBoxes, m_visBoxCount, static_cast<int>(kMaxVisBoxes), box, "visibility box");
    // The count grows only if the box was accepted. Setting the index just then keeps m_index
    // equal to the list position; a refused box keeps the index it had.
    if (m_visBoxCount > position) box->m_index = position;
}

// Returns whatever entity sits at the index without checking that it is a waypoint. The result is
// null for an index out of range or an empty slot, so callers must test both pointer and type.
Entity* PathManager::GetWaypoint(int entityIndex) {
    if (m_entities == nullptr || m_game == nullptr || entityIndex < 0 || entityIndex >= m_game->m_entityTableSize) {
        return nullptr;
    }
    return m_entities[entityIndex];
}

// Rewrites each box's visible list in place from level entity indices to box ids. With boxes at
// entities 12, 30 and 47, a list of 47 and 5 becomes 2 and -1. It must run once per loaded list,
// since a second run would look up the new ids as entity indices.
void PathManager::RecalculateVisibilityBoxIds() {
    // An entry naming no box becomes -1: it would otherwise index past the box list.
    for (int a = 0; a < m_visBoxCount; ++a) {
        VisibilityBox* box = m_visBoxes[a];
        for (int k = 0; k < box->m_visibleCount; ++k) {
            int id = -1;
            for (int b = 0; b < m_visBoxCount && id < 0; ++b) {
                if (m_visBoxes[b]->m_entityIndex == box->m_visibleBoxes[k]) id = m_visBoxes[b]->m_index;
            }
            box->m_visibleBoxes[k] = id;
        }
    }
}

// Fills two static tables, each only while its pointer is null, so calling again changes nothing
// as long as both exist. The extended table is copied from the plain one and must come second.
void PathManager::ComputeVisBoxFlags() {
    if (VisibilityBox::m_vbFlags == nullptr) {
        // One set for every possible id, so no box id can index past the table.
        VisibilityBox::m_vbFlags = new VisibilityBox::sVBFlags[VisibilityBox::kMaxBoxes];
        for (int i = 0; i < m_visBoxCount; ++i) m_visBoxes[i]->setVBFlags();
    }
    if (VisibilityBox::m_vbExtendedFlags != nullptr) return;
    VisibilityBox::m_vbExtendedFlags = new VisibilityBox::sVBFlags[VisibilityBox::kMaxBoxes];

    // Ground rectangle of a box from its corners, grown by 50 on every side.
    struct Rect {
        float x0, x1, y0, y1;
    };
    auto rectOf = [](VisibilityBox* box, Rect& r) {
        if (box->m_corners == nullptr) return false;
        C3DVector** c = box->m_corners;
        // Corners 0 and 1 share an edge. If their x is equal that edge runs along y, so corner 2
        // supplies the other x; otherwise the roles swap. Corners (0,0), (0,200), (300,200) give x
        // from -50 to 350 and y from -50 to 250.
        bool sameX = c[0]->x == c[1]->x;
        C3DVector* xEnd = sameX ? c[2] : c[1];
        C3DVector* yEnd = sameX ? c[1] : c[2];
        r.x0 = std::min(c[0]->x, xEnd->x) - 50.0f;
        r.x1 = std::max(c[0]->x, xEnd->x) + 50.0f;
        r.y0 = std::min(c[0]->y, yEnd->y) - 50.0f;
        r.y1 = std::max(c[0]->y, yEnd->y) + 50.0f;
        return true;
    };
    // Bounds count as inside: for a range of -50 to 350, a second range of 350 to 500 passes
    // because its lower end touches. A box is added only if both axes pass.
    auto endInside = [](float aMin, float aMax, float bMin, float bMax) {
        return (aMin <= bMin && bMin <= aMax) || (aMin <= bMax && bMax <= aMax);
    };
    for (int i = 0; i < m_visBoxCount; ++i) {
        VisibilityBox* bi = m_visBoxes[i];
        if (bi->m_index < 0 || bi->m_index >= VisibilityBox::kMaxBoxes) continue;
        VisibilityBox::sVBFlags& extended = VisibilityBox::m_vbExtendedFlags[bi->m_index];
        // Starts from the plain set, so a box without corners still ends up with its ordinary
        // visible boxes.
        extended = VisibilityBox::m_vbFlags[bi->m_index];
        Rect a;
        if (!rectOf(bi, a)) continue;
        for (int j = 0; j < m_visBoxCount; ++j) {
            Rect b;
            if (j == i || !rectOf(m_visBoxes[j], b)) continue;
            if (endInside(a.x0, a.x1, b.x0, b.x1) && endInside(a.y0, a.y1, b.y0, b.y1)) {
                extended.set(m_visBoxes[j]->m_index);
            }
        }
    }
}

// Covers the counted range only, so camera-only geometry is left out. The answer of IsVisible is
// dropped; the call is made just for what it does inside.
void PathManager::UpdateCollidables() {
    for (int i = m_collidableCount - 1; i >= 0; --i) {
        if (m_collidables[i] != nullptr) m_collidables[i]->IsVisible();
    }
}

// The current box is kept while the entity is still in it, even if an earlier box also contains
// it: with boxes 3 and 5 overlapping and 5 current, 5 stays. Only after leaving it does the first
// match in list order win.
void PathManager::UpdateVisibilityBox(Entity* e) {
    bool kept = m_currentVisBox >= 0 && m_currentVisBox < m_visBoxCount &&
                m_visBoxes[m_currentVisBox]->IsColliding(e, true);
    if (!kept) {
        m_currentVisBox = -1;
        for (int i = 0; i < m_visBoxCount && m_currentVisBox < 0; ++i) {
            if (m_visBoxes[i]->IsColliding(e, true)) m_currentVisBox = i;
        }
    }
    if (m_currentVisBox >= 0) m_visBoxes[m_currentVisBox]->checkVBInFrustum();
}

void PathManager::UpdateVisibilityBox(C3DVector& point) {
    bool kept = m_currentVisBox >= 0 && m_currentVisBox < m_visBoxCount &&
                m_visBoxes[m_currentVisBox]->IsColliding(&point);
    if (!kept) {
        // The search runs only while the current box is negative, so the old value must be cleared
        // first. It also stays -1 when no box contains the point.
        m_currentVisBox = -1;
        for (int i = 0; i < m_visBoxCount && m_currentVisBox < 0; ++i) {
            if (m_visBoxes[i]->IsColliding(&point)) m_currentVisBox = i;
        }
    }
    if (m_currentVisBox >= 0) m_visBoxes[m_currentVisBox]->checkVBInFrustum();
}

// The current box answers for itself with its enabled flag; other ids are looked up in its visible
// set. With no current box the answer is false for every id.
bool PathManager::IsInVisibilityBox(int boxId) {
    if (boxId < 0 || m_currentVisBox < 0 || m_currentVisBox >= m_visBoxCount) return false;
    VisibilityBox* current = m_visBoxes[m_currentVisBox];
    if (boxId == m_currentVisBox) return current->m_enabled;
    return current->isBoxVisible(boxId);
}

bool PathManager::IsInVisibilityBox(VisibilityBox::sVBFlags* boxes) {
    if (m_currentVisBox < 0 || m_currentVisBox >= m_visBoxCount) return false;
    return m_visBoxes[m_currentVisBox]->isBoxVisible(boxes);
}
