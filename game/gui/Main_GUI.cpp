// GUI screens: the 53 layouts, the sprite slots, the screen switch and its per-frame
// update and paint dispatch, graph items and text boxes.
#include <cstdio>

#include "engine/Font.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/GUILevel.h"
#include "game/gui/Menu.h"
#include "platform/BufferStream.h"
#include "platform/EventTrace.h"
#include "platform/System.h"

namespace {
// Owns the GUI layouts and the sprite slots, and drives whichever screen is current. LoadGUIData
// must run before the screens have items; after that SetGuiScreenId switches pages and calls
// InitGUI, while UpdateGUI and PaintGUI dispatch by screen id. Graph items keep their animation
// state, frame and timer, in the layout itself: UpdateGraphItem advances it and PaintGraphItem
// reads it together with the sprite in the item's slot. Text boxes take position, alignment, font
// and palette from the layout and pass them to the fonts.
const char kGuiArchive[] = "gui";
const char kSpriteArchive[] = "sprites";
}  // namespace

// ---- layouts and sprite slots

void Main::LoadGUIData() {
    // Frees the layouts of an earlier load, so loading again does not leak them.
    DeleteGUIData();
    m_guiLevels = new GUILevel*[kGuiScreens]();
    bool open = m_lib != nullptr && m_lib->Open(kGuiArchive) != 0;
    if (!open) System::Println("Main::LoadGUIData: archive \"%s\" missing; every layout is empty", kGuiArchive);
    for (int n = 0; n < kGuiScreens; ++n) {
        // The object is created even when the archive or the entry is missing, so after a load
        // GetGuiLevel returns null only for an id out of range.
        m_guiLevels[n] = new GUILevel();
        if (!open) continue;
        int size = m_lib->GetSize(n);
        BufferStream* data = size > 0 ? m_lib->GetDataStream(n) : nullptr;
        if (data != nullptr) m_guiLevels[n]->LoadFromFile(*data, size);
    }
    if (open) m_lib->Close();
}

void Main::DeleteGUIData() {
    if (m_guiLevels == nullptr) return;
    for (int i = 0; i < kGuiScreens; ++i) delete m_guiLevels[i];
    delete[] m_guiLevels;
    // Cleared so that a second call returns at once and GetGuiLevel gives null instead of a freed
    // layout.
    m_guiLevels = nullptr;
}

GUILevel* Main::GetGuiLevel(int screen) const {
    if (m_guiLevels == nullptr || screen < 0 || screen >= kGuiScreens) return nullptr;
    return m_guiLevels[screen];
}

void Main::LoadSpecificSprite(int entry, int slot) {
    // An occupied slot is left as it is, so putting another picture there needs FreeSpecificSprite
    // first.
    if (m_sprites == nullptr || slot < 0 || slot >= kSpriteSlots || m_sprites[slot] != nullptr) return;
    if (m_lib == nullptr || m_lib->Open(kSpriteArchive) == 0) return;
    // Created only once the archive is open, so a failed open leaves the slot empty and a later
    // call can try again.
    m_sprites[slot] = new Sprite(0);
    m_sprites[slot]->Load(m_lib, entry);
    m_lib->Close();
}

// The arrays run in parallel and a negative slot ends both: slots {3, 7, -1} reads entries[0] and
// entries[1] only.
void Main::LoadSpecificSprites(int* entries, int* slots) {
    if (m_sprites == nullptr || entries == nullptr || slots == nullptr) return;
    // A first pass looks for an empty slot, so the archive is not opened when there is nothing to
    // load.
    bool anyEmpty = false;
    for (int i = 0; slots[i] >= 0; ++i) {
        if (slots[i] < kSpriteSlots && m_sprites[slots[i]] == nullptr) anyEmpty = true;
    }
    if (!anyEmpty || m_lib == nullptr || m_lib->Open(kSpriteArchive) == 0) return;
    for (int i = 0; slots[i] >= 0; ++i) {
        int slot = slots[i];
        // Tested again for each slot, so a slot named twice in the list is loaded once, with the
        // first entry.
        if (slot >= kSpriteSlots || m_sprites[slot] != nullptr) continue;
        m_sprites[slot] = new Sprite(0);
        m_sprites[slot]->Load(m_lib, entries[i]);
    }
    m_lib->Close();
}

