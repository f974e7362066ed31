// MINIMAL FORM — the GUI data the game object's destructor frees and the touch-area tests
// the on-screen controls use, over the minimal layouts of GUILevel.h; no layout is read
// from the archive and no menu table exists yet. The issue that builds the GUI framework
// replaces this file.
#include "game/Main.h"
#include "game/gui/GUILevel.h"

void Main::DeleteGUIData() {
    if (m_guiLevels == nullptr) return;
    for (int i = 0; i < kGuiScreens; ++i) delete m_guiLevels[i];
    delete[] m_guiLevels;
    m_guiLevels = nullptr;
}

GUILevel* Main::GetGuiLevel(int screen) const {
    if (m_guiLevels == nullptr || screen < 0 || screen >= kGuiScreens) return nullptr;
    return m_guiLevels[screen];
}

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

bool Main::IsAreaTouched(GLTvec3D* point, int screen, int item, bool anyType) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || point == nullptr || item < 1 || item >= layout->GetItemCount()) return false;
    return layout->Holds(item, point->x, point->y, anyType) && !layout->IsTouchAreaForcedDisabled(item);
}

// The HUD's action filter lands with the HUD; here every touch is accepted and the answer
// is the area under the touch.
int Main::CheckActions(int, int screen, int slot) {
    if (slot < 0 || slot >= kTouchSlots) return -1;
    return GetTouchArea(&m_touchPos[slot], screen);
}

int Main::GetFirstAreaTouchId(int screen, int item, bool anyType) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr) return -1;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchPos[slot].z != 0) continue;
        if (!IsAreaTouched(&m_touchPos[slot], screen, item, anyType)) continue;
        bool lowerTouched = false;
        for (int lower = 1; lower < item && !lowerTouched; ++lower) {
            lowerTouched = IsAreaTouched(&m_touchPos[slot], screen, lower, false);
        }
        if (lowerTouched) continue;
        CheckActions(2, screen, slot);
        return slot;
    }
    return -1;
}

int Main::GetFirstTouchArea(int kind, int screen) {
    if (m_firstTouchSlot >= 0 && m_touchPos[m_firstTouchSlot].z != 0) m_firstTouchSlot = -1;
    if (m_firstTouchSlot < 0) {
        for (int slot = 0; slot < kTouchSlots; ++slot) {
            if (m_touchPos[slot].z == 0 && GetTouchArea(&m_touchPos[slot], screen) >= 0) {
                m_firstTouchSlot = slot;
                break;
            }
        }
    }
    return m_firstTouchSlot < 0 ? -1 : CheckActions(kind, screen, m_firstTouchSlot);
}

void Main::ClearPressedArea(int screen, int item) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr) return;
    for (int slot = 0; slot < kTouchSlots; ++slot) {
        if (m_touchPos[slot].z == 0 && layout->Holds(item, m_touchPos[slot].x, m_touchPos[slot].y, false)) {
            m_touchConsumed[slot] = 1;
            m_touchStart[slot].z = -1;
            m_touchEnd[slot].z = -1;
            m_touchPos[slot].z = -1;
        }
    }
}

int Main::GetMenuItem(int, int) {
    return -1;
}
