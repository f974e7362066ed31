// The music player page (GUI screen 46 over the HUD, game state 100, menu row 60) and the small
// in-game music controls (GUI screen 47). No track source feeds the player: the list stays
// empty, the three buttons do nothing and only back works; the list scrolling and the touch
// handling are complete, the device hooks are empty (Main.h).
#include <algorithm>

#include "engine/GLTrect.h"
#include "engine/OGL2D.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/scene/CameraController.h"
#include "game/sound/SoundIds.h"

namespace {
const int kTitleText = 1725;
const int kBackText = 168;
const int kFirstArea = 1;
// Rows that fit on the page at once; the list's start offset and its lower scroll limit both come
// from this count.
const int kVisibleRows = 5;
const int kTitleRows = 10;
const int kTitlePauseFrames = 30;
const int kMaxScrollSpeed = 40;
const int kControlsBackground = 11;
const int kOpenPlayerArea = 3;
}  // namespace

// Prepares the page each time it opens. The row geometry has to be read before Mp3Menu_ResetList,
// which multiplies by the row pitch; without a layout both top and pitch are 0 and the list cannot
// move.
void Main::Mp3Menu_Init() {
    GUILevel* layout = GetGuiLevel(SCREEN_MUSIC_PLAYER);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    InitCurrentMenu(MENU_ID_MUSIC_PLAYER, kTitleText);
    m_listFading = 0;
    m_trackDragged = 0;
    m_trackListTop = layout != nullptr ? layout->GetParamValue(1, GUILevel::PARAM_Y) : 0;
    // The pitch is the distance between the tops of two neighbouring rows: tops at 80 and 120 give
    // 40.
    m_trackRowPitch = layout != nullptr ? layout->GetParamValue(2, GUILevel::PARAM_Y) - m_trackListTop : 0;
    Mp3Menu_ResetList();
    // Coming back from the confirm page skips this block, so the music is not saved again after it
    // has been stopped. The save has to come before the stop.
    if (m_prevGuiScreen != SCREEN_CONFIRM) {
        SaveBGMusic();
        StopAllMusicAndSounds(true, true);
        PlaySFX(SND_PAGE_OPEN, 0, false, true, -1, -1);
    }
}

void Main::Mp3Menu_ResetList() {
    Mp3Menu_ResetScrollStrX();
    // Starts the list above its resting place and lets Mp3Menu_UpdateListDrag ease it in. Three
    // tracks with a pitch of 40 start at -120, and the next updates bring that to -84, -58 and on
    // to 0; an empty list starts at 0.
    m_trackScrollY = -(std::min(m_trackCount, kVisibleRows) * m_trackRowPitch);
    m_trackScrollTarget = 0;
}

void Main::Mp3Menu_ResetScrollStrX() {
    for (int i = 0; i < kTitleRows; ++i) {
        m_titleScrollX[i] = 0;
        m_titleScrollPause[i] = kTitlePauseFrames;
    }
}

