// Name lookups of the platform socket: the system resolver and dotted addresses.
#include "Online/CPalmSocket.h"

// After the class: with optimisation the C library's byte-order names are macros, which
// must not reach the class's own htons and htonl.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

// IPv4 addresses of the name, the first one. getaddrinfo is safe on any thread (SDL_net's
// lookup shares one static result between its callers).
bool CPalmSocket::SystemResolve(const char* name, uint32_t* host) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    bool ok = false;
    for (addrinfo* a = found; a != nullptr && !ok; a = a->ai_next) {
        if (a->ai_family == AF_INET && a->ai_addr != nullptr) {
            *host = reinterpret_cast<sockaddr_in*>(a->ai_addr)->sin_addr.s_addr;
            ok = true;
        }
    }
    freeaddrinfo(found);
    return ok;
}

bool CPalmSocket::ParseDotted(const char* name, uint32_t* host) {
    in_addr address;
    if (inet_pton(AF_INET, name, &address) != 1) {
        return false;
    }
    *host = address.s_addr;
    return true;
}
