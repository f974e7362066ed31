#include "social/screens/NuveloStateDisconnect.h"

#include "social/CNuvelo.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/StringManager.h"
#include "social/screens/NuveloStateLogin.h"
#include "social/shell/NuveloMenu.h"

NuveloStateDisconnect::NuveloStateDisconnect(NuveloStateHandler* handler, NuveloState* last)
    : NuveloState(handler, true), m_last(last), m_title(nuvelo::GetString(22, -1)), m_text(nullptr) {
    m_text = nuvelo::GetString(m_bLoginFromOtherPlace ? 242 : 174, -1);
    m_bLoginFromOtherPlace = false;
    if (m_menu != nullptr) {
        m_menu->SetAllVisible(false);
    }
}

bool NuveloStateDisconnect::HandleEvent(nuvelo::_event event) {
    if (event.phase != nuvelo::_event::kReleased) {
        return false;
    }
    // Everything above Login goes; Login is the new top.
    while (m_handler->GetCurState() != nullptr && m_handler->GetCurState()->State() != kLogin) {
        m_handler->PopNuveloState(false);
    }
    if (m_handler->GetCurState() == nullptr) {
        m_handler->PushNuveloState(new NuveloStateLogin(m_handler));
    }
    m_iKeepFailedCount = 0;
    return true;
}

void NuveloStateDisconnect::Paint() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g == nullptr) {
        return;
    }
    g->SetARGBColor(0xC0000000u);
    g->FillRect(60, 90, 360, 140);
    if (CNuveloFont* font = m_handler->GetFont(3)) {
        font->DrawString(g, m_title, 240, 100, 17);
    }
    if (CNuveloFont* font = m_handler->GetFont(1)) {
        font->InitPage(m_text, 330);
        font->DrawPage(g, m_text, 240, 140, 17, 0);
    }
}
