// Drag scrolling of vertical lists, the list fade-in, and the paged menu (screen 42) with
// its horizontal page swipes. Lists follow the finger while it is down and then spring
// toward a snap position.
#include <cmath>
#include <cstdlib>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/sound/SoundIds.h"

namespace {
// Turns the per-slot touch records into row and page positions, one step per update; a z of 0 in a
// record marks a touch or release that is present. The slot in m_firstTouchSlot drives the motion,
// and travel past kDragThreshold raises m_dragActive, which tells a drag from a tap. Lists and
// pages share the scroll target, base, speed and acceleration, so opening a paged menu sets them
// afresh. UpdatePageMenu gives the order for pages: fade, pending press, arrows, swipe, then the
// button under the release.
const int kDragThreshold = 30;  // px from the press point before a drag starts
const int kRowPitch = 40;       // px between list rows (the clamp's constant)
const int kArrowReach = 28;     // px around a page arrow's anchor that take its tap
const int kPageTurnStart = 121; // px: just past the distance at which a swipe turns the page
}  // namespace

// ---- lists with their own hit test

int Main::CheckListActions(ListHitTest hit, int mask, int slot) {
    // A negative area means that nothing was hit. The tests below run in order and the first match
    // wins, so a mask with several bits gets the earliest one that fits. A touch released on its
    // own row fails both the touching and the held test and falls through to TOUCH_RELEASED_HERE.
    if (mask == 0 || slot < 0 || slot >= kTouchSlots) return -1;
    bool const down = m_touchPos[slot].z == 0, up = m_touchEnd[slot].z == 0;
    int const cur = down ? (this->*hit)(&m_touchPos[slot]) : -1;
    int const rel = up ? (this->*hit)(&m_touchEnd[slot]) : -1;
    if ((mask & TOUCH_TOUCHING) && cur >= 0 && rel != cur) return cur;
    if ((mask & TOUCH_HELD) && cur >= 0 && rel < 0) return cur;
    if ((mask & TOUCH_RELEASED_HERE) && cur >= 0 && rel == cur) return cur;
    if ((mask & TOUCH_RELEASED_ELSEWHERE) && rel >= 0 && rel != cur) return rel;
    if ((mask & TOUCH_RELEASED) && rel >= 0) return rel;
    if (mask & TOUCH_START_AREA) return down ? (this->*hit)(&m_touchStart[slot]) : -1;
    return -1;
}

// Keeps one slot for as long as its m_touchPos has z 0, so a second finger cannot take the list
// over. Once the slot is free, the lowest one touching a row is taken.
int Main::GetFirstListTouchArea(ListHitTest hit, int mask) {
    if (m_firstTouchSlot >= kTouchSlots) m_firstTouchSlot = -1;
    if (m_firstTouchSlot >= 0 && m_touchPos[m_firstTouchSlot].z != 0) m_firstTouchSlot = -1;
    if (m_firstTouchSlot < 0) {
        for (int slot = 0; slot < kTouchSlots; ++slot) {
            if (m_touchPos[slot].z == 0 && (this->*hit)(&m_touchPos[slot]) >= 0) {
                m_firstTouchSlot = slot;
                break;
            }
        }
    }
    return m_firstTouchSlot < 0 ? -1 : CheckListActions(hit, mask, m_firstTouchSlot);
}

// Moves m_scrollPos directly with the finger, without the spring of UpdateDrag. The return value
// is true while an active drag is inside listArea.
bool Main::DragListRows(GUILevel* l, int rows, int rowHeight, int listArea, int clipItem) {
    auto in = [l](int item, int x, int y) {
        int const ix = l->GetParamValue(item, GUILevel::PARAM_X), iy = l->GetParamValue(item, GUILevel::PARAM_Y);
        return x >= ix && x <= ix + l->GetParamValue(item, GUILevel::PARAM_W) && y >= iy &&
               y <= iy + l->GetParamValue(item, GUILevel::PARAM_H);
    };
    bool drag = false;
    int const slot = m_firstTouchSlot;
    if (slot >= 0 && slot < kTouchSlots && m_touchPos[slot].z == 0) {
        // The rows follow from the first pixel; the threshold below affects just the reported
        // drag.
        m_scrollPos += m_touchDelta[slot].y;
        if (std::abs(m_touchPos[slot].y - m_touchStart[slot].y) > kDragThreshold) m_dragActive = 1;
        if (m_dragActive && in(listArea, m_touchPos[slot].x, m_touchPos[slot].y)) drag = true;
    } else {
        m_dragActive = 0;
    }
    float const top = static_cast<float>(l->GetParamValue(clipItem, GUILevel::PARAM_Y) + rowHeight / 2);
    // The position runs from -limit to top. With the clip item at y 60 and 200 high, and 10 rows
    // of 40, top is 80 and limit is 400 - 80 - 200 = 120, so the range is -120 to 80.
    float const limit =
        static_cast<float>(rows * rowHeight) - top - l->GetParamValue(clipItem, GUILevel::PARAM_H);
    l->SetParamValue(0, GUILevel::PARAM_KIND, m_scrollPos < top ? GUILevel::KIND_GRAPH : GUILevel::KIND_OFF);
    l->SetParamValue(1, GUILevel::PARAM_KIND, -m_scrollPos < limit ? GUILevel::KIND_GRAPH : GUILevel::KIND_OFF);
    if (-m_scrollPos > limit) {
        m_scrollPos = -limit;
    } else if (m_scrollPos > top) {
        m_scrollPos = top;
    }
    return drag;
}

