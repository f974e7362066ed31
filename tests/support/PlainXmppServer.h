/*
 * Accepts one loopback client on a thread of its own, stores what it sends and answers its first
 * complete stream header once. The constructor gets the port and starts the thread; the test then
 * passes Address() to the client and polls Received() or FeaturesSentAndClosed() while the thread
 * works. The received text is shared under a mutex and the progress flags are atomics. The
 * destructor stops and joins the thread.
 */
#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// A loopback chat server that speaks just enough of the stream to offer password login on
// the plain connection, with no TLS among its features, and records every byte it receives.
// For a client that must refuse to log in without encryption. One connection, then done.
class PlainXmppServer {
public:
    PlainXmppServer() {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        if (m_listen < 0) return;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The port was left at zero, so bind lets the system pick a free one and getsockname
        // writes it back into address. If one of the three calls fails, m_listen returns to -1,
        // Listening() is false and no thread starts.
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listen, 4) != 0 ||
            ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(m_listen);
            m_listen = -1;
            return;
        }
        m_port = ntohs(address.sin_port);
        // Started last, since Serve reads m_listen without a lock.
        m_thread = std::thread([this] { Serve(); });
    }
    ~PlainXmppServer() {
        // Serve sees the flag after at most one 20 ms poll wait. The listening socket is closed
        // only after the join, because the thread may still be polling it.
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) ::close(m_listen);
    }
    PlainXmppServer(PlainXmppServer const&) = delete;
    PlainXmppServer& operator=(PlainXmppServer const&) = delete;

    bool Listening() const { return m_listen >= 0; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // Everything the client has sent so far.
    std::string Received() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    // The features were sent, then the client closed its connection.
    bool FeaturesSentAndClosed() const { return m_featuresSent && m_closed; }

private:
    void Serve() {
        int client = -1;
        while (!m_stop && client < 0) {
            pollfd waiting{m_listen, POLLIN, 0};
            // A failed accept leaves client at -1, so the loop simply waits again.
            if (::poll(&waiting, 1, 20) > 0) client = ::accept(m_listen, nullptr, nullptr);
        }
        while (!m_stop && client >= 0) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0) continue;
            char buffer[4096];
            ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
            // Zero is the peer's orderly close and a negative value an error; both count as
            // closed. Leaving the loop through m_stop does not set m_closed.
            if (got <= 0) {
                m_closed = true;
                break;
            }
            bool answer = false;
            {
                // The lock ends with this block, so a test calling Received() does not wait for
                // the send below.
                std::lock_guard<std::mutex> lock(m_mutex);
                m_received.append(buffer, static_cast<size_t>(got));
                // The search runs over everything received, so a header split between reads is
                // still found: "<stream:str" gives no answer, and "eam to='localhost'>" arriving
                // next completes it. Looking for '>' from the tag onwards skips the one that ends
                // an XML declaration before it.
                size_t open = m_received.find("<stream:stream");
                answer = !m_featuresSent && open != std::string::npos && m_received.find('>', open) != std::string::npos;
            }
            if (answer) {
                // An array rather than a pointer, so that sizeof less one gives the text's length
                // without its closing zero.
                static const char kFeatures[] =
                    "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
                    "xmlns:stream='http://etherx.jabber.org/streams' id='plain1' from='localhost' version='1.0'>"
                    "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
                    "<mechanism>PLAIN</mechanism></mechanisms></stream:features>";
                ::send(client, kFeatures, sizeof kFeatures - 1, MSG_NOSIGNAL);
                m_featuresSent = true;
            }
        }
        if (client >= 0) ::close(client);
    }

    int m_listen = -1;
    unsigned short m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_featuresSent{false};
    std::atomic<bool> m_closed{false};
    std::mutex m_mutex;
    std::string m_received;
};
