#include "Online/SkarnMPLobby.h"

#include <cstring>

#include "Online/Connection.h"
#include "Online/DataPacket.h"
#include "Online/Porting.h"
#include "Online/SkarnConfigFile.h"
#include "Online/SkarnLobbyMessages.h"
#include "Online/SkarnMPBaseObserver.h"
#include "Online/SkarnSocket.h"
#include "Online/SkarnUserFriend.h"
#include "platform/ProgramEntry.h"

namespace {
const char* const kConfigName = "oconf.bar";
}

SkarnMPLobby::SkarnMPLobby(SkarnMPBaseObserver* observer, const char* url)
    : m_lobbyConnection(nullptr),
      m_autoMatch(0),
      m_url(SKN_API_STRNEW(url)),
      m_waiting(0),
      m_master(0),
      m_LobbyStatus(LOBBY_STATUS_IDLE),
      m_closed(false),
      m_nextSocket(nullptr) {
    m_observer = observer;
    Init();
}

SkarnMPLobby::~SkarnMPLobby() {
    delete[] m_url;
    if (m_lobbyConnection != nullptr) {
        mpDisconnect();
        delete m_lobbyConnection;
    }
    delete m_nextSocket;
}

void SkarnMPLobby::Init() {
    m_lobbyConnection = nullptr;
    m_connectLevel = kLevelNone;
    m_errMsg = nullptr;
    m_LobbyStatus = LOBBY_STATUS_IDLE;
    m_autoMatch = 0;
    m_waiting = 0;
    LoadConfig();
}

// ---- configuration

void SkarnMPLobby::VisitConfig(void* context, const char* key, const char* value) {
    SkarnMPLobby* self = static_cast<SkarnMPLobby*>(context);
    if (strcmp(key, "Kwi") == 0) {
        self->m_gameId = SKN_API_ATOI(value);
    } else if (strcmp(key, "SkarnMPURL") == 0 && self->m_url == nullptr) {
        self->SetServerAddress(value);
    }
}

int SkarnMPLobby::LoadConfig() {
    char path[4096];
    if (!GetConfigFilePath(path, sizeof(path), kConfigName) ||
        !SkarnReadConfigFile(path, VisitConfig, this, SkarnLobbyConfigRules())) {
        SKN_DEBUG_OUT("[SkarnMPBase] load config - %s not found \n", kConfigName);
        return 0;
    }
    if (m_url != nullptr) {
        SetServerAddress(m_url);
    }
    return 1;
}

// ---- connection life

void SkarnMPLobby::UseSocketOnce(SkarnSocket* socket) {
    delete m_nextSocket;
    m_nextSocket = socket;
}

void SkarnMPLobby::mpSendEstablishConnection() {
    if (m_connectLevel != kLevelNone) {
        m_resultCode = 0;
        m_observer->OnMPEstablishConnectionSuccess();
        return;
    }
    if (m_lobbyConnection != nullptr) {
        mpDisconnect();
        delete m_lobbyConnection;
    }
    m_resultCode = -1;
    if (m_nextSocket != nullptr) {
        m_lobbyConnection = new ConnectionLobby(m_serverHost, m_serverPort, m_nextSocket);
        m_nextSocket = nullptr;
    } else {
        m_lobbyConnection = new ConnectionLobby(m_serverHost, m_serverPort);
    }
    m_lobbyConnection->setName(m_userName);
    m_connectPhase = kPhaseRequested;
    m_closed = false;
}

void SkarnMPLobby::mpSendDisconnect() {
    if (m_lobbyConnection == nullptr) {
        return;
    }
    if (!m_lobbyConnection->isConnected()) {
        mpDisconnect();
        m_resultCode = 0;
        m_observer->OnMPDisconnectSuccess();
        return;
    }
    m_resultCode = -1;
    m_lobbyConnection->sendFinishConnectionPackage();
    m_lobbyConnection->SetLastRequestTime(SKN_API_GET_TIME());
    m_waiting = 1;
    m_LobbyStatus = LOBBY_STATUS_DISCONNECT;
}

void SkarnMPLobby::mpDisconnect() {
    m_connectLevel = kLevelNone;
    if (m_lobbyConnection != nullptr) {
        m_lobbyConnection->disconnect();
    }
    delete m_incoming;
    m_incoming = nullptr;
    m_closed = true;
}

