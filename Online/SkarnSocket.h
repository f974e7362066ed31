#pragma once
#include <atomic>
#include <cstdint>
#include <string>

class SkarnSocketObserver;

// The SDK's network endpoint: a poll-driven HTTP exchange (resolve, connect, send the
// observer's request, collect the reply, hand the body back), advanced one step per Run
// call so the frame loop never blocks, plus the raw operations the lobby connection uses.
// One object serves every request of its owner. A reply body is held in memory up to
// kMaxReplyLength bytes; a longer one fails the exchange.
enum SkSocketState {
    SKSOCKET_STATE_IDLE = 0,
    SKSOCKET_STATE_START_CONNECT = 1,
    SKSOCKET_STATE_CONNECTING = 2,
    SKSOCKET_STATE_SEND_REQUEST = 3,
    SKSOCKET_STATE_WAIT_RESPONSE = 4,
    SKSOCKET_STATE_CLOSE_CONNECTION = 5,
    SKSOCKET_STATE_DONE = 6,
    SKSOCKET_STATE_ERROR = 7,
    SKSOCKET_STATE_CANCELLED = 8,
};

enum SkSocketSelectFlag {
    SKSOCKET_SELECT_READ = 0,
    SKSOCKET_SELECT_WRITE = 1,
};

enum SkConnectState {
    SKCONNECT_IDLE = 0,
    SKCONNECT_CONNECTING = 1,
    SKCONNECT_CONNECTED = 2,
    SKCONNECT_FAILED = 3,
};

// An entry of the process-wide host cache (CPalmSocket). Address and port in network order.
struct SkarnHostEntry {
    uint32_t host;
    uint16_t port;
    char name[512];
};

class SkarnSocket {
public:
    static const int kPieceSize = 2048;                  // one send or receive per Run
    static const uint32_t kResolveWindowMs = 10000;      // failed resolutions retried this long
    static const int kMaxReplyLength = 8 * 1024 * 1024;

    SkarnSocket(const char* hostName, int port, SkarnSocketObserver* observer);
    virtual ~SkarnSocket();

    virtual bool GetLocalIP(char* out, int outSize) = 0;
    virtual void Start();
    virtual void Run();
    virtual void Cancel();
    virtual bool IsInProgress();
    virtual bool IsErrorOccurred();
    virtual const SkarnHostEntry* GetHostByName(const char* name) = 0;
    virtual char* GetHostName(char** out) = 0;
    virtual bool CreateSocket() = 0;
    virtual int GetLastError() = 0;
    virtual bool SetNonBlocking() = 0;
    virtual bool Connect() = 0;
    virtual bool ConnectByName(const char* name) = 0;
    virtual bool CloseSocket() = 0;
    virtual bool Select(SkSocketSelectFlag flag) = 0;
    virtual int Send(const char* data, int length) = 0;
    virtual int Recv(char* buffer, int size) = 0;
    virtual bool IsReadyForRW() = 0;
    virtual bool Accept() = 0;
    virtual bool Bind(const char* host, int port) = 0;
    virtual int SendTo(const char* data, int length, const char* dotted, int port) = 0;
    virtual int RecvFrom(char* buffer, int size) = 0;
    virtual int RecvFromUnkownIP(char* buffer, int size, char* outAddress, int* outPort) = 0;
    virtual bool Listen(int backlog) = 0;
    virtual bool ConnectTo(const char* host, int port) = 0;
    virtual bool CreateTcpSocket() = 0;
    virtual bool CreateUdpSocket() = 0;
    virtual bool GetSocketAddr() = 0;
    virtual uint16_t GetSocketPort() = 0;
    virtual void SetBroadcast() = 0;
    virtual int SendBroadcast(const char* data, int length, int port) = 0;

    const char* GetAcceptIP() const { return m_acceptIP; }
    void SetAcceptIP(const char* address);
    int GetAcceptPort() const { return m_acceptPort; }
    void SetAcceptPort(int port) { m_acceptPort = port; }
    void SetSocket(int socket) { m_socket = socket; }
    int GetSocketType() const { return m_socketType; }
    void SetSocketType(int type) { m_socketType = type; }
    int GetNonBlockConnectState() const { return m_connectState.load(); }
    void SetNonBlockConnectState(int state) { m_connectState.store(state); }
    int GetState() const { return m_state.load(); }

    // Reply helpers of Run, over the reply text collected so far.
    int ParseHttpHeader(const char* name);   // position of name in the header block, any case; -1
    int CalculateTotalLength();              // Content-Length in any case, any line; -1 none
    void RemoveHttpHeader();
    bool ParseChunkedContent();              // decodes the whole reply text in place

    // The chunked decoding of `in` into out: 1 complete, 0 needs more input, -1 malformed.
    static int DecodeChunked(const std::string& in, std::string& out);

protected:
    void Fail(bool tellObserver);            // state 7, socket closed
    void Deliver();                          // hand the body over, state 6
    void ReceiveStep();

    std::atomic<int> m_state;
    int m_socket;
    bool m_hasHost;
    SkarnHostEntry m_hostAddr;               // a copy of the cache entry
    int m_port;
    char* m_hostName;
    SkarnSocketObserver* m_observer;
    char m_recvBuffer[kPieceSize];
    int m_socketType;
    char* m_acceptIP;
    int m_acceptPort;
    std::string m_reply;
    bool m_headerPending;
    bool m_lengthKnown;
    bool m_chunked;
    int m_contentLength;
    int m_sentCount;
    uint32_t m_connectTime;
    uint32_t m_sendTime;
    std::atomic<int> m_connectState;
    bool m_resolveStarted;
    uint32_t m_resolveStart;
};
