#pragma once
#include "social/gfx/NuveloTouchRect.h"
#include "social/gfx/NuveloTouchpad.h"

class NuveloStateHandler;
namespace nuvelo {
class SkarnObserver;
}

// One button of the overlay: a touch rectangle with an id, an optional title laid out in one
// of the overlay's fonts, a normal and a pressed picture (sprite frames) and the observer
// that hears its click. Owned by its menu; owns its title and pictures.
class NuveloMenuItem {
public:
    // A sprite frame painted with its origin at (x, y), screen coordinates.
    struct ButtonPic {
        int sprite = -1;
        int frame = -1;
        int x = 0;
        int y = 0;
        bool CanShow() const { return sprite >= 0 && frame >= 0; }
    };

    NuveloMenuItem(nuvelo::SkarnObserver* observer, int id, nuvelo::_TouchRect const& rect, char const* title);
    ~NuveloMenuItem();
    NuveloMenuItem(NuveloMenuItem const&) = delete;
    NuveloMenuItem& operator=(NuveloMenuItem const&) = delete;

    void OnClicked();  // the observer's OnMenuItemClicked(id)

    nuvelo::_TouchRect GetRect() const { return m_rect; }
    int GetId() const { return m_id; }
    bool IsSelected() const { return m_bSelected; }
    bool IsEnable() const { return m_bEnabled; }
    bool IsVisible() const { return m_bVisible; }
    char const* GetTitle() const { return m_title; }
    int GetFontIndex() const { return m_font; }
    int GetLineSpacing() const { return m_lineSpacing; }
    int GetTitleX() const { return m_titleX; }
    int GetTitleY() const { return m_titleY; }
    int GetTitleAnchor() const { return m_titleAnchor; }
    int GetWrapWidth() const { return m_wrapWidth; }
    ButtonPic const* GetPic() const { return m_pic; }
    ButtonPic const* GetSelPic() const { return m_selPic; }

    void SetSelected(bool selected) { m_bSelected = selected; }
    void SetRect(nuvelo::_TouchRect const& rect) { m_rect = rect; }
    // Visible and enabled both become v.
    void SetVisible(bool v);
    // Takes effect only on a visible item: an invisible one stays disabled.
    void SetEnable(bool v);
    // A negative font changes nothing; spacing -1 keeps the font's own line spacing.
    void SetFont(int font, int spacing);
    // Offsets from the rectangle's corner and anchor; the wrap width only when above 0.
    void SetTitlePos(int x, int y, int anchor, int wrap);
    void SetPic(int sprite, int frame, int x, int y);
    void SetSelPic(int sprite, int frame, int x, int y);
    // A copy of title (null is ignored; the item's own title may be passed).
    void SetTitle(char const* title);

    void Repaint(NuveloStateHandler* handler);

private:
    nuvelo::_TouchRect m_rect;
    nuvelo::SkarnObserver* m_observer;
    char* m_title;
    int m_titleX;
    int m_titleY;
    int m_titleAnchor;
    int m_wrapWidth;
    bool m_bSelected;
    bool m_bEnabled;
    bool m_bVisible;
    int m_id;
    int m_font;
    int m_lineSpacing;
    ButtonPic* m_pic;
    ButtonPic* m_selPic;
};

// A group of at most kMaxItems buttons (a further one is ignored), owned by a screen for its
// life and owning its items. Fed one touch event a frame, it selects the enabled item under
// the finger and delivers the click once the finger is up and it has counted more than five
// frames with a selection since its last click: on the release when that many have passed,
// else from a later Update().
class NuveloMenu {
public:
    static constexpr int kMaxItems = 10;

    NuveloMenu(int originX, int originY);
    ~NuveloMenu();
    NuveloMenu(NuveloMenu const&) = delete;
    NuveloMenu& operator=(NuveloMenu const&) = delete;

    // The rectangle is moved by the menu's origin.
    void AddMenuItem(nuvelo::SkarnObserver* observer, int id, char const* title, nuvelo::_TouchRect const& rect);
    NuveloMenuItem* GetItem(int position);  // null outside 0..9 and for an empty slot
    NuveloMenuItem* GetItemById(int id);    // the lowest slot with that id
    bool IsEmpty() const { return m_itemCount == 0; }
    int GetItemCount() const { return m_itemCount; }
    void SetAllVisible(bool visible);
    void RemoveAll();

    bool HandleEvent(nuvelo::_event event);  // whether the menu took the event
    bool Update();                           // whether a click was delivered
    void Repaint(NuveloStateHandler* handler);

    int GetSelected() const { return m_selected; }
    int GetFrameCounter() const { return m_frameCounter; }
    bool IsPressed() const { return m_bPressed; }

private:
    void Click();

    int m_frameCounter;
    int m_originX;
    int m_originY;
    NuveloMenuItem* m_items[kMaxItems];
    int m_itemCount;
    int m_selected;
    bool m_bPressed;
};
