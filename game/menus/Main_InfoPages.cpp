// The reading pages: info (screen 41), help (12), about with its credits (44), extras (8), the
// achievements entry page (13) and the trophies (43): one achievement a page with its picture,
// description and progress, after a summary page.
#include <GLES/gl.h>

#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "game/gui/PackFormat.h"
#include "game/menus/MenuIds.h"
#include "game/scene/CameraController.h"
#include "game/sound/SoundIds.h"

namespace {
const unsigned int kTitleColor = 0xC90101;
const unsigned int kTextColor = 0xFDE6AC;
const unsigned int kWhite = 0xFFFFFF;
const int kCreditsStart = 320;
const int kMaxCreditsTexts = 200;   // a credits range past this is cut
const int kTrophiesFirstArea = 7;
const int kSummaryDescription = 1530;
const int kPicturesSlot = 4;
const int kLockSlot = 0;
const int kLockFrame = 492;
const int kPictureY = 130;
const int kTextDone = 239;
const int kTextScore = 1682;        // format: the score text
const int kTextAllDone = 1674;
const int kTextDoneCount = 1673;    // format: the number completed
const int kGroupLabels = 1557;
const int kMarksAchievement = 10;
const int kLevelsAchievement = 11;  // counter of the levels finished without dying

// The progress groups: the first level and the four campaigns, as runs of level slots.
struct Group {
    // A run covers firstSlot up to, but not including, firstSlot + slots.
    int firstSlot, slots;
};
// The runs join without gaps or overlaps: slot 0, 1 to 2, 3 to 5, 6 to 10 and 11 to 12. The
// progress table has arrays and a format for exactly five groups, so a change in their number has
// to be made there and in the loops as well.
const Group kGroups[5] = {{0, 1}, {1, 2}, {3, 3}, {6, 5}, {11, 2}};

// Slot 7 falls in group 3, since 6 <= 7 < 11. A slot outside the runs, such as 13 or a negative
// one, gives -1, which the caller must skip before indexing with it.
int GroupOfSlot(int slot) {
    for (int g = 0; g < 5; ++g) {
        if (slot >= kGroups[g].firstSlot && slot < kGroups[g].firstSlot + kGroups[g].slots) return g;
    }
    return -1;
}

// An m_pressedArea of -1 means that no press is marked. A page that stays open after handling an
// entry calls this, or the old mark would still be there for the next press.
void ClearPending(Main& g) {
    g.m_pressedArea = -1;
    g.m_pressedAnimDone = false;
}

// The list fade-in's start, as every list page begins.
void StartFadeIn(Main& g) {
    g.m_listFading = 1;
    g.m_listFadeTarget = 10.0f;
}

void ResetLayout(Main& g, int screen) {
    GUILevel* layout = g.GetGuiLevel(screen);
    if (layout != nullptr) layout->ResetAllValues();
}

// The list page protocol of the pages without drag: the entry to act on now, or -1 (still
// fading in, no entry released, a press only marked or being shown). Disabled entries are
// passed over unless `pendWhenDisabled`, when they may be marked but never act.
int ListAction(Main& g, bool pendWhenDisabled) {
    // The grid is updated before the fade test, so it goes on being updated while touches are
    // still ignored.
    g.UpdateGrid();
    if (g.m_listFading) return -1;
    if (g.m_currentMenu < 0 || g.m_currentMenu >= Main::kMenuRows) return -1;
    const int held = g.GetFirstTouchArea(Main::TOUCH_HELD, g.m_guiScreen);
    int released = g.GetFirstTouchArea(Main::TOUCH_RELEASED, g.m_guiScreen);
    g.ProcessOptionSelected(held);
    if (!g.TakeMenuPress(held, released)) return -1;
    if (released < g.m_firstRowArea) return -1;
    const int index = g.ListEntryIndex(released);
    // The index goes straight into a fixed-length table row, so both ends are checked, not just
    // the negative case.
    if (index < 0 || index >= Main::kMenuRowLength) return -1;
    const int entry = Main::MENU_ITEMS[g.m_currentMenu][index];
    const bool off = (entry & (Main::MENU_DISABLED | Main::MENU_HIDDEN)) != 0;
    if (off && !pendWhenDisabled) return -1;
    if (!g.PressOrAct(released)) return -1;
    // Reached only with pendWhenDisabled: the disabled entry has been marked like any other, and
    // at the moment it would act the mark is dropped and nothing is reported.
    if (off) {
        ClearPending(g);
        return -1;
    }
    // The flag bits are stripped, so callers can switch on the plain text id, which is also the
    // action.
    return entry & Main::MENU_TEXT_MASK;
}

void Push(Main& g, int menu, int screen) {
    g.PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
    if (g.m_menu != nullptr) g.m_menu->PushMenu(menu, screen, -1);
}

void Pop(Main& g) {
    g.PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
    if (g.m_menu != nullptr) g.m_menu->PopMenu(1);
}

void ClearScreen() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

// The fonts and glyph sprites are shared by the pages. A page that sets the fade's opacity here
// must call this again with 1.0 when it has finished drawing.
void SetFontsAlpha(Main& g, float alpha) {
    for (Font* font : g.m_fonts) {
        if (font != nullptr) font->SetAlpha(alpha);
    }
    if (g.m_textFontSprite != nullptr) g.m_textFontSprite->SetAlpha(alpha);
    if (g.m_titleFontSprite != nullptr) g.m_titleFontSprite->SetAlpha(alpha);
}

// The page title in the title font, red, in the title band of the menu background, once the
// list has faded in.
void PaintPageTitle(Main& g) {
    Font* font = g.m_fonts[1];
    if (g.m_menuTitle == -1 || g.m_listFading || font == nullptr) return;
    GUILevel* bg = g.GetGuiLevel(SCREEN_MENU_BG);
    // The vertical middle of item 6 of the background layout: with y 4 and height 30 the title is
    // centred on 19. Without that layout it is centred on 15.
    const int cy = bg != nullptr ? bg->GetParamValue(6, GUILevel::PARAM_Y) + bg->GetParamValue(6, GUILevel::PARAM_H) / 2 : 15;
    if (g.m_titleFontSprite != nullptr) g.m_titleFontSprite->SetConstColor(kTitleColor);
    font->DrawStringWrapped(g.GetString(g.m_menuTitle), 460, 240, cy, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER,
                            false, 0, -1);
    // The title colour is set on a shared sprite, so it is taken off again before other title text
    // is drawn.
    if (g.m_titleFontSprite != nullptr) g.m_titleFontSprite->ResetConstColor();
}

// The bottom buttons of a page whose list rows are not touch areas: button i on area
// firstArea + i, showing the entry after the listed ones.
void PaintBottomButtons(Main& g, int screen, int firstArea, int firstEntry, float alpha) {
    // firstEntry must match the way the page's update method turns areas into entries, or a button
    // would show one entry and perform another.
    for (int i = 0; i < g.m_menuBottomButtonCount; ++i) g.PaintMenuItem(screen, firstArea + i, firstEntry + i, alpha, 6, 0);
}

// The about page's range of credits texts, from the row's first two entries.
void CreditsRange(Main& g, int& first, int& last) {
    // In this row the first two entries are no buttons: they hold the first and last text id of
    // the credits, both inclusive.
    first = Main::MENU_ITEMS[MENU_ID_ABOUT][0] & Main::MENU_TEXT_MASK;
    last = Main::MENU_ITEMS[MENU_ID_ABOUT][1] & Main::MENU_TEXT_MASK;
    // A range from 300 to 599 is cut to end at 499, which leaves 200 texts. InitAboutMenu and
    // PaintAboutMenu both take the range from here, so the measured and the drawn texts stay the
    // same.
    if (last - first >= kMaxCreditsTexts) last = first + kMaxCreditsTexts - 1;
    (void)g;
}
}  // namespace