void SkarnMPLobby::Update() {
    if (m_lobbyConnection == nullptr || m_closed) {
        return;
    }
    if (m_lobbyConnection->isConnected()) {
        if (m_lobbyConnection->hasOutgoingPackets()) {
            m_lobbyConnection->sendData();   // what a refused write left queued
        }
        // Every complete frame waiting is read (up to a bound a frame), so a reply is never
        // starved behind a burst of pushes.
        for (int reads = 0; reads < kMaxReadsPerUpdate && m_lobbyConnection->receiveDataLen(); ++reads) {
        }
        uint32_t waited = SKN_API_GET_TIME() - m_lobbyConnection->GetLastRequestTime();
        if (m_waiting && waited > kReplyTimeoutMs) {
            m_waiting = 0;
            SKN_DEBUG_OUT("Timeout expired! m_LobbyStatus = %d\n", static_cast<int>(m_LobbyStatus));
            m_resultCode = mpIsLoggedIn() ? kErrorTimeout : kErrorTimeoutBeforeLogin;
            mpDisconnect();
            m_observer->OnMPNetworkError(m_resultCode);
            m_LobbyStatus = LOBBY_STATUS_IDLE;
            return;
        }
        // Every message read is handled, as long as the connection stays (a report may end it).
        for (int handled = 0; handled < kMaxMessagesPerUpdate && mpProcessIncomingMessages() != 0; ++handled) {
            delete m_incoming;
            m_incoming = nullptr;
            if (m_closed || m_lobbyConnection == nullptr || !m_lobbyConnection->isConnected()) {
                break;
            }
        }
        delete m_incoming;
        m_incoming = nullptr;
        return;
    }
    if (m_lobbyConnection->GetSocket() == nullptr || m_connectPhase != kPhaseRequested) {
        mpDisconnect();
        m_resultCode = kErrorConnection;
        m_observer->OnMPNetworkError(kErrorConnection);
        return;
    }
    if (m_lobbyConnection->connect()) {
        m_lobbyConnection->SetLastRequestTime(SKN_API_GET_TIME());
        m_waiting = 1;
        m_connectPhase = kPhaseConnected;
        m_lobbyConnection->SetConnceState(Connection::CONNECT_IDLE);
    } else if (m_lobbyConnection->GetConnectState() != Connection::CONNECT_CONNECTING) {
        m_connectPhase = kPhaseFailed;
        m_lobbyConnection->SetConnceState(Connection::CONNECT_IDLE);
        mpDisconnect();
        m_resultCode = kErrorConnection;
        m_observer->OnMPNetworkError(kErrorConnection);
    }
}

// ---- incoming messages

bool SkarnMPLobby::ReadResult(int& result, const char* errorLine) {
    if (m_incoming->getInt(result)) {
        return true;
    }
    SKN_DEBUG_OUT(errorLine);
    delete m_incoming;
    m_incoming = nullptr;
    m_resultCode = kErrorUnreadableReply;
    m_observer->OnMPNetworkError(kErrorUnreadableReply);
    return false;
}

void SkarnMPLobby::ReportFunctionError(int result) {
    // the whole received message, as text
    int length = m_incoming->getMessageLen();
    char* copy = new char[static_cast<size_t>(length) + 1];
    memcpy(copy, m_incoming->getMessageBody(), static_cast<size_t>(length));
    copy[length] = '\0';
    delete[] m_errMsg;
    m_errMsg = copy;
    m_resultCode = result;
    m_observer->OnMPFunctionError(m_errMsg, result);
}

