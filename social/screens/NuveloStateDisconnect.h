#pragma once
#include "social/shell/NuveloState.h"

// The popup over a screen when the session is lost: why, and a release goes back to Login.
// STUB(social): the account screens give it its message box and the return to Login that
// logs the shared objects out; this form shows its texts and returns on a release.
class NuveloStateDisconnect : public NuveloState {
public:
    NuveloStateDisconnect(NuveloStateHandler* handler, NuveloState* last);

    void SwitchState() override {}
    int State() override { return kDisconnect; }
    bool IsProcess() override { return true; }
    bool HandleEvent(nuvelo::_event event) override;
    void Paint() override;

    char const* GetTitle() const { return m_title; }
    char const* GetText() const { return m_text; }
    NuveloState* GetLastState() const { return m_last; }

private:
    NuveloState* m_last;
    char const* m_title;
    char const* m_text;
};
