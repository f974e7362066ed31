// The SDK socket's exchange: request pieces, reply framing (Content-Length in any line and
// spelling, chunked, clean close), cancel, the connect worker, the host cache and datagrams.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "Online/CPalmSocket.h"
#include "Online/Porting.h"
#include "Online/SkarnSocketObserver.h"
#include "support/FeedSocket.h"
#include "tests/support/WebServiceFixture.h"

namespace {
struct Exchange : SkarnSocketObserver {
    std::string request = "GET /x HTTP/1.1\r\nHost: h\r\n\r\n";
    std::string body;
    bool delivered = false;
    int lastLen = -1;
    const char* GetRequestData() override { return request.data(); }
    int GetRequestLength() override { return static_cast<int>(request.size()); }
    void SetResponseData(const char* data, int length) override {
        body.assign(data, static_cast<size_t>(length));
        delivered = true;
    }
    void SetResponseLen(int length) override { lastLen = length; }
};

// Brings a feed socket through connect and send into the reply wait.
void ToWaitResponse(FeedSocket& socket) {
    socket.Start();
    for (int i = 0; i < 3; ++i) socket.Run();
    ASSERT_EQ(socket.GetState(), SKSOCKET_STATE_WAIT_RESPONSE);
}
}

TEST(SocketReply, LengthFollowedByMoreHeadersGivesExactlyTheBody) {
    Exchange owner;
    FeedSocket socket(&owner);
    ToWaitResponse(socket);
    socket.incoming = {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nServer: t\r\nX-More: 1\r\n\r\nhelloEXTRA"};
    socket.Run();
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_CLOSE_CONNECTION);
    EXPECT_FALSE(owner.delivered);
    socket.Run();
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_DONE);
    EXPECT_EQ(owner.body, "hello");
}