// ---- info

void Main::InitMMInfo() {
    ResetLayout(*this, SCREEN_INFO);
    m_firstRowArea = 0;
    InitCurrentMenu(MENU_ID_INFO, 8);
    StartFadeIn(*this);
}

void Main::UpdateMMInfo() {
    // ListAction has already dealt with fading, marking and disabled entries, so -1 leaves nothing
    // to do and, above all, must not clear a mark that is still being shown.
    switch (ListAction(*this, false)) {
    case -1: break;
    case 13: Push(*this, MENU_ID_HELP, SCREEN_HELP); break;
    case 14: Push(*this, MENU_ID_ABOUT, SCREEN_ABOUT); break;
    case 168: Pop(*this); break;
    case 9:
        StartTwitter();
        // This action opens no other page, so the mark has to be cleared by hand.
        ClearPending(*this);
        PlaySFX(SND_MENU_CONFIRM, 0, false, false, -1, -1);
        break;
    default: ClearPending(*this); break;
    }
}

void Main::PaintMMInfo() {
    ClearScreen();
    PaintMenu(SCREEN_INFO, m_firstRowArea, false, true);
}

// No row holds the info page's action 9: it does nothing.
void Main::StartTwitter() {}

// ---- help

void Main::InitHelpMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_HELP);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = 1;
    // The list starts at the top edge of item 1, or at 0 when the layout is missing.
    m_scrollTarget = layout != nullptr ? layout->GetParamValue(1, GUILevel::PARAM_Y) : 0;
    InitCurrentMenu(MENU_ID_HELP, 13);
    StartFadeIn(*this);
}

