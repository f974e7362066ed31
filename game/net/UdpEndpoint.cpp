/*
 * Carries datagrams over a blocking IPv4 UDP socket. Open creates and binds the descriptor, Wait
 * asks select whether a datagram is there, and ReceiveFrom and SendTo move the bytes. Wait and
 * ReceiveFrom share m_readable: a successful Wait sets it and the next receive uses it up, so a
 * caller that must not stall waits before each receive. Calls that may stall are reported to
 * BlockingCalls.
 */
#include "game/net/UdpEndpoint.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netdb.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/BlockingCalls.h"

UdpEndpoint::UdpEndpoint() : m_socket(-1), m_readable(false) {}

UdpEndpoint::~UdpEndpoint() {
    Close();
}

NetworkEndpoint::OpenResult UdpEndpoint::Open(unsigned short port, int& error) {
    // Releases any earlier descriptor first, so reopening does not leak it.
    Close();
    error = 0;
    addrinfo hints;
    memset(&hints, 0, sizeof(hints));
    // With a null host name this flag makes getaddrinfo return the wildcard address.
    hints.ai_flags = AI_PASSIVE;
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    char service[8];
    snprintf(service, sizeof(service), "%u", static_cast<unsigned>(port));
    addrinfo* result = nullptr;
    if (getaddrinfo(nullptr, service, &hints, &result) != 0 || result == nullptr) {
        return OPEN_ADDRINFO_FAILED;
    }
    m_socket = socket(result->ai_family, result->ai_socktype, result->ai_protocol);
    if (m_socket < 0) {
        // Saved before freeaddrinfo, which could change errno.
        error = errno;
        freeaddrinfo(result);
        return OPEN_SOCKET_FAILED;
    }
    int on = 1;
    if (setsockopt(m_socket, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on)) != 0) {
        error = errno;
        freeaddrinfo(result);
        return OPEN_SETSOCKOPT_FAILED;
    }
    if (bind(m_socket, result->ai_addr, result->ai_addrlen) != 0) {
        error = errno;
        freeaddrinfo(result);
        return OPEN_BIND_FAILED;
    }
    freeaddrinfo(result);
    return OPEN_OK;
}

void UdpEndpoint::Close() {
    m_readable = false;
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
}

bool UdpEndpoint::Wait(int timeoutMicros) {
    m_readable = false;
    if (timeoutMicros != 0) {
        BlockingCalls::Note("select with a time-out (match socket)");
    }
    // FD_SET on a descriptor of FD_SETSIZE or more would write outside the set.
    if (m_socket < 0 || m_socket >= FD_SETSIZE) {
        return false;
    }
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(m_socket, &readable);
    timeval timeout;
    // Splits the time: 2500000 becomes 2 s and 500000 µs. With 0, select just polls.
    timeout.tv_sec = timeoutMicros / 1000000;
    timeout.tv_usec = timeoutMicros % 1000000;
    m_readable = select(m_socket + 1, &readable, nullptr, nullptr, &timeout) > 0 && FD_ISSET(m_socket, &readable);
    return m_readable;
}

int UdpEndpoint::ReceiveFrom(unsigned char* buffer, int size, sockaddr_in& from) {
    if (m_socket < 0 || size <= 0) {
        return -1;
    }
    // The socket blocks: a receive waits unless the last look found a datagram.
    if (!m_readable) {
        BlockingCalls::Note("receive on a blocking socket not reported readable (match socket)");
    }
    // One Wait vouches for one datagram, so the flag is dropped even if the receive fails.
    m_readable = false;
    memset(&from, 0, sizeof(from));
    socklen_t fromLength = sizeof(from);
    ssize_t n = recvfrom(m_socket, buffer, static_cast<size_t>(size), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) {
        return -1;
    }
    if (from.sin_family != AF_INET) {
        return -1;  // only IPv4 peers exist on this socket
    }
    // An empty datagram gives 0, which is distinct from the -1 of a failure.
    return static_cast<int>(n);
}

int UdpEndpoint::SendTo(unsigned char const* data, int length, sockaddr_in const& to) {
    if (m_socket < 0 || length < 0) {
        return -1;
    }
    ssize_t n = sendto(m_socket, data, static_cast<size_t>(length), 0, reinterpret_cast<sockaddr const*>(&to), sizeof(to));
    return n < 0 ? -1 : static_cast<int>(n);
}
