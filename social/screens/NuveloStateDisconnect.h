#pragma once
#include "social/shell/NuveloState.h"

// The popup over a screen when the session is lost (or the account signed in elsewhere): a
// message box over the screen below, and a release that pops every screen above Login and
// marks the web and chat sessions ended. It takes every event, and counts as busy so no
// invitation popup goes over it.
class NuveloStateDisconnect : public NuveloState {
public:
    NuveloStateDisconnect(NuveloStateHandler* handler, NuveloState* last);

    bool HandleEvent(nuvelo::_event event) override;
    void SwitchState() override {}
    void Paint() override;
    void UpdateAnimation() override;
    int State() override { return kDisconnect; }
    bool IsProcess() override { return true; }

    // The screen painted under the popup (not owned). The overlay sets it again when it
    // pushes the popup, so a screen popped while the popup was pending is never painted.
    void SetLastState(NuveloState* last) { m_last = last; }
    NuveloState* GetLastState() const { return m_last; }
    char const* GetTitle() const;
    char const* GetText() const;

private:
    NuveloState* m_last;
};
