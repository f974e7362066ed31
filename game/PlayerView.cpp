#include "game/PlayerView.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "engine/Math.h"
#include "engine/ScreenProjection.h"
#include "game/Main.h"
#include "engine/C3DAniPlayer.h"
#include "engine/C3DRenderObject.h"
#include "engine/GLObjAnimation3D.h"
#include "game/entities/ActorData.h"
#include "game/entities/CollisionGeometry.h"
#include "game/entities/ControlPoint.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Objective.h"
#include "game/net/NetworkGame.h"
#include "game/scene/Camera.h"
#include "game/scene/CameraController.h"
#include "game/scene/Mesh.h"
#include "game/scripting/PathManager.h"
#include "game/scene/SceneMgr.h"
#include "game/scene/Terrain.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponTypes.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"

namespace {

PlayerView s_view;
bool s_read = false;  // a reader in this process asked for the view
C3DVector s_lastSpot;  // where the camera's subject stood last frame

// The trace's "view" level: one line a frame (CORVANE_TRACE=view).
bool TraceViews() {
    static const bool on = [] {
        char const* value = getenv("CORVANE_TRACE");
        return value != nullptr && strstr(value, "view") != nullptr;
    }();
    return on;
}

uint64_t ShownAreas(GUILevel* layout, PlayerView::Rect* rects) {
    uint64_t shown = 0;
    if (layout == nullptr) return 0;
    int const count = layout->GetItemCount() < PlayerView::kAreas ? layout->GetItemCount() : PlayerView::kAreas;
    for (int i = 0; i < count; ++i) {
        if (layout->GetParamValue(i, GUILevel::PARAM_KIND) != GUILevel::KIND_TOUCH_AREA) continue;
        shown |= uint64_t(1) << i;
        rects[i] = PlayerView::Rect{static_cast<int16_t>(layout->GetParamValue(i, GUILevel::PARAM_X)),
                                    static_cast<int16_t>(layout->GetParamValue(i, GUILevel::PARAM_Y)),
                                    static_cast<int16_t>(layout->GetParamValue(i, GUILevel::PARAM_W)),
                                    static_cast<int16_t>(layout->GetParamValue(i, GUILevel::PARAM_H))};
    }
    return shown;
}

void FillMenu(Main& game, PlayerView& v) {
    v.pageMoving = game.m_listFading != 0;
    v.pageAreas = ShownAreas(game.GetGuiLevel(game.m_guiScreen), v.pageRect);
    if (game.m_state != GS_MENUS || game.m_currentMenu < 0 || game.m_currentMenu >= Main::kMenuRows) return;
    int const count = game.m_menuItemCount < PlayerView::kRows ? game.m_menuItemCount : PlayerView::kRows;
    for (int k = 0; k < count; ++k) {
        int const entry = Main::MENU_ITEMS[game.m_currentMenu][k];
        if (entry & Main::MENU_HIDDEN) continue;
        PlayerView::Row& row = v.rows[v.rowCount++];
        row.textId = entry & Main::MENU_TEXT_MASK;
        // The main menu's first entry reads "Continue" while a game is saved and "New game"
        // otherwise, as the page draws it.
        if (row.textId == 1 && game.m_continueLevelId == -1) row.textId = 2;
        row.open = (entry & Main::MENU_DISABLED) == 0;
        row.area = static_cast<int16_t>(game.m_firstRowArea + k);
    }
}

// Whether a solid (a wall, a house) stands between the soldier's eyes and a point: what it
// hides is not on the screen, whatever stands behind it.
bool HiddenBySolid(Main& game, MCActor& a, C3DVector to) {
    C3DVector from(a.m_pos->x, a.m_pos->y, a.m_pos->z + 150.0f);
    int const hit = game.isSegmentCollidingClosestPoint(from, to, 1, -1, -1, 0);
    CollisionGeometry const* g = dynamic_cast<CollisionGeometry const*>(game.EntityAt(hit));
    return g != nullptr && g->m_geometryKind != CollisionGeometry::KIND_WALKABLE;
}

// The soldiers drawn this frame: each living one the level draws (within its drawing distance
// of the camera), in front of the camera and short of its far plane, on the screen and not
// behind a solid. (Aircraft pass the drawing distance's test wherever they are: past the far
// plane the picture shows nothing of them all the same.)
void FillSeen(Main& game, MCActor& a, PlayerView& v) {
    float const yaw = a.m_cameraYaw;
    for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
        NPC* npc = game.m_npcPool[i];
        if (npc == nullptr || !npc->IsActive() || !npc->m_visible || npc->m_pos == nullptr || npc->m_life < 1) continue;
        float const tall = npc->m_size != nullptr && npc->m_size->z > 0.0f ? npc->m_size->z : 180.0f;
        C3DVector feet(npc->m_pos->x, npc->m_pos->y, npc->m_pos->z);
        C3DVector head(feet.x, feet.y, feet.z + tall);
        C3DVector middle(feet.x, feet.y, feet.z + tall * 0.5f);
        C3DVector at, top, bottom;
        if (!Projectf(&middle, &at) || !Projectf(&head, &top) || !Projectf(&feet, &bottom)) continue;
        if (at.x < 0.0f || at.x >= 480.0f || at.y < 0.0f || at.y >= 320.0f || at.z > 1.0f) continue;
        if (HiddenBySolid(game, a, head)) continue;
        PlayerView::Seen s;
        s.x = static_cast<int16_t>(at.x);
        s.y = static_cast<int16_t>(at.y);
        float h = bottom.y - top.y;
        s.vehicle = npc->IsVehicle();
        if (s.vehicle && npc->m_size != nullptr) {
            // A vehicle, low and long, is as big as its longest side looks: that side laid
            // across the view at its middle (its height alone, looked down on, would make a
            // near one look far).
            float const side = std::fmax(tall, std::fmax(std::fabs(npc->m_size->x), std::fabs(npc->m_size->y)));
            float const across = Math::AddAngle(yaw, -90.0f);
            C3DVector end(middle.x + side * Math::Cos(across), middle.y + side * Math::Sin(across), middle.z);
            C3DVector endAt;
            if (Projectf(&end, &endAt)) h = endAt.x - at.x;
        }
        s.height = static_cast<int16_t>(std::fmin(std::fabs(h), 32000.0f));
        s.ally = (npc->m_flags & NPC::FLAG_PLAYER_SIDE) != 0;
        // Nearest (tallest) first; the farthest falls off a full list.
        if (v.seenCount == PlayerView::kSeen) {
            if (v.seen[PlayerView::kSeen - 1].height >= s.height) continue;
            --v.seenCount;
        }
        int k = v.seenCount++;
        while (k > 0 && v.seen[k - 1].height < s.height) {
            v.seen[k] = v.seen[k - 1];
            --k;
        }
        v.seen[k] = s;
    }
}