int SkarnMPLobby::mpProcessIncomingMessages() {
    if (mpIsLoggedIn()) {
        m_lobbyConnection->keepConnectionAlive();
    }
    delete m_incoming;
    m_incoming = m_lobbyConnection->getNextIncomingPacket();
    if (m_incoming == nullptr) {
        return 0;
    }
    unsigned char marker = 0;
    m_incoming->getByte(marker);
    m_incoming->getByte(marker);
    int id = m_incoming->GetMessageType();
    SKN_DEBUG_OUT("get respone Msg type: %d\n", id);

    // Replies: the status that accepts each one, the effect before the result is read, and
    // the report on success.
    LOBBY_STATUS wanted = LOBBY_STATUS_IDLE;
    switch (id) {
    case LOBBY_MSG_ESTABLISH_REPLY:
        m_LobbyStatus = LOBBY_STATUS_IDLE;
        m_connectLevel = kLevelConnected;
        m_resultCode = 0;
        m_waiting = 0;
        m_observer->OnMPEstablishConnectionSuccess();
        return 1;
    case LOBBY_MSG_FINISH_REPLY:
        if (m_LobbyStatus != LOBBY_STATUS_DISCONNECT) return 1;
        m_LobbyStatus = LOBBY_STATUS_IDLE;
        m_waiting = 0;
        mpDisconnect();
        m_resultCode = 0;
        m_observer->OnMPDisconnectSuccess();
        return 1;
    case LOBBY_MSG_KEEP_ALIVE_REPLY: {
        int result = 0;
        ReadResult(result, "Msg error 2\n");
        return 1;
    }
    case LOBBY_MSG_AUTOMATCH_REPLY: {
        if (!m_autoMatch) return 1;
        int code = 0;
        m_incoming->getInt(code);
        if (code == 0 || code == kAutoMatchQueued) {
            m_connectLevel = kLevelInLobby;
            m_resultCode = 0;
            m_observer->OnMPAutoMatchRequeset(code);
        } else {
            ReportFunctionError(code);
        }
        return 1;
    }
    case LOBBY_MSG_LAUNCH_REPLY: {
        if (m_LobbyStatus != LOBBY_STATUS_LAUNCH) return 1;
        m_LobbyStatus = LOBBY_STATUS_IDLE;
        m_waiting = 0;   // the reply came: no time-out follows, in a lobby or not
        if (!mpIsInSession()) return 1;
        int result = 0;
        if (!ReadResult(result, "Msg error\n")) return 1;
        if (result != 0) {
            ReportFunctionError(result);
            return 1;
        }
        m_resultCode = 0;
        m_connectLevel = kLevelInGame;
        m_observer->OnMPStartGameSuccess(m_incoming);
        return 1;
    }
    case LOBBY_PUSH_MEMBER_JOINED:
    case LOBBY_PUSH_MEMBER_JOINED_2:
    case LOBBY_PUSH_MEMBER_LEFT:
    case LOBBY_PUSH_MEMBER_REMOVED:
    case LOBBY_PUSH_GAME_PARAM:
    case LOBBY_PUSH_USER_PARAM:
    case LOBBY_PUSH_PLAYER_STATUS:
    case LOBBY_PUSH_MEMBER_AGAIN:
    case LOBBY_PUSH_MATCH_END:
        m_observer->OnMPProcessPushMessages(m_incoming, id);
        return 1;
    case LOBBY_PUSH_LAUNCHED:
        if (!mpIsInSession()) return 1;
        m_connectLevel = kLevelInGame;
        m_observer->OnMPProcessPushMessages(m_incoming, id);
        return 1;
    case LOBBY_PUSH_GAME_SERVER:
        if (!mpIsInGame()) return 1;
        m_resultCode = 0;
        m_observer->OnMPProcessPushMessages(m_incoming, id);
        return 1;
    case LOBBY_PUSH_AUTOMATCH_FOUND:
        if (!m_autoMatch) return 1;
        m_resultCode = 0;
        m_observer->OnMPProcessPushMessages(m_incoming, id);
        return 1;
    case LOBBY_MSG_LOGIN_REPLY: wanted = LOBBY_STATUS_LOGIN; break;
    case LOBBY_MSG_CREATE_REPLY: wanted = LOBBY_STATUS_CREATE; break;
    case LOBBY_MSG_LIST_REPLY: wanted = LOBBY_STATUS_LIST; break;
    case LOBBY_MSG_JOIN_REPLY: wanted = LOBBY_STATUS_JOIN; break;
    case LOBBY_MSG_LEAVE_REPLY: wanted = LOBBY_STATUS_LEAVE; break;
    case LOBBY_MSG_INFO_REPLY: wanted = LOBBY_STATUS_INFO; break;
    case LOBBY_MSG_KICK_REPLY: wanted = LOBBY_STATUS_KICK; break;
    case LOBBY_MSG_GAME_PARAM_REPLY: wanted = LOBBY_STATUS_GAME_PARAM; break;
    case LOBBY_MSG_USER_PARAM_REPLY: wanted = LOBBY_STATUS_USER_PARAM; break;
    case LOBBY_MSG_PLAYER_STATUS_REPLY: wanted = LOBBY_STATUS_PLAYER_STATUS; break;
    case LOBBY_MSG_REJOIN_REPLY: wanted = LOBBY_STATUS_REJOIN; break;
    case LOBBY_MSG_BY_NAME_REPLY: wanted = LOBBY_STATUS_BY_NAME; break;
    case LOBBY_MSG_BY_FRIEND_REPLY: wanted = LOBBY_STATUS_BY_FRIEND; break;
    case LOBBY_MSG_CANCEL_AUTOMATCH_REPLY: wanted = LOBBY_STATUS_CANCEL_AUTOMATCH; break;
    case LOBBY_MSG_LIST_PARAM_REPLY: wanted = LOBBY_STATUS_LIST_PARAM; break;
    case LOBBY_MSG_BY_NAME_PARAM_REPLY: wanted = LOBBY_STATUS_BY_NAME_PARAM; break;
    case LOBBY_MSG_BY_FRIEND_PARAM_REPLY: wanted = LOBBY_STATUS_BY_FRIEND_PARAM; break;
    default: return 1;   // not ours
    }
    if (m_LobbyStatus != wanted) {
        return 1;   // a reply to a request that is no longer the outstanding one
    }
    m_LobbyStatus = LOBBY_STATUS_IDLE;
    m_waiting = 0;
    if (id == LOBBY_MSG_LOGIN_REPLY) {
        m_connectLevel = kLevelLoggedIn;
    } else if (id == LOBBY_MSG_CREATE_REPLY) {
        m_connectLevel = kLevelInLobby;
        m_master = 1;
    }
    int result = 0;
    if (!ReadResult(result, id == LOBBY_MSG_REJOIN_REPLY ? "Msg error\n" : "Msg error 2\n")) {
        return 1;
    }
    if (result != 0) {
        ReportFunctionError(result);
        return 1;
    }
    m_resultCode = 0;
    switch (id) {
    case LOBBY_MSG_LOGIN_REPLY: m_observer->OnMPLoginSuccess(m_incoming); break;
    case LOBBY_MSG_CREATE_REPLY: m_observer->OnMPCreateSessionSuccess(m_incoming); break;
    case LOBBY_MSG_LIST_REPLY:
    case LOBBY_MSG_BY_NAME_REPLY:
    case LOBBY_MSG_BY_FRIEND_REPLY: m_observer->OnMPListSessionSuccess(m_incoming); break;
    case LOBBY_MSG_JOIN_REPLY:
        m_connectLevel = kLevelInLobby;
        m_master = 0;
        m_observer->OnMPJoinSessionSuccess(m_incoming);
        break;
    case LOBBY_MSG_LEAVE_REPLY:
        m_connectLevel = kLevelLoggedIn;
        m_observer->OnMPLeaveSessionSuccess();
        break;
    case LOBBY_MSG_INFO_REPLY: m_observer->OnMPGetLobbyInfo(m_incoming); break;
    case LOBBY_MSG_KICK_REPLY: m_observer->OnMPKickOutPlayerSuccess(); break;
    case LOBBY_MSG_GAME_PARAM_REPLY:
    case LOBBY_MSG_USER_PARAM_REPLY:
    case LOBBY_MSG_PLAYER_STATUS_REPLY: m_observer->OnMPSetParamSuccess(id); break;
    case LOBBY_MSG_REJOIN_REPLY: m_observer->OnMPRejoinLobbySuccess(m_incoming, false); break;
    case LOBBY_MSG_CANCEL_AUTOMATCH_REPLY: m_observer->OnMPAutoMatchRequesetCancel(); break;
    default: m_observer->OnMPListSessionSuccessWithGameParam(m_incoming); break;
    }
    return 1;
}

