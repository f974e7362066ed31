// The yes/no dialogs (GUI screen 18): one page for every dialog row, acting by menu id. The
// question sits on item 0, Yes, No and the hidden back entry on areas 1 to 3.
//
// Over the game the HUD keeps updating beneath the dialog and is drawn dimmed under it.

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/scene/CameraController.h"
#include "game/sound/SoundIds.h"

namespace {
const int kFirstArea = 1;
const int kQuestionTitle = 243;
const int kLevelPictureSlot = 15;  // the level's picture, the dialog's background
const int kTextYes = 171;
const int kTextNo = 172;
const int kTextBack = 168;
const int kDeathChoicesFirstArea = 14;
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
    const bool inGame = m_state != GS_MENUS;
    if (inGame) UpdateIGNormal(false);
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
        switch (m_currentMenu) {
        case MENU_ID_CONFIRM_NEW_GAME:
            m_levelId = m_pendingLevelId;
            m_menu->ChangeMenu(MENU_ID_DIFFICULTY, SCREEN_DIFFICULTY, -1);
            m_totalPlayTime = 0;
            m_lastVoiceTime = 0;
            m_lastShoutTime = 0;
            m_continueLevelId = -1;
            break;
        case MENU_ID_CONFIRM_RESET_SAVE:
            ResetSave();
            m_menu->ChangeMenu(MENU_ID_STATUS_SAVE_RESET, SCREEN_STATUS, -1);
            break;
        case MENU_ID_CONFIRM_DEFAULTS:
            SetDefaultSettings(false);
            m_menu->PopMenu(1);
            break;
        case MENU_ID_CONFIRM_CONTROLS:
            m_controlsLayout = m_menuPage;
            m_menu->PopMenu(1);
            if (inGame) {
                InitControls();
                UpdateIGNormal(false);
            }
            break;
        case MENU_ID_CONFIRM_QUIT:
            SetAchievementFailed(11);
            // The backup is written only once the main file was.
            SaveProfileAndBothFiles();
            StopAllMusicAndSounds(true, true);
            setState(GS_MENUS_LOADING);
            break;
        case MENU_ID_CONFIRM_LEAVE_MATCH:
        case MENU_ID_CONFIRM_QUIT_MATCH:
            QuitMP2MM();
            break;
        case MENU_ID_CONFIRM_CHECKPOINT:
        case MENU_ID_CONFIRM_RESTART:
            StopAllMusicAndSounds(true, true);
            LockControls(0);
            if (m_currentMenu == MENU_ID_CONFIRM_CHECKPOINT) {
                ReloadLastCheckpoint();
            } else {
                RestartLevel();
            }
            setState(GS_PLAY);
            SetGuiScreenId(-1, SCREEN_HUD);
            break;
        default:  // a dialog whose Yes does nothing
            m_pressedArea = -1;
            m_pressedAnimDone = false;
            return;
        }
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    case kTextNo:
        if (m_state == GS_PLAYER_DEAD) {
            // Back to the death screen's choices.
            m_menu->ResetMenu();
            SetGuiScreenId(-1, SCREEN_HUD);
            m_firstRowArea = kDeathChoicesFirstArea;
        } else {
            m_menu->PopMenu(1);
        }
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
    bool inGame = true;
    if (m_state == GS_PLAYER_DEAD) {
        // Opened from the death screen: over its own picture, where the HUD is not shown.
        DrawFillRect(0x000000, 0.75f, 0, 0, 480, 320);
    } else {
        inGame = PaintPageBackground();
    }
    PaintMenu(SCREEN_CONFIRM, 0, inGame, false);
}
