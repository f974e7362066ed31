#pragma once
// The events both chats report: the chat's own (connection, roster, buddies, one-to-one
// messages) and the rooms'. The game's observers and the overlay's screens implement them;
// the way a connection's end is reported differs, so each chat's observer adds its own.

class SkarnChatEvents {
public:
    virtual void OnChatConnected() = 0;
    virtual void OnChatRoster(const char* jid, const char* name, const char* group, int subscription) = 0;
    virtual void OnChatRosterPresence(const char* jid, const char* name, const char* group, int presence) = 0;
    virtual void OnChatSession(char* jid) = 0;
    virtual void OnChatMessage(char* from, char* body) = 0;
    virtual void OnChatAddBuddy(const char* jid) = 0;
    virtual void OnChatRemoveBuddy(const char* jid) = 0;
    virtual void OnChatBuddyRequest(const char* jid, const char* message) = 0;

protected:
    ~SkarnChatEvents() = default;
};

class SkarnChatRoomObserver {
public:
    virtual void OnChatRoomInvitation(const char* room, const char* from, const char* reason, const char* password,
                                      const char* inviterName) = 0;
    virtual void OnChatRoomMessage(const char* room, const char* nick, const char* message) = 0;
    virtual void OnChatRoomFound(const char* jid, const char* name) = 0;
    virtual void OnChatRoomPresence(const char* room, const char* nick, int code) = 0;
    virtual void OnChatRoomInvitationDecline(const char* room, const char* invitee, const char* reason) = 0;
    virtual void OnChatRoomConfigResult(const char* room, bool success) = 0;
    // The service refused to let us into a room (a join answered with an error): error is
    // the stanza error number. An observer with no room screen may ignore it.
    virtual void OnChatRoomError(const char*, int) {}

protected:
    ~SkarnChatRoomObserver() = default;
};