void Main::FreeSpecificSprite(int slot) {
    if (m_sprites == nullptr || slot < 0 || slot >= kSpriteSlots) return;
    delete m_sprites[slot];
    // A null slot is what the paint and update methods skip and what the loaders take as free.
    m_sprites[slot] = nullptr;
}

void Main::FreeSpecificSprites(int* slots) {
    if (slots == nullptr) return;
    for (int i = 0; slots[i] >= 0; ++i) FreeSpecificSprite(slots[i]);
}

// ---- screens

void Main::SetGuiScreenId(int parentScreen, int screen) {
    EventTrace::Event("page screen=%d parent=%d", screen, parentScreen);
    // A pending press names an area of the page being left; kept, it would apply to the same
    // number on the new page.
    m_pressedArea = -1;
    m_pressedAnimDone = false;
    if (screen == m_guiScreen) {
        m_parentGuiScreen = parentScreen;
        InitGUI(screen);
    } else if (screen != m_parentGuiScreen) {
        m_prevGuiScreen = m_guiScreen;
        m_guiScreen = screen;
        InitGUI(screen);  // the page's init still sees the old parent
        m_parentGuiScreen = parentScreen;
    } else {
        // Going back to the parent leaves m_prevGuiScreen alone: from screen 11 with parent 15, a
        // switch to 15 does not record 11 as the previous screen. Here the init sees the new
        // parent.
        m_guiScreen = screen;
        m_parentGuiScreen = parentScreen;
        InitGUI(screen);
    }
}

// Pages dispatched by screen id. The pages of the menus and the HUD add their cases here as
// they land; an id without a page does nothing.
void Main::InitGUI(int screen) {
    switch (screen) {
    case SCREEN_PAGED:
        InitPageMenu();
        break;
    case SCREEN_PAUSE:
        InitIGMenu();
        break;
    case SCREEN_HUD:
        InitIGNormal();
        break;
    default:
        InitMenuPage(screen);
        break;
    }
}

void Main::UpdateGUI(int screen) {
    // The popup is updated before its state is read, so a popup that closes now gives the page its
    // update in the same frame.
    if (m_menu) m_menu->UpdatePopup();
    bool popupOpen = m_menu != nullptr && m_menu->GetPopupState() != Menu::POPUP_CLOSED;
    if (!popupOpen && screen >= 1 && screen <= 49) {
        switch (screen) {
        case SCREEN_PAGED:
            UpdatePageMenu();
            break;
        case SCREEN_PAUSE:
            UpdateIGMenu();
            break;
        default:  // the HUD's update order is the menu pages' (cut-scene, HUD, arrows)
            UpdateMenuPage(screen);
            break;
        }
    }
    if (m_touchedArea != m_lastTouchedArea) {
        m_lastTouchedArea = m_touchedArea;
        m_pressFrame = 0;
    }
    // Looked up by m_guiScreen and not by the argument, because the page's update may just have
    // switched screens.
    GUILevel* current = GetGuiLevel(m_guiScreen);
    if (m_pressedArea != -1 && current != nullptr &&
        current->GetParamValue(m_pressedArea, GUILevel::PARAM_PRESSED_ANIM) == -1 &&
        current->GetParamValue(m_pressedArea, GUILevel::PARAM_BUTTON_FRAME) == 1) {
        m_pressedArea = -1;
        m_pressedAnimDone = false;
    }
    // Stands outside the popup test, so graph items keep animating while a popup holds back the
    // page's own update.
    UpdateAllVisibleItems(screen);
}

void Main::PaintGUI(int screen) {
    switch (screen) {
    case SCREEN_PAGED:
        PaintPageMenu();
        break;
    case SCREEN_PAUSE:
        PaintIGMenu();
        break;
    case SCREEN_HUD:
        PaintIGNormal();
        PaintIGCinematic();
        break;
    default:
        PaintMenuPage(screen);
        break;
    }
    // Painted last so that the popup lies over the page.
    if (m_menu) m_menu->RenderPopup();
}

