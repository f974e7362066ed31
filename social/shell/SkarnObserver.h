#pragma once

// The overlay's one callback interface: its online objects report web results and chat
// events through it, its widgets report clicks. The screens implement it; at any moment one
// screen observes all shared online objects. No data, never deleted through this interface.
namespace nuvelo {

class SkarnObserver {
public:
    virtual void OnMenuItemClicked(int id) = 0;
    virtual void OnNetworkError() = 0;
    virtual void OnRequestTimeout(int request) = 0;
    virtual void OnRequestSuccess(int request, char* payload, int length) = 0;
    virtual void OnRequestFailure(int request, int code) = 0;
    virtual void OnChatConnected() = 0;
    virtual void OnChatDisconnect(int error) = 0;
    virtual void OnChatRoster(char const* a, char const* b, char const* c, int value) = 0;
    virtual void OnChatRosterPresence(char const* address, char const* name, char const* group, int presence) = 0;
    virtual void OnChatSession(char* partner) = 0;
    virtual void OnChatMessage(char* sender, char* body) = 0;
    virtual void OnChatAddBuddy(char const* address) = 0;
    virtual void OnChatRemoveBuddy(char const* address) = 0;
    virtual void OnChatBuddyRequest(char const* address, char const* text) = 0;
    virtual void OnChatRoomInvitation(char const* room, char const* inviter, char const* reason, char const* password,
                                      char const* inviterName) = 0;
    virtual void OnChatRoomMessage(char const* room, char const* nick, char const* message) = 0;
    virtual void OnChatRoomFound(char const* address, char const* name) = 0;
    virtual void OnChatRoomPresence(char const* room, char const* nick, int status) = 0;
    virtual void OnChatRoomInvitationDecline(char const* room, char const* invitee, char const* reason) = 0;
    virtual void OnChatRoomConfigResult(char const* room, bool success) = 0;

protected:
    ~SkarnObserver() = default;
};

}  // namespace nuvelo
