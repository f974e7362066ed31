/*
 * Steers the test web-services server with JSON commands and builds the surroundings each online
 * test runs in. A test first tells the server how to treat a request id, then pumps the component
 * in real time until it is idle, and takes what the server received with Next. One server serves
 * the whole test binary, so SetUp clears it before anything else is arranged. TearDown puts back
 * the clock, the sockets and the working directory, which are shared by the process and would
 * otherwise leak into the next test.
 */
#include "tests/support/WebServiceFixture.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "Online/CPalmSocket.h"
#include "Online/Porting.h"
#include "Online/SkarnSereverConfig.h"
#include "Online/SkarnWebComponent.h"
#include "platform/Clock.h"
#include "platform/ProgramEntry.h"

// Empty fields are kept and the result has at least one entry: "a||b" gives "a", "" and "b", and
// an empty text gives one empty field.
std::vector<std::string> SplitFields(std::string const& text, char separator) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t bar = text.find(separator, start);
        fields.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return fields;
}

std::string ReadFileText(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- server process

bool WebServer::Start() {
    return m_process.Start(ServerProcess::ScriptPath("webservices.py"));
}

void WebServer::Stop() {
    m_process.Stop();
}

std::string WebServer::Command(std::string const& json) {
    return m_process.Command(json);
}

void WebServer::Reply(std::string const& fid, std::string const& body, char const* style) {
    Command("{\"cmd\":\"reply\",\"fid\":" + ServerProcess::JsonString(fid) + ",\"body\":" + ServerProcess::JsonString(body) +
            ",\"style\":" + ServerProcess::JsonString(style) + "}");
}

void WebServer::Raw(std::string const& fid, std::vector<std::string> const& pieces, int delayMs, bool keep) {
    std::string list;
    // The comma goes before each piece but the first, so no pieces at all give an empty JSON list.
    for (auto const& piece : pieces) list += (list.empty() ? "" : ",") + ServerProcess::JsonString(piece);
    Command("{\"cmd\":\"reply\",\"style\":\"raw\",\"fid\":" + ServerProcess::JsonString(fid) + ",\"pieces\":[" + list +
            "],\"delay_ms\":" + std::to_string(delayMs) + ",\"keep\":" + (keep ? "true" : "false") + "}");
}

void WebServer::Silent(std::string const& fid) {
    Command("{\"cmd\":\"silent\",\"fid\":" + ServerProcess::JsonString(fid) + "}");
}

void WebServer::Drop(std::string const& fid) {
    Command("{\"cmd\":\"drop\",\"fid\":" + ServerProcess::JsonString(fid) + "}");
}

void WebServer::Clear() {
    Command("{\"cmd\":\"clear\"}");
}

bool WebServer::Next(ServedRequest& out, int timeoutMs) {
    std::string line = Command("{\"cmd\":\"next\",\"timeout_ms\":" + std::to_string(timeoutMs) + "}");
    std::vector<std::string> parts = SplitFields(line, '\t');
    // Another kind of answer, or one with a different number of fields, returns false and leaves
    // `out` as it was. The line is cut at its tabs before the parts are unescaped, so a tab
    // brought back by unescaping cannot add a field.
    if (parts.size() != 6 || parts[0] != "REQ") return false;
    out.method = ServerProcess::Unescape(parts[1]);
    out.path = ServerProcess::Unescape(parts[2]);
    out.version = ServerProcess::Unescape(parts[3]);
    out.text = ServerProcess::Unescape(parts[4]);
    out.raw = ServerProcess::Unescape(parts[5]);
    out.fields = SplitFields(out.text);
    return true;
}

WebServer& TestServer() {
    static WebServer* server = [] {
        // Writing to a pipe or socket whose other end has closed then returns an error instead of
        // ending the test binary.
        signal(SIGPIPE, SIG_IGN);
        // Never deleted, so the object is still there when the exit handler below stops the
        // server.
        WebServer* s = new WebServer();
        if (!s->Start()) {
            fprintf(stderr, "the test web-services server did not start\n");
        }
        atexit([] { TestServer().Stop(); });
        return s;
    }();
    return *server;
}

// ---- pumping

bool PumpUntil(std::function<void()> const& step, std::function<bool()> const& done, int timeoutMs) {
    // Uses the steady clock because the game's Clock is set by hand during these tests and would
    // not reach a deadline. The limit is checked between steps, so one long step can overrun it.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

bool PumpUntilIdle(SkarnWebComponent& component, int timeoutMs) {
    return PumpUntil([&] { component.Update(); }, [&] { return !component.IsRequestInProgress(); }, timeoutMs);
}

// ---- fixture

std::string OnlineTest::s_debugText;

void OnlineTest::SetUp() {
    // A server that failed to start is still handed out by TestServer; this check is where the
    // test stops in that case.
    ASSERT_GT(server.Port(), 0);
    server.Clear();
    char dir[] = "/tmp/corvane-online-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_dir = dir;
    ASSERT_TRUE(SetProgramDirectory((m_dir + "/corvane").c_str()));
    // The developer logs go to the working directory: keep each test's to itself.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    m_oldDir = cwd;
    ASSERT_EQ(chdir(m_dir.c_str()), 0);
    Clock::UseManual(100000);
    s_debugText.clear();
    // The lambda captures nothing, which is why the text it collects is a static member.
    SKN_DEBUG_SET_SINK([](const char* line) { s_debugText += line; });
    SkarnSereverConfig::ResetConfiguration();
    ASSERT_TRUE(CPalmSocket::Startup());
    WriteOconf();
}

void OnlineTest::TearDown() {
    SKN_DEBUG_SET_SINK(nullptr);
    if (HasFailure()) {
        // Keeps the last 3000 characters: a text of 5000 is printed from position 2000, a shorter
        // one from its start.
        size_t from = s_debugText.size() > 3000 ? s_debugText.size() - 3000 : 0;
        fprintf(stderr, "---- SDK debug output (last part)\n%s\n----\n", s_debugText.c_str() + from);
    }
    SKN_DEBUG_ENABLE_DATA_LOGS(false);
    SkarnSereverConfig::ResetConfiguration();
    // A handshake a case left hanging (its listener gone, the next try is refused) ends within
    // seconds; its worker then writes SDL's error text, which must not happen while a later
    // case starts or stops SDL.
    EXPECT_TRUE(PumpUntil([] {}, [] { return CPalmSocket::ConnectsUnderWay() == 0; }, 60000))
        << CPalmSocket::ConnectsUnderWay() << " connect workers still run";
    CPalmSocket::Clearup();
    Clock::UseReal();
    // TearDown also runs after a SetUp that stopped early, and m_oldDir is then still empty. The
    // test's directory is left before it is removed below.
    if (!m_oldDir.empty() && chdir(m_oldDir.c_str()) != 0) {
        fprintf(stderr, "could not return to %s\n", m_oldDir.c_str());
    }
    std::string command = "rm -rf '" + m_dir + "'";
    if (system(command.c_str()) != 0) {
        fprintf(stderr, "could not remove %s\n", m_dir.c_str());
    }
}

void OnlineTest::WriteOconf(datakit::ConfigPairs extra) {
    datakit::ConfigPairs pairs = {
        {"Kwi", "1207"}, {"GameVer", "1.0.3"}, {"ConfigHost", "127.0.0.1:" + std::to_string(server.Port())}};
    pairs.insert(pairs.end(), extra.begin(), extra.end());
    ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"), datakit::OconfFile(pairs)));
}

std::string OnlineTest::ServiceURL() const {
    return "http://127.0.0.1:" + std::to_string(TestServer().Port()) + "/ope/skarn.php";
}

void OnlineTest::LoadServiceConfig(std::string const& serviceURL, datakit::ConfigPairs extra) {
    SkarnSereverConfig config;
    RecordingObserver observer;
    config.RegisterObserver(&observer);
    std::string url = serviceURL.empty() ? ServiceURL() : serviceURL;
    datakit::ConfigPairs pairs = {{"SkarnURL", url}, {"type", "1"}, {"SKNPHPVerNo", "3"}};
    pairs.insert(pairs.end(), extra.begin(), extra.end());
    // The reply is placed before the request goes out, so the server has it ready when the request
    // arrives.
    server.Reply("1", datakit::ServerConfigReply(pairs));
    // Starts at a value other than 0, so the check below passes only if the call itself reports 0.
    int status = -2;
    ASSERT_TRUE(config.SendGetServerConfig(status));
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(PumpUntilIdle(config));
    ASSERT_EQ(observer.reports.size(), 1u);
    ASSERT_EQ(observer.reports[0].kind, Report::Success);
    ServedRequest request;
    // Takes this request off the server's record, so that the test's first Next returns a request
    // of its own.
    ASSERT_TRUE(server.Next(request));   // the configuration request itself
}
