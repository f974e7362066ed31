#include "game/PlayerView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/Math.h"
#include "engine/ScreenProjection.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Objective.h"
#include "game/weapons/Weapon.h"
#include "platform/Clock.h"
#include "platform/EventTrace.h"

namespace {

PlayerView s_view;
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
        row.open = (entry & Main::MENU_DISABLED) == 0;
        row.area = static_cast<int16_t>(game.m_firstRowArea + k);
    }
}

// The soldiers drawn this frame: each living one in front of the camera and on the screen.
void FillSeen(Main& game, PlayerView& v) {
    for (int i = 0; game.m_npcPool != nullptr && i < game.m_npcPoolSize; ++i) {
        NPC* npc = game.m_npcPool[i];
        if (npc == nullptr || !npc->IsActive() || npc->m_pos == nullptr || npc->m_life < 1) continue;
        float const tall = npc->m_size != nullptr && npc->m_size->z > 0.0f ? npc->m_size->z : 180.0f;
        C3DVector feet(npc->m_pos->x, npc->m_pos->y, npc->m_pos->z);
        C3DVector head(feet.x, feet.y, feet.z + tall);
        C3DVector middle(feet.x, feet.y, feet.z + tall * 0.5f);
        C3DVector at, top, bottom;
        if (!Projectf(&middle, &at) || !Projectf(&head, &top) || !Projectf(&feet, &bottom)) continue;
        if (at.x < 0.0f || at.x >= 480.0f || at.y < 0.0f || at.y >= 320.0f) continue;
        PlayerView::Seen s;
        s.x = static_cast<int16_t>(at.x);
        s.y = static_cast<int16_t>(at.y);
        float const h = bottom.y - top.y;
        s.height = static_cast<int16_t>(h < 0.0f ? -h : h);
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
    s_lastSpot = spot;
    v.life = a->m_life;
    v.maxLife = a->GetMaxLife();
    v.hurtArrow = game.m_damageArrowTime >= 0;
    v.hudAreas = ShownAreas(game.GetGuiLevel(SCREEN_HUD), v.hudRect);
    v.arrow = !v.cutScene && !game.m_hudHidden && Objective::GetNearestObjectiveFromPos(a->m_pos) != nullptr;
    if (v.arrow) v.arrowTurn = Math::SubAngle(game.m_objectiveArrowHeading, a->m_cameraYaw);
    for (int line = 2; line >= 0 && v.taskText == -1; --line) v.taskText = game.m_upperMessageId[line];
    v.messageBox = game.m_messageSystem != nullptr && game.m_messageSystem->m_visible;
    v.crossX = Weapon::m_crossHairPos2dX;
    v.crossY = Weapon::m_crossHairPos2dY;
    Weapon* w = nullptr;
    if (a->m_weapons != nullptr && a->m_currentWeapon >= 0 && a->m_currentWeapon < a->m_weaponCount)
        w = a->m_weapons[a->m_currentWeapon];
    v.crossLocked = w != nullptr && w->m_crossHairState == Weapon::TARGETING_LOCKED;
    if (!v.cutScene) FillSeen(game, v);
}

void Trace(PlayerView const& v) {
    char seen[96];
    int used = 0;
    seen[0] = '-';
    seen[1] = '\0';
    for (int i = 0; i < v.seenCount && used < 80; ++i) {
        PlayerView::Seen const& s = v.seen[i];
        used += snprintf(seen + used, sizeof(seen) - used, "%s%d,%d,%d%s", i > 0 ? ";" : "", s.x, s.y, s.height, s.ally ? "a" : "");
    }
    EventTrace::Event("view frame=%u state=%d screen=%d play=%d scene=%d foot=%d drive=%d moved=%.0f life=%d/%d hurt=%d hud=%llx "
                      "arrow=%d,%.0f task=%d box=%d cross=%.0f,%.0f,%d rows=%d seen=%s",
                      v.frame, v.state, v.screen, v.inPlay ? 1 : 0, v.cutScene ? 1 : 0, v.onFoot ? 1 : 0, v.driving ? 1 : 0, v.moved,
                      v.life, v.maxLife, v.hurtArrow ? 1 : 0, static_cast<unsigned long long>(v.hudAreas), v.arrow ? 1 : 0,
                      v.arrowTurn, v.taskText, v.messageBox ? 1 : 0, v.crossX, v.crossY, v.crossLocked ? 1 : 0, v.rowCount, seen);
}

}  // namespace

PlayerView const& SeenByPlayer() { return s_view; }

void FillPlayerView(Main& game) {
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
