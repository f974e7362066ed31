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

// STUB(social): the overlay's online state, start and update do nothing.
void Main::NVLUpdateOnlineState() {}
void Main::InitializeNuvelo() {}
void Main::UpdateNuvelo() {}

