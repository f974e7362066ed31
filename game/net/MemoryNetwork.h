#pragma once
#include <deque>
#include <vector>

#include "game/net/NetworkEndpoint.h"

// An in-process datagram network for tests: stations on made-up IPv4 addresses exchange
// datagrams through queues, with no socket involved. A datagram to 255.255.255.255 reaches
// every endpoint open at that port (the sender included, as on a real network). Delivery
// is instant and in order unless an impairment is set: then each datagram between two
// stations may be lost, duplicated, delayed or overtaken, drawn from a seeded generator
// so a run repeats exactly; held datagrams come out once System::CurrentTimeMillis has
// reached their time. Test code only; the network must outlive its endpoints.
class MemoryNetwork {
public:
    class Endpoint : public NetworkEndpoint {
    public:
        Endpoint(MemoryNetwork& network, char const* dottedAddress);
        ~Endpoint() override;

        OpenResult Open(unsigned short port, int& error) override;
        void Close() override;
        bool IsOpen() const override { return m_open; }
        bool Wait(int timeoutMicros) override;
        int ReceiveFrom(unsigned char* buffer, int size, sockaddr_in& from) override;
        int SendTo(unsigned char const* data, int length, sockaddr_in const& to) override;

        sockaddr_in Address() const;     // where this endpoint is reached
        void SetSendFails(bool fails) { m_sendFails = fails; }
        int Pending() const { return static_cast<int>(m_queue.size()); }

    private:
        friend class MemoryNetwork;
        struct Datagram {
            sockaddr_in from;
            std::vector<unsigned char> bytes;
            int deliverAt;   // msec clock
        };
        MemoryNetwork& m_network;
        unsigned int m_address;   // network order
        unsigned short m_port;    // host order
        bool m_open;
        bool m_sendFails;
        std::deque<Datagram> m_queue;
    };

    MemoryNetwork();
    ~MemoryNetwork();

    // Delivers raw bytes as if `from` had sent them to `to` (a station's address).
    void Inject(sockaddr_in const& from, sockaddr_in const& to, std::vector<unsigned char> const& bytes);

    // Every datagram delivered so far, for inspection (cleared by ClearLog).
    struct Sent {
        sockaddr_in from;
        sockaddr_in to;
        std::vector<unsigned char> bytes;
    };
    std::vector<Sent> const& Log() const { return m_log; }
    void ClearLog() { m_log.clear(); }

    static sockaddr_in MakeAddress(char const* dotted, unsigned short port);

    // What happens to each datagram sent to one station (broadcasts are spared): lost with
    // `loss`, sent twice with `duplicate`, held `delayMs`, and with `reorder` held up to
    // 3 × delayMs + 30 ms longer, so that later datagrams overtake it. Probabilities 0..1.
    struct Impairment {
        double loss = 0.0;
        double duplicate = 0.0;
        double reorder = 0.0;
        int delayMs = 0;
    };
    void SetImpairment(Impairment const& impairment, unsigned int seed);
    int Lost() const { return m_lost; }
    int Duplicated() const { return m_duplicated; }
    int Reordered() const { return m_reordered; }

private:
    void Deliver(sockaddr_in const& from, sockaddr_in const& to, unsigned char const* data, int length);
    double Draw();
    std::vector<Endpoint*> m_endpoints;
    std::vector<Sent> m_log;
    Impairment m_impairment;
    unsigned long long m_random = 1;
    int m_lost = 0, m_duplicated = 0, m_reordered = 0;
};
