// MINIMAL FORM — the GUI, HUD and menu services that the boot, the state machine and the
// frame drawing call and that their owners have not built yet: a plain message page, the
// language change, the level slot, and inert overlay, music-player and HUD hooks. The
// issues that build the HUD and mission flow and the menu pages replace this file (each
// definition moves to its owner).
#include "game/Main.h"

#include <GLES/gl.h>

#include "engine/Font.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "platform/System.h"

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

void Main::PaintIGLoading() {}
void Main::Paint3DObjectiveArrow() {}
void Main::PaintIGDying() {}
void Main::PaintIGDead() {}
void Main::RenderStatistics() {}
void Main::RenderNewUnlock() {}
void Main::RenderCongratulations() {}
void Main::RenderCinematicLayer() {}
void Main::RenderMessageBox() {}
void Main::MP3Menu_IGInterfaceOpenClose(bool) {}
void Main::NVLUpdateOnlineState() {}
void Main::InitializeNuvelo() {}
void Main::UpdateNuvelo() {}
void Main::InitTextFields(bool) {}

void Main::ChangeLanguage(int language) {
    if (language < 0 || language >= kLanguages) {
        return;
    }
    m_language = language;
    LoadFonts(language);
    LoadStringPack(language);
}
