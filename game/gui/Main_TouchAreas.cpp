// Touch queries over the touch areas of a GUI screen's layout and the ten touch slots.
// A point is valid while its mark (z) is 0: the press and release points only in the
// frame they arrived, the current point from the press to the end of the release frame.
#include "game/Main.h"
#include "game/gui/GUILevel.h"

namespace {
bool Valid(GLTvec3D const& p) {
    return p.z == 0;
}
}  // namespace

// The first item that holds the point decides. A disabled item still covers those after it: the
// result is then -1, and overlapping items with higher numbers aren't tried.
int Main::GetTouchArea(GLTvec3D* point, int screen) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || point == nullptr) return -1;
    for (int item = 0; item < layout->GetItemCount(); ++item) {
        if (layout->Holds(item, point->x, point->y, false)) {
            return layout->IsTouchAreaForcedDisabled(item) ? -1 : item;
        }
    }
    return -1;
}

// GetGuiLevel needs no null check here, since an area of 0 or more is found only when the layout
// exists.
int Main::GetTouchKey(GLTvec3D* point, int screen) {
    int area = GetTouchArea(point, screen);
    return area < 0 ? -1 : GetGuiLevel(screen)->GetParamValue(area, GUILevel::PARAM_ANIM);
}

// The mask may combine several actions. They are tried in a fixed order and the first match gives
// the area. If a finger lifts inside area 5, cur and rel are both 5: TOUCH_HELD alone gives -1,
// while TOUCH_RELEASED_HERE and TOUCH_RELEASED give 5.
int Main::CheckActions(int mask, int screen, int slot) {
    if (mask == 0 || slot < 0 || slot >= kTouchSlots) return -1;
    int cur = Valid(m_touchPos[slot]) ? GetTouchArea(&m_touchPos[slot], screen) : -1;
    int rel = Valid(m_touchEnd[slot]) ? GetTouchArea(&m_touchEnd[slot], screen) : -1;
    if ((mask & TOUCH_TOUCHING) && cur >= 0 && rel != cur) return cur;
    if ((mask & TOUCH_HELD) && cur >= 0 && rel < 0) return cur;
    if ((mask & TOUCH_RELEASED_HERE) && cur >= 0 && rel == cur) return cur;
    if ((mask & TOUCH_RELEASED_ELSEWHERE) && rel >= 0 && rel != cur) return rel;
    if ((mask & TOUCH_RELEASED) && rel >= 0) return rel;
    // This reports where the press began, not where the finger is now, and only while the touch's
    // current point is valid.
    if (mask & TOUCH_START_AREA) return Valid(m_touchPos[slot]) ? GetTouchArea(&m_touchStart[slot], screen) : -1;
    return -1;
}

// The chosen slot is remembered between calls, so one finger stays in charge until its current
// point is no longer valid, even if it slides off all areas. A second finger isn't considered
// before then. The memory is a single member, shared by calls for different screens.
int Main::GetFirstTouchArea(int mask, int screen) {
    if (m_firstTouchSlot >= kTouchSlots) m_firstTouchSlot = -1;
    if (m_firstTouchSlot >= 0 && !Valid(m_touchPos[m_firstTouchSlot])) m_firstTouchSlot = -1;
    if (m_firstTouchSlot < 0) {
        for (int slot = 0; slot < kTouchSlots; ++slot) {
            if (Valid(m_touchPos[slot]) && GetTouchArea(&m_touchPos[slot], screen) >= 0) {
                m_firstTouchSlot = slot;
                break;
            }
        }
    }
    return m_firstTouchSlot < 0 ? -1 : CheckActions(mask, screen, m_firstTouchSlot);
}

// Item 0 is refused here and in the other queries that take an item number.
bool Main::IsAreaTouched(GLTvec3D* point, int screen, int item, bool anyKind) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || point == nullptr || item < 1 || item >= layout->GetItemCount()) return false;
    return layout->Holds(item, point->x, point->y, anyKind) && !layout->IsTouchAreaForcedDisabled(item);
}

// The press point has to lie in the item, not the current point, so a finger that slides off still
// counts as holding it.
int Main::GetAreaTouchId(int screen, int item, bool anyKind) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || item < 1 || item >= layout->GetItemCount()) return -1;
    if (layout->IsTouchAreaForcedDisabled(item)) return -1;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (!Valid(m_touchPos[slot])) continue;
        if (!layout->Holds(item, m_touchStart[slot].x, m_touchStart[slot].y, anyKind)) continue;
        // Only a finger now held over area 0 is passed over. A result of -1, for a finger outside
        // all areas or just lifted, still counts.
        if (CheckActions(TOUCH_HELD, screen, slot) == 0) continue;
        return slot;
    }
    return -1;
}

bool Main::IsAreaTouched(int screen, int item, bool anyKind) {
    return GetAreaTouchId(screen, item, anyKind) >= 0;
}

// Lower-numbered items win where areas overlap: asking for item 5 gives -1 as long as any of items
// 1 to 4 is touched.
int Main::GetFirstAreaTouchId(int screen, int item, bool anyKind) {
    for (int lower = 1; lower < item; ++lower) {
        if (IsAreaTouched(screen, lower, anyKind)) return -1;
    }
    return GetAreaTouchId(screen, item, anyKind);
}

// A release counts for the item where the press began, wherever the finger lifts, unless it lifts
// over area 0. MarkReleasedAreas is stricter and wants both points in the item.
bool Main::IsAreaReleased(int screen, int item, bool anyKind) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || item < 1 || item >= layout->GetItemCount()) return false;
    if (layout->IsTouchAreaForcedDisabled(item)) return false;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (!Valid(m_touchEnd[slot])) continue;
        if (!layout->Holds(item, m_touchStart[slot].x, m_touchStart[slot].y, anyKind)) continue;
        if (CheckActions(TOUCH_RELEASED, screen, slot) == 0) continue;
        return true;
    }
    return false;
}

// Bit n of the result stands for item n, so a tap on item 5 sets 32. Several fingers can each add
// a bit.
uint64_t Main::MarkReleasedAreas(int screen, bool anyKind) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr) return 0;
    uint64_t marks = 0;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (!Valid(m_touchEnd[slot])) continue;
        GLTvec3D const& press = m_touchStart[slot];
        GLTvec3D const& release = m_touchEnd[slot];
        for (int item = 0; item < layout->GetItemCount(); ++item) {
            if (!layout->Holds(item, press.x, press.y, anyKind)) continue;
            if (!layout->Holds(item, release.x, release.y, anyKind)) continue;
            if (layout->IsTouchAreaForcedDisabled(item)) continue;
            if (CheckActions(TOUCH_RELEASED, screen, slot) == 0) continue;
            // Items from 64 up don't fit into the mask and leave no bit, but they still end the
            // search, so each touch marks one item at most.
            if (item < 64) marks |= uint64_t(1) << item;
            break;
        }
    }
    return marks;
}

void Main::ClearPressedArea(int screen, int item) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || item < 1 || item >= layout->GetItemCount()) return;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (!Valid(m_touchPos[slot])) continue;
        if (!layout->Holds(item, m_touchStart[slot].x, m_touchStart[slot].y, false)) continue;
        m_touchConsumed[slot] = 1;
        // Any z other than 0 makes a point invalid. Marking all three points takes the touch out
        // of the other queries at once, so the same finger can't trigger something else.
        m_touchStart[slot].z = -1;
        m_touchEnd[slot].z = -1;
        m_touchPos[slot].z = -1;
    }
}
