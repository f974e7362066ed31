/*
 * Turns touch events into highlighted buttons and delayed clicks, and paints the buttons with the
 * handler's fonts and sprites. HandleEvent() puts the slot under the finger in m_selected, and
 * Update() counts frames while a slot is selected. Whichever of the two finds the finger up and
 * the count above 5 goes through Click() to the item's observer. They share m_selected, m_bPressed
 * and m_frameCounter, so a screen has to call both: a quick tap is delivered only by Update().
 */
#include "social/shell/NuveloMenu.h"

#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/shell/SkarnObserver.h"

// The title's reference point starts at the middle of the rectangle: 63 by 45 gives offsets 31 and
// 22. It is worked out only here, so after SetRect() with another size the offsets and wrap width
// stay as they were.
NuveloMenuItem::NuveloMenuItem(nuvelo::SkarnObserver* observer, int id, nuvelo::_TouchRect const& rect,
                               char const* title)
    : m_rect(rect), m_observer(observer), m_title(nuvelo::SKN_API_STRNEW(title)), m_titleX(rect.width / 2),
      m_titleY(rect.height / 2), m_titleAnchor(3), m_wrapWidth(rect.width + 2), m_bSelected(false),
      m_bEnabled(true), m_bVisible(true), m_id(id), m_font(2), m_lineSpacing(-1), m_pic(nullptr),
      m_selPic(nullptr) {}

NuveloMenuItem::~NuveloMenuItem() {
    delete[] m_title;
    delete m_pic;
    delete m_selPic;
}

void NuveloMenuItem::OnClicked() {
    if (m_observer != nullptr) {
        m_observer->OnMenuItemClicked(m_id);
    }
}

// Showing an item also enables it again, so one that should be visible but disabled needs
// SetEnable(false) after this call, not before.
void NuveloMenuItem::SetVisible(bool v) {
    m_bVisible = v;
    m_bEnabled = v;
}

void NuveloMenuItem::SetEnable(bool v) {
    if (m_bVisible) {
        m_bEnabled = v;
    }
}

void NuveloMenuItem::SetFont(int font, int spacing) {
    if (font >= 0) {
        m_font = font;
        m_lineSpacing = spacing;
    }
}

void NuveloMenuItem::SetTitlePos(int x, int y, int anchor, int wrap) {
    m_titleX = x;
    m_titleY = y;
    m_titleAnchor = anchor;
    if (wrap > 0) {
        m_wrapWidth = wrap;
    }
}

// The picture has its own screen position, which neither the menu's origin nor SetRect() moves. A
// negative sprite or frame hides it again, through CanShow().
void NuveloMenuItem::SetPic(int sprite, int frame, int x, int y) {
    if (m_pic == nullptr) {
        m_pic = new ButtonPic;
    }
    *m_pic = ButtonPic{sprite, frame, x, y};
}

void NuveloMenuItem::SetSelPic(int sprite, int frame, int x, int y) {
    if (m_selPic == nullptr) {
        m_selPic = new ButtonPic;
    }
    *m_selPic = ButtonPic{sprite, frame, x, y};
}

// Frees the old title, so a pointer taken earlier from GetTitle() must not be used after this.
void NuveloMenuItem::SetTitle(char const* title) {
    if (title == nullptr) {
        return;
    }
    char* copy = nuvelo::SKN_API_STRNEW(title);  // before the old one goes: title may be it
    delete[] m_title;
    m_title = copy;
}

void NuveloMenuItem::Repaint(NuveloStateHandler* handler) {
    if (handler == nullptr || !m_bVisible) {
        return;
    }
    CNuveloFont* font = handler->GetFont(m_font);
    nuvelo::CNuveloGraphics* g = handler->GetGraphics();

    ButtonPic const* pic = nullptr;
    // A selected item without a showable pressed picture falls back to its normal one.
    if (m_bSelected && m_selPic != nullptr && m_selPic->CanShow()) {
        pic = m_selPic;
    } else if (m_pic != nullptr && m_pic->CanShow()) {
        pic = m_pic;
    }
    if (pic != nullptr) {
        CNuveloASprite* sprite = handler->GetASprite(pic->sprite);
        if (sprite != nullptr) {
            sprite->PaintFrame(g, pic->frame, pic->x, pic->y, 0, 0, 0);
        }
    }

    if (m_title != nullptr && font != nullptr) {
        int spacing = font->GetLineSpacing();
        // The font comes from the handler and is not the item's own, so its spacing is changed
        // only for this title and put back below.
        if (m_lineSpacing >= 0) {
            font->SetLineSpacing(m_lineSpacing);
        }
        font->InitPage(m_title, m_wrapWidth);
        font->DrawPage(g, m_title, m_rect.x + m_titleX, m_rect.y + m_titleY, m_titleAnchor, 0);
        if (m_lineSpacing >= 0) {
            font->SetLineSpacing(spacing);
        }
    }
}

