#pragma once
// One chat room of SkarnChat, owned by whoever asked for it. The participant list is fed by
// the owner through OnParticipantPresence. A room left while the chat connection is gone,
// or detached by the chat's logout, sends nothing and no longer uses the client.
#include "Online/SkarnXmppChat.h"

class SkarnChat;

struct SkarnChatRoomParticipant {
    char* name;
    int presence;
};

class SkarnChatRoom : public SknXmppChatRoom,
                      public SknXmppParticipants<SkarnChatRoomParticipant, &SkarnChatRoomParticipant::name> {
public:
    SkarnChatRoom(SkarnChat* chat, const char* roomJid, const char* name, const char* nick);

    int Invite(char* user, char* reason, const char* inviterName);
    void GetRoomInfo();
    bool GetInfoFinish() const;
    const char* GetTopic() const;
    const char* GetDescribe() const;
    int GetOccupants() const;
    const char* GetRoomJid() const { return m_jid; }
};