void Main::UpdateHelpMenu() {
    // Help can also be opened over a running game, which then keeps being updated beneath the
    // page.
    if (m_state != GS_MENUS) UpdateIGNormal(false);
    UpdateGrid();
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    const int held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    ProcessOptionSelected(held);
    if (!TakeMenuPress(held, released)) return;
    // A drag swallows the release that ends it; otherwise lifting the finger would press the entry
    // that happens to lie under it.
    if (UpdateDrag(7, 0, m_firstRowArea)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, true, -1, -1);
        released = -1;
    }
    // The fade is tested only after the drag, unlike in ListAction, so the list can already be
    // dragged while it fades in.
    if (m_listFading || released < m_firstRowArea) return;
    const int index = ListEntryIndex(released);
    if (index < 0) return;
    const int entry = MENU_ITEMS[m_currentMenu][index];
    if (entry & (MENU_DISABLED | MENU_HIDDEN)) return;
    if (!PressOrAct(released)) return;
    switch (entry & MENU_TEXT_MASK) {
    // The text ids do not follow the order of the help pages: 1568, 1567, 1565, 1569 and 1570 open
    // pages 0 to 4. The page therefore cannot be computed from the id.
    case 1568: Push(*this, MENU_ID_HELP_PAGE_FIRST, SCREEN_PAGED); break;
    case 1567: Push(*this, MENU_ID_HELP_PAGE_FIRST + 1, SCREEN_PAGED); break;
    case 1565: Push(*this, MENU_ID_HELP_PAGE_FIRST + 2, SCREEN_PAGED); break;
    case 1569: Push(*this, MENU_ID_HELP_PAGE_FIRST + 3, SCREEN_PAGED); break;
    case 1570: Push(*this, MENU_ID_HELP_PAGE_FIRST + 4, SCREEN_PAGED); break;
    case 168:
    case 181: Pop(*this); break;
    default: ClearPending(*this); break;
    }
}

void Main::PaintHelpMenu() {
    const bool inGame = PaintPageBackground();
    PaintMenu(m_guiScreen, m_firstRowArea, inGame, true);
}

// ---- about

