// The main menu (GUI screen 1, menu row 0 or 1): play or continue, campaigns, multiplayer,
// options, achievements, info, and the delayed starts of the promotion catalogue and the
// social overlay.
#include <GLES/gl.h>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/net/MPOnline.h"
#include "game/sound/SoundIds.h"

namespace {
const int kFirstArea = 5;
const int kStartDelay = 10;  // updates after the action; the start comes on the next one
}

void Main::InitMainMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_MAIN_MENU);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    m_scrollTarget = layout != nullptr ? layout->GetParamValue(kFirstArea, 3) : 0;
    InitCurrentMenu(m_fullMainMenu ? MENU_ID_MAIN_FULL : MENU_ID_MAIN, -1);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    EnableMenuItem(1, true, -1);
    EnableMenuItem(10, true, -1);
    // Without a catalogue to show, its button stays on the menu, drawn disabled.
    EnableMenuItem(4, IsCatalogueInstalled(), MENU_DISABLED);
    // Hidden entries at the top of the list raise it so the first shown entry is on top.
    int const* row = MENU_ITEMS[m_currentMenu];  // 0 or 1
    int leading = m_menuItemCount - m_menuBottomButtonCount - 1;
    for (int i = 0; i < leading; ++i) {
        if ((row[i] & MENU_HIDDEN) && layout != nullptr && m_firstRowArea + i < layout->GetItemCount()) {
            m_scrollPos -= layout->GetParamValue(m_firstRowArea + i, 6);
        }
    }
    m_catalogueDelay = -1;
    m_overlayDelay = -1;
}

void Main::UpdateMainMenu() {
    m_continueFromCheckpoint = false;
    UpdateGrid();

    if (m_catalogueDelay >= 0) {
        if (m_catalogueDelay == 0) {
            StartVitra(m_language);
            m_pressedArea = -1;
            m_pressedAnimDone = false;
        }
        --m_catalogueDelay;
        return;
    }
    if (m_overlayDelay >= 0) {
        if (m_overlayDelay == 0) {
            if (MP_IsWLanEnabled2()) {
                StartNuvelo();
                m_pressedArea = -1;
                m_pressedAnimDone = false;
            } else {
                m_menu->SetPopup(150);
                // The network game's connection type goes back to none here once the match
                // session keeps one.
            }
        }
        --m_overlayDelay;
        return;
    }

    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_MAIN_MENU);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_MAIN_MENU);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    if (UpdateDrag(13, 4, m_firstRowArea)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, true, -1, -1);
        released = -1;
    }
    // The list scrolls during the fade-in, but nothing becomes pending or acts.
    if (m_listFading || released < m_firstRowArea) return;

    int index = ListEntryIndex(released);
    if (index < 0) return;
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    int entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & MENU_DISABLED) return;
    if (!PressOrAct(released)) return;
    bool savedGame = m_continueLevelId != -1;
    switch (entry & MENU_TEXT_MASK) {
    case 1:
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        if (savedGame) {
            m_continueFromCheckpoint = true;
            m_levelId = m_continueLevelId;
            m_multiplayerMode = 0;
            setState(GS_LEVEL_LOADING);
        } else {
            m_levelId = GetLevelId(0);
            m_menu->PushMenu(MENU_ID_DIFFICULTY, SCREEN_DIFFICULTY, -1);
        }
        break;
    case 2:
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        if (savedGame) {
            m_pendingLevelId = GetLevelId(0);
            m_menu->PushMenu(MENU_ID_CONFIRM_NEW_GAME, SCREEN_CONFIRM, -1);
        } else {
            m_levelId = GetLevelId(0);
            m_menu->PushMenu(MENU_ID_DIFFICULTY, SCREEN_DIFFICULTY, -1);
        }
        break;
    case 4:
        m_catalogueDelay = kStartDelay;
        break;
    case 10:
        m_overlayDelay = kStartDelay;
        break;
    case 5:
    case 7:
    case 8:
    case 11:
    case 16:
    case 49: {
        struct Target {
            int action, menu, screen;
        };
        static const Target targets[] = {
            {5, MENU_ID_ACHIEVEMENTS, SCREEN_ACHIEVEMENTS}, {7, MENU_ID_EXTRAS, SCREEN_EXTRAS},
            {8, MENU_ID_INFO, SCREEN_INFO},                 {11, MENU_ID_OPTIONS, SCREEN_OPTIONS},
            {16, MENU_ID_MP_ENTRY, SCREEN_MP_ENTRY},        {49, MENU_ID_CAMPAIGNS, SCREEN_CAMPAIGNS}};
        for (Target const& t : targets) {
            if (t.action != (entry & MENU_TEXT_MASK)) continue;
            PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
            m_menu->PushMenu(t.menu, t.screen, -1);
        }
        break;
    }
    default:
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }
}

void Main::PaintMainMenu() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(m_guiScreen, m_firstRowArea, false, true);
}
