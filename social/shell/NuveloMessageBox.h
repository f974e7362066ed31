#pragma once
#include "social/gfx/NuveloTouchRect.h"

class NuveloMenu;
class NuveloStateHandler;
namespace nuvelo {
class SkarnObserver;
}

// The overlay's modal box: a title and a word-wrapped body over the dimmed screen, in a plain
// layout or a taller one with room for the two confirm buttons below the body. Takes no
// touches itself; a screen owns it for its life and owns the confirm menu it builds.
class CNuveloMessageBox {
public:
    // Ids of the confirm menu's buttons.
    static constexpr int kConfirmAccept = 1792;
    static constexpr int kConfirmDecline = 1793;

    CNuveloMessageBox(char const* title, char const* text);  // plain layout; null texts stay unset
    virtual ~CNuveloMessageBox();
    CNuveloMessageBox(CNuveloMessageBox const&) = delete;
    CNuveloMessageBox& operator=(CNuveloMessageBox const&) = delete;

    // A copy of the text; null leaves it as it was (the box's own text may be passed).
    void SetTitle(char const* title);
    // As SetTitle for the body, and the plain layout in every case.
    void SetText(char const* text);
    void SetButtonType(int type);  // 0 plain, else with buttons
    bool IsOn(nuvelo::_TouchPoint const& point) const;
    // A new menu (the caller's) of the two confirm buttons: decline left, accept right.
    NuveloMenu* GenerateConfirmMenu(nuvelo::SkarnObserver* observer);
    void Repaint(NuveloStateHandler* handler);

    char const* GetTitle() const { return m_title; }
    char const* GetText() const { return m_text; }
    bool HasButtons() const { return m_bButtons; }
    nuvelo::_TouchRect GetRect() const { return m_rect; }

private:
    char* m_text;
    char* m_title;
    bool m_bButtons;
    nuvelo::_TouchRect m_rect;
};
