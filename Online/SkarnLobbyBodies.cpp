/*
 * Turns the bodies of lobby messages into records and texts by taking fields from a DataPacket in
 * message order. Small helpers read one text, blob, count or member, and the public functions
 * chain them with &&, so reading stops at the first field that fails. The packet's read position
 * is the shared state: each field has to be consumed, even an unwanted one, before the next can be
 * read. Finished records pass to the caller's list or return value, and a half-read record is
 * deleted here.
 */
#include "Online/SkarnLobbyBodies.h"

#include <cstring>

#include "Online/DataPacket.h"

// The pointers start as null so that the destructor can free a record whose reading stopped at any
// field.
_LOBBY::_LOBBY()
    : id(0), name(nullptr), secondText(nullptr), gameParams(nullptr), a(0), b(0), c(0), d(0), memberCount(0), lastInt(0) {}

_LOBBY::~_LOBBY() {
    delete[] name;
    delete[] gameParams;
    delete[] secondText;
}

_PLAYER::_PLAYER() : name(nullptr), tag(nullptr), status(0), userParam(nullptr) {}

_PLAYER::~_PLAYER() {
    delete[] name;
    delete[] tag;
    delete[] userParam;
}

namespace {
// A str16 field: false only when the message ended inside it (a zero-length text is null).
bool ReadText(DataPacket* packet, char*& text) {
    short length = 0;
    if (packet->getShortLenString(text, length)) return true;
    // getShortLenString also reports failure for a zero-length text; the length it leaves behind
    // tells that case from a text that was cut short.
    return length == 0;
}

char* ReadBlobText(DataPacket* packet, bool& ok) {
    char* data = nullptr;
    short length = 0;
    // Unlike ReadText, this passes on getBlob's own verdict, with no special case for a zero
    // length.
    ok = packet->getBlob(data, length);
    return data;
}

int ReadCount(DataPacket* packet) {
    // Starting at 0 means that a failed read which leaves count alone yields an empty list.
    int count = 0;
    packet->getInt(count);
    if (count < 0) return 0;
    return count > kMaxListEntries ? kMaxListEntries : count;
}

_PLAYER* ReadMember(DataPacket* packet) {
    _PLAYER* player = new _PLAYER();
    // The order of these calls is the order of the fields in the message. On failure the
    // destructor frees the texts read so far.
    bool ok = ReadText(packet, player->name) && ReadText(packet, player->tag) && packet->getByte(player->status) &&
              ReadText(packet, player->userParam);
    if (!ok) {
        delete player;
        return nullptr;
    }
    return player;
}
}

bool ReadLoginReply(DataPacket* packet, char* tag) {
    tag[0] = '\0';
    // The first text is read just to reach the second one, and is then dropped.
    char* first = nullptr;
    char* text = nullptr;
    bool ok = ReadText(packet, first) && ReadText(packet, text);
    if (text != nullptr) {
        // strncpy adds no terminator when the source fills the space, so one is set by hand:
        // "ABCDEFGHI" becomes "ABCDEFG".
        strncpy(tag, text, kLobbyTagSize - 1);
        tag[kLobbyTagSize - 1] = '\0';
    }
    delete[] first;
    delete[] text;
    return ok;
}

bool ReadCreateReply(DataPacket* packet, int& lobbyId) {
    return packet->getInt(lobbyId);
}

int ReadLobbyList(DataPacket* packet, bool withGameParams, List<_LOBBY*>& out) {
    int count = ReadCount(packet);
    int read = 0;
    for (int i = 0; i < count; ++i) {
        _LOBBY* lobby = new _LOBBY();
        bool ok = packet->getInt(lobby->id) && ReadText(packet, lobby->name) && ReadText(packet, lobby->secondText) &&
                  packet->getByte(lobby->a) && packet->getByte(lobby->b) && packet->getByte(lobby->c) &&
                  packet->getByte(lobby->d) && packet->getInt(lobby->memberCount) && packet->getInt(lobby->lastInt);
        if (ok && withGameParams) {
            // The flag must match the message kind. If a blob that is present were not read, the
            // next lobby would start in the middle of this one. A failed blob clears ok, so the
            // whole entry is dropped.
            lobby->gameParams = ReadBlobText(packet, ok);
        }
        if (!ok) {
            delete lobby;
            break;
        }
        // Only a complete record enters the list, and the return value counts this call's
        // additions, not what out held before.
        out.push_back(lobby);
        ++read;
    }
    return read;
}

int ReadMemberList(DataPacket* packet, List<_PLAYER*>& out) {
    int count = ReadCount(packet);
    int read = 0;
    for (int i = 0; i < count; ++i) {
        _PLAYER* player = ReadMember(packet);
        if (player == nullptr) break;
        out.push_back(player);
        ++read;
    }
    return read;
}

_PLAYER* ReadMemberPush(DataPacket* packet) {
    return ReadMember(packet);
}

bool ReadMemberLeftPush(DataPacket* packet, char*& master, char*& left) {
    // The old pointers are overwritten without being freed. When the second text fails, master may
    // already hold a copy, so the caller has to free both even on false.
    master = nullptr;
    left = nullptr;
    return ReadText(packet, master) && ReadText(packet, left);
}

bool ReadGameParamPush(DataPacket* packet, char*& gameParams) {
    bool ok = false;
    gameParams = ReadBlobText(packet, ok);
    return ok;
}

bool ReadUserParamPush(DataPacket* packet, char*& name, char*& userParam) {
    name = nullptr;
    userParam = nullptr;
    // The second text is skipped to reach the blob behind it.
    char* second = nullptr;
    bool ok = ReadText(packet, name) && ReadText(packet, second);
    delete[] second;
    if (ok) userParam = ReadBlobText(packet, ok);
    return ok;
}

_PLAYER* ReadPlayerStatusPush(DataPacket* packet, List<_PLAYER*>& members) {
    char* name = nullptr;
    if (!ReadText(packet, name) || name == nullptr) {
        delete[] name;
        return nullptr;
    }
    _PLAYER* found = nullptr;
    for (List<_PLAYER*>::Iterator it = members.begin(); it != members.end(); ++it) {
        // Names are compared exactly, including case, and the first match wins.
        if ((*it)->name != nullptr && strcmp((*it)->name, name) == 0) {
            found = *it;
            break;
        }
    }
    delete[] name;
    if (found == nullptr) return nullptr;
    char* skipped = nullptr;
    // The status goes into a local first, so a body that ends early leaves the member unchanged.
    unsigned char status = 0;
    bool ok = ReadText(packet, skipped) && packet->getByte(status);
    delete[] skipped;
    if (!ok) return nullptr;
    found->status = status;
    // The returned record still belongs to members and must not be freed by the caller.
    return found;
}

bool ReadGameServerPush(DataPacket* packet, LobbyGameServer& out) {
    // The fields are reset so that a short message leaves zeros and nulls behind the point where
    // it ended. A previous address is not freed here.
    out.address = nullptr;
    out.port1 = 0;
    out.port2 = 0;
    out.lobbyId = 0;
    return ReadText(packet, out.address) && packet->getShort(out.port1) && packet->getShort(out.port2) &&
           packet->getInt(out.lobbyId);
}

bool ReadAutoMatchPush(DataPacket* packet, int& lobbyId) {
    return packet->getInt(lobbyId);
}
