/*
 * Adds the overlay's invitation call to the shared chat room class and keeps rooms in a list
 * looked up by key or position. The list deletes the rooms it still holds on Remove and Clear, so
 * pointers got from Find or Get end there.
 */
#include "social/Online/NuveloChatRoom.h"

#include "social/Online/NuveloChat.h"

namespace nuvelo {

// ---- one room

SkarnChatRoom::SkarnChatRoom(SkarnChat* chat, std::string const& jid, std::string const& name,
                             std::string const& nick)
    : SknXmppChatRoom(chat, jid, name, nick) {}

void SkarnChatRoom::Invite(char* user, char* reason, char* inviterName) {
    InviteUser(user, reason, inviterName, false);
}

// ---- the list

int SkarnChatRoomList::Add(const char* key, SkarnChatRoom* room) {
    m_rooms[key != nullptr ? key : ""] = room;   // a room replaced here stays with its holder
    return 1;
}

// A null key counts as the empty key, as in Add and Remove.
SkarnChatRoom* SkarnChatRoomList::Find(const char* key) const {
    auto found = m_rooms.find(key != nullptr ? key : "");
    return found != m_rooms.end() ? found->second : nullptr;
}

SkarnChatRoom* SkarnChatRoomList::Get(int index) const {
    if (index < 0 || index >= Count()) {
        return nullptr;
    }
    auto it = m_rooms.begin();
    std::advance(it, index);
    return it->second;
}

SkarnChatRoom* SkarnChatRoomList::Remove(const char* key) {
    auto found = m_rooms.find(key != nullptr ? key : "");
    if (found == m_rooms.end()) {
        return nullptr;
    }
    delete found->second;
    auto next = m_rooms.erase(found);
    if (next == m_rooms.end()) {
        return m_rooms.empty() ? nullptr : m_rooms.begin()->second;
    }
    // Returns the neighbour to go to next: with rooms held in the order a, b, c, removing b gives
    // c and removing c wraps to a. Null means an unknown key or an emptied list.
    return next->second;
}

void SkarnChatRoomList::Clear() {
    for (auto& entry : m_rooms) {
        delete entry.second;
    }
    m_rooms.clear();
}

}  // namespace nuvelo
