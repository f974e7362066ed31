/*
 * Turns HUD areas and world positions into input and lookups for scenarios. The area functions
 * read the HUD layout, and HoldStickUp queues mouse events spread over several turns.
 */
#include "tests/support/LoopControls.h"

#include <cmath>

#include "engine/Math.h"
#include "game/CInputJoystick.h"
#include "game/Main.h"
#include "game/entities/MC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/scripting/Waypoint.h"
#include "tests/support/LoopRunner.h"

bool AreaShown(Main& game, int area) {
    GUILevel* hud = game.GetGuiLevel(SCREEN_HUD);
    return hud != nullptr && area < hud->GetItemCount() &&
           hud->GetParamValue(area, GUILevel::PARAM_KIND) == GUILevel::KIND_TOUCH_AREA;
}

// The HUD layout must exist and hold the area, which AreaShown can tell beforehand.
void AreaCentre(Main& game, int area, int& x, int& y) {
    GUILevel* layout = game.GetGuiLevel(SCREEN_HUD);
    x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
    y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
}

void HoldStickUp(Main& game, int turn, int release) {
    // The press point is kept between calls, so turn 0 has to come first. Pressed at y 240, the
    // finger moves to 230, 220 and 210 and is lifted at 210. The release turn must be above 3,
    // since the moves take turns 1 to 3.
    static int x, y;
    if (turn == 0) {
        CInputJoystick* stick = game.m_leftJoystick;
        x = stick != nullptr ? static_cast<int>(stick->m_pos.x) : 80;
        y = stick != nullptr ? static_cast<int>(stick->m_pos.y) : 240;
        PushMouseButton(true, x, y);
    } else if (turn > 0 && turn <= 3) {
        PushMouseMotion(x, y - 10 * turn, 0, -10);
    } else if (turn == release) {
        PushMouseButton(false, x, y - 30);
    }
}

Waypoint* StationAt(Main& game, float x, float y) {
    for (int i = 0; i < game.m_entityTableSize; ++i) {
        // The cast gives null for other kinds of entity and for an empty slot.
        Waypoint* w = dynamic_cast<Waypoint*>(game.m_entities[i]);
        if (w != nullptr && w->m_kind == Waypoint::KIND_MG && std::fabs(w->m_pos->x - x) < 1.0f &&
            std::fabs(w->m_pos->y - y) < 1.0f)
            return w;
    }
    return nullptr;
}

void Face(MC& mc, float x, float y) {
    // All four angles are set together, so neither body nor camera is left on the old heading.
    mc.m_yaw = mc.m_bodyYaw = mc.m_bodyYawTarget = mc.m_cameraYaw = Math::Atan2(x - mc.m_pos->x, y - mc.m_pos->y);
}