TEST(SocketReply, FramingVariantsComplete) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
        const char* body;
    } cases[] = {
        {"length last line", {"HTTP/1.1 200 OK\r\nServer: t\r\nContent-Length: 5\r\n\r\nhello"}, "hello"},
        {"length lower case", {"HTTP/1.1 200 OK\r\ncontent-length: 5\r\n\r\nhello"}, "hello"},
        {"length upper case", {"HTTP/1.1 200 OK\r\nCONTENT-LENGTH:5\r\n\r\nhello"}, "hello"},
        {"header split inside a piece", {"HTTP/1.1 200 OK\r\nContent-Le", "ngth: 5\r\n\r\nhe", "llo"}, "hello"},
        {"header end split", {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r", "\nok"}, "ok"},
        {"clean close without length", {"HTTP/1.1 200 OK\r\n\r\nf|5|r|s", "|a", ""}, "f|5|r|s|a"},
        {"chunked", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npe", "dia\r\n0\r\n\r\n"},
         "Wikipedia"},
        {"chunked ended by close", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n", ""}, "ab"},
        {"empty body", {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"}, ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Exchange owner;
        FeedSocket socket(&owner);
        ToWaitResponse(socket);
        socket.incoming.assign(c.pieces.begin(), c.pieces.end());
        socket.RunToEnd();
        EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_DONE);
        EXPECT_EQ(owner.body, c.body);
    }
}

TEST(SocketReply, IncompleteRepliesFail) {
    struct Case {
        const char* name;
        std::vector<std::string> pieces;
    } cases[] = {
        {"close before the announced length", {"HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhello", ""}},
        {"close inside the header", {"HTTP/1.1 200 OK\r\nContent-Len", ""}},
        {"chunked cut by close", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nab", ""}},
        {"chunked size not hex", {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n"}},
        {"huge length", {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999\r\n\r\nab", ""}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Exchange owner;
        FeedSocket socket(&owner);
        ToWaitResponse(socket);
        socket.incoming.assign(c.pieces.begin(), c.pieces.end());
        socket.RunToEnd();
        EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_ERROR);
        EXPECT_FALSE(owner.delivered);
        EXPECT_EQ(owner.lastLen, 0);
        EXPECT_FALSE(socket.connected);
    }
}

TEST(SocketReply, OnlyASuccessStatusDeliversItsBody) {
    // Status x framing x length: a body that would parse as a success is delivered only
    // under a 2xx status, and only when its framing is whole.
    struct Framing {
        const char* name;
        std::string head;
        std::string body;
        bool whole;
    } const framings[] = {
        {"length", "Content-Length: 11\r\n", "f|5|r|s|a|b", true},
        {"short length", "Content-Length: 20\r\n", "f|5|r|s|a|b", false},
        {"close", "", "f|5|r|s|a|b", true},
        {"chunked", "Transfer-Encoding: chunked\r\n", "b\r\nf|5|r|s|a|b\r\n0\r\n\r\n", true},
        {"chunked cut", "Transfer-Encoding: chunked\r\n", "b\r\nf|5|r|s", false},
    };
    struct Status {
        const char* line;
        bool success;
    } const statuses[] = {
        {"HTTP/1.1 200 OK", true},          {"HTTP/1.0 204 No Content", true}, {"HTTP/1.1 302 Found", false},
        {"HTTP/1.1 404 Not Found", false},  {"HTTP/1.1 500 Internal Server Error", false},
        {"HTTP/1.1 503 Busy", false},       {"HTTP/1.1 2000 OK", false},        {"ICY 200 OK", false},
        {"f|5|r|s|a|b", false},
    };
    for (auto const& status : statuses) {
        for (auto const& framing : framings) {
            SCOPED_TRACE(std::string(status.line) + " / " + framing.name);
            Exchange owner;
            FeedSocket socket(&owner);
            ToWaitResponse(socket);
            socket.incoming = {std::string(status.line) + "\r\n" + framing.head + "\r\n" + framing.body, ""};
            socket.RunToEnd();
            bool delivered = status.success && framing.whole;
            EXPECT_EQ(socket.GetState(), delivered ? SKSOCKET_STATE_DONE : SKSOCKET_STATE_ERROR);
            EXPECT_EQ(owner.delivered, delivered);
            if (delivered) {
                EXPECT_EQ(owner.body, "f|5|r|s|a|b");
            }
        }
    }
}

TEST(SocketReply, ChunkedDecoding) {
    std::string out;
    EXPECT_EQ(SkarnSocket::DecodeChunked("4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n", out), 1);
    EXPECT_EQ(out, "Wikipedia");
    std::string big(26, 'x');
    EXPECT_EQ(SkarnSocket::DecodeChunked("1A ext=1\r\n" + big + "\r\n0\r\n\r\n", out), 1);
    EXPECT_EQ(out, big);
    EXPECT_EQ(SkarnSocket::DecodeChunked("4\r\nWi", out), 0);
    EXPECT_EQ(SkarnSocket::DecodeChunked("\r\n", out), -1);
}

TEST(SocketSend, RequestGoesOutInPiecesOf2048) {
    Exchange owner;
    owner.request.assign(5000, 'q');
    FeedSocket socket(&owner);
    socket.Start();
    socket.Run();   // resolve
    socket.Run();   // connect
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_SEND_REQUEST);
        socket.Run();
    }
    EXPECT_EQ(socket.sendSizes, (std::vector<int>{2048, 2048, 904}));
    EXPECT_EQ(socket.sent, owner.request);
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_WAIT_RESPONSE);
}

TEST(SocketCancel, EachState) {
    struct Case {
        int runs;          // Run calls after Start (-1: never started)
        bool fail;
        int state;
        int after;
    } cases[] = {
        {-1, false, SKSOCKET_STATE_IDLE, SKSOCKET_STATE_IDLE},
        {0, false, SKSOCKET_STATE_START_CONNECT, SKSOCKET_STATE_CANCELLED},
        {1, false, SKSOCKET_STATE_CONNECTING, SKSOCKET_STATE_CANCELLED},
        {2, false, SKSOCKET_STATE_SEND_REQUEST, SKSOCKET_STATE_CANCELLED},
        {3, false, SKSOCKET_STATE_WAIT_RESPONSE, SKSOCKET_STATE_CANCELLED},
        {4, false, SKSOCKET_STATE_CLOSE_CONNECTION, SKSOCKET_STATE_CANCELLED},
        {5, false, SKSOCKET_STATE_DONE, SKSOCKET_STATE_DONE},
        {4, true, SKSOCKET_STATE_ERROR, SKSOCKET_STATE_ERROR},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.state);
        Exchange owner;
        FeedSocket socket(&owner);
        socket.incoming = {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok"};
        socket.recvError = c.fail;
        if (c.runs >= 0) socket.Start();
        for (int i = 0; i < c.runs; ++i) socket.Run();
        ASSERT_EQ(socket.GetState(), c.state);
        bool wasConnected = socket.connected;
        socket.Cancel();
        EXPECT_EQ(socket.GetState(), c.after);
        if (c.after == SKSOCKET_STATE_CANCELLED) {
            EXPECT_FALSE(socket.connected);
        }
        if (c.state == SKSOCKET_STATE_DONE) {
            EXPECT_EQ(socket.connected, wasConnected);
        }
        socket.Cancel();   // a cancelled socket stays cancelled
        EXPECT_EQ(socket.GetState(), c.after);
    }
}

// ---- real sockets on loopback

class PalmSocketTest : public OnlineTest {};

namespace {
void RunPalm(SkarnSocket& socket, int timeoutMs = 30000) {
    PumpUntil([&] { socket.Run(); }, [&] { return !socket.IsInProgress(); }, timeoutMs);
}

// A port with nothing listening on it (taken from the system, then released).
int FreePort(int* keepOpen = nullptr) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t size = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    if (keepOpen) {
        *keepOpen = fd;
    } else {
        close(fd);
    }
    return ntohs(address.sin_port);
}
}

TEST_F(PalmSocketTest, ExchangeThroughTheServerInEachFraming) {
    for (const char* style : {"length", "lastlen", "lower", "close", "chunked"}) {
        SCOPED_TRACE(style);
        Exchange owner;
        CPalmSocket socket("127.0.0.1", server.Port(), &owner);
        server.Reply("*", "f|5|r|s|some|reply|text", style);
        socket.Start();
        RunPalm(socket);
        EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_DONE);
        EXPECT_EQ(owner.body, "f|5|r|s|some|reply|text");
        ServedRequest request;
        ASSERT_TRUE(server.Next(request));
        EXPECT_EQ(request.raw, owner.request);
    }
}

TEST_F(PalmSocketTest, PiecesArrivingApart) {
    Exchange owner;
    CPalmSocket socket("127.0.0.1", server.Port(), &owner);
    server.Raw("*", {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nX-A: 1\r\n\r\nhe", "l", "lo"}, 30);
    socket.Start();
    RunPalm(socket);
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_DONE);
    EXPECT_EQ(owner.body, "hello");
}

TEST_F(PalmSocketTest, FailedConnectLeavesNoStaleState) {
    int listener = -1;
    int port = FreePort(&listener);   // bound, not listening: connections are refused
    Exchange owner;
    CPalmSocket socket("127.0.0.1", port, &owner);
    socket.Start();
    RunPalm(socket);
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_ERROR);
    EXPECT_EQ(socket.GetNonBlockConnectState(), SKCONNECT_IDLE);

    // The same socket's next exchange connects and completes.
    ASSERT_EQ(listen(listener, 1), 0);
    std::thread peer([listener] {
        int conn = accept(listener, nullptr, nullptr);
        char buffer[1024];
        ssize_t n = recv(conn, buffer, sizeof(buffer), 0);
        (void)n;
        const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        ssize_t sent = send(conn, reply, sizeof(reply) - 1, 0);
        (void)sent;
        close(conn);
    });
    socket.Start();
    RunPalm(socket);
    peer.join();
    close(listener);
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_DONE);
    EXPECT_EQ(owner.body, "ok");
}

TEST_F(PalmSocketTest, CancelWhileConnectingAndWaiting) {
    Exchange owner;
    CPalmSocket socket("127.0.0.1", server.Port(), &owner);
    server.Silent("*");
    socket.Start();
    socket.Run();
    socket.Run();   // the connect worker starts
    socket.Cancel();   // lets go of the running attempt at once
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_CANCELLED);
    EXPECT_EQ(socket.GetNonBlockConnectState(), SKCONNECT_IDLE);

    server.Silent("*");
    socket.Start();
    PumpUntil([&] { socket.Run(); }, [&] { return socket.GetState() == SKSOCKET_STATE_WAIT_RESPONSE; });
    ASSERT_EQ(socket.GetState(), SKSOCKET_STATE_WAIT_RESPONSE);
    socket.Cancel();
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_CANCELLED);
    EXPECT_FALSE(owner.delivered);
}