void Main::InitAboutMenu() {
    GUILevel* layout = GetGuiLevel(SCREEN_ABOUT);
    if (layout != nullptr) layout->ResetAllValues();
    m_firstRowArea = 4;
    m_scrollTarget = static_cast<float>(kCreditsStart);
    InitCurrentMenu(MENU_ID_ABOUT, 14);
    // All three scroll values are set after InitCurrentMenu, so the credits start at 320, the
    // bottom edge of the screen, whatever that call left in them.
    m_scrollTarget = m_scrollBase = m_scrollPos = static_cast<float>(kCreditsStart);
    StartFadeIn(*this);
    // Cleared before the early return, so that a missing font or layout does not leave the height
    // of an earlier visit.
    m_creditsHeight = 0;
    Font* font = m_fonts[0];
    if (font == nullptr || layout == nullptr) return;
    const int width = layout->GetParamValue(3, GUILevel::PARAM_W);
    int first, last;
    CreditsRange(*this, first, last);
    for (int id = first; id <= last; ++id) {
        // Width and anchor must be those PaintAboutMenu draws with: lines wrapped differently
        // would give another total, and the credits would start again too early or too late.
        m_creditsHeight += font->GetStringWrappedPixelHeight(GetString(id), width, Font::ANCHOR_HCENTER);
    }
}

void Main::UpdateAboutMenu() {
    UpdateGrid();
    if (m_listFading) return;
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    const int held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    // The answer is kept rather than acted on at once, because the credits have to be moved first.
    const bool act = TakeMenuPress(held, released);
    // The credits move on while a press is being shown.
    UpdateAboutDrag(5, 5, m_firstRowArea);
    if (!act || released < m_firstRowArea) return;
    // This page marks presses itself: the first release only records the button, and a later pass
    // that finds it recorded carries out the action.
    if (m_pressedArea < 0) {
        PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        m_pressedArea = released;
        m_touchedArea = released;
        return;
    }
    m_lastTouchedArea = -2;
    // The areas are the bottom buttons: the credits' two bounds come first in the row.
    const int index = released - m_firstRowArea + 2;
    // Area 4 gives 4 - 4 + 2 = 2, the first entry after the two bounds. An index past the end of
    // the row becomes -1, which only clears the mark.
    const int entry = index < m_menuItemCount ? MENU_ITEMS[m_currentMenu][index] & MENU_TEXT_MASK : -1;
    if (entry == 168) {
        if (m_menu != nullptr) m_menu->PopMenu(1);
        PlaySFX(SND_MENU_BACK, 0, false, false, -1, -1);
        PlayMenuMusic(SND_MENU_MUSIC, true, false, -1);
    } else {
        ClearPending(*this);
    }
}

// The position is the top of the first credits text. It follows the finger while a touch qualifies
// and otherwise moves up by one unit per update. The three parameters are not used.
void Main::UpdateAboutDrag(int, int, int) {
    const int slot = m_firstTouchSlot;
    if (slot >= 0 && slot < kTouchSlots && m_touchPos[slot].z == 0) {
        m_scrollPos += static_cast<float>(m_touchDelta[slot].y);
    } else {
        m_scrollPos -= 1.0f;
    }
    GUILevel* layout = GetGuiLevel(SCREEN_ABOUT);
    if (layout == nullptr) return;
    const int y = layout->GetParamValue(3, GUILevel::PARAM_Y);
    const int h = layout->GetParamValue(3, GUILevel::PARAM_H);
    // With a box at y 60, 200 high, and credits 1000 high, the text starts again at 260 once its
    // top passes above -940. Dragging it down stops at the same 260.
    if (m_scrollPos < static_cast<float>(y - m_creditsHeight)) {
        m_scrollPos = static_cast<float>(y + h);  // the last text has left the box: again from its bottom
    } else if (m_scrollPos > static_cast<float>(y + h)) {
        m_scrollPos = static_cast<float>(y + h);
    }
}

