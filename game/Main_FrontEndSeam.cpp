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

// STUB(mission-flow): a plain page (background sprite, title, wrapped text, loading label);
// no message-box frame, buttons or layout.
void Main::RenderMessage(int title, int text, int, int, int spriteSlot, bool, bool loadingLabel) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    OGL2DBeginDraw();
    if (m_sprites != nullptr && spriteSlot >= 0 && spriteSlot < kSpriteSlots && m_sprites[spriteSlot] != nullptr) {
        m_sprites[spriteSlot]->PaintFrame(0, 0, 0, 0, 0, 0);
    }
    if (Font* font = m_fonts[0]) {
        if (title >= 0) font->DrawString(GetString(title), 240, 40, 3);
        if (text >= 0) font->DrawStringWrapped(GetString(text), 400, 240, 160, 3, false, 0, -1);
        if (loadingLabel) font->DrawString(GetString(1669 + (m_loadStep & 3)), 470, 300, 8);
    }
    OGL2DEndDraw();
}

// STUB(mission-flow): the dying and dead screens, the cut-scene layer and the message box
// draw nothing.
void Main::PaintIGDying() {}
void Main::PaintIGDead() {}
void Main::RenderCinematicLayer() {}
void Main::RenderMessageBox() {}
// STUB(hud): no objective arrow.
void Main::Paint3DObjectiveArrow() {}
// STUB(front-end-pages): no music player and no text fields.
void Main::MP3Menu_IGInterfaceOpenClose(bool) {}
void Main::InitTextFields(bool) {}
// STUB(social): the overlay's online state, start and update do nothing.
void Main::NVLUpdateOnlineState() {}
void Main::InitializeNuvelo() {}
void Main::UpdateNuvelo() {}