TEST_F(PalmSocketTest, DroppedConnectionIsAnError) {
    Exchange owner;
    CPalmSocket socket("127.0.0.1", server.Port(), &owner);
    server.Drop("*");
    socket.Start();
    RunPalm(socket);
    EXPECT_EQ(socket.GetState(), SKSOCKET_STATE_ERROR);
    EXPECT_EQ(owner.lastLen, 0);
}

TEST_F(PalmSocketTest, HostCacheKeepsThreeAndConnectsToEachSocketsOwnPort) {
    int closedPort = FreePort();
    {
        Exchange owner;
        CPalmSocket first("127.0.0.1", closedPort, &owner);   // caches 127.0.0.1 with closedPort
        Exchange other;
        CPalmSocket second("127.0.0.1", server.Port(), &other);   // a cache hit
        EXPECT_NE(s_debugText.find("GetHostByName() Existed 127.0.0.1"), std::string::npos);
        server.Reply("*", "f|5|r|s|x");
        second.Start();
        RunPalm(second);
        EXPECT_EQ(second.GetState(), SKSOCKET_STATE_DONE);   // its own port, not the cached one
    }
    Exchange owner;
    CPalmSocket resolver(nullptr, 80, &owner);
    for (const char* name : {"127.0.0.2", "127.0.0.3", "127.0.0.4"}) {
        ASSERT_NE(resolver.GetHostByName(name), nullptr);
    }
    EXPECT_FALSE(CPalmSocket::IsHostCached("127.0.0.1"));
    EXPECT_TRUE(CPalmSocket::IsHostCached("127.0.0.2"));
    EXPECT_TRUE(CPalmSocket::IsHostCached("127.0.0.4"));

    char text[16] = "127.0.0.3";
    s_debugText.clear();
    EXPECT_EQ(CPalmSocket::TransToIp(text), 9);
    EXPECT_STREQ(text, "127.0.0.3");
    EXPECT_NE(s_debugText.find("TransToIp Existed"), std::string::npos);
    EXPECT_TRUE(CPalmSocket::IsHostCached("127.0.0.2"));   // a hit leaves the cache as it was

    char local[16] = "localhost";
    EXPECT_EQ(CPalmSocket::TransToIp(local), 9);
    EXPECT_STREQ(local, "127.0.0.1");
    EXPECT_TRUE(CPalmSocket::IsHostCached("localhost"));
    EXPECT_FALSE(CPalmSocket::IsHostCached("127.0.0.2"));   // pushed out by the insertion
}