// A tap takes two passes: the release stores m_pressedArea, and once m_pressedAnimDone is set a
// later update feeds the same area through again and acts on it. Outside GS_MENUS the game beneath
// is updated as well.
void Main::Mp3Menu_Update() {
    if (m_state != GS_MENUS) UpdateIGNormal(false);
    UpdateGrid();

    int held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    const int start = GetFirstTouchArea(TOUCH_START_AREA, m_guiScreen);
    m_touchedArea = m_trackDragged ? -1 : held;
    // A touch that began on area 2 and is now held on area 3 becomes a drag, and stays one until
    // its release.
    if (m_touchedArea != start && released < 0) m_trackDragged = 1;
    if (released >= 0) {
        // A touch that moved off its start area is a drag: its release acts on nothing.
        if (m_trackDragged) {
            m_touchedArea = -1;
            m_pressedArea = -1;
            released = -1;
            m_pressedAnimDone = false;
        }
        m_trackDragged = 0;
    }
    if (m_pressedArea >= 0) {
        m_touchedArea = m_pressedArea;
        released = m_pressedArea;
        // While the press animation runs, the title timers and the list stand still as well.
        if (!m_pressedAnimDone) return;
    }

    Mp3Menu_UpdateScrollStrTimer(kTitleRows);
    Mp3Menu_UpdateListDrag();

    if (released < m_firstRowArea) return;
    const int index = ListEntryIndex(released);
    if (index < 0) return;
    const int entry = MENU_ITEMS[MENU_ID_MUSIC_PLAYER][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (m_pressedArea < 0) {
        m_pressedArea = released;
        m_touchedArea = released;
        return;
    }
    Mp3Menu_ProcessTouch_win32(index);
}

void Main::Mp3Menu_ProcessTouch_win32(int entryIndex) {
    if (entryIndex >= 0 && entryIndex < kMenuRowLength &&
        (MENU_ITEMS[MENU_ID_MUSIC_PLAYER][entryIndex] & MENU_TEXT_MASK) == kBackText) {
        setState(GS_PLAY);
        SetGuiScreenId(-1, SCREEN_HUD);
        PlaySFX(SND_MENU_BACK, 0, false, true, -1, -1);
        RestartActorStateSounds();
        UpdateDamageEffect();
        ResetInput();
    }
    // Cleared for entries without an action too; otherwise the next update would find the finished
    // press and run it again.
    m_pressedArea = -1;
    m_pressedAnimDone = false;
}

// Moves the list by the finger, or by what is left of its speed after release, and then pulls it
// back inside its limits. The position itself may overshoot for a few updates.
void Main::Mp3Menu_UpdateListDrag() {
    const int slot = m_firstTouchSlot;
    const bool dragging = slot >= 0 && slot < kTouchSlots && m_touchPos[slot].z == 0;
    if (dragging) {
        m_trackScrollSpeed = static_cast<int>(m_touchDelta[slot].y);
        if (m_trackScrollSpeed != 0) m_trackDragged = 1;
    } else {
        // Integer division cuts the fraction, so the speed is sure to reach 0: 40 becomes 38, then
        // 36, and finally 1 becomes 0.
        m_trackScrollSpeed = m_trackScrollSpeed * 29 / 30;
    }
    if (m_trackScrollSpeed > kMaxScrollSpeed - 1) m_trackScrollSpeed = kMaxScrollSpeed;
    if (m_trackScrollSpeed < -(kMaxScrollSpeed - 1)) m_trackScrollSpeed = -kMaxScrollSpeed;
    m_trackScrollY += m_trackScrollSpeed;
    const int maxRows = std::max(m_trackCount - kVisibleRows, 0);
    // The offset runs from 0 at the top down to this negative limit. Eight tracks with a pitch of
    // 40 give -120; five or fewer give 0.
    const int lowest = -(maxRows * m_trackRowPitch);
    if (m_trackScrollSpeed != 0) m_trackScrollTarget = m_trackScrollY;
    if (!dragging && (m_trackScrollTarget == 0 || m_trackScrollTarget == lowest)) {
        // Covers three tenths of the remaining distance per update: -50 goes to -35 and then -24
        // on the way to 0.
        m_trackScrollY = (m_trackScrollY * 7 + m_trackScrollTarget * 3) / 10;
    } else if (dragging) {
        m_trackScrollTarget = m_trackScrollY;
    }
    // Past an end just the target is set and the speed dropped; the easing above does the return.
    // With a limit of -120, a position of -130 moves to -127 on the next update.
    if (m_trackScrollY < lowest) {
        m_trackScrollTarget = lowest;
        m_trackScrollSpeed = 0;
    } else if (m_trackScrollY > 0) {
        m_trackScrollTarget = 0;
        m_trackScrollSpeed = 0;
    }
}

// Scrolls one title that is wider than its box to the left and brings it in again from the right.
// Offset 0 is the resting place; a row out of range or still pausing is left alone.
void Main::Mp3Menu_UpdateScrollStrX(int row, int textWidth, GLTrect& box, int flags) {
    if (row < 0 || row >= kTitleRows || m_titleScrollPause[row] != 0) return;
    int& offset = m_titleScrollX[row];
    const int boxX = box.x0, boxW = box.Width();
    if (textWidth <= boxW) {
        offset = 0;
        return;
    }
    // With flag 4 a title coming in from the right moves 8 per update, otherwise 2.
    const int step = offset > 0 && (flags & 4) ? 8 : 2;
    offset -= step;
    // True once the text has wholly left the box: a width of 200 passes at -202, and the text then
    // restarts at the box width, or at 20 with flag 8.
    if (offset + boxX + textWidth < boxX) {
        offset = (flags & 8) ? 20 : boxW;
    } else if (offset >= 0 && offset < step) {
        offset = 0;
        if (flags & 2) m_titleScrollPause[row] = 150;
    }
}

void Main::Mp3Menu_UpdateScrollStrTimer(int rows) {
    for (int i = 0; i < rows && i < kTitleRows; ++i) {
        if (m_titleScrollPause[i] > 0) --m_titleScrollPause[i];
    }
}

void Main::Mp3Menu_Paint() {
    // The HUD beneath, veiled; the cut-scene's skip hint is left out, as under every page
    // over the game (its area takes no tap while a page is open).
    PaintIGNormal();
    DrawFillRect(0x000000, 0.5f, 0, 0, 480, 320);
    Mp3Menu_UpdateListStrings();
    PaintMenu(SCREEN_MUSIC_PLAYER, m_firstRowArea, true, false);
}

// ---- the in-game music controls (layout 47) ----

void Main::MP3Menu_IGInterfaceOpenClose(bool close) {
    // Closes on request and toggles otherwise. Closing also forgets both touched areas, so the
    // next opening starts without a remembered button.
    m_musicControlsOpen = close ? 0 : !m_musicControlsOpen;
    if (!m_musicControlsOpen) {
        m_musicControlTouched = -1;
        m_musicControlPrevTouched = -1;
    }
}

void Main::Mp3Menu_IGInterfaceEnable(bool on) {
    if (GetGuiLevel(SCREEN_TRACK_LIST) == nullptr) return;
    m_musicControlsOpen = on;
    const int visible = on ? 1 : 0;
    // The background has no touch area, hence -1. The area and graph pairs below must agree with
    // MP3Menu_IGInterfaceGetGraphIdFromTouchId, or the wrong button lights up.
    EnableTouchAreaAndGraph(-1, kControlsBackground, visible, SCREEN_TRACK_LIST, false);
    EnableTouchAreaAndGraph(1, 6, visible, SCREEN_TRACK_LIST, false);
    EnableTouchAreaAndGraph(2, 7, visible, SCREEN_TRACK_LIST, false);
    EnableTouchAreaAndGraph(4, 8, visible, SCREEN_TRACK_LIST, false);
    EnableTouchAreaAndGraph(5, 9, visible, SCREEN_TRACK_LIST, false);
    EnableTouchAreaAndGraph(kOpenPlayerArea, 10, visible, SCREEN_TRACK_LIST, false);
}

int Main::MP3Menu_IGInterfaceGetGraphIdFromTouchId(int area) {
    switch (area) {
    case 1: return 6;
    case 2: return 7;
    case 3: return 10;
    case 4: return 8;
    case 5: return 9;
    default: return -1;
    }
}

// Moves the pressed look to the button now held. Nothing is written while the area stays the same;
// on a change the old button gets its initial picture back first.
void Main::MP3Menu_IGInterfaceUpdateSelection() {
    if (!m_musicControlsOpen) return;
    GUILevel* layout = GetGuiLevel(SCREEN_TRACK_LIST);
    m_musicControlPrevTouched = m_musicControlTouched;
    m_musicControlTouched = GetFirstTouchArea(TOUCH_HELD, SCREEN_TRACK_LIST);
    if (layout == nullptr || m_musicControlTouched == m_musicControlPrevTouched) return;
    const int before = MP3Menu_IGInterfaceGetGraphIdFromTouchId(m_musicControlPrevTouched);
    if (before >= 0) {
        layout->SetParamValue(before, GUILevel::PARAM_FRAME, layout->GetInitialParamValue(before, GUILevel::PARAM_FRAME));
        layout->SetParamValue(before, GUILevel::PARAM_ANIM, layout->GetInitialParamValue(before, GUILevel::PARAM_ANIM));
    }
    const int now = MP3Menu_IGInterfaceGetGraphIdFromTouchId(m_musicControlTouched);
    if (now < 0) return;
    const int anim = layout->GetInitialParamValue(now, GUILevel::PARAM_ANIM);
    const int frame = layout->GetInitialParamValue(now, GUILevel::PARAM_FRAME);
    if (anim >= 0) {
        // Counts from the initial value, not the current one, so repeated presses do not add up.
        layout->SetParamValue(now, GUILevel::PARAM_ANIM, anim + 44);
    } else if (frame >= 0) {
        layout->SetParamValue(now, GUILevel::PARAM_FRAME, frame + 70);
    }
}

void Main::Mp3Menu_IGInterfacePaint() {
    PaintAllVisibleItems(SCREEN_TRACK_LIST, m_controlOpacity);
}

void Main::Mp3Menu_IGInterfaceUpdate() {
    if (!m_musicControlsOpen) return;
    const uint64_t mask = MarkReleasedAreas(SCREEN_TRACK_LIST, false);
    if (mask != 0) Mp3Menu_IGInterfaceProcessTouch_win32(static_cast<long long>(mask));
}

void Main::Mp3Menu_IGInterfaceProcessTouch_win32(long long releasedMask) {
    // Bit n of the mask stands for area n, so the button that opens the player is the value 8;
    // other areas do nothing here.
    if (!(releasedMask & (1LL << kOpenPlayerArea))) return;
    // Has to run before the controls are disabled, because it returns at once when they are
    // closed.
    MP3Menu_IGInterfaceUpdateSelection();
    Mp3Menu_IGInterfaceEnable(false);
    m_menu->ResetMenu();
    m_menu->PushMenu(MENU_ID_MUSIC_PLAYER, SCREEN_MUSIC_PLAYER, SCREEN_HUD);
    setState(GS_MUSIC_PLAYER);
}