void Main::PaintAboutMenu() {
    const float a = GetListOpacity();
    Font* text = m_fonts[0];
    if (text != nullptr) text->SetAlpha(a);
    if (m_textFontSprite != nullptr) m_textFontSprite->SetAlpha(a);
    RenderMenuBG();
    PaintAllVisibleItems(SCREEN_ABOUT, a);
    // The buttons are the last entries of the row, so their first index is counted back from the
    // end, which skips the two credits bounds.
    PaintBottomButtons(*this, SCREEN_ABOUT, m_firstRowArea, m_menuItemCount - m_menuBottomButtonCount, a);
    PaintPageTitle(*this);
    GUILevel* layout = GetGuiLevel(SCREEN_ABOUT);
    if (layout != nullptr && text != nullptr) {
        const int x = layout->GetParamValue(3, GUILevel::PARAM_X), y = layout->GetParamValue(3, GUILevel::PARAM_Y);
        const int w = layout->GetParamValue(3, GUILevel::PARAM_W), h = layout->GetParamValue(3, GUILevel::PARAM_H);
        // Texts that are partly outside the box are cut at its edges. The clip must be lifted at
        // the end of the method, or later drawing would be cut to this box too.
        OGL2DSetClip(x, y, w, h);
        if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kWhite);
        int first, last;
        CreditsRange(*this, first, last);
        int top = static_cast<int>(m_scrollPos);
        // Everything from 320 down is below the screen, so the loop can stop at the first text
        // that starts there.
        for (int id = first; id <= last && top < 320; ++id) {
            uint16_t* line = GetString(id);
            const int lineHeight = text->GetStringWrappedPixelHeight(line, w, Font::ANCHOR_HCENTER);
            // A text that has already scrolled off the top is not drawn, but its height is still
            // measured, because the position of the texts after it depends on it.
            if (top + lineHeight >= 1) text->DrawStringWrapped(line, w, x + w / 2, top, Font::ANCHOR_HCENTER, false, 0, -1);
            top += lineHeight;
        }
    }
    // The credits were drawn in white on the shared glyph sprite, so the usual text colour is put
    // back.
    if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kTextColor);
    if (text != nullptr) text->SetAlpha(1.0f);
    if (m_textFontSprite != nullptr) m_textFontSprite->SetAlpha(1.0f);
    OGL2DResetClip();
}

// ---- extras

void Main::InitMMExtras() {
    ResetLayout(*this, SCREEN_EXTRAS);
    m_firstRowArea = 1;
    InitCurrentMenu(MENU_ID_EXTRAS, 7);
    StartFadeIn(*this);
}

void Main::UpdateMMExtras() {
    // With true, a disabled entry still reacts to a touch by being marked, but it is never
    // returned as an action.
    switch (ListAction(*this, true)) {
    case -1: break;
    // The trophies page makes its own row current whatever menu it is pushed with.
    case 5: Push(*this, MENU_ID_ACHIEVEMENTS, SCREEN_TROPHIES); break;
    case 168: Pop(*this); break;
    default: ClearPending(*this); break;
    }
}

void Main::PaintMMExtras() {
    ClearScreen();
    PaintMenu(SCREEN_EXTRAS, m_firstRowArea, false, true);
}

// ---- achievements entry page

void Main::InitAchievementsMenu() {
    ResetLayout(*this, SCREEN_ACHIEVEMENTS);
    m_firstRowArea = 1;
    InitCurrentMenu(MENU_ID_ACHIEVEMENTS, 5);
    StartFadeIn(*this);
}

void Main::UpdateAchievementsMenu() {
    switch (ListAction(*this, false)) {
    case -1: break;
    case 1562: Push(*this, MENU_ID_TROPHIES, SCREEN_TROPHIES); break;
    case 1563: Push(*this, MENU_ID_UNLOCKABLES, SCREEN_PAGED); break;
    case 1564: Push(*this, MENU_ID_LEVEL_NOTES, SCREEN_PAGED); break;
    case 168:
    case 181: Pop(*this); break;
    default: ClearPending(*this); break;
    }
}

void Main::PaintAchievementsMenu() {
    ClearScreen();
    PaintMenu(m_guiScreen, m_firstRowArea, false, true);
}