// Slots start null, which GetItem() and the loops over the whole array rely on; -1 in m_selected
// means no selection.
NuveloMenu::NuveloMenu(int originX, int originY)
    : m_frameCounter(-1), m_originX(originX), m_originY(originY), m_items{}, m_itemCount(0), m_selected(-1),
      m_bPressed(false) {}

NuveloMenu::~NuveloMenu() {
    RemoveAll();
}

void NuveloMenu::AddMenuItem(nuvelo::SkarnObserver* observer, int id, char const* title,
                             nuvelo::_TouchRect const& rect) {
    if (m_itemCount >= kMaxItems) {
        nuvelo::SKN_DEBUG_OUT("[NuveloMenu] menu full, item %d not added\n", id);
        return;
    }
    // Only the copy is moved: with origin (10, 20), a rectangle at (5, 5) is stored at (15, 25),
    // in the screen coordinates that touches are tested against.
    nuvelo::_TouchRect moved = rect;
    moved.x = static_cast<short>(rect.x + m_originX);
    moved.y = static_cast<short>(rect.y + m_originY);
    m_items[m_itemCount] = new NuveloMenuItem(observer, id, moved, title);
    ++m_itemCount;
}

NuveloMenuItem* NuveloMenu::GetItem(int position) {
    return position >= 0 && position < kMaxItems ? m_items[position] : nullptr;
}

NuveloMenuItem* NuveloMenu::GetItemById(int id) {
    for (NuveloMenuItem* item : m_items) {
        if (item != nullptr && item->GetId() == id) {
            return item;
        }
    }
    return nullptr;
}

void NuveloMenu::SetAllVisible(bool visible) {
    for (NuveloMenuItem* item : m_items) {
        if (item != nullptr) {
            item->SetVisible(visible);
        }
    }
}

void NuveloMenu::RemoveAll() {
    for (NuveloMenuItem*& item : m_items) {
        delete item;
        item = nullptr;
    }
    m_itemCount = 0;
    m_selected = -1;
    m_bPressed = false;
}

void NuveloMenu::Click() {
    // Needs a selected, non-null slot; both callers check that first. The state is reset before
    // the observer is told, so one click is not delivered twice.
    NuveloMenuItem* item = m_items[m_selected];
    item->SetSelected(false);
    m_selected = -1;
    m_frameCounter = -1;
    item->OnClicked();  // last: the observer may change or delete this menu
}

bool NuveloMenu::HandleEvent(nuvelo::_event event) {
    nuvelo::_TouchPoint point{event.x, event.y};
    switch (event.phase) {
    case nuvelo::_event::kPressed:
    case nuvelo::_event::kHeld: {
        bool taken = false;
        // Each press or hold event selects afresh, so a finger that slides off the buttons leaves
        // none selected and its release clicks nothing.
        m_selected = -1;
        for (int slot = 0; slot < kMaxItems; ++slot) {
            NuveloMenuItem* item = m_items[slot];
            if (item == nullptr) {
                continue;
            }
            item->SetSelected(false);
            if (item->IsEnable() && item->GetRect().Contain(point)) {
                m_bPressed = true;
                m_selected = slot;
                item->SetSelected(true);
                taken = true;
            }
        }
        return taken;
    }
    case nuvelo::_event::kReleased:
        m_bPressed = false;
        if (m_selected >= 0 && m_items[m_selected] != nullptr && m_items[m_selected]->GetRect().Contain(point)) {
            // On a shorter tap the selection is kept, and Update() goes on counting and delivers
            // the click.
            if (m_frameCounter > 5) {
                Click();
            }
            return true;
        }
        return false;
    default:
        return false;
    }
}

bool NuveloMenu::Update() {
    if (m_selected < 0 || m_items[m_selected] == nullptr) {
        return false;
    }
    // Counting starts at -1, so the seventh call with a selection makes it 6, the first value that
    // lets a click through.
    ++m_frameCounter;
    if (m_bPressed || m_frameCounter <= 5) {
        return false;
    }
    Click();
    return true;
}

void NuveloMenu::Repaint(NuveloStateHandler* handler) {
    for (NuveloMenuItem* item : m_items) {
        if (item != nullptr) {
            item->Repaint(handler);
        }
    }
}
