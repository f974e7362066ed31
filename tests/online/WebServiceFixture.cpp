/*
 * Runs a Python web-services server as a child process and drives it from the online tests over
 * two pipes, one JSON command line out and one answer line back. A test scripts replies by fid,
 * pumps the client component until it is idle, then reads back the requests the server received.
 * One server is shared by the whole process, while each test gets its own temporary directory,
 * manual clock and debug text. The server must be running before a test is set up, because its
 * port goes into the configuration file written there.
 */
#include "tests/online/WebServiceFixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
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

namespace {
std::string ServerScript() {
    std::string here = __FILE__;   // .../tests/online/WebServiceFixture.cpp
    // Cuts the path at its last "/online/" and goes to the sibling directory:
    // /src/tests/online/WebServiceFixture.cpp gives /src/tests/servers/webservices.py.
    return here.substr(0, here.rfind("/online/")) + "/servers/webservices.py";
}

std::string JsonString(std::string const& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char escaped[8];
            snprintf(escaped, sizeof(escaped), "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Undoes the backslash escapes in the server's answers: \x41 gives "A". A backslash before any
// other character yields that character, and a lone one at the end is kept.
std::string Unescape(std::string const& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        char c = text[++i];
        if (c == 't') out += '\t';
        else if (c == 'n') out += '\n';
        else if (c == 'r') out += '\r';
        else if (c == 'x' && i + 2 < text.size() + 1) {
            out += static_cast<char>(strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else out += c;
    }
    return out;
}
}

// Keeps empty fields, so positions stay meaningful: "a||b" split at '|' gives "a", "" and "b".
// Empty text gives one empty field, never an empty vector.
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

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string ReadFileText(std::string const& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- server process

bool WebServer::Start() {
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0) return false;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(toChild[0], 0);
        dup2(fromChild[1], 1);
        close(toChild[1]);
        close(fromChild[0]);
        std::string script = ServerScript();
        execlp("python3", "python3", script.c_str(), "0", static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the atexit handlers and stdio buffers copied
        // from the parent, and the closing pipe makes the parent's ReadLine fail.
        _exit(127);
    }
    // The parent must give up the child's ends: while it held the write end of fromChild, a dead
    // child would never show as end of file.
    close(toChild[0]);
    close(fromChild[1]);
    m_to = toChild[1];
    m_from = fromChild[0];
    std::string line;
    if (!ReadLine(line) || line.compare(0, 5, "PORT ") != 0) return false;
    // The number follows the five characters of "PORT ", and anything that does not parse to a
    // positive port counts as a failed start.
    m_port = atoi(line.c_str() + 5);
    return m_port > 0;
}

// Asks the server to quit while the pipes are still open, then reaps it. Resetting m_pid makes a
// second call do nothing.
void WebServer::Stop() {
    if (m_pid > 0) {
        Command("{\"cmd\":\"quit\"}");
        close(m_to);
        close(m_from);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
}

// Hands out one line without its newline. A read may bring part of a line or several, so the rest
// waits in m_buffer: "OK\nREQ" returns "OK" and keeps "REQ" for the next call. The 60 seconds
// limit each wait for data, not the whole call.
bool WebServer::ReadLine(std::string& line) {
    for (;;) {
        size_t newline = m_buffer.find('\n');
        if (newline != std::string::npos) {
            line = m_buffer.substr(0, newline);
            m_buffer.erase(0, newline + 1);
            return true;
        }
        struct pollfd p = {m_from, POLLIN, 0};
        if (poll(&p, 1, 60000) <= 0) return false;
        char chunk[65536];
        ssize_t n = read(m_from, chunk, sizeof(chunk));
        if (n <= 0) return false;
        m_buffer.append(chunk, static_cast<size_t>(n));
    }
}

// Sends one command and waits for its single answer line. The json must hold no raw newline, since
// that would end the command early. A failed or short write gives an empty answer.
std::string WebServer::Command(std::string const& json) {
    std::string line = json + "\n";
    if (write(m_to, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return "";
    std::string answer;
    ReadLine(answer);
    return answer;
}

// The answer is ignored but still waited for, so commands and answers stay in step.
void WebServer::Reply(std::string const& fid, std::string const& body, char const* style) {
    Command("{\"cmd\":\"reply\",\"fid\":" + JsonString(fid) + ",\"body\":" + JsonString(body) +
            ",\"style\":" + JsonString(style) + "}");
}

void WebServer::Raw(std::string const& fid, std::vector<std::string> const& pieces, int delayMs, bool keep) {
    std::string list;
    // A quoted piece is at least two characters, so even an empty first piece leaves the list
    // non-empty and the next one gets its comma.
    for (auto const& piece : pieces) list += (list.empty() ? "" : ",") + JsonString(piece);
    Command("{\"cmd\":\"reply\",\"style\":\"raw\",\"fid\":" + JsonString(fid) + ",\"pieces\":[" + list +
            "],\"delay_ms\":" + std::to_string(delayMs) + ",\"keep\":" + (keep ? "true" : "false") + "}");
}

void WebServer::Silent(std::string const& fid) {
    Command("{\"cmd\":\"silent\",\"fid\":" + JsonString(fid) + "}");
}

void WebServer::Drop(std::string const& fid) {
    Command("{\"cmd\":\"drop\",\"fid\":" + JsonString(fid) + "}");
}

void WebServer::Clear() {
    Command("{\"cmd\":\"clear\"}");
}

// Returns false and leaves out untouched unless the answer is a complete REQ line.
bool WebServer::Next(ServedRequest& out, int timeoutMs) {
    std::string line = Command("{\"cmd\":\"next\",\"timeout_ms\":" + std::to_string(timeoutMs) + "}");
    // Splitting comes before unescaping: a tab inside a value arrives as \t and must not count as
    // a separator.
    std::vector<std::string> parts = SplitFields(line, '\t');
    if (parts.size() != 6 || parts[0] != "REQ") return false;
    out.method = Unescape(parts[1]);
    out.path = Unescape(parts[2]);
    out.version = Unescape(parts[3]);
    out.text = Unescape(parts[4]);
    out.raw = Unescape(parts[5]);
    out.fields = SplitFields(out.text);
    return true;
}

WebServer& TestServer() {
    static WebServer* server = [] {
        // Without this, writing to a server that has died would kill the test program instead of
        // making write fail.
        signal(SIGPIPE, SIG_IGN);
        WebServer* s = new WebServer();
        if (!s->Start()) {
            fprintf(stderr, "the test web-services server did not start\n");
        }
        // The handler runs at exit, when the static is already set. Calling TestServer() during
        // its own initialisation would re-enter it.
        atexit([] { TestServer().Stop(); });
        return s;
    }();
    return *server;
}

// ---- pumping

bool PumpUntil(std::function<void()> const& step, std::function<bool()> const& done, int timeoutMs) {
    // Uses the steady clock because SetUp puts the platform clock in manual mode, where it could
    // not time out. The condition is tested first, so one already met succeeds without a step.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
}

// Idle means only that no request is in progress, not that it succeeded; callers check the outcome
// themselves.
bool PumpUntilIdle(SkarnWebComponent& component, int timeoutMs) {
    return PumpUntil([&] { component.Update(); }, [&] { return !component.IsRequestInProgress(); }, timeoutMs);
}

// ---- fixture

std::string OnlineTest::s_debugText;

void OnlineTest::SetUp() {
    ASSERT_GT(server.Port(), 0);
    server.Clear();
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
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
    // The lambda captures nothing, so the text it collects has to be static.
    SKN_DEBUG_SET_SINK([](const char* line) { s_debugText += line; });
    SkarnSereverConfig::ResetConfiguration();
    ASSERT_TRUE(CPalmSocket::Startup());
    WriteOconf();
}

void OnlineTest::TearDown() {
    SKN_DEBUG_SET_SINK(nullptr);
    if (HasFailure()) {
        // Shows the last 3000 characters: 5000 collected start at offset 2000.
        size_t from = s_debugText.size() > 3000 ? s_debugText.size() - 3000 : 0;
        fprintf(stderr, "---- SDK debug output (last part)\n%s\n----\n", s_debugText.c_str() + from);
    }
    SKN_DEBUG_ENABLE_DATA_LOGS(false);
    SkarnSereverConfig::ResetConfiguration();
    CPalmSocket::Clearup();
    Clock::UseReal();
    // Leaves the temporary directory before it is removed. m_oldDir is empty when SetUp stopped
    // early, as TearDown runs even then.
    if (!m_oldDir.empty() && chdir(m_oldDir.c_str()) != 0) {
        fprintf(stderr, "could not return to %s\n", m_oldDir.c_str());
    }
    std::string command = "rm -rf '" + m_dir + "'";
    if (system(command.c_str()) != 0) {
        fprintf(stderr, "could not remove %s\n", m_dir.c_str());
    }
}

// Appends extra after the default pairs. A failed assertion ends only this function, not the test
// that called it.
void OnlineTest::WriteOconf(datakit::ConfigPairs extra) {
    datakit::ConfigPairs pairs = {
        {"Kwi", "1207"}, {"GameVer", "1.0.3"}, {"ConfigHost", "127.0.0.1:" + std::to_string(server.Port())}};
    pairs.insert(pairs.end(), extra.begin(), extra.end());
    ASSERT_TRUE(datakit::WriteFile(SavePath("oconf.bar"), datakit::OconfFile(pairs)));
}

std::string OnlineTest::ServiceURL() const {
    return "http://127.0.0.1:" + std::to_string(TestServer().Port()) + "/ope/skarn.php";
}

void OnlineTest::LoadServiceConfig(std::string const& serviceURL) {
    SkarnSereverConfig config;
    RecordingObserver observer;
    config.RegisterObserver(&observer);
    std::string url = serviceURL.empty() ? ServiceURL() : serviceURL;
    // Scripted before the request goes out, so the reply is ready when the server sees it.
    server.Reply("1", datakit::ServerConfigReply({{"SkarnURL", url}, {"type", "1"}, {"SKNPHPVerNo", "3"}}));
    // Starts at a value other than the expected 0, so a status left unset fails the check.
    int status = -2;
    ASSERT_TRUE(config.SendGetServerConfig(status));
    ASSERT_EQ(status, 0);
    ASSERT_TRUE(PumpUntilIdle(config));
    ASSERT_EQ(observer.reports.size(), 1u);
    ASSERT_EQ(observer.reports[0].kind, Report::Success);
    ServedRequest request;
    // Takes it off the server's list, so the test's first Next sees the test's own request.
    ASSERT_TRUE(server.Next(request));   // the configuration request itself
}
