/*
 * Keeps the table of mission objectives and draws their markers. An Add call fills an entry with a
 * type's marker settings and a target. Update then refreshes the target, places the marker and
 * sets the visible flag that both the 3D and the 2D drawing test, so a new entry shows nothing
 * before its first update. The checkpoint record holds indices instead of pointers, and loading
 * looks the pointers up again.
 */
#include "game/gui/Objective.h"

#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/Math.h"
#include "engine/ScreenProjection.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/Entity.h"
#include "game/entities/MCActor.h"
#include "game/entities/MCGlider.h"
#include "game/entities/NPC.h"
#include "game/gui/CinematicMgr.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scripting/Waypoint.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

// Type 8 is the one row without a 2D frame, so it shows only its 3D marker. Type 0 is the reverse:
// kind 0 keeps it out of the 3D pass and frame 156 is painted.
const int Objective::OBJECTIVE_PARAMS[kTypes][3] = {
    {0, 156, 3}, {1, 158, 3}, {0, 159, 3}, {0, 160, 3}, {1, 161, 3},
    {1, 162, 3}, {0, 163, 3}, {1, 164, 3}, {1, -1, 5},  {0, 157, 3},
};

Objective Objective::s_objectives[kMaxObjectives];
int Objective::s_objectivesCount = 0;

namespace {

const float kArrowRange = 10000.0f;        // units, in the ground plane
const float kGliderArrowRange = 100000.0f;
const float kMarker2DRaise = 130.0f;       // the line of sight starts this far over the actor
const int kMarkerAnimFlags = 17;
const int kMarker2DDrawFlags = 8;

Main* Game() { return Entity::m_game; }

bool CutScene(Main* game) {
    return game != nullptr && game->m_cinematicMgr != nullptr && game->m_cinematicMgr->m_running;
}

// The level's entity at index, or null for -1, an index outside the table or a free slot.
SceneObject* MarkerFor(Main* game, int type) {
    // The marker is looked up by type alone, so objectives of the same type share one scene
    // object.
    if (game == nullptr || type < 0 || type >= Objective::kTypes) return nullptr;
    SceneObject* marker = game->m_objectiveMarkerObjects[type];
    if (marker != nullptr && marker->m_anim != nullptr && marker->m_defaultAnimId >= 0) {
        marker->m_anim->SetAnim(marker->m_defaultAnimId, false, false, kMarkerAnimFlags);
    }
    return marker;
}

// The game must not be null here. The cast to MCActor makes both sides of the comparison the same
// pointer type.
bool IsGliderControlled(Main* game) {
    return game->m_player != nullptr && game->m_mcGlider != nullptr &&
           game->m_player == static_cast<MCActor*>(game->m_mcGlider);
}

}  // namespace

void Objective::Render(bool alpha, bool gradedAlpha, C3DVector*) {
    Main* game = Game();
    if (game == nullptr || game->m_objectiveMarkersHidden || !m_visible || m_markerObject == nullptr) return;
    C3DVector scale(1.0f, 1.0f, 1.0f);
    float const yaw = game->m_player != nullptr ? game->m_player->m_yaw : 0.0f;
    // The marker turns with the player: a yaw of 30 asks for 120 degrees, and with no player it
    // stays at 90.
    m_markerObject->RenderRotate(alpha, gradedAlpha, &scale, Math::NormAngle(yaw + 90.0f));
}

// Removal and loading move entries through this operator, so a new field must be copied here too
// or it is lost when the table shifts. Both pointers are copied as they stand, since neither is
// owned.
Objective& Objective::operator=(Objective const& o) {
    RenderNode::operator=(o);
    m_markerKind = o.m_markerKind;
    m_frame2D = o.m_frame2D;
    m_type = o.m_type;
    m_id = o.m_id;
    m_targetEntity = o.m_targetEntity;
    m_waypoint = o.m_waypoint;
    m_categoryFilter = o.m_categoryFilter;
    m_aiCategory = o.m_aiCategory;
    m_height = o.m_height;
    m_visible = o.m_visible;
    m_targetPos = o.m_targetPos;
    m_markerObject = o.m_markerObject;
    return *this;
}

