#pragma once
// The overlay chat's rooms: one joined room with its participants, and the chat screen's
// list of rooms by key. The receiver of every room event is the chat layer's.
#include <map>
#include <string>

#include "Online/SkarnXmppChat.h"

namespace nuvelo {

class SkarnChat;
using ::SkarnChatRoomHandler;

struct _SkarnChatRoomParticipant {
    char* nick;
    int presence;   // 1 available, 2 free for chat, 3 away, 4 do not disturb
};

// Owned by whoever asked the chat for it. Leave it before deleting it.
class SkarnChatRoom : public SknXmppChatRoom,
                      public SknXmppParticipants<_SkarnChatRoomParticipant, &_SkarnChatRoomParticipant::nick> {
public:
    SkarnChatRoom(SkarnChat* chat, std::string const& jid, std::string const& name, std::string const& nick);

    void Invite(char* user, char* reason, char* inviterName);
    const char* GetJid() const { return m_jid; }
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

}  // namespace nuvelo
