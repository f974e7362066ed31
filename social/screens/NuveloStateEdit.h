#pragma once
#include "social/shell/NuveloState.h"

class NuveloInputBox;
class NuveloMenu;

// The overlay's text edit screen: a title, one line of text and the on-screen keyboard over
// the whole screen. The caller hands it its own buffer (room for the maximum length plus a
// terminator, alive until the edit screen has gone); the screen edits a bounded copy and
// writes it back only on confirmation, then pops itself. While it is on top the shared online
// objects are not updated: no web reply or chat event is handled until it closes.
class NuveloStateEdit : public NuveloState {
public:
    // The title is copied; the target's text is read now (at most maxLength characters of it)
    // and written on confirmation. The last argument changes nothing on this screen.
    NuveloStateEdit(NuveloStateHandler* handler, char* title, char* target, bool masked, unsigned int maxLength,
                    bool multiLine);
    ~NuveloStateEdit() override;

    void OnMenuItemClicked(int id) override;
    bool HandleEvent(nuvelo::_event event) override;
    bool TakesText() const override { return !m_bClosed; }
    void TypeKey(int character) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kEdit; }
    bool IsProcess() override { return false; }

    char const* GetText() const { return m_text; }
    char const* GetTitle() const { return m_title; }
    bool IsMasked() const { return m_bMasked; }
    unsigned int GetMaxLength() const { return m_maxLength; }
    NuveloInputBox* GetInputBox() const { return m_inputBox; }
    NuveloMenu* GetEditMenu() const { return m_editMenu; }
    // The line as painted this frame: masked as shown, with the caret when it is on.
    void GetShownText(char* out, int size) const;

    // Menu ids.
    static const int kBackId = 0;
    static const int kConfirmId = 1;
    // How long a typed character of a masked text stays readable, in frames.
    static const int kRevealFrames = 21;
    // Frames the caret is shown, then hidden.
    static const int kCaretHalfPeriod = 15;

private:
    void SetText(char const* text);
    void Close(bool write);
    bool TakeKeyResult(int result);   // a key's result from the input box, as HandleEvent answers

    NuveloInputBox* m_inputBox;
    char* m_text;
    char* m_title;
    char* m_target;
    unsigned int m_maxLength;
    bool m_bMasked;
    NuveloMenu* m_editMenu;
    bool m_bClosed;   // popped already: a second button this frame must not pop the caller
};
