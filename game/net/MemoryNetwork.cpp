/*
 * Carries datagrams between registered endpoints by copying them into the receivers' queues. An
 * endpoint adds itself to the network's list when constructed, and SendTo() and Inject() both end
 * in Deliver(), which logs the datagram, draws its impairments and, unless it is lost, files it
 * with the open endpoints that match. Each queue stays sorted by delivery time, so Wait() and
 * ReceiveFrom() need to check only its front against the clock.
 */
#include "game/net/MemoryNetwork.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>

#include "platform/System.h"

sockaddr_in MemoryNetwork::MakeAddress(char const* dotted, unsigned short port) {
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (dotted == nullptr || inet_pton(AF_INET, dotted, &address.sin_addr) != 1) {
        address.sin_addr.s_addr = htonl(INADDR_ANY);
    }
    return address;
}

MemoryNetwork::MemoryNetwork() {}

MemoryNetwork::~MemoryNetwork() {
    for (Endpoint* endpoint : m_endpoints) {
        endpoint->m_open = false;
        endpoint->m_queue.clear();
    }
}

void MemoryNetwork::SetImpairment(Impairment const& impairment, unsigned int seed) {
    m_impairment = impairment;
    // Restarts the generator, but the counters and the datagrams already queued stay as they are.
    m_random = (static_cast<unsigned long long>(seed) << 1) | 1u;
}

double MemoryNetwork::Draw() {
    m_random = m_random * 6364136223846793005ULL + 1442695040888963407ULL;
    // The top 53 bits over 2^53 give a value from 0 up to but not including 1, so a probability of
    // 0 never hits and 1 always does.
    return static_cast<double>(m_random >> 11) / static_cast<double>(1ULL << 53);
}

void MemoryNetwork::Deliver(sockaddr_in const& from, sockaddr_in const& to, unsigned char const* data, int length) {
    // Logged before loss is drawn, so Log() also shows datagrams that reached nobody.
    m_log.push_back(Sent{from, to, std::vector<unsigned char>(data, data + length)});
    bool broadcast = to.sin_addr.s_addr == htonl(INADDR_BROADCAST);
    int const now = System::CurrentTimeMillis();
    int copies = 1;
    bool impaired = !broadcast && (m_impairment.loss > 0.0 || m_impairment.duplicate > 0.0 ||
                                   m_impairment.reorder > 0.0 || m_impairment.delayMs > 0);
    if (impaired) {
        // A seed repeats a run only while the draws keep this order: loss, duplication, then
        // reordering for each copy.
        if (Draw() < m_impairment.loss) {
            ++m_lost;
            return;
        }
        if (Draw() < m_impairment.duplicate) {
            ++m_duplicated;
            copies = 2;
        }
    }
    for (int copy = 0; copy < copies; ++copy) {
        int deliverAt = now;
        if (impaired) {
            deliverAt += m_impairment.delayMs;
            if (Draw() < m_impairment.reorder) {
                ++m_reordered;
                // With delayMs 20 the factor is 90, so the extra hold is 1 to 90 ms and the
                // datagram comes due 21 to 110 ms after sending.
                deliverAt += 1 + static_cast<int>(Draw() * (3 * m_impairment.delayMs + 30));
            }
        }
        for (Endpoint* endpoint : m_endpoints) {
            if (!endpoint->m_open || endpoint->m_port != ntohs(to.sin_port)) {
                continue;
            }
            if (broadcast || endpoint->m_address == to.sin_addr.s_addr) {
                Endpoint::Datagram datagram{from, std::vector<unsigned char>(data, data + length), deliverAt};
                // Kept in delivery order; equal times keep their sending order.
                auto at = endpoint->m_queue.end();
                while (at != endpoint->m_queue.begin() && (at - 1)->deliverAt > deliverAt) --at;
                endpoint->m_queue.insert(at, std::move(datagram));
            }
        }
    }
}

void MemoryNetwork::Inject(sockaddr_in const& from, sockaddr_in const& to, std::vector<unsigned char> const& bytes) {
    Deliver(from, to, bytes.data(), static_cast<int>(bytes.size()));
}

MemoryNetwork::Endpoint::Endpoint(MemoryNetwork& network, char const* dottedAddress)
    : m_network(network), m_port(0), m_open(false), m_sendFails(false) {
    m_address = MakeAddress(dottedAddress, 0).sin_addr.s_addr;
    m_network.m_endpoints.push_back(this);
}

MemoryNetwork::Endpoint::~Endpoint() {
    auto& list = m_network.m_endpoints;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

NetworkEndpoint::OpenResult MemoryNetwork::Endpoint::Open(unsigned short port, int& error) {
    error = 0;
    for (Endpoint* other : m_network.m_endpoints) {
        // Stations may share a port as long as their addresses differ. A refused Open() leaves
        // this endpoint as it was.
        if (other != this && other->m_open && other->m_port == port && other->m_address == m_address) {
            error = EADDRINUSE;
            return OPEN_BIND_FAILED;
        }
    }
    m_port = port;
    m_open = true;
    m_queue.clear();
    return OPEN_OK;
}

void MemoryNetwork::Endpoint::Close() {
    m_open = false;
    m_queue.clear();
}

bool MemoryNetwork::Endpoint::Wait(int) {
    // The timeout is ignored and the answer is immediate; a held datagram counts as absent until
    // due.
    return m_open && !m_queue.empty() && m_queue.front().deliverAt <= System::CurrentTimeMillis();
}

int MemoryNetwork::Endpoint::ReceiveFrom(unsigned char* buffer, int size, sockaddr_in& from) {
    if (!m_open || m_queue.empty() || size <= 0 || m_queue.front().deliverAt > System::CurrentTimeMillis()) {
        return -1;
    }
    Datagram datagram = m_queue.front();
    m_queue.pop_front();
    from = datagram.from;
    // As with UDP, what does not fit is lost: 600 bytes read into 512 return 512. An empty
    // datagram returns 0, distinct from -1 for nothing due.
    int length = static_cast<int>(std::min<size_t>(datagram.bytes.size(), static_cast<size_t>(size)));
    if (length > 0) {
        memcpy(buffer, datagram.bytes.data(), static_cast<size_t>(length));
    }
    return length;
}

int MemoryNetwork::Endpoint::SendTo(unsigned char const* data, int length, sockaddr_in const& to) {
    if (!m_open || m_sendFails || length < 0) {
        return -1;
    }
    // A datagram that is lost, or that no endpoint matches, still returns length to the sender.
    m_network.Deliver(Address(), to, data, length);
    return length;
}

sockaddr_in MemoryNetwork::Endpoint::Address() const {
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    address.sin_port = htons(m_port);
    address.sin_addr.s_addr = m_address;
    return address;
}