// ---- trophies

void Main::InitTrophiesMenu() {
    ResetLayout(*this, SCREEN_TROPHIES);
    m_firstRowArea = kTrophiesFirstArea;
    m_menuPage = 0;
    InitCurrentMenu(MENU_ID_TROPHIES, 1562);
    // The page offset starts at zero, so the first page stands exactly in place.
    m_scrollTarget = m_scrollBase = m_pageOffset = 0.0f;
    StartFadeIn(*this);
}

void Main::UpdateTrophiesMenu() {
    UpdateGrid();
    if (m_listFading) return;
    if (m_currentMenu < 0 || m_currentMenu >= kMenuRows) return;
    // The row holds a title and a description for each page, followed by the bottom buttons: 10
    // entries with 2 buttons make 4 pages.
    const int pages = (m_menuItemCount - m_menuBottomButtonCount) / 2;
    const int held = GetFirstTouchArea(TOUCH_HELD, m_guiScreen);
    int released = GetFirstTouchArea(TOUCH_RELEASED, m_guiScreen);
    // Unlike the about page, this one returns here at once, so the arrows and the drag wait too
    // while a press is being handled.
    if (!TakeMenuPress(held, released)) return;
    UpdatePageArrows(pages);
    // As on the help page, a drag uses up its release, so that it does not also press a button.
    if (UpdateDragHorizontal(9, 9, m_firstRowArea, pages)) {
        if (released >= 0) PlaySFX(SND_MENU_TOUCH, 0, false, false, -1, -1);
        released = -1;
    }
    if (released < m_firstRowArea) return;
    if (m_pressedArea < 0) {
        m_pressedArea = released;
        m_touchedArea = released;
        return;
    }
    m_lastTouchedArea = -2;
    // The buttons follow the page pairs: with 4 pages, area 7 is entry 8 and area 8 is entry 9.
    const int index = 2 * pages + (released - m_firstRowArea);
    const int entry = index < m_menuItemCount && index < kMenuRowLength ? MENU_ITEMS[m_currentMenu][index] & MENU_TEXT_MASK : -1;
    if (entry == 168 || entry == 181) {
        Pop(*this);
    } else {
        ClearPending(*this);
    }
}

void Main::PaintTrophiesMenu() {
    const float a = GetListOpacity();
    DrawFillRect(0x000000, 0.75f, 0, 0, 480, 320);
    SetFontsAlpha(*this, a);
    // In the menus the background is drawn after the dark fill; in other states only the fill lies
    // between the page and what was drawn before it.
    if (m_state == GS_MENUS) RenderMenuBGNoEffects();
    PaintAllVisibleItems(SCREEN_TROPHIES, a);
    const int pages = (m_menuItemCount - m_menuBottomButtonCount) / 2;
    PaintBottomButtons(*this, SCREEN_TROPHIES, m_firstRowArea, 2 * pages, a);
    PaintPageTitle(*this);
    GUILevel* layout = GetGuiLevel(SCREEN_TROPHIES);
    // The page count is also the divisor in the wrap-around below, so it must not be zero.
    if (layout != nullptr && pages > 0) {
        OGL2DSetClip(layout->GetParamValue(6, GUILevel::PARAM_X), layout->GetParamValue(6, GUILevel::PARAM_Y),
                     layout->GetParamValue(6, GUILevel::PARAM_W), layout->GetParamValue(6, GUILevel::PARAM_H));
        // The current page and both neighbours are drawn, one screen width of 480 apart, so that a
        // drag brings the next one into view. The clip keeps them inside item 6.
        PaintTrophiesMenuEntry(m_menuPage, 0, a);
        // Adding the count keeps the wrap-around positive: from page 0 of 4, (0 - 1 + 4) % 4 is 3.
        // A plain -1 % 4 would stay -1, and the page would not be drawn.
        PaintTrophiesMenuEntry((m_menuPage - 1 + pages) % pages, -480, a);
        PaintTrophiesMenuEntry((m_menuPage + 1) % pages, 480, a);
        OGL2DResetClip();
        if (m_fonts[0] != nullptr) {
            unsigned short counter[32];
            __wsprintf(counter, 32, "%d/%d", m_menuPage + 1, pages);
            const int x = layout->GetParamValue(4, GUILevel::PARAM_X), y = layout->GetParamValue(4, GUILevel::PARAM_Y);
            const int w = layout->GetParamValue(4, GUILevel::PARAM_W), h = layout->GetParamValue(4, GUILevel::PARAM_H);
            m_fonts[0]->DrawStringWrapped(counter, w, x + w / 2, y + h / 2, Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER,
                                          false, 0, -1);
        }
    }
    SetFontsAlpha(*this, 1.0f);
}

