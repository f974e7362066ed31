#include "social/screens/NuveloStateChat.h"

#include "social/CNuvelo.h"
#include "social/Online/NuveloChatRoom.h"

NuveloStateChat::NuveloStateChat(NuveloStateHandler* handler, nuvelo::SkarnChatRoom* room)
    : NuveloState(handler, true), m_room(room), m_bClosed(false) {}

NuveloStateChat::~NuveloStateChat() {
    if (m_room != nullptr) {
        m_room->Leave();
        delete m_room;
    }
}

void NuveloStateChat::UpdateAnimation() {
    NuveloState::UpdateAnimation();
    if (!m_bClosed) {
        m_bClosed = true;
        m_handler->PopNuveloState(true);
    }
}

void NuveloStateChat::Paint() {
    m_handler->ClearScreen();
}
