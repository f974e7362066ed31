// The status page (GUI screen 33, menus 23 to 29): one wrapped message on item 1 and the back
// button on area 2, which acts at its release.
//
// STUB(front-end-pages): the join wait of menu 28 (settings sent once, the faction page or the
// failed-join status) and the disconnects of the back button on menus 25 to 28 need the match
// session's connection state; QuitMP2MM needs its score upload and disconnects.
#include <GLES/gl.h>

#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/menus/MenuIds.h"
#include "game/sound/SoundIds.h"

namespace {
const int kFirstArea = 2;
const int kBackArea = 2;
const int kResetTitle = 240;
}  // namespace

void Main::InitStatusMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_STATUS);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    InitCurrentMenu(m_currentMenu, m_currentMenu == MENU_ID_STATUS_SAVE_RESET ? kResetTitle : -1);
}

void Main::UpdateStatusMenu() {
    UpdateGrid();
    const int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_STATUS);
    const int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_STATUS);
    ProcessOptionSelected(held);
    m_touchedArea = held;
    if (released != kBackArea) return;
    m_lastTouchedArea = -2;
    m_menu->PopMenu(1);
    PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
    ResetInput();
}

void Main::PaintStatusMenu() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(SCREEN_STATUS, 1, false, false);
}

void Main::QuitMP2MM() {
    // STUB(front-end-pages): no score upload or disconnect yet; the profile is still saved
    // (the backup only after the main file) and the menus come back.
    SaveProfileAndBothFiles();
    StopAllMusicAndSounds(true, true);
    setState(GS_MENUS_LOADING);
}
