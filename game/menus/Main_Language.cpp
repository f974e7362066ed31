// The language change and the language page (GUI screen 14, menu row 13), which is both the
// first-run choice of state 1 and a page of the options.
#include <GLES/gl.h>

#include "engine/Lib.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "engine/Font.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/sound/SoundIds.h"
#include "platform/System.h"

namespace {
const int kFirstArea = 3;
const int kFirstLanguageText = 17;  // entries 17..23 are languages 0..6
const int kBackText = 168;
const int kTextFontColour = 0xFDE6AC;

// Languages that draw with glyphs of their own; a change among the others keeps the fonts.
bool OwnGlyphs(int language) {
    return language == 2 || language == 5 || language == 6;
}
}  // namespace

// The new fonts are read whole before the current ones are freed: when the archive or an
// entry cannot be read, the language and the fonts stay as they were.
void Main::ChangeLanguage(int language) {
    if (language == m_language) return;
    if (language < 0 || language >= kLanguages) return;
    Lib fonts;
    if (fonts.Open("fonts") == 0) {
        System::Println("ChangeLanguage: the fonts archive cannot be read; the language stays %d", m_language);
        return;
    }
    if (OwnGlyphs(language) || OwnGlyphs(m_language)) {
        FontSet set;
        if (!ReadFontSet(fonts, language, set)) {
            System::Println("ChangeLanguage: the fonts of language %d cannot be read; the language stays %d",
                            language, m_language);
            FreeFontSet(set);
            fonts.Close();
            return;
        }
        if (language == 5 || language == 6) set.sprites[0]->SetConstColor(kTextFontColour);
        InstallFontSet(set);
    }
    fonts.Close();
    m_language = language;
    for (Font* font : m_fonts) {
        if (font != nullptr) font->SetLanguage(language);
    }
    LoadStringPack(language);
}

void Main::InitMMLanguage() {
    GUILevel* layout = GetGuiLevel(SCREEN_LANGUAGE);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = kFirstArea;
    m_scrollTarget = layout != nullptr ? layout->GetParamValue(kFirstArea, GUILevel::PARAM_Y) : 0;
    InitCurrentMenu(MENU_ID_LANGUAGE, 12);
    m_listFading = 1;
    m_listFadeTarget = 10.0f;
    // The first-run choice cannot be left without choosing.
    bool firstRun = m_state == GS_LANGUAGE;
    EnableMenuItem(kBackText, !firstRun, -1);
    if (firstRun) m_languageChosen = false;
    // Every language the game ships is offered: the table's Japanese and Chinese entries come
    // switched off, and each pack names every language in glyphs its own fonts hold.
    for (int language = 5; language < kLanguages; ++language) EnableMenuItem(kFirstLanguageText + language, true, -1);
}

void Main::UpdateMMLanguage() {
    UpdateGrid();
    if (m_listFading) return;
    if (m_currentMenu != MENU_ID_LANGUAGE) return;

    int held = GetFirstTouchArea(TOUCH_HELD, SCREEN_LANGUAGE);
    int released = GetFirstTouchArea(TOUCH_RELEASED, SCREEN_LANGUAGE);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    if (UpdateDrag(12, 2, m_firstRowArea)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, true, -1, -1);
        released = -1;
    }
    if (released < m_firstRowArea) return;

    int index = ListEntryIndex(released);
    if (index < 0) return;
    int entry = MENU_ITEMS[MENU_ID_LANGUAGE][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;
    int action = entry & MENU_TEXT_MASK;
    if (action >= kFirstLanguageText && action < kFirstLanguageText + kLanguages) {
        ChangeLanguage(action - kFirstLanguageText);
        if (m_state == GS_LANGUAGE) {
            m_languageChosen = true;
        } else {
            PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        }
        m_pressedArea = -1;
        m_pressedAnimDone = false;
    } else if (action == kBackText && m_state != GS_LANGUAGE) {
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        m_menu->PopMenu(1);
    } else {
        m_pressedArea = -1;
        m_pressedAnimDone = false;
    }
}

void Main::PaintMMLanguage() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    PaintMenu(SCREEN_LANGUAGE, m_firstRowArea, false, true);
}
