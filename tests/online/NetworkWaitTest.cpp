// The frame never waits on the network: a login against a listener that never accepts
// times out on the settable clock, and neither it nor a cancel or destruction meanwhile
// makes a call that can block; host names are looked up off the calling thread.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Online/CPalmSocket.h"
#include "Online/SkarnHttp.h"
#include "Online/SkarnLogin.h"
#include "Online/SkarnSereverConfig.h"
#include "Online/SkarnSocket.h"
#include "platform/Clock.h"
#include "tests/support/NoBlockingCalls.h"
#include "tests/support/WebServiceFixture.h"

namespace {
// A loopback listener that never accepts, its backlog filled, so that a further connect
// neither completes nor fails: the kernel drops its handshake.
class FullBacklogListener {
public:
    ~FullBacklogListener() {
        for (int fd : m_fillers) close(fd);
        if (m_listener >= 0) close(m_listener);
    }

    bool Open() {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (m_listener < 0 || bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_listener, 0) != 0 || getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            return false;
        }
        m_port = ntohs(address.sin_port);
        for (int i = 0; i < 16; ++i) {
            int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            m_fillers.push_back(fd);
            if (connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0) continue;
            pollfd wait = {fd, POLLOUT, 0};
            if (poll(&wait, 1, 300) == 0) return true;   // this one hangs: the backlog is full
        }
        return false;
    }
    int Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_port = 0;
    std::vector<int> m_fillers;
};

// Calls Update, advancing the settable clock by stepMs each time, until a report arrives
// or limit updates have run (a millisecond apart: the workers run in real time).
void PumpWithClock(SkarnWebComponent& component, RecordingObserver& observer, int stepMs, int limit) {
    for (int i = 0; i < limit && observer.reports.empty(); ++i) {
        component.Update();
        Clock::Advance(stepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::atomic<int> s_lookups(0);
std::atomic<bool> s_lookupOnCaller(false);
std::thread::id s_caller;

// Slow lookups standing in for a name server: nothing leaves the machine.
bool SlowFailingLookup(const char*, uint32_t*) {
    ++s_lookups;
    if (std::this_thread::get_id() == s_caller) s_lookupOnCaller = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return false;
}

bool SlowLoopbackLookup(const char* name, uint32_t* host) {
    ++s_lookups;
    if (std::this_thread::get_id() == s_caller) s_lookupOnCaller = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (std::string(name) != "services.test") return false;
    *host = htonl(INADDR_LOOPBACK);
    return true;
}

struct ResolverGuard {
    explicit ResolverGuard(CPalmSocket::Resolver resolver) {
        s_lookups = 0;
        s_lookupOnCaller = false;
        s_caller = std::this_thread::get_id();
        CPalmSocket::SetResolver(resolver);
    }
    ~ResolverGuard() { CPalmSocket::SetResolver(nullptr); }
};
}

class NetworkWaitTest : public OnlineTest {
protected:
    std::unique_ptr<SkarnLogin> MakeLogin() {
        std::unique_ptr<SkarnLogin> login(new SkarnLogin());
        login->RegisterObserver(&observer);
        return login;
    }
    int SendLogin(SkarnLogin& login) { return login.SendLogin("bob", "pw", nullptr, 0, nullptr, nullptr, true); }
    int SocketState(SkarnLogin& login) { return login.GetHttp()->GetSocket()->GetState(); }

    RecordingObserver observer;
};

TEST_F(NetworkWaitTest, LoginAgainstAListenerThatNeverAcceptsTimesOutWithoutBlocking) {
    FullBacklogListener listener;
    ASSERT_TRUE(listener.Open());
    LoadServiceConfig("http://127.0.0.1:" + std::to_string(listener.Port()) + "/ope/skarn.php");
    std::unique_ptr<SkarnLogin> login = MakeLogin();

    BlockingCalls::Take();
    ASSERT_NE(SendLogin(*login), 0);
    PumpWithClock(*login, observer, 250, 72);   // up to 18000 ms
    EXPECT_TRUE(observer.reports.empty());
    EXPECT_EQ(SocketState(*login), SKSOCKET_STATE_CONNECTING);   // still no connection
    PumpWithClock(*login, observer, 250, 10);
    ASSERT_EQ(observer.reports.size(), 1u);
    EXPECT_EQ(observer.reports[0].kind, Report::Timeout);
    EXPECT_EQ(observer.reports[0].fid, 15);
    EXPECT_EQ(SocketState(*login), SKSOCKET_STATE_CANCELLED);
    EXPECT_TRUE(NoBlockingCalls());

    // Cancel and destruction while a connect hangs return at once.
    observer.reports.clear();
    ASSERT_NE(SendLogin(*login), 0);
    PumpWithClock(*login, observer, 0, 5);
    ASSERT_EQ(SocketState(*login), SKSOCKET_STATE_CONNECTING);
    login->Cancel();
    EXPECT_EQ(SocketState(*login), SKSOCKET_STATE_CANCELLED);

    ASSERT_NE(SendLogin(*login), 0);
    PumpWithClock(*login, observer, 0, 5);
    ASSERT_EQ(SocketState(*login), SKSOCKET_STATE_CONNECTING);
    login.reset();
    EXPECT_TRUE(observer.reports.empty());
    EXPECT_TRUE(NoBlockingCalls()) << "cancelling and destroying while the connect hangs";
}

TEST_F(NetworkWaitTest, HostNamesAreLookedUpOffTheCallingThread) {
    struct Case {
        const char* name;
        CPalmSocket::Resolver resolver;
        Report::Kind kind;
        int fid;
    } cases[] = {
        {"name that does not resolve", SlowFailingLookup, Report::NetworkError, 0},
        {"name found after a slow lookup", SlowLoopbackLookup, Report::Success, 15},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ResolverGuard guard(c.resolver);
        SkarnSereverConfig::ResetConfiguration();
        CPalmSocket::Startup();   // an empty host cache
        observer.reports.clear();
        server.Clear();
        LoadServiceConfig("http://services.test:" + std::to_string(server.Port()) + "/ope/skarn.php");
        server.Reply("15", "f|15|r|s|u|42|t|8");
        std::unique_ptr<SkarnLogin> login = MakeLogin();
        ASSERT_NE(SendLogin(*login), 0);
        uint32_t sent = Clock::Ticks();
        BlockingCalls::Take();
        PumpWithClock(*login, observer, 5, 5000);
        ASSERT_EQ(observer.reports.size(), 1u);
        EXPECT_EQ(observer.reports[0].kind, c.kind);
        EXPECT_EQ(observer.reports[0].fid, c.fid);
        if (c.kind == Report::NetworkError) {
            EXPECT_GE(Clock::Ticks() - sent, 10000u);   // failed lookups are retried this long
        }
        EXPECT_TRUE(NoBlockingCalls());
        EXPECT_GE(s_lookups.load(), 1);
        EXPECT_FALSE(s_lookupOnCaller.load());
        EXPECT_EQ(CPalmSocket::IsHostCached("services.test"), c.kind == Report::Success);
    }
}