// The flags of a match's control points on the screen, with the colour each flies.
void FillFlags(Main& game, PlayerView& v) {
    PathManager const* paths = game.m_pathManager;
    if (paths == nullptr || game.m_networkGame == nullptr || !game.m_networkGame->IsDominationMatch()) return;
    int const mine = game.m_networkGame->GetPlayerFaction(-1);
    for (int i = 0; i < paths->m_controlPointCount && v.flagCount < PlayerView::kFlags; ++i) {
        ControlPoint const* cp = dynamic_cast<ControlPoint const*>(paths->m_controlPoints[i]);
        if (cp == nullptr || cp->m_pos == nullptr || !cp->m_visible || cp->m_flag == nullptr) continue;
        float const pole = 300.0f;
        C3DVector foot(cp->m_pos->x, cp->m_pos->y, cp->m_pos->z);
        C3DVector top(foot.x, foot.y, foot.z + pole);
        C3DVector at, up;
        if (!Projectf(&foot, &at) || !Projectf(&top, &up)) continue;
        if (at.x < 0.0f || at.x >= 480.0f || up.y >= 320.0f || at.y < 0.0f) continue;
        PlayerView::Flag& f = v.flags[v.flagCount++];
        f.x = static_cast<int16_t>(at.x);
        f.y = static_cast<int16_t>(at.y < 320.0f ? at.y : 319.0f);
        float const h = at.y - up.y;
        f.height = static_cast<int16_t>(h < 0.0f ? -h : h);
        f.owner = static_cast<int8_t>(cp->m_ownerFaction < 0 ? 0 : cp->m_ownerFaction == mine ? 1 : -1);
    }
}

