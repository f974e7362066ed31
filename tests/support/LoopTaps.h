#pragma once
// Taps for the real-loop scenarios: each is spread over turns, pressed at turn 0 and
// released at turn 3, so a caller passes its own turn counter shifted to when it wants it.
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "tests/support/LoopRunner.h"

// A tap on the centre of a touch area of a screen's layout.
inline void TapArea(Main& game, int screen, int area, int turn) {
    GUILevel* layout = game.GetGuiLevel(screen);
    if (layout == nullptr || area < 0 || area >= layout->GetItemCount()) return;
    int x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
    int y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
    if (turn == 0) PushMouseButton(true, x, y);
    if (turn == 3) PushMouseButton(false, x, y);
}

// A tap in the middle of the screen.
inline void Tap(int turn) {
    if (turn == 0) PushMouseButton(true, 240, 160);
    if (turn == 3) PushMouseButton(false, 240, 160);
}

// The touch area of the current list page's entry showing text `text`, -1 when none.
inline int AreaOf(Main& game, int text) {
    if (game.m_currentMenu < 0 || game.m_currentMenu >= Main::kMenuRows) return -1;
    int const* row = Main::MENU_ITEMS[game.m_currentMenu];
    // Bottom buttons keep the area of their entry; rows close up over hidden rows.
    int hidden = 0;
    for (int i = 0; i < Main::kMenuRowLength && row[i] >= 0; ++i) {
        bool const bottom = (row[i] & Main::MENU_BOTTOM_BUTTON) != 0;
        if ((row[i] & Main::MENU_TEXT_MASK) == text) return game.m_firstRowArea + (bottom ? i : i - hidden);
        if (row[i] & Main::MENU_HIDDEN) ++hidden;
    }
    return -1;
}
