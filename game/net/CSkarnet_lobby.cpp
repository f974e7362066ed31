// The lobby side of the online front end: the lobby list, creating, joining and leaving a
// lobby, the member list kept current from replies and pushes, and the hand-over of a
// launched match's game server to the match session.
#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Online/CLobbyParameterAndQuery.h"
#include "Online/DataPacket.h"
#include "Online/Porting.h"
#include "Online/SkarnMPLobby.h"
#include "game/net/CSkarnet.h"
#include "game/net/NetworkComms.h"
#include "game/net/NetworkGame.h"
#include "platform/Clock.h"

namespace {
// A null name matches nothing, not even another null. RemoveSelectedMember() relies on this when
// it has no next member to note.
bool SameName(const char* a, const char* b) {
    return a != nullptr && b != nullptr && strcmp(a, b) == 0;
}

// Null becomes an empty text, so a push that brings no master name clears the stored one.
void CopyCut(char* out, int size, const char* text) {
    snprintf(out, static_cast<size_t>(size), "%s", text != nullptr ? text : "");
}

// Returns a new text, never null, which the owner frees with delete[]. most leaves out the
// terminator: a 20-character name with most 15 gives 15 characters in 16 bytes.
char* NewCut(const char* text, int most) {
    size_t length = text != nullptr ? strnlen(text, static_cast<size_t>(most)) : 0;
    char* copy = new char[length + 1];
    if (length > 0) memcpy(copy, text, length);
    copy[length] = '\0';
    return copy;
}

// A unicast IPv4 address a client may send to: not 0.0.0.0, not a broadcast, not multicast.
bool IsUnicast(const char* dotted) {
    in_addr address = {};
    if (inet_pton(AF_INET, dotted, &address) != 1) return false;
    uint32_t host = ntohl(address.s_addr);
    if (host == 0 || host == 0xFFFFFFFFu) return false;
    if ((host >> 28) == 0xE) return false;   // 224.0.0.0/4
    if ((host >> 24) == 0) return false;     // 0.0.0.0/8
    return true;
}
}

// An empty user name matches nobody, so a member with an empty name is not taken for the own one
// before a profile is loaded.
bool CSkarnet::IsOwnName(const char* name) const {
    return name != nullptr && m_userName[0] != '\0' && strcmp(name, m_userName) == 0;
}

void CSkarnet::ClearLobbyList() {
    for (auto it = m_lobbyList.begin(); it != m_lobbyList.end(); ++it) delete *it;
    m_lobbyList.clear();
    // The old iterator would point to a freed entry. end() stands for no current lobby, and
    // OnMPJoinSessionSuccess() tests for it.
    m_currentLobby = m_lobbyList.end();
}

// m_ownMember and m_selectedMember only refer into the list, so both are reset along with it.
// Whoever refills the list has to set them again.
void CSkarnet::FreeMembers() {
    for (auto it = m_memberList.begin(); it != m_memberList.end(); ++it) delete *it;
    m_memberList.clear();
    m_ownMember = nullptr;
    m_selectedMember = m_memberList.end();
}

void CSkarnet::GetLobbyList() {
    // The old entries go before the request, so they are not shown while the reply is awaited.
    ClearLobbyList();
    if (m_lobby != nullptr) m_lobby->mpSendGetLobbyListWithGameParam(m_userNumber, 0, 100, nullptr, 1);
    m_subState = ONLINE_WAITING;
}

