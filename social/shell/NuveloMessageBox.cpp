/*
 * Paints a modal box over the dimmed screen and builds the menu for its two buttons.
 * SetButtonType() sets m_bButtons and m_rect together: the rectangle places the texts and answers
 * IsOn(), while the flag picks the box frame and the body's height. The confirm menu is separate,
 * and its caller has to feed it touches, paint it after the box and delete it.
 */
#include "social/shell/NuveloMessageBox.h"

#include "social/CNuvelo.h"
#include "social/Online/NuveloPorting.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/shell/NuveloMenu.h"

namespace {

// Sprite 0's frames: the full-screen dim, the two box layouts, the confirm buttons.
const int kDimFrame = 0;
const int kPlainFrame = 20;
const int kButtonsFrame = 132;
const int kTitleFont = 1;
const int kBodyFont = 3;
// The box is 280 wide in both layouts; a change of width in SetButtonType() has to be made here
// too.
const int kBodyWrap = 280 - 32;

void Replace(char*& field, char const* text) {
    if (text == nullptr) {
        return;
    }
    char* copy = nuvelo::SKN_API_STRNEW(text);  // before the old one goes: text may be it
    delete[] field;
    field = copy;
}

}  // namespace

CNuveloMessageBox::CNuveloMessageBox(char const* title, char const* text)
    : m_text(nuvelo::SKN_API_STRNEW(text)), m_title(nuvelo::SKN_API_STRNEW(title)), m_bButtons(false), m_rect{} {
    SetButtonType(0);
}

CNuveloMessageBox::~CNuveloMessageBox() {
    delete[] m_text;
    delete[] m_title;
}

void CNuveloMessageBox::SetTitle(char const* title) {
    Replace(m_title, title);
}

void CNuveloMessageBox::SetText(char const* text) {
    Replace(m_text, text);
    // Drops the button layout even when text is null, so call SetButtonType(1) after SetText(),
    // not before.
    SetButtonType(0);
}

void CNuveloMessageBox::SetButtonType(int type) {
    m_bButtons = type != 0;
    // With buttons the box spans y 75 to 240, without them 85 to 235.
    if (m_bButtons) {
        m_rect.Set(99, 75, 280, 165);
    } else {
        m_rect.Set(99, 85, 280, 150);
    }
}

bool CNuveloMessageBox::IsOn(nuvelo::_TouchPoint const& point) const {
    return m_rect.Contain(point);
}

NuveloMenu* CNuveloMessageBox::GenerateConfirmMenu(nuvelo::SkarnObserver* observer) {
    // Origin (0, 0) keeps the rectangles in screen coordinates, inside the button layout's box.
    // This does not switch the box to that layout; SetButtonType() does.
    NuveloMenu* menu = new NuveloMenu(0, 0);
    nuvelo::_TouchRect rect;
    rect.Set(141, 182, 63, 45);
    menu->AddMenuItem(observer, kConfirmDecline, nullptr, rect);
    menu->GetItem(0)->SetPic(0, 135, 0, 0);
    menu->GetItem(0)->SetSelPic(0, 136, 0, 0);
    rect.Set(276, 182, 63, 45);
    menu->AddMenuItem(observer, kConfirmAccept, nullptr, rect);
    menu->GetItem(1)->SetPic(0, 133, 0, 0);
    menu->GetItem(1)->SetSelPic(0, 134, 0, 0);
    return menu;
}

void CNuveloMessageBox::Repaint(NuveloStateHandler* handler) {
    if (handler == nullptr) {
        return;
    }
    CNuveloFont* titleFont = handler->GetFont(kTitleFont);
    CNuveloFont* bodyFont = handler->GetFont(kBodyFont);
    nuvelo::CNuveloGraphics* g = handler->GetGraphics();
    CNuveloASprite* sprite = handler->GetASprite(0);
    // Checked before the caller's drawing pass is ended, so an early return leaves that pass open
    // as it was.
    if (g == nullptr) {
        return;
    }

    // A pass of its own, so the box lies over everything drawn before it.
    g->EndDraw2D();
    g->BeginDraw2D(320, 480);

    if (sprite != nullptr) {
        g->EnableTextureBlend(true);
        // Black with alpha 0x80, 128 of 255, about half opaque; blending is on for this frame
        // only.
        g->SetARGBColor(0x80000000u);
        sprite->PaintFrame(g, kDimFrame, 0, 0, 0, 0, 0);
        g->EnableTextureBlend(false);
        sprite->PaintFrame(g, m_bButtons ? kButtonsFrame : kPlainFrame, 0, 0, 0, 0, 0);
    }
    if (m_title != nullptr && titleFont != nullptr) {
        titleFont->DrawString(g, m_title, m_rect.x + 40, m_rect.y + 14, 20);
    }
    if (m_text != nullptr && bodyFont != nullptr) {
        bodyFont->InitPage(m_text, kBodyWrap);
        // The body's y is 75 + 75 = 150 with buttons and 85 + 90 = 175 without, which leaves room
        // for the buttons from y 182.
        bodyFont->DrawPage(g, m_text, 240, m_rect.y + (m_bButtons ? 75 : 90), 3, 0);
    }
}
