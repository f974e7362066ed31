#pragma once
#include "game/net/NetworkEndpoint.h"

// The real carrier: one IPv4 UDP socket bound to the wildcard address, broadcast allowed.
// Owns the descriptor (-1 while closed); closing is idempotent.
class UdpEndpoint : public NetworkEndpoint {
public:
    UdpEndpoint();
    ~UdpEndpoint() override;

    OpenResult Open(unsigned short port, int& error) override;
    void Close() override;
    bool IsOpen() const override { return m_socket >= 0; }
    bool Wait(int timeoutMicros) override;
    int ReceiveFrom(unsigned char* buffer, int size, sockaddr_in& from) override;
    int SendTo(unsigned char const* data, int length, sockaddr_in const& to) override;

private:
    int m_socket;
    bool m_readable;   // the last Wait found a datagram, not read since
};
