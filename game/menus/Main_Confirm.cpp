// The yes/no dialogs (GUI screen 18): one page for every dialog row, acting by menu id. The
// question sits on item 0, Yes, No and the hidden back entry on areas 1 to 3.
//
// STUB(front-end-pages): only the front end's new-game dialog (menu 45) answers Yes; the
// saved-game reset (22, with status page 23 on screen 33), the default settings (36), the
// control layout (30), the in-game dialogs (21, 31, 32, 33, 34 with QuitMP2MM), the death
// screen's No and the HUD drawn beneath an in-game dialog come with the full dialog set.
#include <GLES/gl.h>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/sound/SoundIds.h"

namespace {
const int kFirstArea = 1;
const int kQuestionTitle = 243;
const int kLevelPictureSlot = 15;  // the level's picture, the dialog's background
const int kTextYes = 171;
const int kTextNo = 172;
const int kTextBack = 168;
}  // namespace

void Main::InitConfirmMenu() {
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    InitCurrentMenu(m_currentMenu, kQuestionTitle);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    if (m_currentMenu == MENU_ID_CONFIRM_NEW_GAME) {
        FreeSpecificSprite(kLevelPictureSlot);
        int slot = GetLevelIndex(m_pendingLevelId);
        if (slot >= 0) LoadSpecificSprite(kLevelPictureSlot + 2 * slot + Rand(0, 2), kLevelPictureSlot);
    }
}

void Main::UpdateConfirmMenu() {
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    UpdateGrid();
    if (m_listFading) return;

    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_CONFIRM);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_CONFIRM);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    if (released < m_firstRowArea) return;
    // Area a holds entry a: the question is entry 0 on item 0.
    int index = released - m_firstRowArea + 1;
    if (index >= m_menuItemCount) return;
    int entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;
    switch (entry & MENU_TEXT_MASK) {
    case kTextYes:
        if (m_currentMenu == MENU_ID_CONFIRM_NEW_GAME) {
            m_levelId = m_pendingLevelId;
            m_menu->ChangeMenu(MENU_ID_DIFFICULTY, SCREEN_DIFFICULTY, -1);
            m_totalPlayTime = 0;
            m_lastVoiceTime = 0;
            // STUB(npc-behaviour): the soldiers' last shout time also counts from here.
            m_continueLevelId = -1;
        } else {
            m_pressedArea = -1;
            m_pressedAnimDone = false;
            return;
        }
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case kTextNo:
        m_menu->PopMenu(1);
        ResetInput();
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        break;
    case kTextBack:
        m_menu->PopMenu(1);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        break;
    default:
        m_pressedArea = -1;
        m_pressedAnimDone = false;
        break;
    }
}

void Main::PaintConfirmMenu() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(SCREEN_CONFIRM, 0, false, false);
}
