// The GUI, HUD and menu services that the boot, the state machine and the frame drawing
// call: a plain message page and inert overlay, music-player and HUD
// hooks. Each stand-in names its owner; the owner moves the definition to its own file.
#include "game/Main.h"

#include <GLES/gl.h>

#include "engine/Font.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "platform/System.h"
#include "social/NuveloGlue.h"

// The overlay runs itself in state 101: set up on entry, one frame of it per update; it is
// destroyed with the update that reports its end.
void Main::InitializeNuvelo() {
    initializeNuvelo();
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

