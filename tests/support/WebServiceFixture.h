#pragma once
// The test web-services server (tests/servers/webservices.py) run as a child process on
// loopback, an observer that records every report, and the fixture that points the SDK's
// configuration at the server through a temporary save directory.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "Online/SkarnObserver.h"
#include "tests/support/ServerProcess.h"
#include "tools/datakit/formats/OnlineConfig.h"

class SkarnWebComponent;

struct ServedRequest {
    std::string method, path, version, text, raw;
    std::vector<std::string> fields;   // text cut at '|'
};

class WebServer {
public:
    bool Start();
    void Stop();
    int Port() const { return m_process.Port(); }
    std::string Command(std::string const& json);
    void Reply(std::string const& fid, std::string const& body, char const* style = "length");
    void Raw(std::string const& fid, std::vector<std::string> const& pieces, int delayMs = 0, bool keep = false);
    void Silent(std::string const& fid);
    void Drop(std::string const& fid);
    bool Next(ServedRequest& out, int timeoutMs = 15000);
    void Clear();

private:
    ServerProcess m_process;
};

// The one server of the test binary, started on first use.
WebServer& TestServer();

struct Report {
    enum Kind { NetworkError, Timeout, Success, Failure } kind;
    int fid;
    int code;
    std::string text;
    int length;
};

class RecordingObserver : public SkarnObserver {
public:
    std::vector<Report> reports;
    void OnNetworkError() override { reports.push_back({Report::NetworkError, 0, 0, "", 0}); }
    void OnRequestTimeout(int fid) override { reports.push_back({Report::Timeout, fid, 0, "", 0}); }
    void OnRequestSuccess(int fid, const char* text, int length) override {
        reports.push_back({Report::Success, fid, 0, text ? std::string(text, static_cast<size_t>(length)) : "", length});
    }
    void OnRequestFailure(int fid, int code) override { reports.push_back({Report::Failure, fid, code, "", 0}); }
};

// Calls Update until the component is idle again (real time, at most timeoutMs).
bool PumpUntilIdle(SkarnWebComponent& component, int timeoutMs = 30000);
// Calls step until done() holds (real time, at most timeoutMs).
bool PumpUntil(std::function<void()> const& step, std::function<bool()> const& done, int timeoutMs = 30000);

std::string ReadFileText(std::string const& path);
std::vector<std::string> SplitFields(std::string const& text, char separator = '|');

// Each test gets a fresh save directory holding "oconf.bar" for the test server, the SDK on
// the settable clock, an empty configuration table, and a captured debug output.
class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // oconf.bar naming the test server as configuration host (extra pairs appended).
    void WriteOconf(datakit::ConfigPairs extra = {});
    // Loads the configuration from the test server, as the front end does at start; the
    // web services' address is the test server's unless serviceURL names another; extra
    // pairs join the reply.
    void LoadServiceConfig(std::string const& serviceURL = "", datakit::ConfigPairs extra = {});
    std::string ServiceURL() const;
    std::string SavePath(char const* name) const { return m_dir + "/" + name; }

    WebServer& server = TestServer();
    std::string m_dir;
    std::string m_oldDir;
    static std::string s_debugText;   // every SKN_DEBUG_OUT line of the current test
};
