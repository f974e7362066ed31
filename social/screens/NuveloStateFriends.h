#pragma once
#include "social/shell/NuveloState.h"

// The friend list, and the name picker of the chat and message screens (with a pick buffer
// of at least 16 bytes that outlives the screen).
// STUB(social): the social screens give it its list, details, comparison and reputation;
// this form leaves the pick buffer as it is and closes itself at its first frame.
class NuveloStateFriends : public NuveloState {
public:
    NuveloStateFriends(NuveloStateHandler* handler, char* pick);

    void SwitchState() override {}
    int State() override { return kFriends; }
    bool IsProcess() override { return false; }
    void UpdateAnimation() override;
    void Paint() override;

    char* GetPick() const { return m_pick; }

private:
    char* m_pick;
    bool m_bClosed;
};