void Main::SetButtonOn(int item, bool on) {
    // Uses the current screen's layout, so the button's page must be current. Inside a page's init
    // it already is, since SetGuiScreenId stores the screen before calling InitGUI.
    GUILevel* layout = GetGuiLevel(m_guiScreen);
    if (layout == nullptr) return;
    layout->SetParamValue(item, GUILevel::PARAM_BUTTON_FRAME, on ? 56 : 57);
    layout->SetParamValue(item, GUILevel::PARAM_PRESSED_ANIM, on ? 14 : 15);
}

void Main::SetGraphItemVisibility(int screen, int item, int visible) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout) layout->SetParamValue(item, GUILevel::PARAM_VISIBLE, visible);
}

// ---- graph items

void Main::PaintGraphItem(int screen, int item, int dx, int dy, float alpha) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || m_sprites == nullptr || item < 0 || item >= layout->GetItemCount()) return;
    // The slot is read from the initial values, so changing PARAM_SLOT at run time does not change
    // the picture.
    int slot = layout->GetInitialParamValue(item, GUILevel::PARAM_SLOT);
    if (slot < 0 || slot >= kSpriteSlots || m_sprites[slot] == nullptr) return;
    Sprite* sprite = m_sprites[slot];
    int x = layout->GetParamValue(item, GUILevel::PARAM_X) + dx;
    int y = layout->GetParamValue(item, GUILevel::PARAM_Y) + dy;
    int frame = layout->GetParamValue(item, GUILevel::PARAM_FRAME);
    int anim = layout->GetParamValue(item, GUILevel::PARAM_ANIM);
    int flags = layout->GetParamValue(item, GUILevel::PARAM_DRAW_FLAGS);
    sprite->SetAlpha(alpha);
    // Without an animation, frame numbers a frame of the sprite; with one, it is the position
    // inside that animation.
    if (anim < 0) {
        if (frame >= 0 && frame < sprite->GetNumberOfFrames()) sprite->PaintFrame(frame, x, y, flags, 0, 0);
    } else {
        // The flag bits share the word with the animation number: 0x405 is animation 5 with
        // ANIM_VANISH.
        int a = anim & ~(GUILevel::ANIM_HOLD | GUILevel::ANIM_VANISH);
        int n = sprite->GetNumberOfAnimationFrames(a);
        // The item disappears on reaching the last frame, so that frame is not drawn: with 6
        // frames, nothing is painted from frame 5 on.
        bool vanished = (anim & GUILevel::ANIM_VANISH) != 0 && frame >= n - 1;
        if (!vanished && frame >= 0 && frame < n) sprite->PaintAFrame(a, frame, x, y, flags, 0, 0);
    }
    // The sprite is shared by the items that use its slot, so the alpha is put back for the next
    // one.
    sprite->SetAlpha(1.0f);
}

void Main::PaintAllVisibleItems(int screen, float alpha) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr) return;
    // Items are painted in layout order, so a later one covers an earlier one.
    for (int item = 0; item < layout->GetItemCount(); ++item) {
        if (layout->GetParamValue(item, GUILevel::PARAM_KIND) == GUILevel::KIND_GRAPH &&
            layout->GetParamValue(item, GUILevel::PARAM_VISIBLE) != 0) {
            PaintGraphItem(screen, item, 0, 0, alpha);
        }
    }
}

void Main::UpdateGraphItem(int screen, int item) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || m_sprites == nullptr) return;
    int anim = layout->GetParamValue(item, GUILevel::PARAM_ANIM);
    int slot = layout->GetInitialParamValue(item, GUILevel::PARAM_SLOT);
    if (anim < 0 || slot < 0 || slot >= kSpriteSlots || m_sprites[slot] == nullptr) return;
    Sprite* sprite = m_sprites[slot];
    int a = anim & ~(GUILevel::ANIM_HOLD | GUILevel::ANIM_VANISH);
    int n = sprite->GetNumberOfAnimationFrames(a);
    if (n <= 0) return;
    int f = layout->GetParamValue(item, GUILevel::PARAM_FRAME);
    int timer = layout->GetParamValue(item, GUILevel::PARAM_TIMER);
    // Either flag stops the animation at its last frame; without them it loops.
    bool playOnce = (anim & (GUILevel::ANIM_HOLD | GUILevel::ANIM_VANISH)) != 0;
    if (!playOnce || f < n - 1) {
        timer += m_frameTime;
        // The stored frame may lie outside the range after the item was given another animation.
        if (f < 0 || f >= n) f = 0;
        // A frame time of 0 in the data counts as one tick, so the step never divides by 0.
        int d = sprite->GetAFrameTime(a, f) * 40;
        if (d <= 0) d = 40;
        if (timer >= d) {
            // At most one frame is advanced per call and whole extra periods are dropped: timer
            // 250 with d 80 moves one frame and keeps 10.
            timer %= d;
            f = (f + 1) % n;
        }
        layout->SetParamValue(item, GUILevel::PARAM_FRAME, f);
    }
    layout->SetParamValue(item, GUILevel::PARAM_TIMER, timer);
}