void CSkarnet::CreateLobby(int timeLimit, int scoreLimit, int matchType, int maxMembers, int faction, int map,
                           bool autoAim, bool lifeRegeneration, bool teamAutoBalance) {
    char gameParam[64];
    // Nine numbers in a fixed order, switches as 0 or 1: limits 10 and 30, type 1, 8 members,
    // faction 0, map 3, and switches on, off, on give "10|30|1|8|0|3|1|0|1". The buffer holds 63
    // characters and the terminator.
    snprintf(gameParam, sizeof(gameParam), "%d|%d|%d|%d|%d|%d|%d|%d|%d", timeLimit, scoreLimit, matchType, maxMembers,
             faction, map, autoAim ? 1 : 0, lifeRegeneration ? 1 : 0, teamAutoBalance ? 1 : 0);
    char userParam[20];
    snprintf(userParam, sizeof(userParam), "%d", faction);
    // The parameter object carries the same text as gameParam and lives only for the send; it is
    // freed and nulled straight after.
    delete m_lobbyParams;
    m_lobbyParams = new CLobbyParameterAndQuery();
    m_lobbyParams->SetParameterValue(0, gameParam);
    if (m_lobby != nullptr) {
        m_lobby->mpSendCreateLobby(m_userName, 1, 0, maxMembers, gameParam, static_cast<int>(strlen(gameParam)),
                                   userParam, static_cast<int>(strlen(userParam)), m_lobbyParams);
    }
    delete m_lobbyParams;
    m_lobbyParams = nullptr;
    // The own entry is made anew by AppendOwnMember() when the create reply comes.
    m_ownMember = nullptr;
    m_subState = ONLINE_WAITING;
}

// Only asks. The member list stays until later callbacks change it, and OnMPLeaveSessionSuccess()
// ends the wait.
void CSkarnet::LeaveFromLobby() {
    if (m_lobby == nullptr) return;
    m_lobby->mpSendLeaveLobby();
    m_subState = ONLINE_WAITING;
}

// m_currentLobby must already stand on the lobby being joined: the reply handler takes the lobby
// id and master name from there, not from lobbyId. The user parameter goes out as the whole
// 20-byte buffer, zeros included.
void CSkarnet::JoinLobby(int lobbyId) {
    char userParam[20] = "0";
    if (m_lobby != nullptr) m_lobby->mpSendJoinLobby(lobbyId, 2, userParam, static_cast<int>(sizeof(userParam)));
    m_subState = ONLINE_WAITING;
}

// The local status does not change here; OnMPSetParamSuccess() flips it for id 40.
void CSkarnet::SetReady() {
    if (m_lobby != nullptr) m_lobby->mpSendSetPlayerStatus(kPlayerReady);
}

void CSkarnet::LaunchLobbyGame() {
    // Set before the send, so a state set by a callback during the send would not be overwritten.
    m_subState = ONLINE_WAITING;
    if (m_lobby != nullptr) m_lobby->mpSendLaunchLobbyGame();
}

NetworkComms::CommDevice* CSkarnet::GameServerDevice(NetworkGame& net) const {
    if (net.DiscoveredCount() < 1 || m_gameServerAddress[0] == '\0') return nullptr;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // Must be the port given to SetOnlineGameServer() in GameServerPush(), in network byte order,
    // for the lookup to find the same station.
    address.sin_port = htons(m_gameServerPort2);
    if (inet_pton(AF_INET, m_gameServerAddress, &address.sin_addr) != 1) return nullptr;
    return net.GetDeviceByAddress(&address);
}

void CSkarnet::InitGameServerSocket() {
    // The game server's socket carries no traffic of its own: only the address is kept.
    memset(m_gameServerAddress, 0, sizeof(m_gameServerAddress));
    // kNoPort marks an unset port. The empty address is what GameServerDevice() and
    // GameServerPush() test.
    m_gameServerPort1 = kNoPort;
    m_gameServerPort2 = kNoPort;
}

// With no socket to close, dropping the server is the same as resetting the address and ports.
void CSkarnet::DisGameServerSocket() {
    InitGameServerSocket();
}

// ---- lists

void CSkarnet::ReadLobbyList(DataPacket* packet, bool withGameParams) {
    ClearLobbyList();
    // The :: calls the free function that decodes the packet; without it the name would find this
    // method. With no entries m_currentLobby stays at end(), and the list state is still set so
    // that the wait ends.
    int count = packet != nullptr ? ::ReadLobbyList(packet, withGameParams, m_lobbyList) : 0;
    if (count > 0) m_currentLobby = m_lobbyList.begin();
    m_subState = ONLINE_LOBBY_LIST;
}

