// The GUI, HUD and menu services that the boot, the state machine and the frame drawing
// call: a plain message page and inert overlay, music-player and HUD
// hooks. Each stand-in names its owner; the owner moves the definition to its own file.
#include "game/Main.h"

#include <GLES/gl.h>

#include "engine/Font.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/gui/Menu.h"
#include "platform/System.h"
#include "social/CNuvelo.h"
#include "social/NuveloGlue.h"

// The overlay runs itself in state 101: set up on entry, one frame of it per update; it is
// destroyed with the update that reports its end.
void Main::InitializeNuvelo() {
    initializeNuvelo();
}

// The overlay opens over some turns, drawing nothing until its first page is up: the menus'
// loading page shows meanwhile.
void Main::RenderNuvelo() {
    CNuvelo* overlay = GetNuveloInstance();
    if (overlay != nullptr && overlay->IsOpening()) RenderMenuLoadingPage();
}

void Main::UpdateNuvelo() {
    if (TakeBackKey()) {
        backKeyNuvelo();
    }
    m_overlayEnded = updateNuvelo() != 0;
    if (m_overlayEnded) {
        exitNuvelo();
    }
}

// A login or trophy file that could not be read was renamed aside by the overlay's file code
// (whoever read it first: the game's online login or the overlay). The player hears of it
// once, in a message over the menus; while another message is up the notice waits its turn.
void Main::TellKeptAsideFiles() {
    const int kKeptAsideText = 1901;
    if (m_menu == nullptr || m_menu->GetPopupState() != Menu::POPUP_CLOSED) return;
    if (TakeNuveloDamagedFileNotice()) m_menu->SetPopup(kKeptAsideText);
}
