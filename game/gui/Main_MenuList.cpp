// The list-menu machinery over the menu table: searches and changes of entries, the state
// of the menu on screen and the hover sound of the bottom buttons.
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/sound/SoundIds.h"
#include "platform/EventTrace.h"

namespace {
bool ValidMenu(int menu) {
    return menu >= 0 && menu < Main::kMenuRows;
}
bool ValidEntry(int menu, int index) {
    return ValidMenu(menu) && index >= 0 && index < Main::kMenuRowLength;
}
const int kTextBack = 168;        // the back entry of the front-end pages
const int kTextBackInGame = 181;  // the back entry of the pages that open over the game too
const int kTextNo = 172;           // the No answer of the yes/no dialogs
const int kConfirmNoEntry = 2;
}  // namespace

int Main::GetMenuItem(int menu, int textId) {
    if (!ValidMenu(menu)) return -1;
    for (int i = 0; i < kMenuRowLength; ++i) {
        int entry = MENU_ITEMS[menu][i];
        if ((entry & MENU_TEXT_MASK) == MENU_TEXT_MASK) return -1;  // terminator
        if ((entry & MENU_TEXT_MASK) == textId) return i;
    }
    return -1;
}

int Main::FindMenuItem(int textId) {
    if (!ValidMenu(m_currentMenu)) return -1;
    for (int i = 0; i < m_menuItemCount && i < kMenuRowLength; ++i) {
        if ((MENU_ITEMS[m_currentMenu][i] & MENU_TEXT_MASK) == textId) return i;
    }
    return -1;
}

int Main::EnableMenuItem(int textId, bool enable, int flags) {
    return EnableMenuItemID(FindMenuItem(textId), enable, flags);
}

int Main::EnableMenuItemID(int index, bool enable, int flags) {
    if (index < 0 || !ValidEntry(m_currentMenu, index)) return -1;
    int bits = flags == -1 ? (MENU_DISABLED | MENU_HIDDEN) : flags;
    int& entry = MENU_ITEMS[m_currentMenu][index];
    entry = enable ? (entry & ~bits) : (entry | bits);
    return index;
}

void Main::SetStringId(int menu, int index, int textId) {
    if (!ValidEntry(menu, index)) return;
    int& entry = MENU_ITEMS[menu][index];
    entry = static_cast<int>((static_cast<unsigned>(entry) & 0xFF000000u) | (textId & 0xFFFFFF));
}

void Main::SetMPStringId(int menu, int index, int textId) {
    if (!ValidEntry(menu, index)) return;
    int& entry = MENU_ITEMS[menu][index];
    entry = static_cast<int>((static_cast<unsigned>(entry) & 0xFFFF0000u) | (textId & 0xFFFF) | MENU_MUSIC_ENTRY);
}

void Main::SetDynamicString(int menu, int index, const unsigned short* text) {
    if (!ValidEntry(menu, index) || m_menu == nullptr) return;
    int slot = m_menu->AddDynamicString(text);
    if (slot < 0) return;  // every slot taken: the entry keeps its text
    int& entry = MENU_ITEMS[menu][index];
    entry = static_cast<int>((static_cast<unsigned>(entry) & 0xFFFF0000u) | slot | MENU_DYNAMIC_STRING);
}

void Main::DeleteDynamicString(int menu, int index) {
    if (!ValidEntry(menu, index)) return;
    int& entry = MENU_ITEMS[menu][index];
    if (!(entry & MENU_DYNAMIC_STRING)) return;
    if (m_menu) m_menu->RemoveDynamicString(entry & MENU_TEXT_MASK);
    entry = static_cast<int>(static_cast<unsigned>(entry) & 0xFFFF0000u & ~static_cast<unsigned>(MENU_DYNAMIC_STRING));
}

void Main::InitCurrentMenu(int menu, int title) {
    m_menuVisibleRows = 5;
    m_menuBottomButtonCount = 0;
    m_menuTitle = title;
    m_hiddenLeadRows = 0;
    m_pressedAnimDone = false;
    m_pressedArea = -1;
    m_pressFrame = 0;
    m_touchedArea = -1;
    m_lastTouchedArea = -2;
    m_currentMenu = menu;
    EventTrace::Event("menu id=%d title=%d", menu, title);

    m_menuItemCount = 0;
    if (ValidMenu(menu)) {
        while (m_menuItemCount < kMenuRowLength && MENU_ITEMS[menu][m_menuItemCount] >= 0) {
            if (MENU_ITEMS[menu][m_menuItemCount] & MENU_BOTTOM_BUTTON) ++m_menuBottomButtonCount;
            ++m_menuItemCount;
        }
    }
    if (m_menuItemCount < 5) m_menuVisibleRows = m_menuItemCount;

    m_dragActive = 0;
    m_scrollAccel = 0.0f;
    m_scrollSpeed = 0.0f;
    m_scrollBase = m_scrollTarget;
    m_scrollPos = m_scrollTarget;
    m_listFadeValue = 5.0f;

    if (IsMenuScrollable(m_guiScreen) && m_guiScreen != SCREEN_MUSIC_PLAYER) {
        GUILevel* layout = GetGuiLevel(m_guiScreen);
        if (layout) {
            layout->SetParamValue(0, GUILevel::PARAM_KIND, GUILevel::KIND_OFF);
            layout->SetParamValue(1, GUILevel::PARAM_KIND, GUILevel::KIND_OFF);
        }
    }
}

