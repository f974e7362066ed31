#include "social/screens/NuveloStateLogin.h"

#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"

NuveloStateLogin::NuveloStateLogin(NuveloStateHandler* handler) : NuveloState(handler, true) {}

void NuveloStateLogin::UpdateAnimation() {
    NuveloState::UpdateAnimation();
}

void NuveloStateLogin::Paint() {
    m_handler->ClearScreen();
    CNuveloASprite* menu = m_handler->GetASprite(0);
    if (menu != nullptr) {
        // The page: background, title band, the panel and its frame.
        for (int frame : {0, 14, 31, 108}) {
            menu->PaintFrame(m_handler->GetGraphics(), frame, 0, 0, 0, 0, 0);
        }
    }
    NuveloState::Paint();
}