bool Main::IsMenuScrollable(int screen) {
    switch (screen) {
    case SCREEN_MAIN_MENU: case 2: case SCREEN_OPTIONS: case SCREEN_OPTIONS_IN_GAME: case SCREEN_LANGUAGE:
    case SCREEN_SERVER_LIST: case SCREEN_FRIENDS_LIST: case SCREEN_MUSIC_PLAYER:
        return true;
    default:
        return false;
    }
}

// Moves the fade value one unit per call without overshooting. The flag is cleared one call after
// the values meet: from 5 to 10 takes five calls, and the sixth ends the fade.
void Main::UpdateGrid() {
    if (m_listFadeValue != m_listFadeTarget) {
        if (m_listFadeValue < m_listFadeTarget) {
            m_listFadeValue += 1.0f;
            if (m_listFadeValue > m_listFadeTarget) m_listFadeValue = m_listFadeTarget;
        } else {
            m_listFadeValue -= 1.0f;
            if (m_listFadeValue < m_listFadeTarget) m_listFadeValue = m_listFadeTarget;
        }
    } else {
        m_listFading = 0;
    }
}

// Stays at 0 until the fade value is within 2.5 of its target, then rises. From 5 to 10 the values
// 7, 8, 9 and 10 give 0, 0.1, 0.3 and 0.5, and the end of the fade jumps to 1.
float Main::GetListOpacity() const {
    if (!m_listFading) return 1.0f;
    float d = std::fabs(std::fabs(m_listFadeTarget) - std::fabs(m_listFadeValue));
    return d <= 2.5f ? (2.5f - d) / 5.0f : 0.0f;
}

// Allows half a row of slack past either end. With the band at y 100, 8 shown entries and 5
// visible rows, the target is kept between 100 - 20 - 120 = -40 and 120.
void Main::ClampScrollTargetY(int visibleCount, int bandItem) {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    int y = layout ? layout->GetParamValue(bandItem, GUILevel::PARAM_Y) : 0;
    float lo = static_cast<float>(y - 20 - kRowPitch * (visibleCount - m_menuVisibleRows));
    float hi = static_cast<float>(y + 20);
    if (m_scrollTarget < lo) m_scrollTarget = lo;
    if (m_scrollTarget > hi) m_scrollTarget = hi;
}