// How far a line at knee height from `from` along (cx, cy) runs before a side of the walkable
// g (a platform, a ramp), within range; range where it meets none.
float WalkableSide(CollisionGeometry const& g, C3DVector const& from, float cx, float cy, float range) {
    if (!g.m_enabled || g.m_corners == nullptr || g.m_cornerCount < 8) return range;
    if (from.z < g.m_corners[0]->z || from.z > g.m_corners[4]->z) return range;  // under it, or over its top
    float nearest = range;
    for (int k = 0; k < 4; ++k) {
        C3DVector const& p = *g.m_corners[k];
        C3DVector const& q = *g.m_corners[(k + 1) % 4];
        float const ex = q.x - p.x, ey = q.y - p.y;
        float const across = cx * ey - cy * ex;
        if (std::fabs(across) < 1e-6f) continue;  // along that side
        float const wx = p.x - from.x, wy = p.y - from.y;
        float const along = (wx * ey - wy * ex) / across;  // on the line
        float const on = (wx * cy - wy * cx) / across;      // on the side, 0 to 1
        if (along >= 0.0f && along < nearest && on >= 0.0f && on <= 1.0f) nearest = along;
    }
    return nearest;
}

// A walkable is walked onto where its top stands no more than a step above the ground before
// it; a side higher than that stands across the way like a wall.
bool Ledge(MCActor& a, CollisionGeometry const& g, float x, float y) {
    if (g.m_pos == nullptr || g.m_extent == nullptr) return false;
    float const top = g.m_pos->z + g.m_extent->z;
    float const ground = a.GetTerrainHeight(x, y, top, false, false);
    return ground == Terrain::kNoLimit || top - ground > MC::kMaxStepHeight;
}

// How far the way along a line of the view is open (see PlayerView::sight).
void FillSights(Main& game, MCActor& a, PlayerView& v) {
    float const knees = 40.0f, shoulders = 30.0f;
    for (int i = 0; i < PlayerView::kSights; ++i) {
        float const turn = PlayerView::kSightSpread - 2.0f * PlayerView::kSightSpread * i / (PlayerView::kSights - 1);
        float const heading = Math::AddAngle(a.m_cameraYaw, turn);
        float const cx = Math::Cos(heading), cy = Math::Sin(heading);
        float open = PlayerView::kSightRange;
        for (float side : {-shoulders, 0.0f, shoulders}) {
            C3DVector from(a.m_pos->x - cy * side, a.m_pos->y + cx * side, a.m_pos->z + knees);
            C3DVector to(from.x + cx * open, from.y + cy * open, from.z);
            int const hit = game.isSegmentCollidingClosestPoint(from, to, 1, -1, -1, 0);
            CollisionGeometry const* g = dynamic_cast<CollisionGeometry const*>(game.EntityAt(hit));
            if (hit < 0 || (g != nullptr && g->m_geometryKind == CollisionGeometry::KIND_WALKABLE)) continue;
            float const dx = game.m_hitPoint.x - from.x, dy = game.m_hitPoint.y - from.y;
            open = std::sqrt(dx * dx + dy * dy);
        }
        // The walkables' sides too high to step onto, nearer than any solid.
        PathManager const* paths = game.m_pathManager;
        for (int k = 0; paths != nullptr && k < paths->m_walkableCount; ++k) {
            CollisionGeometry const* g = paths->m_walkables[k];
            if (g == nullptr) continue;
            for (float side : {-shoulders, 0.0f, shoulders}) {
                C3DVector const from(a.m_pos->x - cy * side, a.m_pos->y + cx * side, a.m_pos->z + knees);
                float const at = WalkableSide(*g, from, cx, cy, open);
                float const kBefore = 20.0f;  // the ground looked at this far short of the side
                if (at < open && Ledge(a, *g, from.x + cx * (at - kBefore), from.y + cy * (at - kBefore))) open = at;
            }
        }
        v.sight[i] = open;
    }
}

