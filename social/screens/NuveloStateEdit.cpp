/*
 * Lets the player edit one line of text on an on-screen keyboard and writes it back to the
 * caller's buffer only on confirm. Each event goes to the input box first and reaches the two
 * buttons only if no key took it. m_text holds the last accepted text, and the input box is set
 * back to it when a key would make the text too long. m_frameCount drives both the blinking caret
 * and the short display of a newly typed character in masked text.
 */
#include "social/screens/NuveloStateEdit.h"

#include <cstdio>
#include <cstring>

#include "social/CNuvelo.h"
#include "social/gfx/NuveloASprite.h"
#include "social/gfx/NuveloFont.h"
#include "social/gfx/NuveloGraphics.h"
#include "social/shell/NuveloInputBox.h"
#include "social/shell/NuveloMenu.h"

namespace {
const int kKeyboardX = 0;
const int kKeyboardY = 162;

// Sprite 0's frames.
const int kBackgroundFrame = 0;
const int kPanelFrame = 299;
const int kTitleBarFrame = 294;
const int kBackSizeFrame = 8;
const int kConfirmSizeFrame = 10;
const int kBackFrame = 295, kBackPressedFrame = 296;
const int kConfirmFrame = 297, kConfirmPressedFrame = 298;

const int kButtonFont = 3;
const int kTitleFont = 6;
const int kTextFont = 4;
const int kTopLeft = 20;

const int kTitleX = 110, kTitleY = 70;
const int kTextX = 115, kTextY = 113;
const int kTextWidthWithCaret = 245;
const int kTextWidth = 240;
const int kButtonY = 90;
const int kBackX = 12;
const int kConfirmX = 406;

// Null gives an empty string, so the title can be drawn without a check; the destructor frees the
// copy with delete[].
char* CopyText(char const* text) {
    size_t length = text != nullptr ? strlen(text) : 0;
    char* copy = new char[length + 1];
    if (length > 0) memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// Without a handler or sprite the size is 0 by 0, so the button is still added but has no area.
void FrameSize(NuveloStateHandler* handler, int frame, int& w, int& h) {
    CNuveloASprite* sprite = handler != nullptr ? handler->GetASprite(0) : nullptr;
    w = sprite != nullptr ? sprite->GetFrameWidth(frame) : 0;
    h = sprite != nullptr ? sprite->GetFrameHeight(frame) : 0;
}
}  // namespace

NuveloStateEdit::NuveloStateEdit(NuveloStateHandler* handler, char* title, char* target, bool masked,
                                 unsigned int maxLength, bool)
    : NuveloState(handler, true),
      m_inputBox(nullptr),
      m_text(nullptr),
      m_title(nullptr),
      m_target(target),
      m_maxLength(maxLength),
      m_bMasked(masked),
      m_editMenu(nullptr),
      m_bClosed(false) {
    m_inputBox = new NuveloInputBox(kKeyboardX, kKeyboardY, this);
    // One byte more than the maximum for the NUL. The buffer must exist before SetText writes to
    // it, and the input box then starts from the cut text, not from the target.
    m_text = new char[static_cast<size_t>(maxLength) + 1]();
    // A target longer than the maximum is cut: the buffer holds no more.
    SetText(target);
    m_inputBox->setInputBoxString(m_text);
    m_title = CopyText(title);

    m_editMenu = new NuveloMenu(0, 0);
    struct Button {
        int id, x, sizeFrame, frame, pressedFrame;
    };
    // The touch area takes its size from one frame while another is drawn: for Back, frame 8 gives
    // the size and 295 or 296 the picture.
    const Button buttons[] = {{kBackId, kBackX, kBackSizeFrame, kBackFrame, kBackPressedFrame},
                              {kConfirmId, kConfirmX, kConfirmSizeFrame, kConfirmFrame, kConfirmPressedFrame}};
    for (Button const& b : buttons) {
        int w = 0, h = 0;
        FrameSize(handler, b.sizeFrame, w, h);
        nuvelo::_TouchRect rect;
        rect.Set(static_cast<short>(b.x), static_cast<short>(kButtonY), static_cast<short>(w), static_cast<short>(h));
        m_editMenu->AddMenuItem(this, b.id, nullptr, rect);
        if (NuveloMenuItem* item = m_editMenu->GetItemById(b.id)) {
            item->SetPic(0, b.frame, 0, 0);
            item->SetSelPic(0, b.pressedFrame, 0, 0);
            item->SetFont(kButtonFont, 0);
        }
    }
}

NuveloStateEdit::~NuveloStateEdit() {
    delete m_inputBox;
    delete[] m_title;
    delete[] m_text;
    delete m_editMenu;
}

void NuveloStateEdit::SetText(char const* text) {
    // strnlen stops at m_maxLength, so at most that many characters are copied and the NUL lands
    // inside the buffer.
    size_t length = text != nullptr ? strnlen(text, m_maxLength) : 0;
    if (length > 0) memcpy(m_text, text, length);
    m_text[length] = '\0';
}

// Only the first call counts. The target is written straight from m_text, so it must have room for
// m_maxLength characters and the NUL and must outlive this screen; a null target is skipped.
void NuveloStateEdit::Close(bool write) {
    if (m_bClosed) return;
    m_bClosed = true;
    if (write && m_target != nullptr) {
        memcpy(m_target, m_text, strlen(m_text) + 1);
    }
    m_handler->PopNuveloState(true);
}

void NuveloStateEdit::OnMenuItemClicked(int id) {
    if (id == kConfirmId) {
        Close(true);
    } else if (id == kBackId) {
        Close(false);
    }
}

bool NuveloStateEdit::HandleEvent(nuvelo::_event event) {
    int const result = m_inputBox->updateInputBox(event);
    return result == NuveloInputBox::kNoKey ? m_editMenu->HandleEvent(event) : TakeKeyResult(result);
}

void NuveloStateEdit::TypeKey(int character) {
    TakeKeyResult(m_inputBox->typeKey(character));
}

bool NuveloStateEdit::TakeKeyResult(int result) {
    switch (result) {
        case NuveloInputBox::kTextGrew:
            // The input box has already added the character, so its text is measured here. With a
            // maximum of 15, a 16th character gives 16 > 15 and the box gets the 15 characters of
            // m_text back.
            if (strlen(m_inputBox->getInputBoxString()) <= m_maxLength) {
                SetText(m_inputBox->getInputBoxString());
                m_frameCount = 0;   // the new character shows, and the caret with it
            } else {
                m_inputBox->setInputBoxString(m_text);   // one too many: refused
            }
            return true;
        case NuveloInputBox::kBackspace:
            // A shorter text always fits, so it needs no length test; m_frameCount runs on, so
            // deleting doesn't reveal the last character anew.
            SetText(m_inputBox->getInputBoxString());
            return true;
        default:
            return false;
    }
}

void NuveloStateEdit::UpdateAnimation() {
    // No base update: the online objects wait until this screen has gone.
    ++m_frameCount;
    m_editMenu->Update();
}

// Builds the text in out without changing m_text. Masked "abc" gives "**c" while m_frameCount is
// below kRevealFrames and "***" after that; in every other half period a '-' follows as the caret,
// if it and the NUL still fit in size.
void NuveloStateEdit::GetShownText(char* out, int size) const {
    if (size <= 0) return;
    snprintf(out, static_cast<size_t>(size), "%s", m_text);
    size_t length = strlen(out);
    if (m_bMasked && length > 0) {
        size_t hidden = m_frameCount < kRevealFrames ? length - 1 : length;
        memset(out, '*', hidden);
    }
    if ((m_frameCount / kCaretHalfPeriod) % 2 == 0 && length + 1 < static_cast<size_t>(size)) {
        out[length] = '-';
        out[length + 1] = '\0';
    }
}

void NuveloStateEdit::Paint() {
    m_handler->ClearScreen();
    nuvelo::CNuveloGraphics* g = m_handler->GetGraphics();
    CNuveloASprite* sprite = m_handler->GetASprite(0);
    if (g != nullptr && sprite != nullptr) {
        for (int frame : {kBackgroundFrame, kPanelFrame, kTitleBarFrame}) {
            sprite->PaintFrame(g, frame, 0, 0, 0, 0, 0);
        }
    }
    if (g != nullptr) {
        if (CNuveloFont* font = m_handler->GetFont(kTitleFont)) {
            font->DrawString(g, m_title, kTitleX, kTitleY, kTopLeft);
        }
        // Room for the text, the caret and the NUL; with one byte less GetShownText would leave
        // the caret out.
        size_t size = strlen(m_text) + 2;
        char* shown = new char[size];
        GetShownText(shown, static_cast<int>(size));
        // The same test as in GetShownText, so the 5 extra pixels are allowed just when the caret
        // is in the string.
        bool caret = (m_frameCount / kCaretHalfPeriod) % 2 == 0;
        if (CNuveloFont* font = m_handler->GetFont(kTextFont)) {
            font->DrawStringEx(g, shown, kTextX, kTextY, kTopLeft, caret ? kTextWidthWithCaret : kTextWidth);
        }
        delete[] shown;
    }
    m_inputBox->showTextBox(m_handler);
    m_editMenu->Repaint(m_handler);
}