// Advances a spring-driven list by one update and returns whether a drag was active. Bottom
// buttons are left out of n, so they neither scroll nor count as rows.
bool Main::UpdateDrag(int clipArea, int bandItem, int firstRowArea) {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout == nullptr || m_currentMenu < 0 || m_currentMenu >= kMenuRows) return false;
    int const* row = MENU_ITEMS[m_currentMenu];
    int n = m_menuItemCount - m_menuBottomButtonCount;
    if (n > kMenuRowLength) n = kMenuRowLength;
    auto hidden = [row](int i) { return (row[i] & MENU_HIDDEN) != 0; };

    int visibleCount = 0;
    for (int i = 0; i < n; ++i) {
        if (!hidden(i)) ++visibleCount;
    }
    if (visibleCount <= m_menuVisibleRows) {
        // Everything fits, so nothing scrolls, but ListEntryIndex still needs the number of hidden
        // rows at the top. Comparing i with the counter keeps later calls from counting the same
        // rows again: with a count of 2 the loop stops at i 0.
        for (int i = 0; i < n && hidden(i) && i == m_hiddenLeadRows && i < n - m_menuVisibleRows + 1; ++i) {
            ++m_hiddenLeadRows;
        }
        return false;
    }

    bool held = false;
    int slot = m_firstTouchSlot;
    bool hasSlot = slot >= 0 && slot < kTouchSlots;
    if (hasSlot) {
        if (std::abs(m_touchPos[slot].y - m_touchStart[slot].y) > kDragThreshold) m_dragActive = 1;
        if (m_dragActive) held = m_touchPos[slot].z == 0 && IsAreaTouched(&m_touchPos[slot], m_guiScreen, clipArea, true);
    }
    // Read before the flag is cleared, so the update in which the finger lifts still reports the
    // drag.
    bool wasActive = m_dragActive != 0;
    if (!held) m_dragActive = 0;

    int bandY = layout->GetParamValue(bandItem, GUILevel::PARAM_Y);
    int bandH = layout->GetParamValue(bandItem, GUILevel::PARAM_H);

    if (held) {
        m_scrollTarget += m_touchDelta[slot].y;
        ClampScrollTargetY(visibleCount, bandItem);
    } else {
        int best = -1;
        float bestDistance = 320.0f;
        // Picks the row now closest to m_scrollBase as the snap row. Stopping at n -
        // m_menuVisibleRows leaves a full set of rows from the snap row on.
        for (int r = 0; r <= n - m_menuVisibleRows; ++r) {
            if (hidden(r)) {
                // A hidden row that extends the leading run raises the counter and stays a
                // candidate; a hidden row further down is skipped.
                if (r == m_hiddenLeadRows) ++m_hiddenLeadRows;
                if (r >= m_hiddenLeadRows) continue;
            }
            float distance = std::fabs(layout->GetParamValue(firstRowArea + r, GUILevel::PARAM_Y) - m_scrollBase);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = r;
            }
        }
        if (best >= 0) {
            // Mirrors the row's laid-out position about the base. With the base and the first row
            // at 100 and the chosen row laid out at 180, the target is 20; the offset becomes -80
            // and brings that row to 100.
            m_scrollTarget = 2 * m_scrollBase - layout->GetInitialParamValue(firstRowArea + best, GUILevel::PARAM_Y);
            ClampScrollTargetY(visibleCount, bandItem);
            bool shownBefore = false;
            for (int i = 0; i < best; ++i) {
                if (!hidden(i)) shownBefore = true;
            }
            int shownFrom = 0;
            for (int i = best; i < n; ++i) {
                if (!hidden(i)) ++shownFrom;
            }
            layout->SetParamValue(0, GUILevel::PARAM_KIND, shownBefore ? GUILevel::KIND_GRAPH : GUILevel::KIND_OFF);
            layout->SetParamValue(1, GUILevel::PARAM_KIND,
                                  shownFrom > m_menuVisibleRows ? GUILevel::KIND_GRAPH : GUILevel::KIND_OFF);
        }
    }

    int offset = 0;
    float diff = m_scrollTarget - m_scrollPos;
    if (diff != 0.0f) {
        float step;
        if (held) {
            // Smooths the speed so that a release hands the spring a steady starting value. The
            // rows themselves move just in updates where the finger moved vertically.
            m_scrollSpeed = (4 * m_scrollSpeed + diff) / 5;
            step = m_touchDelta[slot].y != 0 ? m_scrollSpeed : 0.0f;
        } else {
            // Damped spring: half the speed is lost per update and a fifth of the distance is
            // added. From rest with 40 px to go, the speeds are 8, then 10.4. Within 1 px the pull
            // stops and the speed dies away, which prevents endless jitter.
            m_scrollAccel = -0.5f * m_scrollSpeed;
            if (std::fabs(diff) > 1) m_scrollAccel += 0.2f * diff;
            m_scrollSpeed += m_scrollAccel;
            step = m_scrollSpeed;
        }
        m_scrollPos += step;
        offset = static_cast<int>(m_scrollPos - layout->GetInitialParamValue(firstRowArea, GUILevel::PARAM_Y));
    }

    for (int i = 0; i < n; ++i) {
        int item = firstRowArea + i;
        int y = static_cast<int>(layout->GetInitialParamValue(item, GUILevel::PARAM_Y) + offset);
        layout->SetParamValue(item, GUILevel::PARAM_Y, y);
        // Rows outside the band are switched off as touch areas. The test uses the row's top edge
        // alone, so a row starting just above the band's end stays on.
        layout->SetParamValue(item, GUILevel::PARAM_KIND,
                              bandY <= y && y < bandY + bandH ? GUILevel::KIND_TOUCH_AREA : GUILevel::KIND_OFF);
    }
    return wasActive;
}