// The texture most of the level's ground is drawn with: the field, against which a road or a
// track shows. Counted over the whole ground, not patch by patch: where a way bends inside
// one patch it may cover the most of it, and that patch's field would read as the way.
Texture const* FieldTexture(Terrain const& terrain) {
    enum { kTextures = 8 };
    Texture const* texture[kTextures] = {};
    long triangles[kTextures] = {};
    int kinds = 0;
    for (int p = 0; p < terrain.m_numPatches; ++p) {
        Mesh const* m = terrain.m_patches[p];
        if (m == nullptr || m->m_groupTexture == nullptr || m->m_groupTriCount == nullptr) continue;
        for (int g = 0; g < m->m_numGroups; ++g) {
            Texture const* t = m->m_groupTexture[g];
            if (t == nullptr) continue;
            int k = 0;
            while (k < kinds && texture[k] != t) ++k;
            if (k == kinds) {
                if (kinds == kTextures) continue;
                texture[kinds++] = t;
            }
            triangles[k] += m->m_groupTriCount[g];
        }
    }
    int field = -1;
    for (int k = 0; k < kinds; ++k)
        if (field < 0 || triangles[k] > triangles[field]) field = k;
    return field < 0 ? nullptr : texture[field];
}

// Whether the ground at (x, y) is drawn as a way: a triangle drawn with another texture than
// the field's, on ground one walks on (a road drawn on up into the hills round a level leads
// nowhere).
bool OnWay(Terrain const& terrain, Texture const* field, float x, float y) {
    for (int p = 0; p < terrain.m_numPatches; ++p) {
        Mesh const* m = terrain.m_patches[p];
        if (m == nullptr || x < m->m_bboxMin[0] || x > m->m_bboxMax[0] || y < m->m_bboxMin[1] || y > m->m_bboxMax[1]) continue;
        if (m->m_numFaces == 0 || m->m_faceFlags == nullptr || (m->m_faceFlags[0] & 0x80) == 0) continue;
        if (m->m_groupVertices == nullptr || m->m_groupIndices == nullptr || m->m_groupTriCount == nullptr ||
            m->m_groupTexture == nullptr)
            return false;
        for (int g = 0; g < m->m_numGroups; ++g) {
            float const* vx = static_cast<float const*>(m->m_groupVertices[g]);
            unsigned short const* ix = m->m_groupIndices[g];
            if (m->m_groupTexture[g] == field || vx == nullptr || ix == nullptr) continue;
            int const stride = Mesh::kDrawVertexSize / static_cast<int>(sizeof(float));
            for (int t = 0; t < m->m_groupTriCount[g]; ++t) {
                float const* a = vx + ix[3 * t] * stride;
                float const* b = vx + ix[3 * t + 1] * stride;
                float const* c = vx + ix[3 * t + 2] * stride;
                float const d1 = (x - b[0]) * (a[1] - b[1]) - (a[0] - b[0]) * (y - b[1]);
                float const d2 = (x - c[0]) * (b[1] - c[1]) - (b[0] - c[0]) * (y - c[1]);
                float const d3 = (x - a[0]) * (c[1] - a[1]) - (c[0] - a[0]) * (y - a[1]);
                bool const negative = d1 < 0.0f || d2 < 0.0f || d3 < 0.0f;
                bool const positive = d1 > 0.0f || d2 > 0.0f || d3 > 0.0f;
                if (!(negative && positive)) return true;
            }
        }
        return false;
    }
    return false;
}

