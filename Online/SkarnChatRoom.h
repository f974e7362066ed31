#pragma once
// One chat room of SkarnChat, owned by whoever asked for it. The participant list is fed by
// the owner through OnParticipantPresence. A room left while the chat connection is gone,
// or detached by the chat's logout, sends nothing and no longer uses the client.
#include <vector>

class SkarnChat;
class SknXmppRoom;

struct SkarnChatRoomParticipant {
    char* name;
    int presence;
};

class SkarnChatRoom {
public:
    SkarnChatRoom(SkarnChat* chat, const char* roomJid, const char* name, const char* nick);
    ~SkarnChatRoom();

    void Join();
    void Leave();
    int SendChatMessage(char* text);
    int Invite(char* user, char* reason, const char* inviterName);
    void Decline(char* room, char* inviter, char* nick);
    void GetRoomInfo();
    bool GetInfoFinish() const;
    const char* GetTopic() const;
    const char* GetDescribe() const;
    int GetOccupants() const;

    int GetParticipantCount() const { return static_cast<int>(m_participants.size()); }
    SkarnChatRoomParticipant* GetParticipant(int i) const;
    SkarnChatRoomParticipant* FindParticipant(const char* nick) const;
    int RemoveParticipant(const char* nick);
    void OnParticipantPresence(const char* nick, int code);
    void SetName(char* name);
    const char* GetName() const { return m_name; }
    const char* GetRoomJid() const { return m_roomJid; }

    // Called by the chat's logout: lets go of the client without a stanza.
    void Detach();

private:
    SkarnChat* m_chat;
    SknXmppRoom* m_room;
    char* m_name;
    char* m_roomJid;
    std::vector<SkarnChatRoomParticipant*> m_participants;
};
