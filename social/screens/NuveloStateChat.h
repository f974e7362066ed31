#pragma once
#include "social/shell/NuveloState.h"

namespace nuvelo {
class SkarnChatRoom;
}

// The chat rooms the player is in; it owns every room it is given (null: none).
// STUB(social): the social screens give it its rooms' lines, members and invitations; this
// form leaves and deletes its room and closes itself at its first frame.
class NuveloStateChat : public NuveloState {
public:
    NuveloStateChat(NuveloStateHandler* handler, nuvelo::SkarnChatRoom* room);
    ~NuveloStateChat() override;

    void SwitchState() override {}
    int State() override { return kChat; }
    bool IsProcess() override { return false; }
    void UpdateAnimation() override;
    void Paint() override;

    nuvelo::SkarnChatRoom* GetRoom() const { return m_room; }

private:
    nuvelo::SkarnChatRoom* m_room;
    bool m_bClosed;
};