// The way along the sight lines (see PlayerView::wayAt), looked at every kWayStep units.
void FillWay(Main& game, MCActor& a, PlayerView& v) {
    float const kWayStep = 40.0f;
    Terrain const* terrain = game.m_sceneMgr != nullptr ? game.m_sceneMgr->m_terrain : nullptr;
    Texture const* field = terrain != nullptr ? FieldTexture(*terrain) : nullptr;
    for (int i = 0; i < PlayerView::kSights; ++i) {
        v.wayAt[i] = PlayerView::kSightRange;
        v.wayRun[i] = 0.0f;
        if (terrain == nullptr) continue;
        float const turn = PlayerView::kSightSpread - 2.0f * PlayerView::kSightSpread * i / (PlayerView::kSights - 1);
        float const heading = Math::AddAngle(a.m_cameraYaw, turn);
        float const cx = Math::Cos(heading), cy = Math::Sin(heading);
        for (float d = 0.0f; d <= v.sight[i]; d += kWayStep) {
            bool const way = OnWay(*terrain, field, a.m_pos->x + cx * d, a.m_pos->y + cy * d);
            if (way && v.wayAt[i] == PlayerView::kSightRange) v.wayAt[i] = d;
            if (way) v.wayRun[i] = d - v.wayAt[i];
            if (!way && v.wayAt[i] < PlayerView::kSightRange) break;
        }
    }
}

// The weapon strip as it is drawn: the clip's bar, or the reload bar while he reloads.
void FillStrip(MCActor& a, Weapon const* w, PlayerView& v) {
    if (w == nullptr || !IsWeaponType(w->m_type)) return;
    int const clip = WeaponTypeValue(w->m_type, WCOL_CLIP);
    if (clip > 0 && !w->m_isOverheated && !const_cast<Weapon*>(w)->WeaponCanOverheat()) {
        v.clip = w->m_bulletsInClip;
        v.clipSize = clip;
    }
    ActorState* s = a.m_actorData != nullptr ? a.m_actorData->GetState(a.m_state) : nullptr;
    if (s == nullptr || s->m_kind != ActorState::KIND_RELOAD) return;
    float now = 0.0f, total = 0.0f;
    if (a.m_models != nullptr && a.m_modelVariant >= 0 && a.m_actorData->m_partCount >= 1 && a.m_models[a.m_modelVariant] != nullptr) {
        GLObjAnimation3D* part = a.m_models[a.m_modelVariant][0];
        if (part != nullptr && part->m_pRenderObject != nullptr) {
            C3DAniChannel& channel = part->m_pRenderObject->m_player.m_channel;
            now = channel.m_time;
            total = channel.GetAniLength();
        }
    }
    v.reloading = total > 0.0f ? std::fmin(1.0f, std::fmax(0.0f, now / total)) : 0.0f;
}

// The picture's field of view against the plain view's: narrower than kZoomedFov, the aim
// view is on.
void FillZoom(Main& game, PlayerView& v) {
    float const kPlainFov = 60.0f, kZoomedFov = 45.0f;
    Camera const* camera = game.m_cameraController != nullptr ? game.m_cameraController->m_currentCamera : nullptr;
    if (v.cutScene || camera == nullptr || !(camera->m_fov > 0.0f && camera->m_fov < kZoomedFov)) return;
    v.zoomed = true;
    v.zoom = Math::Tan(kPlainFov * 0.5f) / Math::Tan(camera->m_fov * 0.5f);
}