// Advances the page swipe by one update. Returns true while a drag is active, including the update
// that ends it if the slot is still set, so the caller can discard that release.
bool Main::UpdateDragHorizontal(int clipArea, int, int, int pageCount) {
    bool result = false;
    bool held = false;
    int slot = m_firstTouchSlot;
    if (slot >= 0 && slot < kTouchSlots) {
        if (std::abs(m_touchPos[slot].x - m_touchStart[slot].x) > kDragThreshold) m_dragActive = 1;
        if (m_dragActive) held = m_touchPos[slot].z == 0 && IsAreaTouched(&m_touchPos[slot], m_guiScreen, clipArea, true);
        if (m_dragActive) result = true;
    }
    if (!held) m_dragActive = 0;

    if (held) {
        m_pageOffset = static_cast<float>(m_touchPos[slot].x - m_touchStart[slot].x);
        m_scrollAccel = 0.0f;
    }
    // Measured against the target of the previous update; the new target is chosen further down
    // from the position reached here.
    float diff = m_scrollTarget - m_pageOffset;
    if (diff != 0.0f) {
        if (held) {
            m_scrollSpeed = (4 * m_scrollSpeed + diff) / 5;
        } else {
            m_scrollAccel = -0.5f * m_scrollSpeed;
            if (std::fabs(diff) > 1) m_scrollAccel += 0.2f * diff;
            m_scrollSpeed += m_scrollAccel;
            // The cap keeps a 480 px page turn visible as a slide: uncapped, the first step from
            // rest would be 96 px.
            if (m_scrollSpeed > 25.0f) m_scrollSpeed = 25.0f;
            if (m_scrollSpeed < -25.0f) m_scrollSpeed = -25.0f;
            m_pageOffset += m_scrollSpeed;
        }
    }
    float moved = m_pageOffset - m_scrollBase;
    // Past 120 px either way the spring aims a whole page further, otherwise back at the base.
    // This is decided anew in each update, so dragging back before release cancels the turn.
    if (moved > 120.0f) {
        m_scrollTarget = m_scrollBase + 480.0f;
    } else if (moved < -120.0f) {
        m_scrollTarget = m_scrollBase - 480.0f;
    } else {
        m_scrollTarget = m_scrollBase;
    }
    // The page number changes only once the slide is within 5 px of its target; until then the
    // offset alone moves.
    if (std::fabs(diff) > 5.0f) return result;

    if (pageCount > 0) {
        if (m_pageOffset - m_scrollBase < -240.0f) {
            // Resetting the offset as the page number changes puts the new page where the old one
            // has slid to, and also keeps the opposite test below from firing. Both directions
            // wrap: with 4 pages, going back from page 0 gives (0 - 1 + 4) % 4 = 3.
            m_menuPage = (m_menuPage + 1) % pageCount;
            m_pageOffset = m_scrollTarget = m_scrollBase = 0.0f;
        }
        if (m_pageOffset - m_scrollBase > 240.0f) {
            m_menuPage = (m_menuPage - 1 + pageCount) % pageCount;
            m_pageOffset = m_scrollTarget = m_scrollBase = 0.0f;
        }
    }
    m_scrollTarget = m_scrollBase;
    m_scrollAccel = 0.0f;
    m_scrollSpeed = 0.0f;
    return result;
}

void Main::InitPageMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_PAGED);
    if (layout) layout->ResetAllValues();
    m_firstRowArea = 19;
    m_menuPage = 0;
    int title = -1;
    switch (m_currentMenu) {
    case MENU_ID_CONTROLS: title = 252; break;
    case 39: title = 1568; break;
    case 40: title = 1567; break;
    case 41: title = 1565; break;
    case 42: title = 1569; break;
    case 43: title = 1570; break;
    case MENU_ID_TROPHIES: title = 1562; break;
    case MENU_ID_UNLOCKABLES: title = 1563; break;
    case MENU_ID_LEVEL_NOTES: title = 1564; break;
    default: break;
    }
    InitCurrentMenu(m_currentMenu, title);
    if (m_currentMenu == MENU_ID_CONTROLS) m_menuPage = m_controlsLayout;
    // Must follow InitCurrentMenu, which copies the scroll target left by the previous screen into
    // the base. That call also sets the fade value to 5, the start of the fade toward 10 set up
    // here.
    m_pageOffset = m_scrollBase = m_scrollTarget = 0.0f;
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
}