TEST_F(PalmSocketTest, DatagramsOnLoopback) {
    int portA = FreePort();
    CPalmSocket a(nullptr, portA, nullptr);
    CPalmSocket b(nullptr, 0, nullptr);
    ASSERT_TRUE(a.CreateUdpSocket());
    ASSERT_TRUE(b.CreateUdpSocket());
    EXPECT_EQ(b.SendTo("ping", 4, "127.0.0.1", portA), 4);
    char buffer[16] = {};
    int received = -1;
    PumpUntil([&] { received = a.RecvFrom(buffer, sizeof(buffer)); }, [&] { return received > 0; });
    EXPECT_EQ(received, 4);
    EXPECT_STREQ(buffer, "ping");
    char from[16];
    CPalmSocket::getStringIP(a.getRevcIP(), from);
    EXPECT_STREQ(from, "127.0.0.1");
    EXPECT_EQ(a.Send("x", 1), 0);   // TCP calls on a UDP socket do nothing
}

TEST_F(PalmSocketTest, RawConnectByNameSendAndReceive) {
    CPalmSocket socket(nullptr, server.Port(), nullptr);
    ASSERT_TRUE(socket.CreateTcpSocket());
    server.Reply("*", "pong");
    bool connected = false;
    ASSERT_TRUE(PumpUntil([&] { connected = socket.ConnectByName("127.0.0.1"); }, [&] { return connected; }));
    EXPECT_EQ(socket.GetNonBlockConnectState(), SKCONNECT_CONNECTED);
    const char request[] = "GET /raw HTTP/1.1\r\n\r\n";
    EXPECT_EQ(socket.Send(request, sizeof(request) - 1), static_cast<int>(sizeof(request) - 1));
    std::string received;
    PumpUntil(
        [&] {
            char buffer[256];
            if (socket.Select(SKSOCKET_SELECT_READ)) {
                int n = socket.Recv(buffer, sizeof(buffer));
                if (n > 0) received.append(buffer, static_cast<size_t>(n));
            }
        },
        [&] { return received.find("pong") != std::string::npos; });
    EXPECT_NE(received.find("\r\n\r\npong"), std::string::npos);
    EXPECT_TRUE(socket.CloseSocket());
    EXPECT_EQ(socket.Send("x", 1), 0);   // closed: nothing sent
}
