// The menu navigation stack, its dynamic strings, the popup message and the slide of the
// multiplayer in-game menu.
#include "game/gui/Menu.h"

#include <cstring>

#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"

namespace {
const int kPopupCloseArea = 3;
// The slide is measured on this item: its initial x is the resting position for the whole group.
const int kSlideItem = 34;
// HUD items that slide with the multiplayer in-game menu.
const int kSlideItems[] = {34, 35, 36, 76, 77, 78, 79, 80, 81};
}  // namespace

Menu::Menu()
    : m_top(-1),
      m_dynamicStrings(nullptr),
      m_game(GetGame()),
      m_mpMenuState(0),
      m_slideStartX(0),
      m_slideX(0),
      m_scoreboardShown(0),
      m_popupState(POPUP_CLOSED),
      m_popupAlpha(0.0f),
      m_popupTextId(0) {
    for (int i = 0; i < kDepth; ++i) {
        m_menuIds[i] = 0;
        m_screenIds[i] = 0;
    }
    // InitDynamicStrings allocates only while the pointer is null, so m_dynamicStrings has to be
    // set to null first.
    InitDynamicStrings();
}

Menu::~Menu() {
    CleanDynamicStrings();
}

// ---- stack

void Menu::PushMenu(int menu, int screen, int parentScreen) {
    if (m_top + 1 >= kDepth) return;  // full: the push is refused
    ++m_top;
    m_menuIds[m_top] = menu;
    m_screenIds[m_top] = screen;
    // The game keeps its own copy of the current menu and screen, so each change of the stack top
    // has to be passed on. Without a game the stack still works by itself.
    if (m_game) {
        m_game->m_currentMenu = menu;
        m_game->SetGuiScreenId(parentScreen, screen);
    }
}

// The bottom entry always stays. With three entries m_top is 2: a count of 2 goes back to the
// first, and a count of 3 does nothing. A count of 0 only applies the top entry again.
void Menu::PopMenu(int count) {
    if (m_top <= 0 || count < 0 || count > m_top) return;
    m_top -= count;
    if (m_game) {
        m_game->m_currentMenu = m_menuIds[m_top];
        m_game->SetGuiScreenId(-1, m_screenIds[m_top]);
    }
}

void Menu::PopToMenu(int menu) {
    if (m_top <= 0) return;
    // The search starts below the top, so the current entry is left even if it has the wanted id.
    // If the menu isn't found, the search ends at the bottom entry.
    int level = m_top - 1;
    while (level > 0 && m_menuIds[level] != menu) --level;
    m_top = level;
    if (m_game) {
        m_game->m_currentMenu = m_menuIds[m_top];
        m_game->SetGuiScreenId(-1, m_screenIds[m_top]);
    }
}

// Replaces the top entry in place. The depth stays the same, so a later pop returns to the same
// parent as before.
void Menu::ChangeMenu(int menu, int screen, int parentScreen) {
    if (m_top < 0) return;  // nothing to replace
    m_menuIds[m_top] = menu;
    m_screenIds[m_top] = screen;
    if (m_game) {
        m_game->m_currentMenu = menu;
        m_game->SetGuiScreenId(parentScreen, screen);
    }
}

int Menu::GetCurrentMenu() const {
    return m_top >= 0 ? m_menuIds[m_top] : -1;
}

int Menu::GetCurrentGuiScreen() const {
    return m_top >= 0 ? m_screenIds[m_top] : -1;
}

int Menu::GetParentMenu() const {
    return m_top >= 1 ? m_menuIds[m_top - 1] : -1;
}

// ---- dynamic strings

void Menu::InitDynamicStrings() {
    // The trailing parentheses set all slots to null, which is how AddDynamicString recognises a
    // free one.
    if (m_dynamicStrings == nullptr) m_dynamicStrings = new unsigned short*[kDynamicStrings]();
}

// Stores a private copy in the first free slot and returns its index, or -1 for a null text or a
// full table. The copy has n + 1 units to include the terminator, and the caller keeps its own
// text.
int Menu::AddDynamicString(const unsigned short* text) {
    if (m_dynamicStrings == nullptr || text == nullptr) return -1;
    for (int slot = 0; slot < kDynamicStrings; ++slot) {
        if (m_dynamicStrings[slot] != nullptr) continue;
        int n = unicode_strlen(text);
        m_dynamicStrings[slot] = new unsigned short[n + 1];
        std::memcpy(m_dynamicStrings[slot], text, sizeof(unsigned short) * (n + 1));
        return slot;
    }
    return -1;
}

// The menu still owns the returned string. The pointer is good only until its slot is removed, and
// it is null for an empty or invalid slot.
unsigned short* Menu::GetDynamicString(int slot) const {
    if (m_dynamicStrings == nullptr || slot < 0 || slot >= kDynamicStrings) return nullptr;
    return m_dynamicStrings[slot];
}

void Menu::RemoveDynamicString(int slot) {
    if (m_dynamicStrings == nullptr || slot < 0 || slot >= kDynamicStrings) return;
    delete[] m_dynamicStrings[slot];
    m_dynamicStrings[slot] = nullptr;
}

void Menu::RemoveAllDynamicStrings() {
    for (int slot = 0; slot < kDynamicStrings; ++slot) RemoveDynamicString(slot);
}