// The paged pages draw the previous-page and next-page arrows as graph items 0 and 1 of their
// layout. A tap (a touch released without having moved as far as a drag) near one of them
// sends the pages on toward that neighbour, as a swipe past the turning distance does: the
// pages start just past it and the spring of the page drag carries them the rest of the way.
void Main::UpdatePageArrows(int pageCount) {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    // m_dragActive still holds the previous update's state here, because UpdatePageMenu calls this
    // before the page drag.
    if (layout == nullptr || layout->GetItemCount() < 2 || pageCount < 2 || m_dragActive) return;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        GLTvec3D const& end = m_touchEnd[slot];
        GLTvec3D const& start = m_touchStart[slot];
        if (end.z != 0) continue;  // no release in this frame
        if (std::abs(end.x - start.x) > kDragThreshold || std::abs(end.y - start.y) > kDragThreshold) continue;
        for (int arrow = 0; arrow < 2; ++arrow) {
            if (layout->GetParamValue(arrow, GUILevel::PARAM_VISIBLE) == 0) continue;
            // The anchor is the arrow picture's top left; the picture is about 24 px square.
            int const cx = layout->GetParamValue(arrow, GUILevel::PARAM_X) + 12;
            int const cy = layout->GetParamValue(arrow, GUILevel::PARAM_Y) + 12;
            // Measured from the picture's centre: an arrow at x 10 has its centre at 22 and takes
            // taps from -6 to 50.
            if (std::abs(static_cast<int>(end.x) - cx) > kArrowReach ||
                std::abs(static_cast<int>(end.y) - cy) > kArrowReach) {
                continue;
            }
            float const direction = arrow == 0 ? 1.0f : -1.0f;  // the previous page comes from the left
            // Starting at the base would fail: the first capped step reaches 25 px, and
            // UpdateDragHorizontal would aim back at the base. From 121 it reaches 146, which
            // keeps the target at 480.
            m_pageOffset = m_scrollBase + direction * kPageTurnStart;
            m_scrollTarget = m_scrollBase + direction * 480.0f;
            m_scrollSpeed = 0.0f;
            m_scrollAccel = 0.0f;
            PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
            return;
        }
    }
}

void Main::UpdatePageMenu() {
    UpdateGrid();
    if (m_listFading) return;
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    int pageCount = (m_menuItemCount - m_menuBottomButtonCount) / 2;

    if (m_currentMenu == MENU_ID_CONTROLS) {
        int index = FindMenuItem(171);
        if (index >= 0) {
            int& entry = MENU_ITEMS[m_currentMenu][index];
            // Entry 171 is shown only on a page other than the controls layout in use, as there is
            // nothing to confirm on the current one.
            entry = m_menuPage != m_controlsLayout ? (entry & ~MENU_HIDDEN) : (entry | MENU_HIDDEN);
        }
    }

    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_PAGED);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_PAGED);
    // While a pressed entry is still showing its look, this stops the arrows and the swipe as
    // well. Once the look is done, released is replaced by the pressed area and the code below
    // acts on it.
    if (!TakeMenuPress(held, released)) return;
    UpdatePageArrows(pageCount);
    // Has to run without a touch too, since it carries the spring. A release that ends a swipe is
    // dropped so that it does not press a button.
    if (UpdateDragHorizontal(21, 21, m_firstRowArea, pageCount)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        released = -1;
    }
    if (released < m_firstRowArea) return;
    // Two entries per page come before the buttons in the row. With 3 pages, area 19 is entry 6
    // and area 20 is entry 7; BackEntryArea does the reverse.
    int index = 2 * pageCount + (released - m_firstRowArea);
    if (index < 0 || index >= m_menuItemCount || index >= kMenuRowLength) return;
    int entry = MENU_ITEMS[m_currentMenu][index];
    // Checked before PressOrAct, otherwise a disabled or hidden entry would be marked as pressed
    // and hold the touch.
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;
    switch (entry & MENU_TEXT_MASK) {
    case 171:
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        if (m_menu) m_menu->PushMenu(MENU_ID_CONFIRM_CONTROLS, SCREEN_CONFIRM, -1);
        break;
    case 168:
    case 181:
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        if (m_menu) m_menu->PopMenu(1);
        break;
    default:
        // Without clearing the press, TakeMenuPress would hand the same area back in every update.
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }
}