void Main::UpdateAllVisibleItems(int screen) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr) return;
    for (int item = layout->GetItemCount() - 1; item >= 0; --item) {
        // Hidden items are skipped, so their animation stands still until they are shown again.
        if (layout->GetParamValue(item, GUILevel::PARAM_KIND) == GUILevel::KIND_GRAPH &&
            layout->GetParamValue(item, GUILevel::PARAM_VISIBLE) != 0) {
            UpdateGraphItem(screen, item);
        }
    }
}

// ---- text boxes

void Main::PaintTextArea(unsigned short* text, int x, int y, int width, int height, int vAlign, int hAlign,
                         int font, int palette, int maxWidth) {
    if (text == nullptr || font < 0 || font > 1 || m_fonts[font] == nullptr) return;
    Font* f = m_fonts[font];
    // The point and the anchor are chosen together: a box at y 100 with height 40 and vertical
    // alignment 1 gives ty 120 with a centered anchor. An unknown alignment leaves the coordinate
    // at 0.
    int anchor = 0, tx = 0, ty = 0;
    switch (vAlign) {
    case 0: ty = y; break;
    case 1: ty = y + height / 2; anchor |= Font::ANCHOR_VCENTER; break;
    case 2: ty = y + height; anchor |= Font::ANCHOR_BOTTOM; break;
    default: break;
    }
    switch (hAlign) {
    case 0: tx = x; break;
    case 1: tx = x + width / 2; anchor |= Font::ANCHOR_HCENTER; break;
    case 2: tx = x + width; anchor |= Font::ANCHOR_RIGHT; break;
    default: break;
    }
    // A negative palette keeps the one the font already has.
    if (palette >= 0) f->SetCurrentPalette(palette);
    if (maxWidth == -1) {
        f->DrawString(text, tx, ty, anchor);
    } else {
        f->DrawStringLimitWidth(text, maxWidth, tx, ty, anchor);
    }
}

// A negative font or palette means the value stored in the layout item; the box itself always
// comes from the layout.
void Main::PaintTextAreaItem(int screen, unsigned short* text, int item, int font, int palette, int maxWidth,
                             int dx, int dy) {
    GUILevel* layout = GetGuiLevel(screen);
    if (layout == nullptr || text == nullptr) return;
    PaintTextArea(text, layout->GetParamValue(item, GUILevel::PARAM_X) + dx,
                  layout->GetParamValue(item, GUILevel::PARAM_Y) + dy, layout->GetParamValue(item, 5),
                  layout->GetParamValue(item, 6), layout->GetParamValue(item, 7), layout->GetParamValue(item, 8),
                  font < 0 ? layout->GetParamValue(item, 9) : font,
                  palette < 0 ? layout->GetParamValue(item, 11) : palette, maxWidth);
}

void Main::PaintTextAreaItem(int screen, int textId, int item, int font, int palette, int maxWidth, int dx,
                             int dy) {
    unsigned short buffer[256];
    unsigned short* text = GetString(textId);
    // This string gets moving dots, one more for each second of a four second cycle: t 1500 shows
    // one dot and t 3500 shows three.
    if (textId == 116) {
        int t = m_gameTime % 4000;
        char const* format = t <= 1000 ? "%S" : t <= 2000 ? "%S." : t <= 3000 ? "%S.." : "%S...";
        __wsprintf(buffer, 256, format, text);
        // The local buffer outlives the call below, which paints the text at once.
        text = buffer;
    }
    PaintTextAreaItem(screen, text, item, font, palette, maxWidth, dx, dy);
}
