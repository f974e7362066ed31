#pragma once
#include "social/gfx/NuveloTouchRect.h"
#include "social/gfx/NuveloTouchpad.h"

class NuveloStateHandler;
namespace nuvelo {
class SkarnObserver;
}

// The overlay's on-screen keyboard and the text it edits: three rows of character keys
// (AZERTY for French, QWERTZ for German, QWERTY otherwise, or the symbols) and five special
// keys across the lower screen. Each frame's touch becomes one result code; OK tells the
// observer OnMenuItemClicked(1). It paints only its keys. The text has no length limit and
// is reallocated on every change. Owned by the text-editing screen.
class NuveloInputBox {
public:
    // Results of updateInputBox.
    enum Result { kNoKey = 0, kHandled = 1, kTextGrew = 2, kBackspace = 3 };
    // The pressed key's kind.
    enum Pressed { kPressNone = 0, kPressChar, kPressBackspace, kPressSpace, kPressShift, kPressToggle, kPressOk };
    static constexpr int kLayoutSize = 50;

    // The key rows start at the top y; x is not used (rows always start at x 3). The mail
    // domain that the key '^' types is read from "oconf.bar" (MailDomain) here.
    NuveloInputBox(int x, int y, nuvelo::SkarnObserver* observer);
    virtual ~NuveloInputBox();
    NuveloInputBox(NuveloInputBox const&) = delete;
    NuveloInputBox& operator=(NuveloInputBox const&) = delete;

    int updateInputBox(nuvelo::_event event);
    // A character typed on a desktop keyboard, as the key that types it (in any of the
    // three layouts; the layout shown stays): Backspace (8), Enter (13, OK) and space as
    // their special keys. A result of updateInputBox; kNoKey when no key types it.
    int typeKey(int character);
    void showTextBox(NuveloStateHandler* handler);
    char const* getInputBoxString() const { return m_text != nullptr ? m_text : ""; }
    void setInputBoxString(char* text);  // a copy; null or empty leaves no text
    void deleteTextInTextBox();

    // The current layout's keys in order ('|' and its digit skipped): how many, each one's
    // character and rectangle.
    int GetKeyCount() const;
    char GetKeyChar(int key) const;
    nuvelo::_TouchRect GetKeyRect(int key) const;
    int GetPressedKind() const { return m_pressedKind; }
    int GetPressedKey() const { return m_pressedKey; }
    bool IsLetters() const { return m_bLetters; }
    bool IsLowerCase() const { return m_bLowerCase; }
    char const* GetMailDomain() const { return m_mailDomain; }

    // "MailDomain" of "oconf.bar" in the data folder, else this default.
    static char const* const kDefaultMailDomain;

private:
    enum Special { kBackspaceKey, kSpaceKey, kShiftKey, kToggleKey, kOkKey, kSpecialKeys };

    void BuildRects(char const* layout, nuvelo::_TouchRect* rects, int top);
    int PressCharKey(char c);
    int PressSpecialKey(int special);
    void Append(char const* more);
    void RemoveLast();

    char* m_layout;  // one of the three below
    char* m_lower;
    char* m_upper;
    char* m_symbols;
    nuvelo::_TouchRect* m_rects;  // one of the two below
    nuvelo::_TouchRect* m_letterRects;
    nuvelo::_TouchRect* m_symbolRects;
    nuvelo::_TouchRect m_special[kSpecialKeys];
    int m_pressedKind;
    int m_pressedKey;
    char* m_text;
    int m_length;
    bool m_bLetters;
    bool m_bLowerCase;
    nuvelo::SkarnObserver* m_observer;
    char* m_mailDomain;
};
