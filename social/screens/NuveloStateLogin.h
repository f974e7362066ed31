#pragma once
#include "social/shell/NuveloState.h"

// The overlay's first screen.
// STUB(social): the account screens give it its fields, remember-me, the web login, the
// profile save and the advertisement; this form shows the page and Back leaves the overlay.
class NuveloStateLogin : public NuveloState {
public:
    explicit NuveloStateLogin(NuveloStateHandler* handler);

    void SwitchState() override {}
    int State() override { return kLogin; }
    bool IsProcess() override { return false; }
    void UpdateAnimation() override;
    void Paint() override;
};