void Objective::Update() {
    Main* game = Game();
    Entity* target = game != nullptr ? game->EntityAt(m_targetEntity) : nullptr;
    // No target, or one that is an NPC (or has left the level): follow the nearest match.
    if (target == nullptr || target->m_templateId == TPL_NPC) {
        NPC* npc = NPC::GetTargetableActorOfCategory(m_categoryFilter, m_aiCategory, false);
        // With no match the target index goes back to -1, so the next update searches again.
        if (npc == nullptr) {
            m_targetEntity = -1;
            m_visible = false;
            m_targetPos = nullptr;
            return;
        }
        target = npc;
        m_targetEntity = npc->m_levelIndex;
        m_targetPos = npc->m_pos;
    }
    // A 2D-only type needs a marker object as well, because the visible flag that Render2D tests
    // is taken from it.
    if (m_markerObject == nullptr) {
        m_visible = false;
        return;
    }
    if (m_targetPos != nullptr) m_markerObject->SetPos(m_targetPos);
    // Position and visibility box go in before the marker's own update, and its flag is read only
    // afterwards, so the result belongs to this target.
    m_markerObject->m_sceneVisBoxId = target->m_visBoxId;
    m_markerObject->Update();
    m_visible = m_markerObject->m_isVisible;
}

void Objective::Render2D() {
    Main* game = Game();
    if (!m_visible || m_frame2D == -1 || game == nullptr || game->m_player == nullptr || m_targetPos == nullptr ||
        game->m_player->m_pos == nullptr || game->m_sprites == nullptr || game->m_sprites[0] == nullptr) {
        return;
    }
    // Copies are raised, so the real positions stay untouched. A target at z 200 with height 50 is
    // tested and projected at z 250. A collision result of 0 or more counts as a blocked view and
    // nothing is painted.
    C3DVector from = *game->m_player->m_pos;
    from.z += kMarker2DRaise;
    C3DVector to = *m_targetPos;
    to.z += static_cast<float>(m_height);
    if (game->isSegmentColliding(from, to, 5, 0, 0, 50) >= 0) return;
    C3DVector screen;
    if (!Projectf(&to, &screen)) return;
    if (screen.x < 0.0f || screen.x > 480.0f || screen.y < 0.0f || screen.y > 320.0f) return;
    game->m_sprites[0]->PaintFrame(m_frame2D, static_cast<int>(screen.x), static_cast<int>(screen.y),
                                   kMarker2DDrawFlags, 0, 0);
}

// Record of one objective (37 bytes): category filter, AI category, height, type, marker
// kind, 2D frame, id (int32 each), visible (byte), target entity, waypoint (int32 each).
// Anything added here must be dealt with in LoadState and kRecordSize.
void Objective::SaveState(BufferStream* out) {
    *out << m_categoryFilter;
    *out << m_aiCategory;
    *out << m_height;
    *out << m_type;
    *out << m_markerKind;
    *out << m_frame2D;
    *out << m_id;
    *out << m_visible;
    *out << m_targetEntity;
    *out << m_waypoint;
}

// Must read in the order SaveState writes: nine int32 and one byte make the 37 bytes. Nothing is
// checked here and the two pointers are not set; LoadObjectives does both.
void Objective::LoadState(BufferStream* in) {
    *in >> m_categoryFilter;
    *in >> m_aiCategory;
    *in >> m_height;
    *in >> m_type;
    *in >> m_markerKind;
    *in >> m_frame2D;
    *in >> m_id;
    *in >> m_visible;
    *in >> m_targetEntity;
    *in >> m_waypoint;
}

// A fresh entry is counted at once and may still hold the values of a removed objective, so the
// caller must set every field it relies on.
Objective* Objective::FindOrAllocate(int id, bool& fresh) {
    fresh = false;
    if (Objective* o = GetObjective(id)) return o;
    if (s_objectivesCount >= kMaxObjectives) return nullptr;
    fresh = true;
    return &s_objectives[s_objectivesCount++];
}

