#pragma once
#include <netinet/in.h>

// One datagram socket of a station, as the transport sees it: bound to the wildcard
// address at one UDP port with broadcast allowed. Two implementations: UdpEndpoint (BSD
// sockets, the real network) and MemoryNetwork's endpoints (an in-process network for
// tests). Addresses are IPv4 socket addresses in network order, as the socket calls give.
class NetworkEndpoint {
public:
    enum OpenResult {
        OPEN_OK = 0,
        OPEN_ADDRINFO_FAILED,   // the wildcard address could not be resolved
        OPEN_SOCKET_FAILED,
        OPEN_SETSOCKOPT_FAILED, // broadcast option refused (the socket stays open)
        OPEN_BIND_FAILED,       // port taken (the socket stays open)
    };

    virtual ~NetworkEndpoint() {}

    // Opens at `port` (host order). On failure `error` holds the system's error number.
    virtual OpenResult Open(unsigned short port, int& error) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // True when a datagram is waiting, waiting at most `timeoutMicros` for one.
    virtual bool Wait(int timeoutMicros) = 0;
    // Reads one datagram (cut to `size` bytes); its length, or -1 when the read failed.
    virtual int ReceiveFrom(unsigned char* buffer, int size, sockaddr_in& from) = 0;
    // Sends one datagram; the bytes sent, or -1 on failure.
    virtual int SendTo(unsigned char const* data, int length, sockaddr_in const& to) = 0;
};
