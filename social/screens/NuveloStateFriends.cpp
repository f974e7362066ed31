#include "social/screens/NuveloStateFriends.h"

#include "social/CNuvelo.h"

NuveloStateFriends::NuveloStateFriends(NuveloStateHandler* handler, char* pick)
    : NuveloState(handler, true), m_pick(pick), m_bClosed(false) {}

void NuveloStateFriends::UpdateAnimation() {
    NuveloState::UpdateAnimation();
    if (!m_bClosed) {
        m_bClosed = true;
        m_handler->PopNuveloState(true);
    }
}

void NuveloStateFriends::Paint() {
    m_handler->ClearScreen();
}