void CSkarnet::ReadShortLobbyList(DataPacket* packet) {
    ClearLobbyList();
    int count = 0;
    if (packet != nullptr) packet->getInt(count);
    // Limits how many entries a packet can make this loop allocate; a negative count reads none.
    if (count > kMaxListEntries) count = kMaxListEntries;
    int read = 0;
    for (int i = 0; i < count; ++i) {
        _LOBBY* lobby = new _LOBBY();
        short length = 0;
        // A string read that fails with length 0 counts as an empty text, not as an error. Any
        // other failed read ends the loop, because the position of the next entry is then unknown;
        // the complete entries before it are kept.
        bool ok = packet->getInt(lobby->id) &&
                  (packet->getShortLenString(lobby->name, length) || length == 0) &&
                  (packet->getShortLenString(lobby->secondText, length) || length == 0) && packet->getByte(lobby->a) &&
                  packet->getByte(lobby->b);
        if (!ok) {
            delete lobby;
            break;
        }
        m_lobbyList.push_back(lobby);
        ++read;
    }
    if (read > 0) m_currentLobby = m_lobbyList.begin();
    m_subState = ONLINE_LOBBY_LIST;
}

void CSkarnet::OnMPListSessionSuccess(DataPacket* packet) {
    ReadLobbyList(packet, false);
}

void CSkarnet::OnMPListSessionSuccessWithGameParam(DataPacket* packet) {
    ReadLobbyList(packet, true);
}

void CSkarnet::OnMPGetLobbyForName(DataPacket* packet) {
    ReadShortLobbyList(packet);
}

void CSkarnet::OnMPGetLobbyForFriend(DataPacket* packet) {
    ReadShortLobbyList(packet);
}

// The own member is found by name after the list is filled, because FreeMembers() has cleared the
// pointer. If the name occurs twice, the last entry counts. The selection is left at end() for the
// caller to set.
void CSkarnet::RebuildMembers(DataPacket* packet) {
    FreeMembers();
    if (packet != nullptr) ReadMemberList(packet, m_memberList);
    for (auto it = m_memberList.begin(); it != m_memberList.end(); ++it) {
        if (IsOwnName((*it)->name)) m_ownMember = *it;
    }
}

void CSkarnet::OnMPJoinSessionSuccess(DataPacket* packet) {
    RebuildMembers(packet);
    // Without members or a current lobby, the earlier id and master name stay. The id matters
    // later: GameServerPush() accepts only an announcement that carries it.
    if (m_memberList.begin() != m_memberList.end() && m_currentLobby != m_lobbyList.end()) {
        m_currentLobbyId = (*m_currentLobby)->id;
        CopyCut(m_lobbyMasterName, sizeof(m_lobbyMasterName), (*m_currentLobby)->name);
    }
    m_subState = ONLINE_LOBBY_MEMBERS;
}

void CSkarnet::OnMPRejoinLobbySuccess(DataPacket* packet, bool showList) {
    RebuildMembers(packet);
    // Without showList the members are renewed behind the current page: the sub-state stays and
    // nothing is selected.
    if (showList) {
        m_selectedMember = m_memberList.begin();
        m_subState = ONLINE_LOBBY_MEMBERS;
    }
}

// Builds the own entry from local data, for the cases where no member list comes with the packet.
// Callers empty the list first, or the own name would be in it twice. The list owns the entry; its
// user parameter is an allocated empty text, not null.
_PLAYER* CSkarnet::AppendOwnMember() {
    _PLAYER* own = new _PLAYER();
    own->name = NewCut(m_userName, kNameSize - 1);
    own->tag = NewCut(m_ownTag, kTagSize - 1);
    own->status = kPlayerInLobby;
    own->userParam = NewCut("", 0);
    m_memberList.push_back(own);
    m_ownMember = own;
    m_selectedMember = m_memberList.begin();
    return own;
}

