#pragma once
// The overlay chat's rooms: one joined room with its participants, the chat screen's list
// of rooms by key, and the one receiver of every room event of the chat.
#include <gloox/messagehandler.h>
#include <gloox/mucroomconfighandler.h>
#include <gloox/mucroomhandler.h>

#include <map>
#include <string>
#include <vector>

class SknXmppRoom;

namespace nuvelo {

class SkarnChat;

struct _SkarnChatRoomParticipant {
    char* nick;
    int presence;   // 1 available, 2 free for chat, 3 away, 4 do not disturb
};

// Owned by whoever asked the chat for it. Leave it before deleting it.
class SkarnChatRoom {
public:
    SkarnChatRoom(SkarnChat* chat, std::string const& jid, std::string const& name, std::string const& nick);
    ~SkarnChatRoom();
    SkarnChatRoom(SkarnChatRoom const&) = delete;
    SkarnChatRoom& operator=(SkarnChatRoom const&) = delete;

    void Join();
    void Leave();
    int SendChatMessage(char* message);
    void Invite(char* user, char* reason, char* inviterName);
    void Decline(char* room, char* inviter, char* nick);

    const char* GetName() const { return m_name; }
    const char* GetJid() const { return m_jid; }
    void SetName(char* name);

    int GetParticipantCount() const { return static_cast<int>(m_participants.size()); }
    _SkarnChatRoomParticipant* GetParticipant(int index) const;
    _SkarnChatRoomParticipant* FindParticipant(const char* nick) const;
    int RemoveParticipant(const char* nick);
    void OnParticipantPresence(const char* nick, int code);

    // The chat's logout: lets go of the client without a stanza.
    void Detach();
    bool IsJoined() const;

private:
    SkarnChat* m_chat;
    SknXmppRoom* m_room;
    char* m_name;
    char* m_jid;
    std::vector<_SkarnChatRoomParticipant*> m_participants;
};

// Rooms by key (byte order), owned by the list.
class SkarnChatRoomList {
public:
    SkarnChatRoomList() = default;
    ~SkarnChatRoomList() { Clear(); }
    SkarnChatRoomList(SkarnChatRoomList const&) = delete;
    SkarnChatRoomList& operator=(SkarnChatRoomList const&) = delete;

    int Count() const { return static_cast<int>(m_rooms.size()); }
    int Add(const char* key, SkarnChatRoom* room);
    SkarnChatRoom* Find(const char* key) const;
    SkarnChatRoom* Get(int index) const;
    // Deletes the key's room; returns the room after it, the first when it was the last,
    // null when the list is now empty or the key unknown.
    SkarnChatRoom* Remove(const char* key);
    void Clear();

private:
    std::map<std::string, SkarnChatRoom*> m_rooms;
};

// Invitations (read from the message stanza, which carries the inviter's name beside the
// library's own element), room messages, participants and configuration results.
class SkarnChatRoomHandler : public gloox::MessageHandler,
                             public gloox::MUCRoomHandler,
                             public gloox::MUCRoomConfigHandler {
public:
    explicit SkarnChatRoomHandler(SkarnChat* chat) : m_chat(chat) {}

    void handleMUCInvitation(const char* room, const char* inviter, const char* reason, const char* body,
                             const char* password, bool cont, const char* inviterName);
    void handleMessage(const gloox::Message& message, gloox::MessageSession* session) override;

    void handleMUCParticipantPresence(gloox::MUCRoom* room, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override;
    void handleMUCMessage(gloox::MUCRoom* room, const gloox::Message& message, bool priv) override;
    bool handleMUCRoomCreation(gloox::MUCRoom* room) override;
    void handleMUCSubject(gloox::MUCRoom* room, const std::string& nick, const std::string& subject) override;
    void handleMUCInviteDecline(gloox::MUCRoom* room, const gloox::JID& invitee, const std::string& reason) override;
    void handleMUCError(gloox::MUCRoom* room, gloox::StanzaError error) override;
    void handleMUCInfo(gloox::MUCRoom* room, int features, const std::string& name,
                       const gloox::DataForm* infoForm) override;
    void handleMUCItems(gloox::MUCRoom* room, const gloox::Disco::ItemList& items) override;
    void handleMUCConfigList(gloox::MUCRoom* room, const gloox::MUCListItemList& items,
                             gloox::MUCOperation operation) override;
    void handleMUCConfigForm(gloox::MUCRoom* room, const gloox::DataForm& form) override;
    void handleMUCConfigResult(gloox::MUCRoom* room, bool success, gloox::MUCOperation operation) override;
    void handleMUCRequest(gloox::MUCRoom* room, const gloox::DataForm& form) override;

private:
    SkarnChat* m_chat;
};

}  // namespace nuvelo
