#include "social/screens/NuveloStateLogin.h"

#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloGraphics.h"

NuveloStateLogin::NuveloStateLogin(NuveloStateHandler* handler) : NuveloState(handler, true) {
    EnableGo(false);   // nothing to send from this form yet
}

void NuveloStateLogin::UpdateAnimation() {
    NuveloState::UpdateAnimation();
}

void NuveloStateLogin::Paint() {
    m_handler->ClearScreen();
    CNuveloASprite* menu = m_handler->GetASprite(0);
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    if (menu != nullptr && g != nullptr) {
        // The page: the tinted background, then the title band, the panel and its fields.
        g->EnableTextureBlend(true);
        g->SetARGBColor(0xFF101A28u);
        menu->PaintFrame(g, 0, 0, 0, 0, 0, 0);
        g->EnableTextureBlend(false);
        g->SetARGBColor(0xFFFFFFFFu);
        for (int frame : {14, 31, 108}) {
            menu->PaintFrame(g, frame, 0, 0, 0, 0, 0);
        }
    }
    NuveloState::Paint();
}