void CSkarnet::OnMPCreateSessionSuccess(DataPacket* packet) {
    FreeMembers();
    _PLAYER* own = AppendOwnMember();
    CopyCut(m_lobbyMasterName, sizeof(m_lobbyMasterName), m_userName);
    // Stays 0 when the reply is missing or its id cannot be read.
    int id = 0;
    if (packet != nullptr) ReadCreateReply(packet, id);
    m_currentLobbyId = id;
    if (m_lobby != nullptr) m_lobby->mpSendSetUserParameter(own->userParam, 0);
    m_subState = ONLINE_LOBBY_MEMBERS;
}

void CSkarnet::OnMPLeaveSessionSuccess() {
    m_subState = ONLINE_LEFT_LOBBY;
}

void CSkarnet::OnMPSetParamSuccess(int id) {
    // For id 37 the own member's user parameter is replaced by an empty text, the old one being
    // freed first.
    if (id == 37) {
        for (auto it = m_memberList.begin(); it != m_memberList.end(); ++it) {
            if (!IsOwnName((*it)->name)) continue;
            delete[] (*it)->userParam;
            (*it)->userParam = NewCut("", 0);
        }
    } else if (id == 40 && m_ownMember != nullptr) {
        // The callback does not say which status was set, so the two are toggled: in lobby becomes
        // ready, and the next one turns ready back. Other statuses stay.
        if (m_ownMember->status == kPlayerInLobby) m_ownMember->status = kPlayerReady;
        else if (m_ownMember->status == kPlayerReady) m_ownMember->status = kPlayerInLobby;
    }
}

void CSkarnet::OnMPStartGameSuccess(DataPacket*) {
    SKN_DEBUG_OUT("Lunch lobby Success\n");
    // The state GameServerPush() waits for; push 44 sets it as well.
    m_subState = ONLINE_MATCH_LAUNCHED;
}

void CSkarnet::OnMPKickOutPlayerSuccess() {
    RemoveSelectedMember();
    m_subState = ONLINE_LOBBY_MEMBERS;
}

void CSkarnet::RemoveSelectedMember() {
    // end() means that nothing is selected. It must be tested before the iterator is used.
    if (m_selectedMember == m_memberList.end()) return;
    const char* selected = (*m_selectedMember)->name;
    auto found = m_memberList.begin();
    while (found != m_memberList.end() && !SameName((*found)->name, selected)) ++found;
    if (found == m_memberList.end()) return;
    // The selection moves to the next member and wraps at the end: of A, B, C, removing B selects
    // C, and removing C selects A. A lone member wraps onto itself, so no name is noted.
    auto after = found;
    ++after;
    if (after == m_memberList.end()) after = m_memberList.begin();
    // A copy of the name, looked up again after the erase. If it is not found, the first member
    // stays selected.
    char* noted = (after != found && (*after)->name != nullptr) ? NewCut((*after)->name, 255) : nullptr;
    // Cleared before the delete, so that m_ownMember does not point to a freed entry.
    if (*found == m_ownMember) m_ownMember = nullptr;
    delete *found;
    m_memberList.erase(found);
    m_selectedMember = m_memberList.begin();
    for (auto it = m_memberList.begin(); it != m_memberList.end(); ++it) {
        if (SameName((*it)->name, noted)) {
            m_selectedMember = it;
            break;
        }
    }
    delete[] noted;
}

void CSkarnet::OnMPGetLobbyInfo(DataPacket*) {
    m_subState = ONLINE_LOBBY_INFO;
}

void CSkarnet::OnMPStartGameFailed(int code) {
    if (code == 0x4020) m_subState = ONLINE_START_FAILED;
}

void CSkarnet::OnMPAutoMatchRequeset(int code) {
    if (code == 0 || code == 0x4031) m_subState = ONLINE_SIGNING_IN;
}

void CSkarnet::OnMPAutoMatchRequesetCancel() {
    m_subState = ONLINE_LEFT_LOBBY;
}

