// The message box and the cut-scene overlay in the frame, and the full-screen text page
// of loading, briefing and the end of the campaign.
#include <GLES/gl.h>

#include "engine/Font.h"
#include "engine/OGL2D.h"
#include "engine/Sprite.h"
#include "game/Main.h"
#include "game/gui/CMessageSystem.h"
#include "game/gui/CinematicMgr.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"

namespace {

const int kTextColour = 0xFDE6AC;
const int kHeadlineColour = 0xC90101;
const int kLoadingText = 1669;  // four texts, one per loading step

// Negative ids and those from 65535 up mean that there is no text. RenderMessage tests its texts
// with this, so a caller can leave one out by passing -1.
bool IsTextId(int id) { return id >= 0 && id < 65535; }

}  // namespace

// Builds a whole screen by itself: it clears the frame and does its painting between
// OGL2DBeginDraw and OGL2DEndDraw, so it must not be called inside another such pair. The body and
// the footer appear only together with a valid title, because the body's place is derived from the
// title's height.
void Main::RenderMessage(int title, int text, int footer, int headline, int spriteSlot, bool showPrompt,
                         bool showLoadingText) {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    OGL2DBeginDraw();
    if (m_sprites != nullptr && spriteSlot >= 0 && spriteSlot < kSpriteSlots && m_sprites[spriteSlot] != nullptr) {
        Sprite* picture = m_sprites[spriteSlot];
        picture->PaintFrame(0, 0, 0, 0, 0, 0);
        // A level's picture carries the plate its headline stands on as a frame of its own.
        if (IsTextId(headline) && picture->GetNumberOfFrames() > 1) picture->PaintFrame(1, 0, 0, 0, 0, 0);
    }
    PaintGraphItem(SCREEN_LOADING, 0, 0, 0, 1.0f);
    Font* font = m_fonts[0];
    GUILevel* page = GetGuiLevel(SCREEN_LOADING);
    if (font != nullptr && page != nullptr) {
        int const x = page->GetParamValue(3, GUILevel::PARAM_X);
        int const y = page->GetParamValue(3, GUILevel::PARAM_Y);
        int const w = page->GetParamValue(3, GUILevel::PARAM_W);
        int const h = page->GetParamValue(3, GUILevel::PARAM_H);
        if (IsTextId(title)) {
            // Passes true and no position: this call is made for the number of lines the title
            // wraps into, and the painting follows below.
            int const lines = font->DrawStringWrapped(GetString(title), w, 0, 0, 0, true, 0, -1);
            int const lineHeight = font->GetHeight() + font->m_lineSpacing;
            // The body ends one empty line above the title, which sits at the bottom of the area.
            // With y 100, h 200, two title lines and a line height of 20, the title fills 260 to
            // 300 and the body ends at 300 - 3 * 20 = 240.
            int const bodyY = y + h - (lines + 1) * lineHeight;
            int const titleAnchor = Font::ANCHOR_HCENTER | Font::ANCHOR_BOTTOM;
            int const bodyAnchor = Font::ANCHOR_BOTTOM;
            int const footerAnchor = Font::ANCHOR_HCENTER;
            // Fonts in UTF-16 mode are painted without the shadow.
            if (!font->m_utf16Mode) {
                // The shadow: one pixel down and right, half opaque, in black.
                font->SetAlpha(0.5f);
                font->m_sprite->SetConstColor(0x000000);
                font->DrawStringWrapped(GetString(title), w, x + w / 2 + 1, y + h + 1, titleAnchor, false, 0, -1);
                if (IsTextId(text)) {
                    font->DrawStringWrapped(GetString(text), w, x + 1, bodyY + 1, bodyAnchor, false, 0, -1);
                }
                if (IsTextId(footer)) {
                    font->DrawStringWrapped(GetString(footer), w, x + 1 + w / 2, 81, footerAnchor, false, 0, -1);
                }
            }
            // Undoes the shadow's half alpha and black before the texts are painted again on top,
            // one pixel up and left.
            font->SetAlpha(1.0f);
            font->m_sprite->SetConstColor(kTextColour);
            font->DrawStringWrapped(GetString(title), w, x + w / 2, y + h, titleAnchor, false, 0, -1);
            if (IsTextId(text)) font->DrawStringWrapped(GetString(text), w, x, bodyY, bodyAnchor, false, 0, -1);
            if (IsTextId(footer)) {
                font->DrawStringWrapped(GetString(footer), w, x + w / 2, 80, footerAnchor, false, 0, -1);
            }
        }
    }
    Font* titleFont = m_fonts[1];
    if (titleFont != nullptr && page != nullptr) {
        if (IsTextId(headline)) {
            int const x = page->GetParamValue(5, GUILevel::PARAM_X);
            int const y = page->GetParamValue(5, GUILevel::PARAM_Y);
            int const w = page->GetParamValue(5, GUILevel::PARAM_W);
            int const h = page->GetParamValue(5, GUILevel::PARAM_H);
            titleFont->m_sprite->SetConstColor(kHeadlineColour);
            titleFont->DrawStringWrapped(GetString(headline), w, x + w / 2, y + h / 2,
                                         Font::ANCHOR_HCENTER | Font::ANCHOR_VCENTER, false, 0, -1);
            // The glyph sprite keeps its colour between calls, so the normal text colour is put
            // back for whoever paints with this font next.
            titleFont->m_sprite->SetConstColor(kTextColour);
        }
        if (showLoadingText) {
            int const x = page->GetParamValue(6, GUILevel::PARAM_X);
            int const y = page->GetParamValue(6, GUILevel::PARAM_Y);
            int const h = page->GetParamValue(6, GUILevel::PARAM_H);
            titleFont->m_sprite->SetConstColor(kHeadlineColour);
            // The dots follow the loading turns: a level's step may take several of them.
            int const turn = m_state == GS_LEVEL_LOADING ? m_loadTurn : m_loadStep;
            // The lowest two bits cycle through the four texts: turn 6 gives 1669 + 2 = 1671, and
            // turn 8 starts over at 1669.
            titleFont->DrawString(GetString(kLoadingText + (turn & 3)), x, y + h / 2, Font::ANCHOR_VCENTER);
            titleFont->m_sprite->SetConstColor(kTextColour);
        }
    }
    // Must stay ahead of OGL2DEndDraw, since the prompt is painted without opening a drawing pair
    // of its own.
    if (showPrompt) PaintIGLoading();
    OGL2DEndDraw();
}

void Main::RenderMessageBox() {
    if (m_messageSystem == nullptr) return;
    m_messageSystem->Render();
}

void Main::RenderCinematicLayer() {
    if (m_cinematicMgr == nullptr) return;
    m_cinematicMgr->Render();
}