void Objective::Setup(int categoryFilter, int height, int type, int id) {
    m_categoryFilter = categoryFilter;
    m_height = height;
    m_type = type;
    m_markerKind = OBJECTIVE_PARAMS[type][0];
    m_frame2D = OBJECTIVE_PARAMS[type][1];
    m_id = id;
    // Hidden until the next Update has placed the marker.
    m_visible = false;
    m_markerObject = MarkerFor(Game(), type);
}

void Objective::AddObjective(int waypoint, int categoryFilter, int height, int type, int id, int aiCategory) {
    // The type is checked before an entry is taken, so a bad one neither uses up a slot nor
    // indexes past the parameter table.
    if (type < 0 || type >= kTypes) return;
    bool fresh = false;
    Objective* o = FindOrAllocate(id, fresh);
    if (o == nullptr) return;
    o->Setup(categoryFilter, height, type, id);
    o->m_aiCategory = aiCategory;
    o->m_waypoint = waypoint;
    o->m_targetEntity = -1;
    o->m_targetPos = nullptr;
    if (waypoint != -1) {
        Waypoint* w = Waypoint::GetWaypoint(waypoint);
        // If the waypoint is not found the index stays -1, and the next Update searches by
        // category instead.
        o->m_targetEntity = w != nullptr ? w->m_levelIndex : -1;
        o->m_targetPos = Waypoint::GetWaypointPos(waypoint);
    } else if (NPC* npc = NPC::GetTargetableActorOfCategory(categoryFilter, aiCategory, true)) {
        o->m_targetEntity = npc->m_levelIndex;
        o->m_targetPos = npc->m_pos;
    }
}

void Objective::AddObjective(int entityIndex, int height, int type, int id) {
    if (type < 0 || type >= kTypes) return;
    bool fresh = false;
    Objective* o = FindOrAllocate(id, fresh);
    if (o == nullptr) return;
    o->Setup(-1, height, type, id);
    if (fresh) o->m_aiCategory = -1;  // a freed entry's old value would steer the re-targeting
    o->m_waypoint = -1;
    Entity* target = Game() != nullptr ? Game()->EntityAt(entityIndex) : nullptr;
    // An index without an entity is stored as -1 with no position. Update then looks for an NPC,
    // as it also does when the entity itself is an NPC.
    o->m_targetEntity = target != nullptr ? entityIndex : -1;
    o->m_targetPos = target != nullptr ? target->m_pos : nullptr;
}

void Objective::RemoveObjective(int id) {
    // A negative id empties the whole table; the old values stay in the entries but are no longer
    // counted.
    if (id < 0) {
        s_objectivesCount = 0;
        return;
    }
    for (int i = 0; i < s_objectivesCount;) {
        if (s_objectives[i].m_id != id) {
            ++i;
            continue;
        }
        // The later entries move down one place and i stays, because an unchecked entry now sits
        // at i. Removing 7 from ids 5, 7, 7, 9 gives 5, 7, 9 and then 5, 9. Pointers into the
        // table may refer to another objective afterwards.
        for (int j = i; j + 1 < s_objectivesCount; ++j) s_objectives[j] = s_objectives[j + 1];
        --s_objectivesCount;
    }
}

Objective* Objective::GetObjective(int id) {
    for (int i = 0; i < s_objectivesCount; ++i) {
        if (s_objectives[i].m_id == id) return &s_objectives[i];
    }
    return nullptr;
}

Objective* Objective::GetNearestObjectiveFromPos(C3DVector* pos) {
    Main* game = Game();
    if (pos == nullptr) return nullptr;
    float const range = game != nullptr && IsGliderControlled(game) ? kGliderArrowRange : kArrowRange;
    // Distances are compared squared, which saves the square root. An offset of 3000 and 4000
    // gives 25,000,000, inside the 100,000,000 of the normal range. A target exactly at the range
    // is left out, and on a tie the earlier entry wins.
    float best = range * range;
    Objective* nearest = nullptr;
    for (int i = 0; i < s_objectivesCount; ++i) {
        Objective& o = s_objectives[i];
        if (o.m_targetPos == nullptr) continue;
        float const dx = o.m_targetPos->x - pos->x;
        float const dy = o.m_targetPos->y - pos->y;
        float const d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            nearest = &o;
        }
    }
    return nearest;
}

