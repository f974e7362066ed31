#pragma once
#include <cstdint>

class Connection;
class DataPacket;
class SkarnMPBaseObserver;

// The lobby client's base: observer (not owned), user name (63 characters), game id, the
// last error text (a copy of the failed reply) and result code, the server address from
// configuration, the connection level and the message being handled. Game thread only.
class SkarnMPBase {
public:
    enum LOBBY_STATUS {
        LOBBY_STATUS_LOGIN = 1,
        LOBBY_STATUS_LEAVE = 2,
        LOBBY_STATUS_PLAYER_STATUS = 3,
        LOBBY_STATUS_CREATE = 4,
        LOBBY_STATUS_KICK = 5,
        LOBBY_STATUS_USER_PARAM = 6,
        LOBBY_STATUS_GAME_PARAM = 7,
        LOBBY_STATUS_LAUNCH = 8,
        LOBBY_STATUS_BY_NAME = 9,
        LOBBY_STATUS_LIST = 10,
        LOBBY_STATUS_BY_FRIEND = 11,
        LOBBY_STATUS_INFO = 12,
        LOBBY_STATUS_JOIN = 13,
        LOBBY_STATUS_REJOIN = 14,
        LOBBY_STATUS_DISCONNECT = 15,
        LOBBY_STATUS_CANCEL_AUTOMATCH = 16,
        LOBBY_STATUS_BY_NAME_PARAM = 17,
        LOBBY_STATUS_LIST_PARAM = 18,
        LOBBY_STATUS_BY_FRIEND_PARAM = 19,
        LOBBY_STATUS_IDLE = 20,
    };

    // Connection levels.
    static const unsigned char kLevelNone = 0;
    static const unsigned char kLevelConnected = 1;
    static const unsigned char kLevelLoggedIn = 2;
    static const unsigned char kLevelInLobby = 3;
    static const unsigned char kLevelInGame = 5;

    // Connect phases.
    static const int kPhaseRequested = 1;
    static const int kPhaseConnected = 2;
    static const int kPhaseFailed = 3;

    // Result codes of the lobby client's own failures.
    static const int kErrorNotLoggedIn = 50;
    static const int kErrorUnreadableReply = 40;
    static const int kErrorTimeoutBeforeLogin = 41;
    static const int kErrorTimeout = 16434;
    static const int kErrorConnection = -2;
    static const int kAutoMatchQueued = 16433;
    static const int kUserNameSize = 64;

    SkarnMPBase();
    virtual ~SkarnMPBase();
    SkarnMPBase(SkarnMPBase const&) = delete;
    SkarnMPBase& operator=(SkarnMPBase const&) = delete;

    virtual void Update() = 0;
    virtual void mpSendEstablishConnection();
    virtual int mpPrepareGameData() { return 0; }
    virtual void mpSendDisconnect();
    virtual void mpDisconnect() = 0;
    virtual void mpSendKickOutPlayer(char*) {}
    virtual void mpSendKickOutPlayer(unsigned short*) {}
    virtual void mpSendLeaveGame() {}
    virtual void mpSendStartGame() {}
    virtual void mpSendFinishGame() {}
    virtual bool mpIsInSession() { return m_connectLevel > kLevelLoggedIn; }
    virtual bool mpIsInRoom() { return m_connectLevel > kLevelLoggedIn; }
    virtual bool mpIsInGame() { return m_connectLevel > 4; }
    virtual bool mpIsMaster() = 0;
    virtual void mpSendUPnPPortMapping() {}
    virtual int mpProcessIncomingMessages() = 0;
    virtual void mpProcessPushMessages() {}

    // The generic connection has no login request: when it is up and the user not yet
    // logged in nothing happens, otherwise the login is reported done at once.
    void mpSendLogin(char* name);

    bool mpIsConnected() const { return m_connectLevel != kLevelNone; }
    bool mpIsLoggedIn() const { return m_connectLevel > kLevelConnected; }
    void SetUsername(const char* name);
    const char* GetUsername() const { return m_userName; }
    void SetMPConnectLevel(unsigned char level) { m_connectLevel = level; }
    unsigned char GetMPConnectLevel() const { return m_connectLevel; }
    char* getErrMsg() const { return m_errMsg; }
    void setErrMsg(const char* text);
    int GetResultCode() const { return m_resultCode; }
    int GetGameId() const { return m_gameId; }
    const char* GetServerHost() const { return m_serverHost; }
    int GetServerPort() const { return m_serverPort; }
    int GetConnectPhase() const { return m_connectPhase; }

protected:
    virtual int LoadConfig();
    void SetServerAddress(const char* url);   // "scheme://host:port"

    SkarnMPBaseObserver* m_observer;
    char m_userName[kUserNameSize];
    int m_gameId;
    char* m_errMsg;
    int m_resultCode;
    Connection* m_connection;   // the generic connection of the default operations
    char* m_serverHost;
    int m_serverPort;
    unsigned char m_connectLevel;
    DataPacket* m_incoming;
    int m_connectPhase;
};
