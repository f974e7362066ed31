// MINIMAL FORM — the GUI and menu services that the boot, the state machine and the frame
// drawing call, until the GUI framework (game/gui/) and the menu pages (game/menus/) land:
// sprite slots from the "sprites" archive, the GUI screen ids, a plain message page and
// the language change; the pages themselves neither update nor draw. The issues that build
// the GUI framework and the menus replace this file (each definition moves to its owner).
#include "game/Main.h"

#include <GLES/gl.h>

#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "platform/Font.h"
#include "platform/System.h"

void Main::LoadGUIData() {
}

void Main::LoadSpecificSprite(int entry, int slot) {
    if (m_sprites == nullptr || slot < 0 || slot >= kSpriteSlots || m_sprites[slot] != nullptr) {
        return;
    }
    Lib pack;
    if (pack.Open("sprites") == 0) {
        System::Println("LoadSpecificSprite: the sprites archive cannot be read; slot %d stays empty", slot);
        return;
    }
    m_sprites[slot] = new Sprite(1);
    m_sprites[slot]->Load(&pack, entry);
    pack.Close();
}

void Main::LoadSpecificSprites(int const* entries, int const* slots) {
    for (int i = 0; entries != nullptr && slots != nullptr && entries[i] >= 0 && slots[i] >= 0; ++i) {
        LoadSpecificSprite(entries[i], slots[i]);
    }
}

void Main::FreeSpecificSprite(int slot) {
    if (m_sprites == nullptr || slot < 0 || slot >= kSpriteSlots) {
        return;
    }
    delete m_sprites[slot];
    m_sprites[slot] = nullptr;
}

void Main::UpdateGUI(int) {
}

void Main::PaintGUI(int) {
}

void Main::SetGuiScreenId(int parent, int screen) {
    m_parentGuiScreen = parent;
    m_guiScreen = screen;
}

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
void Main::PaintGraphItem(int, int, int, int, float) {}
void Main::PaintTextAreaItem(int, int, int, int, int, int, int, int) {}
void Main::RenderMenuBGNoEffects() {}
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

int Main::GetLevelIndex(int levelId) {
    return levelId >= 1 && levelId <= 18 ? levelId - 1 : 0;
}