// ---- pushes

void CSkarnet::MemberPush(DataPacket* packet, bool replaceKnown) {
    // The entry belongs to this method until it is put into the list or deleted; null means there
    // is nothing to add.
    _PLAYER* member = ReadMemberPush(packet);
    if (member == nullptr) return;
    if (replaceKnown) {
        for (auto it = m_memberList.begin(); it != m_memberList.end(); ++it) {
            if (!SameName((*it)->name, member->name)) continue;
            _PLAYER* known = *it;
            // The swaps give the known entry the new texts and leave the old ones in member, whose
            // deletion ends their use. The known entry keeps its place, so m_ownMember and
            // m_selectedMember remain valid.
            std::swap(known->tag, member->tag);
            std::swap(known->userParam, member->userParam);
            known->status = member->status;
            delete member;
            return;
        }
    }
    // Also reached with replaceKnown when the name is new; the list then owns the entry.
    m_memberList.push_back(member);
}

void CSkarnet::MemberLeftPush(DataPacket* packet) {
    char* master = nullptr;
    char* left = nullptr;
    ReadMemberLeftPush(packet, master, left);
    // The push names the master as well as the member who left, so the stored name is renewed even
    // if somebody else went.
    CopyCut(m_lobbyMasterName, sizeof(m_lobbyMasterName), master);
    bool becameMaster = IsOwnName(master);
    if (becameMaster && m_lobby != nullptr) m_lobby->mpChangeToBeMaster();
    // When the own player is the one who left, the whole list goes and the lobby counts as left.
    if (IsOwnName(left)) {
        FreeMembers();
        m_subState = ONLINE_LEFT_LOBBY;
        if (m_lobby != nullptr) m_lobby->SetMPConnectLevel(2);
    } else if (m_memberList.begin() == m_memberList.end()) {
        SKN_DEBUG_OUT("OnMPProcessPushMessages: error get list failed push leave\n");
    } else {
        for (auto it = m_memberList.begin(); it != m_memberList.end(); ++it) {
            if (!SameName((*it)->name, left)) continue;
            // Has to be compared before the erase, which makes the iterator invalid; for the same
            // reason the loop stops right after it.
            bool wasSelected = it == m_selectedMember;
            if (*it == m_ownMember) m_ownMember = nullptr;
            delete *it;
            m_memberList.erase(it);
            if (wasSelected) m_selectedMember = m_memberList.begin();
            break;
        }
        // A new master starts with the first member selected, whoever was selected before.
        if (becameMaster) m_selectedMember = m_memberList.begin();
    }
    // Both texts belong to this method, so every branch above has to reach this point.
    delete[] master;
    delete[] left;
}

void CSkarnet::GameServerPush(DataPacket* packet) {
    // Accepted only between launch and hand-over. The next line moves the state on, so a repeated
    // push is ignored, even if the first one was turned down.
    if (m_subState != ONLINE_MATCH_LAUNCHED) return;
    m_subState = ONLINE_GAME_SERVER;
    InitGameServerSocket();
    LobbyGameServer server = {};
    // Replaces the id, so that a partly read packet cannot match the current lobby through what
    // was read before the failure.
    if (!ReadGameServerPush(packet, server)) server.lobbyId = -1;
    // The name is copied into the address field first; only a unicast IPv4 result is kept.
    char resolved[kAddressSize] = {};
    CopyCut(resolved, sizeof(resolved), server.address);
    // TransToIp() takes a reference to a pointer, so it needs this variable. The check and the
    // copy below read resolved, so the result has to arrive in that buffer.
    char* text = resolved;
    if (resolved[0] == '\0' || TransToIp(text) <= 0 || !IsUnicast(resolved)) {
        SKN_DEBUG_OUT("GET SERVER IP FAILED\n");
    } else {
        CopyCut(m_gameServerAddress, sizeof(m_gameServerAddress), resolved);
    }
    delete[] server.address;
    m_gameServerPort1 = static_cast<uint16_t>(server.port1);
    m_gameServerPort2 = static_cast<uint16_t>(server.port2);
    if (server.lobbyId != m_currentLobbyId) {
        // Another lobby's announcement.
        InitGameServerSocket();
        DisGameServerSocket();
        return;
    }
    if (m_gameServerAddress[0] == '\0') return;   // no client towards an address we may not use
    // A session set in m_session takes precedence over the game's own; with neither, the address
    // is kept but no client is started.
    NetworkGame* net = m_session != nullptr ? m_session : NetworkGame::GetNetGame();
    if (net == nullptr) return;
    // A lobby's match is an online session whatever the pages set before.
    net->m_isLocal = false;
    net->SetLan(false);
    net->Init();
    // Handed over after Init() and before StartClient(), so the client starts with it in place.
    // GameServerDevice() later looks for this same address and port.
    NetworkComms::SetOnlineGameServer(m_gameServerAddress, m_gameServerPort2);
    net->StartClient(false);
}