// ---- requests

bool SkarnMPLobby::BeginRequest(const char* name) {
    SKN_DEBUG_OUT("[SkarnMPLobby] %s\n", name);
    if (!mpIsLoggedIn() || m_lobbyConnection == nullptr) {
        m_resultCode = kErrorNotLoggedIn;
        m_observer->OnMPNetworkError(kErrorNotLoggedIn);
        return false;
    }
    m_resultCode = -1;
    return true;
}

void SkarnMPLobby::EndRequest(LOBBY_STATUS status) {
    m_lobbyConnection->SetLastRequestTime(SKN_API_GET_TIME());
    m_waiting = 1;
    m_LobbyStatus = status;
}

void SkarnMPLobby::mpSendLobbyLogin(long gameId, char* userId, int length, unsigned char flag) {
    SKN_DEBUG_OUT("[SkarnMPLobby] mpSendLobbyLogin\n");
    if (m_lobbyConnection == nullptr) {
        m_resultCode = kErrorNotLoggedIn;
        m_observer->OnMPNetworkError(kErrorNotLoggedIn);
        return;
    }
    m_resultCode = -1;
    m_lobbyConnection->sendLobbyLoginPackage(gameId, userId, static_cast<short>(length), flag);
    EndRequest(LOBBY_STATUS_LOGIN);
}

