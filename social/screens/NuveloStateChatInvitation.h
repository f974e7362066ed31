#pragma once
#include <string>
#include <vector>

#include "social/shell/NuveloState.h"

// The popup that collects room invitations while the user is elsewhere.
// STUB(social): the social screens give it accept and decline, the chat-room screen it
// hands over to and its message box; this form queues, shows the latest and Back closes it.
class NuveloStateChatInvitation : public NuveloState {
public:
    static const int kMaxInvitations = 50;

    NuveloStateChatInvitation(NuveloStateHandler* handler, NuveloState* last);
    ~NuveloStateChatInvitation() override;

    void SwitchState() override {}
    int State() override { return kChatInvitation; }
    bool IsProcess() override { return false; }
    void Paint() override;

    void SetLastState(NuveloState* last) { m_last = last; }
    NuveloState* GetLastState() const { return m_last; }
    // One more invitation (1); a 51st is refused (0).
    int PushInvitation(char const* room, char const* name, char const* reason, char const* inviter);
    int GetInvitationCount() const { return static_cast<int>(m_invitations.size()); }
    std::string const& GetTitle() const { return m_title; }
    std::string const& GetText() const { return m_text; }

private:
    struct Invitation {
        std::string room, name, reason, inviter;
    };
    NuveloState* m_last;
    std::vector<Invitation> m_invitations;
    std::string m_title;
    std::string m_text;
};