void Main::PaintTrophiesMenuEntry(int page, int xOffset, float alpha) {
    GUILevel* layout = GetGuiLevel(SCREEN_TROPHIES);
    Font* text = m_fonts[0];
    Font* title = m_fonts[1];
    if (layout == nullptr || text == nullptr || title == nullptr || m_currentMenu < 0 || m_currentMenu >= kMenuRows) {
        return;
    }
    // Both entries of the page must lie within the row, since title and description are read
    // without further checks.
    if (page < 0 || 2 * page + 1 >= m_menuItemCount || 2 * page + 1 >= kMenuRowLength) return;
    int const* row = MENU_ITEMS[m_currentMenu];
    auto px = [layout](int item, int p) { return layout->GetParamValue(item, p); };
    // Every horizontal position on the page is built on this value, so title, picture and texts
    // move together during a drag.
    const int X = static_cast<int>(m_pageOffset) + xOffset;
    const int centred = Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER;

    if (m_titleFontSprite != nullptr) m_titleFontSprite->SetConstColor(kWhite);
    title->DrawStringWrapped(GetString(row[2 * page] & MENU_TEXT_MASK), 460,
                             X + px(2, GUILevel::PARAM_X) + px(2, GUILevel::PARAM_W) / 2,
                             px(2, GUILevel::PARAM_Y) + px(2, GUILevel::PARAM_H) / 2, centred, false, 0, -1);
    if (m_titleFontSprite != nullptr) m_titleFontSprite->ResetConstColor();

    const int description = row[2 * page + 1] & MENU_TEXT_MASK;
    if (m_textFontSprite != nullptr) m_textFontSprite->SetConstColor(kTextColor);
    const int x3 = px(3, GUILevel::PARAM_X), y3 = px(3, GUILevel::PARAM_Y);
    const int w3 = px(3, GUILevel::PARAM_W), h3 = px(3, GUILevel::PARAM_H);
    const int cx3 = X + x3 + w3 / 2;

    // The summary is recognised by its description text. It has to return before the achievement
    // number is worked out, because on page 0 that would be -1.
    if (description == kSummaryDescription) {
        unsigned short score[64];
        unsigned short line[256];
        text->FormatAmount(score, 64, m_totalScore);
        FormatPackText(line, 256, GetString(kTextScore), score);
        // The score is centred a quarter of the way down the box and the count three quarters
        // down: for a box at y 100, 80 high, that is 120 and 160.
        text->DrawStringWrapped(line, w3, cx3, y3 + h3 / 4, centred, false, 0, -1);
        const int done = TotalAchievementsCompleted();
        if (done == SaveFileFormat::kAchievements) {
            text->DrawStringWrapped(GetString(kTextAllDone), w3, cx3, y3 + 3 * h3 / 4, centred, false, 0, -1);
        } else {
            FormatPackNumber(line, 256, GetString(kTextDoneCount), done);
            text->DrawStringWrapped(line, w3, cx3, y3 + 3 * h3 / 4, centred, false, 0, -1);
        }
        return;
    }

    // The summary takes page 0, so page 1 shows achievement 0.
    const int achievement = page - 1;
    const bool completed = IsAchievementCompleted(achievement);
    Sprite* pictures = m_sprites != nullptr ? m_sprites[kPicturesSlot] : nullptr;
    Sprite* lock = m_sprites != nullptr ? m_sprites[kLockSlot] : nullptr;
    if (pictures != nullptr) pictures->SetAlpha(alpha);
    if (lock != nullptr) lock->SetAlpha(alpha);
    if (completed) {
        // Finished and unfinished pictures form two runs of frames: page 1 uses frame 7 when
        // completed, and frame 33 with the lock over it when not.
        if (pictures != nullptr) pictures->PaintFrame(page + 6, cx3, kPictureY, 0, 0, 0);
    } else {
        if (pictures != nullptr) pictures->PaintFrame(page + 32, cx3, kPictureY, 0, 0, 0);
        if (lock != nullptr) lock->PaintFrame(kLockFrame, cx3, kPictureY, 0, 0, 0);
    }
    text->DrawStringWrapped(GetString(description), w3, cx3, y3 + h3 / 2, centred, false, 0, -1);
    if (completed) {
        text->DrawStringWrapped(GetString(kTextDone), px(5, GUILevel::PARAM_W),
                                X + px(5, GUILevel::PARAM_X) + px(5, GUILevel::PARAM_W) / 2,
                                px(5, GUILevel::PARAM_Y) + px(5, GUILevel::PARAM_H) / 2, centred, false, 0, -1);
    } else if (achievement == kMarksAchievement || achievement == 20) {
        // Achievements 10 and 20 show a table of count and total for each group in place of the
        // done text. Both arrays start at zero because they are only added to or partly filled
        // below.
        int count[5] = {}, total[5] = {};
        if (achievement == kMarksAchievement) {
            // Bits are tested up to 31, so the value is handled as unsigned.
            const unsigned marks = static_cast<unsigned>(m_achievements[kMarksAchievement]);
            for (int mark = 0; mark < 32; ++mark) {
                // Each of the 32 marks has one bit, and the map gives the level slot it belongs
                // to. Marks whose slot is in no group are left out of both the count and the
                // total.
                const int g = GroupOfSlot(m_vendry_map[mark]);
                if (g < 0) continue;
                ++total[g];
                if (marks & (1u << mark)) ++count[g];
            }
        } else {
            // Achievement 20 has its progress in the counter of achievement 11, where bit b stands
            // for level slot b. With bits 0, 2 and 3 set, the first three groups show 1/1, 1/2 and
            // 1/3.
            const unsigned levels = static_cast<unsigned>(m_achievements[kLevelsAchievement]);
            for (int g = 0; g < 5; ++g) {
                total[g] = kGroups[g].slots;
                for (int b = kGroups[g].firstSlot; b < kGroups[g].firstSlot + kGroups[g].slots; ++b) {
                    if (levels & (1u << b)) ++count[g];
                }
            }
        }
        unsigned short lines[512];
        // The labels are the five consecutive texts from 1557 to 1561 and must stand in the same
        // order as kGroups.
        __wsprintf(lines, 512, "%S %d/%d\n%S %d/%d\n%S %d/%d\n%S %d/%d\n%S %d/%d", GetString(kGroupLabels), count[0],
                   total[0], GetString(kGroupLabels + 1), count[1], total[1], GetString(kGroupLabels + 2), count[2],
                   total[2], GetString(kGroupLabels + 3), count[3], total[3], GetString(kGroupLabels + 4), count[4],
                   total[4]);
        text->DrawStringWrapped(lines, 480, X + 240, 200, Font::ANCHOR_HCENTER, false, 0, -1);
    }
    // Only the two picture sprites are restored here. The fonts stay faded for the other pages,
    // and PaintTrophiesMenu restores them at its end.
    if (pictures != nullptr) pictures->SetAlpha(1.0f);
    if (lock != nullptr) lock->SetAlpha(1.0f);
}

// No achievement has a picture of its own beyond the page's.
int Main::GetAchievementPictureID(int) { return -1; }