void SkarnMPLobby::mpSendGetLobbyList(int a, int start, unsigned char count, CLobbyParameterAndQuery* query,
                                      unsigned char b) {
    if (!BeginRequest("mpSendGetLobbyList")) return;
    m_lobbyConnection->sendGetLobbyListPackage(m_gameId, a, start < 0 ? 0 : start, count == 0 ? 1 : count, query, b);
    EndRequest(LOBBY_STATUS_LIST);
}

void SkarnMPLobby::mpSendGetLobbyListWithGameParam(int a, int start, unsigned char count,
                                                   CLobbyParameterAndQuery* query, unsigned char b) {
    if (!BeginRequest("mpSendGetLobbyListWithGameParam")) return;
    m_lobbyConnection->sendGetLobbyListPackageWithGameParam(m_gameId, a, start < 0 ? 0 : start, count == 0 ? 1 : count,
                                                            query, b);
    EndRequest(LOBBY_STATUS_LIST_PARAM);
}

void SkarnMPLobby::mpSendCreateLobby(char* name, unsigned char a, unsigned char b, int maxMembers, char* gameParam,
                                     int gameParamLength, char* userParam, int userParamLength,
                                     CLobbyParameterAndQuery* query) {
    if (!BeginRequest("mpSendCreateLobby")) return;
    m_lobbyConnection->sendCreateLobbyPackage(m_gameId, name, a, b, maxMembers, gameParam, gameParamLength, userParam,
                                              userParamLength, query);
    EndRequest(LOBBY_STATUS_CREATE);
}

void SkarnMPLobby::mpSendJoinLobby(int lobbyId, unsigned char status, char* userParam, int length) {
    if (!BeginRequest("mpSendJoinLobby")) return;
    m_lobbyConnection->sendJoinLobbyPackage(lobbyId, status, userParam, length);
    EndRequest(LOBBY_STATUS_JOIN);
}

void SkarnMPLobby::mpSendLeaveLobby() {
    if (!BeginRequest("mpSendLeaveLobby")) return;
    m_lobbyConnection->sendLeaveLobbyPackage();
    EndRequest(LOBBY_STATUS_LEAVE);
}

void SkarnMPLobby::mpSendGetLobbyInfo(int lobbyId) {
    if (!BeginRequest("mpSendGetLobbyInfo")) return;
    m_lobbyConnection->sendGetLobbyInfo(lobbyId);
    EndRequest(LOBBY_STATUS_INFO);
}

void SkarnMPLobby::mpSendKickOut(char* name) {
    if (!BeginRequest("mpSendKickOut")) return;
    m_lobbyConnection->sendKickOutPackage(name);
    EndRequest(LOBBY_STATUS_KICK);
}

void SkarnMPLobby::mpSendSetGameParameter(char* param, int length, CLobbyParameterAndQuery* query) {
    if (!BeginRequest("mpSendSetGameParameter")) return;
    m_lobbyConnection->sendSetGameParameter(param, static_cast<short>(length), query);
    EndRequest(LOBBY_STATUS_GAME_PARAM);
}

void SkarnMPLobby::mpSendSetUserParameter(char* param, int length) {
    if (!BeginRequest("mpSendSetUserParameter")) return;
    m_lobbyConnection->sendSetUserParameter(param, static_cast<short>(length));
    EndRequest(LOBBY_STATUS_USER_PARAM);
}

void SkarnMPLobby::mpSendSetPlayerStatus(unsigned char status) {
    if (!BeginRequest("mpSendSetPlayerStatus")) return;
    m_lobbyConnection->sendSetPlayerStatusPackage(status);
    EndRequest(LOBBY_STATUS_PLAYER_STATUS);
}

