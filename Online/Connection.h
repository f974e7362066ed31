#pragma once
#include <cstdint>

class CLobbyParameterAndQuery;
class DataPacket;
class SkarnSocket;

// One TCP connection to the lobby server: the socket, the outgoing queue (sent at once while
// it is empty), the incoming queue of complete messages, and a two-step frame receive (the
// u16 length, then at most kMaxFrameBody body bytes) that reads the socket at most once a
// call. Queues own their packets and have no limit. Nothing here blocks: connecting is
// polled one step a call. After disconnect() the object only waits to be deleted.
class Connection {
public:
    static const int kMaxFrameBody = 4096;

    enum ConnectState { CONNECT_IDLE = 0, CONNECT_CONNECTING = 1, CONNECT_CONNECTED = 2, CONNECT_FAILED = 3 };

    Connection(const char* host, int port);
    // Takes the given socket in place of the platform's (a double in tests).
    Connection(const char* host, int port, SkarnSocket* socket);
    virtual ~Connection();
    Connection(Connection const&) = delete;
    Connection& operator=(Connection const&) = delete;

    // One step of connecting; true on the step in which the connection comes up.
    bool connect();
    bool isConnected() const { return m_connected; }
    int GetConnectState() const { return m_connectState; }
    void SetConnceState(int state) { m_connectState = state; }
    SkarnSocket* GetSocket() const { return m_socket; }
    void disconnect();

    void addOutgoingPacket(DataPacket* packet);
    void addIncomingPacket(DataPacket* packet);
    DataPacket* getNextIncomingPacket();
    bool hasOutgoingPackets() const { return m_outHead != nullptr; }

    virtual void sendData();
    // One read step of the frame receive; true when it took bytes and the connection is up
    // (more may be waiting).
    virtual bool receiveDataLen() { return false; }
    virtual void sendEstablishConnectionPackage() {}
    virtual void sendFinishConnectionPackage() {}

protected:
    int m_connectState;
    bool m_connected;
    SkarnSocket* m_socket;
    char* m_host;
    int m_port;
    DataPacket* m_outHead;
    DataPacket* m_outTail;
    DataPacket* m_inHead;
    DataPacket* m_inTail;
    unsigned char m_recvBuffer[kMaxFrameBody + 1];
    int m_iRecvStep;
    int m_iNeedRecvDataLen;
    int m_iRecvDataBufLen;
    uint32_t m_lastSendTime;   // msec of SKN_API_GET_TIME
};

// The lobby's framing, keep-alive and one send operation per request. Each send builds the
// request, queues it and returns.
class ConnectionLobby : public Connection {
public:
    static const uint32_t kKeepAliveIdleMs = 10000;   // a keep-alive after more than this

    ConnectionLobby(const char* host, int port);
    ConnectionLobby(const char* host, int port, SkarnSocket* socket);

    bool receiveDataLen() override;
    void sendEstablishConnectionPackage() override;
    void sendFinishConnectionPackage() override;

    // Queues request 9 when nothing was sent for more than kKeepAliveIdleMs.
    bool keepConnectionAlive();

    uint32_t GetLastRequestTime() const { return m_lastRequestTime; }
    void SetLastRequestTime(uint32_t ms) { m_lastRequestTime = ms; }
    void setName(const char* name);
    const char* getName() const { return m_name; }

    void sendLobbyLoginPackage(long gameId, const char* userId, short length, unsigned char flag);
    void sendCreateLobbyPackage(int gameId, const char* name, unsigned char a, unsigned char b, int maxMembers,
                                char* gameParam, int gameParamLength, char* userParam, int userParamLength,
                                CLobbyParameterAndQuery* query);
    void sendGetLobbyListPackage(int gameId, int a, int start, unsigned char count, CLobbyParameterAndQuery* query,
                                 unsigned char b);
    void sendGetLobbyListPackageWithGameParam(int gameId, int a, int start, unsigned char count,
                                              CLobbyParameterAndQuery* query, unsigned char b);
    void sendJoinLobbyPackage(int lobbyId, unsigned char status, char* userParam, int length);
    void sendLeaveLobbyPackage();
    void sendGetLobbyInfo(int lobbyId);
    void sendKickOutPackage(const char* name);
    void sendSetGameParameter(char* param, short length, CLobbyParameterAndQuery* query);
    void sendSetUserParameter(char* param, short length);
    void sendSetPlayerStatusPackage(unsigned char status);
    void sendLunchLobbyGamePackage();
    void sendRejoinLobbyPackage(int lobbyId);
    void sendGetLobbyForName(const char* name);
    void sendGetLobbyForNameWithGameParam(const char* name);
    void sendGetLobbyForFriend(int a, unsigned char b, unsigned char count, const char* names, int length);
    void sendGetLobbyForFriendWithGameParam(int a, unsigned char b, unsigned char count, const char* names, int length);
    void sendAutoMatchPackage(char* p1, int length1, char* p2, int length2, short s1, short s2);
    void sendCancelAutoMatchPackage();

private:
    void SendListRequest(int id, int a, int start, unsigned char count, CLobbyParameterAndQuery* query,
                         unsigned char b);
    void SendByName(int id, const char* name);
    void SendByFriend(int id, int a, unsigned char b, unsigned char count, const char* names, int length);
    void SendEmpty(int id);
    void EndReceiveStep(bool overflow);

    uint32_t m_lastRequestTime;   // msec of SKN_API_GET_TIME
    char m_name[64];
};