void CSkarnet::OnMPProcessPushMessages(DataPacket* packet, int id) {
    if (packet == nullptr) return;
    switch (id) {
    // These two append without looking for the name; push 47 below updates a known member instead.
    case 17:
    case 18:
        MemberPush(packet, false);
        break;
    case 21:
    case 32:
        MemberLeftPush(packet);
        break;
    case 35: {
        char* params = nullptr;
        ReadGameParamPush(packet, params);
        m_gameParamNoteTime = Clock::Ticks();
        // The prefix takes 21 of the 255 characters the note can hold, leaving 234 for the
        // parameters. A missing text gives the prefix alone.
        std::string note = std::string("change Game Param to ") + (params != nullptr ? params : "");
        CopyCut(m_gameParamNote, sizeof(m_gameParamNote), note.c_str());
        // Passed through %s, because a percent sign in the received text would otherwise be read
        // as a format.
        SKN_DEBUG_OUT("%s", m_gameParamNote);
        SKN_DEBUG_OUT("sizee %d\n", params != nullptr ? static_cast<int>(strlen(params)) : 0);
        delete[] params;
        break;
    }
    case 38: {
        char* name = nullptr;
        char* param = nullptr;
        if (ReadUserParamPush(packet, name, param)) {
            for (auto it = m_memberList.begin(); it != m_memberList.end(); ++it) {
                if (!SameName((*it)->name, name)) continue;
                // Each matching member gets its own copy of at most 199 characters, since param is
                // freed below whether or not a member was found.
                delete[] (*it)->userParam;
                (*it)->userParam = NewCut(param, kUserParamSize - 1);
            }
        }
        delete[] name;
        delete[] param;
        break;
    }
    case 41:
        // The status push is applied to entries already in the list, so an empty list is only
        // logged.
        if (m_memberList.begin() == m_memberList.end()) {
            SKN_DEBUG_OUT("OnMPProcessPushMessages: error get list failed\n");
        } else if (ReadPlayerStatusPush(packet, m_memberList) == nullptr) {
            SKN_DEBUG_OUT("OnMPProcessPushMessages: error get status failed\n");
        }
        break;
    case 44:
        m_subState = ONLINE_MATCH_LAUNCHED;
        break;
    case 47:
        MemberPush(packet, true);
        break;
    case 50:
        GameServerPush(packet);
        break;
    case 76: {
        int lobbyId = 0;
        ReadAutoMatchPush(packet, lobbyId);
        // Needed before the match is launched, as GameServerPush() compares against it; an
        // unreadable push leaves 0.
        m_currentLobbyId = lobbyId;
        // As after creating a lobby, the list restarts with the own member alone, and later member
        // pushes add to it.
        FreeMembers();
        AppendOwnMember();
        break;
    }
    case 80:
        // Only the result changes; the sub-state stays where it was.
        m_resultCode = kLobbyEndedMatch;
        break;
    default:
        break;
    }
}