void Main::ProcessOptionSelected(int area) {
    int slot = m_firstTouchSlot;
    if (slot < 0 || slot >= kTouchSlots) return;
    if (m_touchDelta[slot].x == 0 && m_touchDelta[slot].y == 0) return;
    if (area == m_touchedArea || area < m_firstRowArea || area >= m_firstRowArea + m_menuItemCount) return;
    if (!ValidMenu(m_currentMenu)) return;
    int listed = 0;
    for (int i = 0; i < m_menuItemCount && i < kMenuRowLength; ++i) {
        int entry = MENU_ITEMS[m_currentMenu][i];
        if (!(entry & (MENU_BOTTOM_BUTTON | MENU_HIDDEN))) ++listed;
    }
    int index = area - m_firstRowArea;
    if (index < listed || index >= kMenuRowLength) return;
    int entry = MENU_ITEMS[m_currentMenu][index];
    if ((entry & MENU_BOTTOM_BUTTON) && !(entry & (MENU_DISABLED | MENU_HIDDEN))) {
        PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
    }
}

bool Main::TakeMenuPress(int held, int& released) {
    m_touchedArea = held;
    if (m_pressedArea < 0) {
        return true;
    }
    // An entry already pressed keeps the touch until its press has been shown.
    m_touchedArea = m_pressedArea;
    released = m_pressedArea;
    return m_pressedAnimDone;
}

// The first release on an entry only marks it pressed, so its pressed look plays; the page
// acts in the update after that look has been shown. True when the page acts now. The trace
// tells a driver from outside that its tap was taken (on a slow machine the page it leads to
// can come seconds later, and a second tap would land on that page).
bool Main::PressOrAct(int released) {
    if (m_pressedArea == -1) {
        m_pressedArea = released;
        m_touchedArea = released;
        EventTrace::Event("press area=%d", released);
        return false;
    }
    m_lastTouchedArea = -2;
    return true;
}

// The entry of a released area of a scrolling list, counting the rows scrolled out above the
// first area; bottom buttons keep their own areas. -1 for an area past the entries.
int Main::ListEntryIndex(int released) {
    int listCount = m_menuItemCount - m_menuBottomButtonCount;
    int index = released - m_firstRowArea;
    if (index >= m_menuItemCount) return -1;
    if (index < listCount) {
        index += m_hiddenLeadRows;
        if (index >= listCount) return -1;  // scrolled past the hidden rows onto a bottom button
    }
    return index;
}

// The touch area that shows entry `index` of the current row. Lists show entry i on area
// first + i; the paged pages and the trophies list their two texts per page before the bottom
// buttons, the about page its two credit bounds, and a yes/no dialog and the status page their
// message on item 0.
int Main::BackEntryArea(int index) {
    switch (m_guiScreen) {
    case SCREEN_PAGED:
    case SCREEN_TROPHIES:
        return m_firstRowArea + index - 2 * ((m_menuItemCount - m_menuBottomButtonCount) / 2);
    case SCREEN_ABOUT:
        return m_firstRowArea + index - 2;
    case SCREEN_CONFIRM:
    case SCREEN_STATUS:
        return m_firstRowArea + index - 1;
    default:
        return m_firstRowArea + index;
    }
}

bool Main::TakeBackKey() {
    bool const taken = m_backKeyQueued;
    m_backKeyQueued = false;
    return taken;
}

// The back gesture in the menus is a tap on the page's back entry: the entry is pressed as a
// finger would press it, its pressed look plays, and the page's own update acts on it (with
// the page's sound and clean-up). An open popup closes instead. Pages without an enabled back
// entry (the main menu, the first-run language choice) ignore it; a yes/no dialog answers No.
// Outside the menus the key waits for the update of the page on screen: play opens the pause
// page (or skips a running cut-scene), the death screen asks to quit, and the pages that wait
// for a tap (title, briefing, level ready, level end) go on as a tap does. A key no page took
// is dropped at the end of the update.
void Main::backKeyPressed() {
    bool const menuPage = m_state == GS_MENUS || m_state == GS_LANGUAGE || m_state == GS_PAUSE ||
                          (m_state == GS_PLAYER_DEAD && m_guiScreen == SCREEN_CONFIRM);
    if (!menuPage) {
        m_backKeyQueued = true;
        return;
    }
    if (m_menu != nullptr && m_menu->GetPopupState() != Menu::POPUP_CLOSED) {
        m_menu->ExitPopup();
        return;
    }
    if (m_pressedArea != -1 || !ValidMenu(m_currentMenu)) return;
    // The server list touches by ids of its own: its back button is id 0.
    if (m_guiScreen == SCREEN_SERVER_LIST) {
        m_pressedArea = 0;
        m_touchedArea = 0;
        m_pressedAnimDone = false;
        return;
    }
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    int const areas = layout != nullptr ? layout->GetItemCount() : 0;
    for (int i = 0; i < m_menuItemCount && i < kMenuRowLength; ++i) {
        int entry = MENU_ITEMS[m_currentMenu][i];
        int text = entry & MENU_TEXT_MASK;
        bool back = (text == kTextBack || text == kTextBackInGame) && (entry & MENU_BOTTOM_BUTTON);
        int const area = BackEntryArea(i);
        if (back && !(entry & (MENU_DISABLED | MENU_HIDDEN)) && area >= m_firstRowArea && area < areas) {
            m_pressedArea = area;
            m_touchedArea = m_pressedArea;
            m_pressedAnimDone = false;
            return;
        }
    }
    // A yes/no dialog keeps its back entry hidden: the key answers No.
    if (m_guiScreen == SCREEN_CONFIRM && m_menuItemCount > kConfirmNoEntry) {
        int entry = MENU_ITEMS[m_currentMenu][kConfirmNoEntry];
        if ((entry & MENU_TEXT_MASK) == kTextNo && !(entry & (MENU_DISABLED | MENU_HIDDEN))) {
            m_pressedArea = BackEntryArea(kConfirmNoEntry);
            m_touchedArea = m_pressedArea;
            m_pressedAnimDone = false;
        }
    }
}