void SkarnMPLobby::mpSendLaunchLobbyGame() {
    if (!BeginRequest("mpSendLaunchLobbyGame")) return;
    m_lobbyConnection->sendLunchLobbyGamePackage();
    EndRequest(LOBBY_STATUS_LAUNCH);
}

void SkarnMPLobby::mpSendRejoinLobby(int lobbyId) {
    if (!BeginRequest("mpSendRejoinLobby")) return;
    m_lobbyConnection->sendRejoinLobbyPackage(lobbyId);
    EndRequest(LOBBY_STATUS_REJOIN);
}

void SkarnMPLobby::mpSendGetLobbyForName(char* name) {
    if (!BeginRequest("mpSendGetLobbyForName")) return;
    m_lobbyConnection->sendGetLobbyForName(name);
    EndRequest(LOBBY_STATUS_BY_NAME);
}

void SkarnMPLobby::mpSendGetLobbyForNameWithGameParam(char* name) {
    if (!BeginRequest("mpSendGetLobbyForNameWithGameParam")) return;
    m_lobbyConnection->sendGetLobbyForNameWithGameParam(name);
    EndRequest(LOBBY_STATUS_BY_NAME_PARAM);
}

void SkarnMPLobby::mpSendGetLobbyForFriend(int a, unsigned char b, int count, char* names, int length) {
    if (!BeginRequest("mpSendGetLobbyForFriend")) return;
    m_lobbyConnection->sendGetLobbyForFriend(a, b, static_cast<unsigned char>(count), names, length);
    EndRequest(LOBBY_STATUS_BY_FRIEND);
}

void SkarnMPLobby::mpSendGetLobbyForFriendWithGameParam(int a, unsigned char b, int count, char* names, int length) {
    if (!BeginRequest("mpSendGetLobbyForFriendWithGameParam")) return;
    m_lobbyConnection->sendGetLobbyForFriendWithGameParam(a, b, static_cast<unsigned char>(count), names, length);
    EndRequest(LOBBY_STATUS_BY_FRIEND_PARAM);
}

int SkarnMPLobby::PackFriendNames(SkarnUserFriend* friends, char* out, int& length) {
    length = 0;
    int count = friends != nullptr ? friends->GetFriendsCount() : 0;
    if (count > kMaxFriendNames) count = kMaxFriendNames;
    if (count < 0) count = 0;
    for (int i = count - 1; i >= 0; --i) {
        const char* name = friends->GetName(i);
        if (name == nullptr) continue;
        size_t n = strlen(name);
        if (n > static_cast<size_t>(kMaxFriendNameLength)) n = kMaxFriendNameLength;
        out[length++] = static_cast<char>((n >> 8) & 0xFF);
        out[length++] = static_cast<char>(n & 0xFF);
        memcpy(out + length, name, n);
        length += static_cast<int>(n);
    }
    return count;
}

void SkarnMPLobby::mpSendGetLobbyForFriend(int a, unsigned char b, SkarnUserFriend* friends) {
    char names[kMaxFriendNames * (2 + kMaxFriendNameLength)];
    int length = 0;
    int count = PackFriendNames(friends, names, length);
    mpSendGetLobbyForFriend(a, b, count, names, length);
}

void SkarnMPLobby::mpSendGetLobbyForFriendWithGameParam(int a, unsigned char b, SkarnUserFriend* friends) {
    char names[kMaxFriendNames * (2 + kMaxFriendNameLength)];
    int length = 0;
    int count = PackFriendNames(friends, names, length);
    mpSendGetLobbyForFriendWithGameParam(a, b, count, names, length);
}

void SkarnMPLobby::mpSendAutoMatchRequest(char* p1, int length1, char* p2, int length2, short s1, short s2) {
    if (!BeginRequest("mpSendAutoMatchRequest")) return;
    m_lobbyConnection->sendAutoMatchPackage(p1, length1, p2, length2, s1, s2);
    m_autoMatch = 1;
    m_waiting = 0;
}

void SkarnMPLobby::mpSendCancelAutoMatchRequest() {
    if (!BeginRequest("mpSendCancelAutoMatchRequest")) return;
    m_autoMatch = 0;
    m_connectLevel = kLevelLoggedIn;
    m_lobbyConnection->sendCancelAutoMatchPackage();
    EndRequest(LOBBY_STATUS_CANCEL_AUTOMATCH);
}
