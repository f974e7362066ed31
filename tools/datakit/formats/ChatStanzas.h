#pragma once
#include <string>
#include <utility>
#include <vector>

// Chat stanzas as the chat server (or a peer) sends them: invitations, room-information
// results and room lists, for tests and fuzz seeds.
namespace datakit {

// An invitation message from a room; empty texts leave their element out.
std::string ChatInvitation(std::string const& room, std::string const& to, std::string const& inviter,
                           std::string const& reason, std::string const& inviterName, std::string const& password = "",
                           std::string const& body = "", bool cont = false);

// A room-information result: identity, features and a form of "var" / value pairs.
std::string ChatRoomInfo(std::string const& room, std::string const& to,
                         std::vector<std::pair<std::string, std::string>> const& fields);

// A room-list result; an empty name leaves the attribute out.
std::string ChatRoomList(std::string const& service, std::string const& to,
                         std::vector<std::pair<std::string, std::string>> const& rooms);

// A room presence of an occupant ("away", "xa", "dnd", "chat", or "" for available).
std::string ChatRoomPresence(std::string const& occupant, std::string const& to, std::string const& show);

}