void FillPlay(Main& game, PlayerView& v) {
    MCActor* a = game.m_player;
    if (a == nullptr || a->m_pos == nullptr) return;
    v.inPlay = true;
    v.cutScene = game.m_cinematicMgr != nullptr && game.m_cinematicMgr->m_running;
    MC* mc = game.m_mc;
    bool const onGun = mc != nullptr && (mc->m_mgTank >= 0 || mc->m_mgJeep >= 0 || mc->IsInMGMode(-1) || mc->IsInFlakMode(-1));
    v.driving = a != mc && a->IsVehicle();
    v.onFoot = a == mc && !onGun;
    C3DVector const spot = *a->m_pos;
    float const dx = spot.x - s_lastSpot.x, dy = spot.y - s_lastSpot.y;
    v.moved = std::sqrt(dx * dx + dy * dy);
    v.heading = Math::NormAngle360(a->m_cameraYaw);
    float const c = Math::Cos(a->m_cameraYaw), s = Math::Sin(a->m_cameraYaw);
    v.slideAhead = dx * c + dy * s;
    v.slideLeft = dy * c - dx * s;
    s_lastSpot = spot;
    v.life = a->m_life;
    v.maxLife = a->GetMaxLife();
    v.hurtArrow = game.m_damageArrowTime >= 0;
    if (v.hurtArrow) {
        // As the arrow is drawn: turned from the top of the screen toward where the hit came from.
        float const from = Math::Atan2(game.m_damageArrowX - a->m_pos->x, game.m_damageArrowY - a->m_pos->y);
        v.hurtTurn = -Math::SubAngle(a->GetYaw(), from);
    }
    v.grenadeWarning = !v.cutScene && (game.m_grenadeWarning & 1) != 0;
    if (v.grenadeWarning) {
        // As the marker is drawn: one of eight, a quarter turn on from where the grenade is.
        float dir = std::fmod(game.m_grenadeDirection, 360.0f);
        if (dir < 0.0f) dir += 360.0f;
        int const sector = std::min(7, static_cast<int>(dir / 45.0f));
        v.grenadeTurn = Math::NormAngle(90.0f - (sector * 45.0f + 22.5f));
    }
    v.hudAreas = ShownAreas(game.GetGuiLevel(SCREEN_HUD), v.hudRect);
    if ((v.hudAreas >> 9 & 1) != 0 && game.m_dashIconGraph >= 49 && game.m_dashIconGraph <= 53)
        v.dashIcon = game.m_dashIconGraph - 49;
    v.arrow = !v.cutScene && !game.m_hudHidden && Objective::GetNearestObjectiveFromPos(a->m_pos) != nullptr;
    if (v.arrow) v.arrowTurn = Math::SubAngle(game.m_objectiveArrowHeading, a->m_cameraYaw);
    for (int line = 2; line >= 0 && v.taskText == -1; --line) v.taskText = game.m_upperMessageId[line];
    v.messageBox = game.m_messageSystem != nullptr && game.m_messageSystem->m_visible;
    // A close attack's prompt: "Watch out!" while he comes, "Strike back!" in the window to answer.
    if (!v.cutScene && game.m_mc != nullptr && a == game.m_mc && game.m_mc->IsInMelee() && game.m_mc->m_meleePhase != 5)
        v.promptText = game.m_mc->m_meleePhase == 0 ? 29 : 28;
    v.crossX = Weapon::m_crossHairPos2dX;
    v.crossY = Weapon::m_crossHairPos2dY;
    Weapon* w = nullptr;
    if (a->m_weapons != nullptr && a->m_currentWeapon >= 0 && a->m_currentWeapon < a->m_weaponCount)
        w = a->m_weapons[a->m_currentWeapon];
    v.crossLocked = w != nullptr && w->m_crossHairState == Weapon::TARGETING_LOCKED;
    v.crossFar = w != nullptr && w->m_crossHairState == Weapon::TARGETING_FAR;
    FillStrip(*a, w, v);
    FillZoom(game, v);
    if (!v.cutScene) {
        FillSeen(game, *a, v);
        FillFlags(game, v);
        FillSights(game, *a, v);
        FillWay(game, *a, v);
    }
}

// Appends to a line of fixed room; what does not fit is cut.
struct Line {
    char text[4096];
    int used = 0;
    void Add(char const* format, ...) __attribute__((format(printf, 2, 3))) {
        if (used >= static_cast<int>(sizeof(text)) - 1) return;
        va_list args;
        va_start(args, format);
        int const n = vsnprintf(text + used, sizeof(text) - used, format, args);
        va_end(args);
        used = n < 0 ? used : used + n < static_cast<int>(sizeof(text)) ? used + n : static_cast<int>(sizeof(text)) - 1;
    }
};

void AddRects(Line& line, char const* name, uint64_t areas, PlayerView::Rect const* rects) {
    line.Add(" %s=", name);
    bool any = false;
    for (int i = 0; i < PlayerView::kAreas; ++i) {
        if ((areas >> i & 1) == 0) continue;
        PlayerView::Rect const& r = rects[i];
        line.Add("%s%d:%d:%d:%d:%d", any ? ";" : "", i, r.x, r.y, r.w, r.h);
        any = true;
    }
    if (!any) line.Add("-");
}

