#pragma once
#include "Online/SkarnMPBase.h"

class CLobbyParameterAndQuery;
class ConnectionLobby;
class SkarnSocket;
class SkarnUserFriend;

// The lobby client: one TCP connection to the lobby server, one awaited request at a time
// (a reply is taken only while its request is the outstanding one, within kReplyTimeoutMs),
// every complete message waiting handled in the Update that reads it (bounded), every result
// reported to the observer.
// Requests other than the login are refused (result 50, nothing sent) before the login.
// The server's address is the URL given at construction, else "SkarnMPURL" of "oconf.bar".
class SkarnMPLobby : public SkarnMPBase {
public:
    static const uint32_t kReplyTimeoutMs = 18000;
    // Bounds of one Update: socket reads (two a frame: its length, then its body) and
    // messages handled.
    static const int kMaxReadsPerUpdate = 1024;
    static const int kMaxMessagesPerUpdate = 512;
    static const int kMaxFriendNames = 30;
    static const int kMaxFriendNameLength = 127;

    SkarnMPLobby(SkarnMPBaseObserver* observer, const char* url);
    ~SkarnMPLobby() override;

    void Update() override;
    void mpSendEstablishConnection() override;
    void mpSendDisconnect() override;
    void mpDisconnect() override;
    bool mpIsInSession() override { return m_connectLevel > kLevelLoggedIn; }
    bool mpIsInRoom() override { return m_connectLevel > kLevelLoggedIn; }
    bool mpIsInGame() override { return m_connectLevel > 4; }
    bool mpIsMaster() override { return m_master != 0; }
    int mpProcessIncomingMessages() override;

    void mpChangeToBeMaster() { m_master = 1; }
    LOBBY_STATUS GetLobbyStatus() const { return m_LobbyStatus; }
    void SetLobbyStatus(LOBBY_STATUS status) { m_LobbyStatus = status; }
    bool GetAutoMatchStatus() const { return m_autoMatch != 0; }
    void SetAutoMatchStatus(bool on) { m_autoMatch = on ? 1 : 0; }
    bool IsWaitingForReply() const { return m_waiting != 0; }
    ConnectionLobby* GetConnection() const { return m_lobbyConnection; }
    // The next establish connects over this socket instead of the platform's (tests).
    void UseSocketOnce(SkarnSocket* socket);

    void mpSendLobbyLogin(long gameId, char* userId, int length, unsigned char flag);
    void mpSendGetLobbyList(int a, int start, unsigned char count, CLobbyParameterAndQuery* query, unsigned char b);
    void mpSendGetLobbyListWithGameParam(int a, int start, unsigned char count, CLobbyParameterAndQuery* query,
                                         unsigned char b);
    void mpSendCreateLobby(char* name, unsigned char a, unsigned char b, int maxMembers, char* gameParam,
                           int gameParamLength, char* userParam, int userParamLength, CLobbyParameterAndQuery* query);
    void mpSendJoinLobby(int lobbyId, unsigned char status, char* userParam, int length);
    void mpSendLeaveLobby();
    void mpSendGetLobbyInfo(int lobbyId);
    void mpSendKickOut(char* name);
    void mpSendSetGameParameter(char* param, int length, CLobbyParameterAndQuery* query);
    void mpSendSetUserParameter(char* param, int length);
    void mpSendSetPlayerStatus(unsigned char status);
    void mpSendLaunchLobbyGame();
    void mpSendRejoinLobby(int lobbyId);
    void mpSendGetLobbyForName(char* name);
    void mpSendGetLobbyForNameWithGameParam(char* name);
    void mpSendGetLobbyForFriend(int a, unsigned char b, int count, char* names, int length);
    void mpSendGetLobbyForFriend(int a, unsigned char b, SkarnUserFriend* friends);
    void mpSendGetLobbyForFriendWithGameParam(int a, unsigned char b, int count, char* names, int length);
    void mpSendGetLobbyForFriendWithGameParam(int a, unsigned char b, SkarnUserFriend* friends);
    void mpSendAutoMatchRequest(char* p1, int length1, char* p2, int length2, short s1, short s2);
    void mpSendCancelAutoMatchRequest();

    // The friend list as requests 54 and 99 carry it: at most kMaxFriendNames names, the
    // last first, each a u16 length and at most kMaxFriendNameLength bytes; null names
    // skipped. Returns the count sent (the capped list size).
    static int PackFriendNames(SkarnUserFriend* friends, char* out, int& length);

protected:
    int LoadConfig() override;

private:
    void Init();
    static void VisitConfig(void* context, const char* key, const char* value);
    // The logged-in check of every request but the login; true when it may be sent.
    bool BeginRequest(const char* name);
    void EndRequest(LOBBY_STATUS status);
    // Reads the result code of an accepted reply; false when the message ended before it.
    bool ReadResult(int& result, const char* errorLine);
    void ReportFunctionError(int result);

    ConnectionLobby* m_lobbyConnection;
    unsigned char m_autoMatch;
    char* m_url;
    unsigned char m_waiting;
    unsigned char m_master;
    LOBBY_STATUS m_LobbyStatus;
    bool m_closed;              // the connection was given up: Update waits for an establish
    SkarnSocket* m_nextSocket;  // a socket for the next connection (tests)
};
