#include "social/screens/NuveloStateChatInvitation.h"

#include <cstring>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/gfx/StringManager.h"

namespace {
std::string Text(char const* text) {
    return text != nullptr ? text : "";
}
}

NuveloStateChatInvitation::NuveloStateChatInvitation(NuveloStateHandler* handler, NuveloState* last)
    : NuveloState(handler, false), m_last(last) {}

NuveloStateChatInvitation::~NuveloStateChatInvitation() {
    if (g_pNuveloInstance != nullptr && g_pNuveloInstance->GetPendingInvitation() == this) {
        g_pNuveloInstance->SetPendingInvitation(nullptr);
    }
}

int NuveloStateChatInvitation::PushInvitation(char const* room, char const* name, char const* reason,
                                              char const* inviter) {
    if (GetInvitationCount() >= kMaxInvitations) {
        return 0;
    }
    m_invitations.push_back({Text(room), Text(name), Text(reason), Text(inviter)});
    m_text = Text(nuvelo::GetString(165, -1)) + Text(name) + "\n" + Text(reason);
    bool gameInvitation = room != nullptr && strncmp(room, "-gameinv-", 9) == 0;
    m_title = Text(nuvelo::GetString(gameInvitation ? 189 : 166, -1)) + "(" + std::to_string(GetInvitationCount()) +
              ")";
    return 1;
}

void NuveloStateChatInvitation::Paint() {
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (g != nullptr) {
        g->SetARGBColor(0xC0000000u);
        g->FillRect(60, 90, 360, 140);
        if (CNuveloFont* font = m_handler->GetFont(3)) {
            font->DrawString(g, m_title.c_str(), 240, 100, 17);
        }
        if (CNuveloFont* font = m_handler->GetFont(1)) {
            font->InitPage(m_text.c_str(), 330);
            font->DrawPage(g, m_text.c_str(), 240, 140, 17, 0);
        }
    }
    NuveloState::Paint();
}
