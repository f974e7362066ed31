/*
 * Tells the player in a message box that the session has ended, and takes them back to Login on a
 * release. The constructor chooses the text, Paint draws the screen beneath before the box, and
 * HandleEvent swallows all other phases.
 */
#include "social/screens/NuveloStateDisconnect.h"

#include "social/CNuvelo.h"
#include "social/Online/NuveloChat.h"
#include "social/Online/NuveloLogin.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/shell/NuveloMenu.h"
#include "social/shell/NuveloMessageBox.h"

namespace {
const int kTitleText = 22;
const int kLostText = 174;
const int kElsewhereText = 242;
}  // namespace

NuveloStateDisconnect::NuveloStateDisconnect(NuveloStateHandler* handler, NuveloState* last)
    : NuveloState(handler, true), m_last(last) {
    if (m_messageBox == nullptr) {
        m_messageBox = new CNuveloMessageBox(nullptr, nullptr);
    }
    // The flag is read before it is cleared; the other way round the box would always show
    // kLostText. Clearing it makes the next popup start from the ordinary text again.
    m_messageBox->SetText(nuvelo::GetString(m_bLoginFromOtherPlace ? kElsewhereText : kLostText, -1));
    m_bLoginFromOtherPlace = false;
    m_messageBox->SetTitle(nuvelo::GetString(kTitleText, -1));
    if (m_menu != nullptr) {
        m_menu->SetAllVisible(false);   // the box has no buttons: a release anywhere closes it
    }
}

char const* NuveloStateDisconnect::GetTitle() const {
    return m_messageBox != nullptr ? m_messageBox->GetTitle() : nullptr;
}

char const* NuveloStateDisconnect::GetText() const {
    return m_messageBox != nullptr ? m_messageBox->GetText() : nullptr;
}

bool NuveloStateDisconnect::HandleEvent(nuvelo::_event event) {
    if (event.phase != nuvelo::_event::kReleased) {
        return true;
    }
    // Back to Login, the popup first, with the stored login in its fields.
    EndSessionsAtLogin();
    // The top screen is asked for only after the sessions have ended, since that changes the
    // stack. The State() test makes the cast valid.
    NuveloState* top = m_handler->GetCurState();
    if (top != nullptr && top->State() == kLogin) static_cast<NuveloStateLogin*>(top)->RefillFromProfile();
    return true;
}

void NuveloStateDisconnect::Paint() {
    if (m_last != nullptr) {
        m_last->Paint();
    }
    if (m_messageBox != nullptr) {
        m_messageBox->Repaint(m_handler);
    }
}

void NuveloStateDisconnect::UpdateAnimation() {
    NuveloState::UpdateAnimation();
}
