#pragma once
#include "Online/SkarnList.h"

class DataPacket;

// The bodies of lobby replies and pushes after the result code (replies) or the message id
// (pushes), read field by field from the packet an observer callback receives. Texts are
// new[] copies owned by the record or the caller; a zero-length text reads as null. Entry
// counts are ints counted with an 8-bit counter: a negative count reads no entry, a count
// above 255 reads 255. An entry cut short by the end of the message is dropped and ends
// the list.

// One lobby of a list reply.
struct _LOBBY {
    int id;
    char* name;
    char* secondText;
    char* gameParams;   // only in the lists with game parameters
    unsigned char a, b, c, d;
    int memberCount;
    int lastInt;

    _LOBBY();
    ~_LOBBY();
    _LOBBY(_LOBBY const&) = delete;
    _LOBBY& operator=(_LOBBY const&) = delete;
};

// One member of the current lobby.
struct _PLAYER {
    char* name;
    char* tag;
    unsigned char status;   // kPlayerInLobby, kPlayerReady
    char* userParam;

    _PLAYER();
    ~_PLAYER();
    _PLAYER(_PLAYER const&) = delete;
    _PLAYER& operator=(_PLAYER const&) = delete;
};

const unsigned char kPlayerInLobby = 2;
const unsigned char kPlayerReady = 3;
const int kLobbyTagSize = 8;   // the local player's tag, terminator included
const int kMaxListEntries = 255;

// The game server of a launched match (push 50).
struct LobbyGameServer {
    char* address;   // a host name or a dotted IPv4 address
    short port1;
    short port2;
    int lobbyId;
};

// Login reply 6: the tag of the local player, cut to fit tag (kLobbyTagSize bytes).
bool ReadLoginReply(DataPacket* packet, char* tag);
// Create reply 12.
bool ReadCreateReply(DataPacket* packet, int& lobbyId);
// List replies 14, 53, 55 and, withGameParams, 97, 98, 100: appends new records to out and
// returns how many. The records are the caller's.
int ReadLobbyList(DataPacket* packet, bool withGameParams, List<_LOBBY*>& out);
// Join and rejoin replies 16, 46.
int ReadMemberList(DataPacket* packet, List<_PLAYER*>& out);
// Pushes 17, 18, 47: a new record, or null when the message ends before its status.
_PLAYER* ReadMemberPush(DataPacket* packet);
// Pushes 21, 32: the lobby's master after the change and the member who left.
bool ReadMemberLeftPush(DataPacket* packet, char*& master, char*& left);
// Push 35.
bool ReadGameParamPush(DataPacket* packet, char*& gameParams);
// Push 38.
bool ReadUserParamPush(DataPacket* packet, char*& name, char*& userParam);
// Push 41: the named member's new status; for a name not among members the rest of the
// body stays unread and nothing changes. The member changed, or null.
_PLAYER* ReadPlayerStatusPush(DataPacket* packet, List<_PLAYER*>& members);
// Push 50; address is the caller's.
bool ReadGameServerPush(DataPacket* packet, LobbyGameServer& out);
// Push 76.
bool ReadAutoMatchPush(DataPacket* packet, int& lobbyId);