void Objective::UpdateObjectives() {
    for (int i = s_objectivesCount - 1; i >= 0; --i) s_objectives[i].Update();
}

void Objective::PushObjectivesToRenderList(C3DMatrix44* view, SceneRenderList* list) {
    bool const cutScene = CutScene(Game());
    for (int i = 0; i < s_objectivesCount; ++i) {
        Objective& o = s_objectives[i];
        // Each entry starts as hidden; only one that is really pushed below is set back to 0.
        o.m_hiddenFrames = 1;
        if (cutScene || !o.m_visible || o.m_markerKind != 1 || o.m_markerObject == nullptr || list == nullptr) {
            continue;
        }
        list->PushSceneObjectToExtraItems(o.m_markerObject);
        o.m_hiddenFrames = 0;
        if (view != nullptr && o.m_targetPos != nullptr) {
            float const* m = view->m;
            C3DVector const& p = *o.m_targetPos;
            // View-space z from the third row of a column-major matrix. With an identity rotation
            // and m[14] at -50, a target at z 20 gets depth -30.
            o.m_viewDepth = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
        }
    }
}

void Objective::RenderObjectives() {
    if (CutScene(Game())) return;
    for (int i = 0; i < s_objectivesCount; ++i) {
        if (s_objectives[i].m_markerKind == 1) s_objectives[i].Render(true, true, nullptr);
    }
}

void Objective::PaintObjectives2D() {
    if (CutScene(Game())) return;
    for (int i = 0; i < s_objectivesCount; ++i) s_objectives[i].Render2D();
}

void Objective::SaveObjectives(BufferStream* out) {
    *out << s_objectivesCount;
    // Two objectives take 4 + 2 * 37 = 78 bytes.
    for (int i = 0; i < s_objectivesCount; ++i) s_objectives[i].SaveState(out);
}

// The whole record is read and checked before the table changes: a count over 8, a type
// outside 0..9 or a target outside the entity table refuses it (false).
bool Objective::LoadObjectives(BufferStream* in) {
    Main* game = Game();
    int count = -1;
    int const start = in->Tell();
    *in >> count;
    // The position must have moved by exactly 4, which proves the count was read. The count's
    // range is tested before it is multiplied.
    if (in->Tell() != start + 4 || count < 0 || count > kMaxObjectives ||
        in->GetSize() - in->Tell() < count * kRecordSize) {
        System::Print("Objective::LoadObjectives: %d objectives refused\n", count);
        return false;
    }
    // Records go into a local table first, so a refusal halfway leaves the live one alone.
    Objective loaded[kMaxObjectives];
    for (int i = 0; i < count; ++i) {
        Objective& o = loaded[i];
        o.LoadState(in);
        bool const entityOk = o.m_targetEntity == -1 || (game != nullptr && game->EntityAt(o.m_targetEntity) != nullptr);
        if (o.m_type < 0 || o.m_type >= kTypes || !entityOk) {
            System::Print("Objective::LoadObjectives: objective %d refused (type %d, entity %d)\n", i, o.m_type,
                          o.m_targetEntity);
            return false;
        }
    }
    for (int i = 0; i < count; ++i) {
        Objective& o = loaded[i];
        // Markers are fetched only once all records have passed, since MarkerFor also restarts the
        // marker's animation.
        o.m_markerObject = MarkerFor(game, o.m_type);
        // A waypoint decides the position even when a target entity is stored too.
        if (o.m_waypoint != -1) {
            o.m_targetPos = Waypoint::GetWaypointPos(o.m_waypoint);
        } else if (Entity* target = game->EntityAt(o.m_targetEntity)) {
            o.m_targetPos = target->m_pos;
        } else {
            o.m_targetPos = nullptr;
        }
        s_objectives[i] = o;
    }
    s_objectivesCount = count;
    return true;
}