// The strings go first, because their pointers are lost with the array. Afterwards
// AddDynamicString returns -1 until InitDynamicStrings has run again.
void Menu::CleanDynamicStrings() {
    RemoveAllDynamicStrings();
    delete[] m_dynamicStrings;
    m_dynamicStrings = nullptr;
}

// ---- popup

void Menu::SetPopup(int textId) {
    m_popupState = POPUP_FADE_IN;
    m_popupAlpha = 0.0f;
    m_popupTextId = textId;
    if (m_game) {
        // A press recorded before the popup opened is dropped, so it isn't carried over.
        m_game->m_pressedAnimDone = false;
        m_game->m_pressedArea = -1;
    }
}

void Menu::UpdatePopup() {
    if (m_popupState == POPUP_CLOSED || m_game == nullptr) return;
    // The alpha changes by a hundredth of the frame time: a frame time of 25 adds 0.25, so the
    // fade takes about four such frames. The clamps below end each fade exactly at 1 or 0.
    float step = m_game->m_frameTime * 0.01f;
    if (m_popupState == POPUP_FADE_IN) {
        m_popupAlpha += step;
        if (m_popupAlpha >= 1.0f) {
            m_popupAlpha = 1.0f;
            m_popupState = POPUP_SHOWN;
        }
    } else if (m_popupState == POPUP_FADE_OUT) {
        m_popupAlpha -= step;
        if (m_popupAlpha <= 0.0f) {
            m_popupAlpha = 0.0f;
            m_popupState = POPUP_CLOSED;
        }
    }
    if (m_game->GetFirstTouchArea(Main::TOUCH_RELEASED, SCREEN_POPUP) == kPopupCloseArea) ExitPopup();
}

void Menu::RenderPopup() {
    if (m_popupState == POPUP_CLOSED || m_game == nullptr) return;
    GUILevel* layout = m_game->GetGuiLevel(SCREEN_POPUP);
    if (layout == nullptr) return;
    OGL2DFlush();
    OGL2DBeginDraw();
    int x = layout->GetParamValue(2, GUILevel::PARAM_X);
    int y = layout->GetParamValue(2, GUILevel::PARAM_Y);
    int w = layout->GetParamValue(2, GUILevel::PARAM_W);
    int h = layout->GetParamValue(2, GUILevel::PARAM_H);
    // Graph item 0 is painted first, the text over it and graph item 1 last. The text is wrapped
    // to the width of layout item 2 and centred in it.
    m_game->PaintGraphItem(SCREEN_POPUP, 0, 0, 0, m_popupAlpha);
    Font* font = m_game->m_fonts[1];
    Sprite* glyphs = m_game->m_titleFontSprite;
    if (font != nullptr) {
        if (glyphs) glyphs->SetConstColor(0xFDE6AC);
        font->SetAlpha(m_popupAlpha);
        font->DrawStringWrapped(m_game->GetString(m_popupTextId), w, x + w / 2, y + h / 2,
                                Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
    }
    m_game->PaintGraphItem(SCREEN_POPUP, 1, 0, 0, m_popupAlpha);
    // The font is shared with other screens, so the fade must not stay set on it.
    if (font != nullptr) font->SetAlpha(1.0f);
    OGL2DEndDraw();
}

// ---- multiplayer in-game menu

void Menu::ResetMPIngameMenu() {
    // State 0 with both positions equal means at rest, so UpdateMPIngameMenu has nothing to move
    // until the menu is opened.
    m_mpMenuState = 0;
    GUILevel* hud = m_game ? m_game->GetGuiLevel(SCREEN_HUD) : nullptr;
    int x = hud ? hud->GetInitialParamValue(kSlideItem, GUILevel::PARAM_X) : 0;
    m_slideStartX = x;
    m_slideX = x;
}

// With slideBack the menu always goes to closed, whatever its state. Without it the call toggles.
// Only the target changes here, and UpdateMPIngameMenu does the moving.
void Menu::SetMPIngameMenuOut(bool slideBack) {
    if (slideBack) {
        m_mpMenuState = 0;
    } else {
        m_mpMenuState = m_mpMenuState == 1 ? 0 : 1;
    }
}

void Menu::UpdateMPIngameMenu() {
    if (m_game == nullptr) return;
    // The step is cut to whole pixels: a frame time of 20 gives 4.4, so 4.
    int step = static_cast<int>(m_game->m_frameTime * 220 * 0.001f);
    bool moved = false;
    // Both directions start from the present position, so a menu reversed halfway turns back
    // without a jump. The clamps stop it exactly at either end.
    if (m_mpMenuState == 1 && m_slideX < kSlideOutX) {
        m_slideX += step;
        if (m_slideX > kSlideOutX) m_slideX = kSlideOutX;
        moved = true;
    } else if (m_mpMenuState != 1 && m_slideX > m_slideStartX) {
        m_slideX -= step;
        if (m_slideX < m_slideStartX) m_slideX = m_slideStartX;
        moved = true;
    }
    if (!moved) return;
    GUILevel* hud = m_game->GetGuiLevel(SCREEN_HUD);
    if (hud == nullptr) return;
    for (int item : kSlideItems) {
        // Positions are worked out from the initial x and not from the last one, so no error
        // builds up and the items keep their spacing. With a start of 10 and m_slideX at 50, each
        // item stands 40 to the right of its initial place.
        hud->SetParamValue(item, GUILevel::PARAM_X,
                           hud->GetInitialParamValue(item, GUILevel::PARAM_X) + (m_slideX - m_slideStartX));
    }
}
