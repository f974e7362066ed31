// The count of calls that can hold the game thread on the network: counted where they are
// made, on the game thread only (the test's own thread), named in the log once.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "Online/CPalmSocket.h"
#include "Online/SkarnChat.h"
#include "game/net/UdpEndpoint.h"
#include "platform/BlockingCalls.h"
#include "tests/support/ChatEventLines.h"
#include "tests/support/LogCapture.h"

namespace {
// A loopback TCP listener on a free port, accepting nothing itself: the kernel completes
// connects into its backlog.
struct Listener {
    int fd = -1;
    int port = 0;
    Listener() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 && listen(fd, 4) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port = ntohs(address.sin_port);
        }
    }
    ~Listener() { close(fd); }
};

bool LoopbackLookup(const char*, uint32_t* host) {
    *host = htonl(INADDR_LOOPBACK);
    return true;
}

// Polls the socket's connect a frame at a time (a millisecond apart: the worker runs in
// real time), at most 2000 frames.
bool ConnectOverFrames(CPalmSocket& socket) {
    socket.CreateTcpSocket();
    for (int frame = 0; frame < 2000; ++frame) {
        if (socket.Connect()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

class ChatObservers : public SkarnChatObserver, public SkarnChatRoomObserver {};
class ChatRecorder : public ChatEventLines<ChatObservers> {
public:
    void OnChatDisconnect(int error, int) override { events.push_back("disconnect " + std::to_string(error)); }
};

// Reads what has arrived on a connected socket without waiting.
std::string ReadNow(int fd) {
    char buffer[512];
    ssize_t const n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

class BlockingCallsTest : public testing::Test {
protected:
    void SetUp() override { BlockingCalls::Take(); }
    void TearDown() override {
        CPalmSocket::SetResolver(nullptr);
        BlockingCalls::Take();
    }
};
}

TEST_F(BlockingCallsTest, CountsTheGameThreadsCallsOnlyAndNamesTheFirstInTheLogOnce) {
    std::thread other([] { BlockingCalls::Note("on a worker"); });
    other.join();
    EXPECT_EQ(BlockingCalls::Take().count, 0);

    LogCapture log(LogCapture::kStdout);
    BlockingCalls::Note("first");
    BlockingCalls::Note("second");
    BlockingCalls::Tally tally = BlockingCalls::Take();
    EXPECT_EQ(tally.count, 2);
    EXPECT_STREQ(tally.first, "first");
    EXPECT_TRUE(log.Contains("blocking call on the game thread: first\n"));
    EXPECT_FALSE(log.Contains("second"));

    tally = BlockingCalls::Take();   // read and reset
    EXPECT_EQ(tally.count, 0);
    EXPECT_STREQ(tally.first, "");
}

// Neither the platform socket nor the chat connects on the game thread: the socket's
// connect runs on a worker, the chat's connects without blocking and is moved on a frame at
// a time until the library has the socket and opens its stream on it.
TEST_F(BlockingCallsTest, ConnectsNeverHoldTheGameThread) {
    Listener listener;
    ASSERT_GT(listener.port, 0);

    CPalmSocket::Startup();
    CPalmSocket socket("127.0.0.1", listener.port, nullptr);
    ASSERT_TRUE(ConnectOverFrames(socket));
    EXPECT_EQ(BlockingCalls::Take().count, 0);
    socket.CloseSocket();

    struct Case {
        const char* name;
        const char* server;
    } const cases[] = {{"an address", "127.0.0.1"}, {"a host name, looked up on a worker", "localhost"}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Listener server;
        fcntl(server.fd, F_SETFL, O_NONBLOCK);   // the test's own accept looks and goes on
        SkarnChat chat;
        ChatRecorder events;
        chat.RegisterChatObserver(&events);
        chat.SetDomain("corvane.test");
        chat.SetServer((std::string(c.server) + ":" + std::to_string(server.port)).c_str());
        char user[] = "playerone";
        char password[] = "pw";
        ASSERT_TRUE(chat.Login(user, password));
        int peer = -1;
        std::string opening;
        for (int frame = 0; frame < 2000 && opening.find("<stream:stream") == std::string::npos; ++frame) {
            chat.Update();
            if (peer < 0) peer = accept4(server.fd, nullptr, nullptr, SOCK_NONBLOCK);
            if (peer >= 0) opening += ReadNow(peer);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_NE(opening.find("to='corvane.test'"), std::string::npos) << opening;
        EXPECT_EQ(BlockingCalls::Take().count, 0);
        EXPECT_TRUE(events.events.empty());
        chat.Logout();
        if (peer >= 0) close(peer);
    }
}

// A chat server nobody listens on: the refusal arrives as the connection's end, a few frames on.
TEST_F(BlockingCallsTest, ARefusedChatConnectEndsTheConnection) {
    int port = 0;
    {
        Listener closed;   // a free port, closed again
        port = closed.port;
    }
    SkarnChat chat;
    ChatRecorder events;
    chat.RegisterChatObserver(&events);
    chat.SetDomain("corvane.test");
    chat.SetServer(("127.0.0.1:" + std::to_string(port)).c_str());
    char user[] = "playerone";
    char password[] = "pw";
    ASSERT_TRUE(chat.Login(user, password));
    for (int frame = 0; frame < 2000 && events.events.empty(); ++frame) {
        chat.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(events.events.size(), 1u);
    EXPECT_EQ(events.events[0], "disconnect " + std::to_string(gloox::ConnConnectionRefused));
    EXPECT_FALSE(chat.IsConnected());
    EXPECT_EQ(BlockingCalls::Take().count, 0);
}

TEST_F(BlockingCallsTest, LookupsAndWaitsThatCanBlock) {
    CPalmSocket::Startup();
    CPalmSocket::SetResolver(LoopbackLookup);
    UdpEndpoint endpoint;
    int error = 0;
    ASSERT_EQ(endpoint.Open(0, error), NetworkEndpoint::OPEN_OK);
    char text[16];

    struct Case {
        const char* name;
        std::function<void()> call;
        int counted;
    } const cases[] = {
        {"a dotted address needs no lookup", [&] { snprintf(text, sizeof text, "127.0.0.1"); CPalmSocket::TransToIp(text); }, 0},
        {"a host name is looked up in the call", [&] { snprintf(text, sizeof text, "corvane.test"); CPalmSocket::TransToIp(text); }, 1},
        {"a look at the match socket", [&] { endpoint.Wait(0); }, 0},
        {"a wait on the match socket", [&] { endpoint.Wait(1000); }, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(BlockingCalls::Take().count, c.counted);
    }
}

// Both sockets block: a receive counts unless the last look found data. Two pieces wait
// each time, so the receive that counts returns at once.
TEST_F(BlockingCallsTest, AReceiveCountsUnlessTheLastLookFoundData) {
    Listener listener;
    ASSERT_GT(listener.port, 0);
    CPalmSocket::Startup();
    CPalmSocket tcp("127.0.0.1", listener.port, nullptr);
    ASSERT_TRUE(ConnectOverFrames(tcp));
    int const peer = accept(listener.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    ASSERT_EQ(send(peer, "ab", 2, 0), 2);
    bool ready = false;
    for (int frame = 0; frame < 2000 && !ready; ++frame) {
        ready = tcp.IsReadyForRW();
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready);
    char byte;
    EXPECT_EQ(tcp.Recv(&byte, 1), 1);
    EXPECT_EQ(BlockingCalls::Take().count, 0) << "read after a look found data";
    EXPECT_EQ(tcp.Recv(&byte, 1), 1);
    EXPECT_STREQ(BlockingCalls::Take().first, "receive on a blocking socket not reported readable (platform socket)");
    close(peer);

    // The match socket, on a port found free.
    int const probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(to);
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&to), size), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&to), &size), 0);
    close(probe);
    UdpEndpoint endpoint;
    int error = 0;
    ASSERT_EQ(endpoint.Open(ntohs(to.sin_port), error), NetworkEndpoint::OPEN_OK);
    int const sender = ::socket(AF_INET, SOCK_DGRAM, 0);
    for (char const* piece : {"a", "b"}) {
        ASSERT_EQ(sendto(sender, piece, 1, 0, reinterpret_cast<sockaddr*>(&to), size), 1);
    }
    close(sender);
    ready = false;
    for (int frame = 0; frame < 2000 && !ready; ++frame) {
        ready = endpoint.Wait(0);
        if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(ready);
    unsigned char buffer[4];
    sockaddr_in from;
    EXPECT_EQ(endpoint.ReceiveFrom(buffer, sizeof buffer, from), 1);
    EXPECT_EQ(BlockingCalls::Take().count, 0) << "read after a look found data";
    EXPECT_EQ(endpoint.ReceiveFrom(buffer, sizeof buffer, from), 1);
    EXPECT_STREQ(BlockingCalls::Take().first, "receive on a blocking socket not reported readable (match socket)");
}