// The whole view in one line (TRACE view ...), so that a player outside the program reads
// what the one inside reads: the fields as named, lists ';' apart, "-" for an empty one.
void Trace(PlayerView const& v) {
    static Line line;
    line.used = 0;
    line.Add("TRACE view frame=%u state=%d screen=%d moving=%d play=%d scene=%d foot=%d drive=%d moved=%.1f slide=%.1f,%.1f "
             "heading=%.1f life=%d/%d hurt=%d,%.0f grenade=%d,%.0f dash=%d hud=%llx arrow=%d,%.1f task=%d box=%d prompt=%d cross=%.0f,%.0f,%d clip=%d/%d,%.2f zoom=%.2f",
             v.frame, v.state, v.screen, v.pageMoving ? 1 : 0, v.inPlay ? 1 : 0, v.cutScene ? 1 : 0, v.onFoot ? 1 : 0,
             v.driving ? 1 : 0, v.moved, v.slideAhead, v.slideLeft, v.heading, v.life, v.maxLife, v.hurtArrow ? 1 : 0,
             v.hurtTurn, v.grenadeWarning ? 1 : 0, v.grenadeTurn, v.dashIcon, static_cast<unsigned long long>(v.hudAreas), v.arrow ? 1 : 0, v.arrowTurn, v.taskText, v.messageBox ? 1 : 0,
             v.promptText, v.crossX, v.crossY, v.crossLocked ? 1 : v.crossFar ? 2 : 0, v.clip, v.clipSize, v.reloading,
             v.zoomed ? v.zoom : 0.0f);
    line.Add(" rows=");
    for (int i = 0; i < v.rowCount; ++i)
        line.Add("%s%d:%d:%d", i > 0 ? ";" : "", v.rows[i].textId, v.rows[i].open ? 1 : 0, v.rows[i].area);
    if (v.rowCount == 0) line.Add("-");
    line.Add(" page=%llx", static_cast<unsigned long long>(v.pageAreas));
    AddRects(line, "pager", v.pageAreas, v.pageRect);
    AddRects(line, "hudr", v.hudAreas, v.hudRect);
    line.Add(" seen=");
    for (int i = 0; i < v.seenCount; ++i) {
        PlayerView::Seen const& s = v.seen[i];
        line.Add("%s%d,%d,%d%s%s", i > 0 ? ";" : "", s.x, s.y, s.height, s.ally ? "a" : "", s.vehicle ? "v" : "");
    }
    if (v.seenCount == 0) line.Add("-");
    line.Add(" flags=");
    for (int i = 0; i < v.flagCount; ++i) {
        PlayerView::Flag const& f = v.flags[i];
        line.Add("%s%d,%d,%d,%d", i > 0 ? ";" : "", f.x, f.y, f.height, f.owner);
    }
    if (v.flagCount == 0) line.Add("-");
    line.Add(" sight=");
    for (int i = 0; i < PlayerView::kSights; ++i) line.Add("%s%.0f", i > 0 ? "," : "", v.sight[i]);
    line.Add(" way=");
    for (int i = 0; i < PlayerView::kSights; ++i) line.Add("%s%.0f+%.0f", i > 0 ? "," : "", v.wayAt[i], v.wayRun[i]);
    printf("%s ms=%u\n", line.text, v.ms);
    fflush(stdout);
}

}  // namespace

PlayerView const& SeenByPlayer() { return s_view; }

void ResetPlayerView() {
    s_view = PlayerView();
    s_lastSpot = C3DVector();
}

void ReadPlayerView() { s_read = true; }

void FillPlayerView(Main& game) {
    // Made only where something reads it: the trace's "view" level, a loop driven through its
    // hooks (the autoplayer, the tests), or a reader that asked. The program alone never
    // reads it back.
    if (!s_read && !TraceViews() && g_loopHooks.beforePoll == nullptr) return;
    uint32_t const frame = s_view.frame + 1;
    s_view = PlayerView();
    PlayerView& v = s_view;
    v.frame = frame;
    v.ms = Clock::Ticks();
    v.state = game.m_state;
    v.screen = game.m_guiScreen;
    FillMenu(game, v);
    bool const playing = game.m_state == GS_PLAY || game.m_state == GS_PLAYER_DEAD;
    if (playing) FillPlay(game, v);
    if (TraceViews()) Trace(v);
}
