/*
 * Drives a child server process by JSON commands and parses its text replies, then builds each
 * test's directory around it. One server lives for the whole test binary, so a test scripts the
 * answers it needs, runs the client code and then takes the requests with Next or Count. SetUp
 * clears the server before it fills the directory and sets the clock; TearDown releases the client
 * before it clears the server and gives the real clock back.
 */
#include "tests/support/CatalogueServerFixture.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Clock.h"
#include "promo/Vitra.h"
#include "tools/datakit/DataKit.h"
#include "tools/datakit/formats/OnlineConfig.h"

char const CatalogueTest::kDeviceId[] = "0123456789abcdef0123456789abcdef01234567";

bool CatalogueServer::Start() {
    if (!m_process.Start(ServerProcess::ScriptPath("catalogue.py"))) return false;
    std::string const ports = m_process.Command("{\"cmd\":\"ports\"}");
    // Both numbers must be read: "PORTS 4001 4002" gives 4001 to the redirect port and 4002 to the
    // package port.
    if (sscanf(ports.c_str(), "PORTS %d %d", &m_redirect, &m_package) != 2) return false;
    return m_redirect > 0 && m_package > 0;
}

void CatalogueServer::Stop() { m_process.Stop(); }

void CatalogueServer::Script(std::string const& path, int status, std::string const& body, std::string const& mode,
                             std::string const& extra) {
    std::string json = "{\"cmd\":\"script\",\"path\":" + ServerProcess::JsonString(path) +
                       ",\"status\":" + std::to_string(status) + ",\"body\":" + ServerProcess::JsonString(body) +
                       ",\"mode\":" + ServerProcess::JsonString(mode);
    // extra goes in as raw JSON, so it must be whole members with no leading comma or closing
    // brace; the other strings are quoted by JsonString.
    if (!extra.empty()) json += "," + extra;
    Command(json + "}");
}

void CatalogueServer::ScriptFile(std::string const& path, std::string const& file, std::string const& extra) {
    std::string json = "{\"cmd\":\"script\",\"path\":" + ServerProcess::JsonString(path) +
                       ",\"status\":200,\"file\":" + ServerProcess::JsonString(file);
    if (!extra.empty()) json += "," + extra;
    Command(json + "}");
}

bool CatalogueServer::Next(CatalogueRequest& out, int timeoutMs) {
    std::string const line = Command("{\"cmd\":\"next\",\"timeout_ms\":" + std::to_string(timeoutMs) + "}");
    if (line.compare(0, 4, "REQ\t") != 0) return false;
    // The search starts behind the four-character prefix: in "REQ\tredirect\t..." the second tab
    // is at 12, so the port is the 8 characters from 4.
    size_t const tab = line.find('\t', 4);
    if (tab == std::string::npos) return false;
    out.port = line.substr(4, tab - 4);
    out.raw = ServerProcess::Unescape(line.substr(tab + 1));
    return true;
}

int CatalogueServer::Count() {
    std::string const line = Command("{\"cmd\":\"count\"}");
    // -1 tells an unexpected reply from a true count of 0.
    return line.compare(0, 6, "COUNT ") == 0 ? atoi(line.c_str() + 6) : -1;
}

void CatalogueServer::Clear() { Command("{\"cmd\":\"clear\"}"); }

CatalogueServer& TestCatalogueServer() {
    static CatalogueServer* server = [] {
        // Without this, a write to a pipe or socket whose other end has closed would end the whole
        // test binary.
        signal(SIGPIPE, SIG_IGN);
        CatalogueServer* s = new CatalogueServer();
        if (!s->Start()) fprintf(stderr, "the test catalogue server did not start\n");
        atexit([] { TestCatalogueServer().Stop(); });
        return s;
    }();
    return *server;
}

std::string CatalogueTest::ServerContent(std::string const& name) {
    char const* data = getenv("CORVANE_TEST_DATA");
    return std::string(data != nullptr ? data : "") + "/catalogue-server/" + name;
}

void CatalogueTest::SetUp() {
    // If the process did not start, the port is still 0 and the test ends here.
    ASSERT_GT(server.RedirectPort(), 0);
    server.Clear();
    char const* data = getenv("CORVANE_TEST_DATA");
    ASSERT_TRUE(data != nullptr);
    std::error_code error;
    std::filesystem::copy(std::string(data) + "/vitra", Folder(), std::filesystem::copy_options::recursive, error);
    ASSERT_FALSE(error) << error.message();
    std::string const id = kDeviceId;
    ASSERT_TRUE(datakit::WriteFile(m_dir.path() + "deviceid.txt", datakit::Bytes(id.begin(), id.end())));
    WriteOconf();
    Clock::UseManual(100000);
}

void CatalogueTest::TearDown() {
    Vitra_release();
    // A ping still on its way ends by its own time-outs; the server answers or is cleared.
    server.Clear();
    // At most 400 pauses of 5 ms, about two seconds, so a ping that does not end cannot hang the
    // tests.
    for (int i = 0; i < 400 && Vitra_PingsRunning() > 0; ++i) {
        struct timespec pause = {0, 5000000};
        nanosleep(&pause, nullptr);
    }
    Vitra_SetTimeSource(nullptr);
    Clock::UseReal();
}

void CatalogueTest::WriteOconf(int redirect, int package) {
    datakit::ConfigPairs pairs = {
        {"CatalogueHost", "127.0.0.1:" + std::to_string(redirect != 0 ? redirect : server.RedirectPort())},
        {"CataloguePackageHost", "127.0.0.1:" + std::to_string(package != 0 ? package : server.PackagePort())},
    };
    ASSERT_TRUE(datakit::WriteFile(m_dir.path() + "oconf.bar", datakit::OconfFile(pairs)));
}

bool CatalogueTest::Exists(std::string const& name) const {
    struct stat st;
    return stat(PathOf(name).c_str(), &st) == 0;
}

std::string CatalogueTest::ReadText(std::string const& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    // A file that cannot be opened reads as "", the same as an empty one; Exists tells them apart.
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
