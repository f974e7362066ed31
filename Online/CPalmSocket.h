#pragma once
#include <memory>

#include <SDL_net.h>

#include "Online/SkarnSocket.h"

// The platform socket over SDL_net: TCP (the default) or UDP. Nothing here blocks the
// calling thread on the network: the blocking TCP open runs on a connect worker and host
// names are looked up on a lookup worker, one detached thread per attempt. A worker shares
// only a reference-counted job with its socket; closing, cancelling or destroying the
// socket lets go of the job at once, and the worker, when its call returns, closes what
// it opened and frees the job. Connect, ConnectByName and GetHostByName poll the job.
//
// Host cache: process-wide, 3 searchable entries (most recent first) plus the one most
// recently pushed out. Keyed by name alone; a hit supplies the address, while the
// connection always uses the port of the socket that asks. Main thread only. A dotted
// IPv4 address needs no lookup and is entered at once.
class CPalmSocket : public SkarnSocket {
public:
    CPalmSocket(const char* hostName, int port, SkarnSocketObserver* observer);
    ~CPalmSocket() override;

    bool GetLocalIP(char* out, int outSize) override;
    // The cached entry; otherwise starts (or polls) a lookup of the name and gives none
    // until it has succeeded.
    const SkarnHostEntry* GetHostByName(const char* name) override;
    char* GetHostName(char** out) override;
    bool CreateSocket() override { return true; }  // the worker opens the socket
    int GetLastError() override { return 0; }
    bool SetNonBlocking() override { return false; }
    bool Connect() override;
    bool ConnectByName(const char* name) override;
    bool CloseSocket() override;
    bool Select(SkSocketSelectFlag flag) override;
    int Send(const char* data, int length) override;
    int Recv(char* buffer, int size) override;
    bool IsReadyForRW() override;
    bool Accept() override { return false; }
    bool Bind(const char* host, int port) override;
    int SendTo(const char* data, int length, const char* dotted, int port) override;
    int RecvFrom(char* buffer, int size) override;
    int RecvFromUnkownIP(char*, int, char*, int*) override { return -1; }
    bool Listen(int) override { return false; }
    bool ConnectTo(const char*, int) override { return false; }
    bool CreateTcpSocket() override;
    bool CreateUdpSocket() override;
    bool GetSocketAddr() override { return false; }
    uint16_t GetSocketPort() override { return static_cast<uint16_t>(m_port); }
    void SetBroadcast() override {}
    int SendBroadcast(const char* data, int length, int port) override;

    IPaddress getRevcIP() const { return m_recvAddress; }
    static void getStringIP(IPaddress address, char* out);   // out of 16 bytes
    static uint32_t getIpFromString(const char* dotted);      // network order
    static uint16_t htons(uint16_t value);
    static uint32_t htonl(uint32_t value);

    static bool Startup();
    static void Clearup();
    // Replaces a host name (room for 15 characters and the terminator) with its dotted
    // address through the cache; returns its length, or -1 with the text emptied. Its
    // callers need the address in the same call: a name that is neither cached nor dotted
    // is looked up on the calling thread.
    static int TransToIp(char* text);
    static bool IsHostCached(const char* name);   // searchable entries only

    // Name lookup: fills *host (IPv4, network order) and returns true, or returns false.
    // Runs on a lookup worker, so it must be safe to call from any thread.
    typedef bool (*Resolver)(const char* name, uint32_t* host);
    // Replaces the lookup (tests); nullptr restores the system resolver.
    static void SetResolver(Resolver resolver);
    // Connect workers still running, an abandoned one's included: a worker whose handshake
    // fails writes SDL's error text, so a test waits for its own before SDL is stopped.
    static int ConnectsUnderWay();

private:
    struct ConnectJob;
    struct LookupJob;
    static void* ConnectRoutine(void* job);
    static void* LookupRoutine(void* job);
    void PollConnect();           // takes a finished connect worker's result
    void AbandonConnect();
    void AbandonLookup();
    // Blocking lookup on the calling thread, for the calls whose result is wanted at once.
    static bool ResolveNow(const char* name, uint32_t* host);
    // CPalmSocket_lookup.cpp
    static bool SystemResolve(const char* name, uint32_t* host);
    static bool ParseDotted(const char* name, uint32_t* host);   // a dotted IPv4 address

    static Resolver s_resolver;
    int SendDatagram(const char* data, int length, IPaddress const& to);
    static const SkarnHostEntry* InsertHost(const char* name, IPaddress const& address);
    static const SkarnHostEntry* FindHost(const char* name);

    SDLNet_SocketSet m_set;
    TCPsocket m_tcp;
    UDPsocket m_udp;
    bool m_isTcp;
    IPaddress m_recvAddress;
    std::shared_ptr<ConnectJob> m_connectJob;   // the running or unread connect attempt
    std::shared_ptr<LookupJob> m_lookupJob;     // the running or unread name lookup
    uint32_t m_connectStart;
    bool m_readable;   // the last look at the TCP socket found data, not read since
};

// Makes the platform socket; the caller owns it.
class SkarnSocketFactory {
public:
    static SkarnSocket* GetSocket(const char* hostName, int port, SkarnSocketObserver* observer);
};
