#pragma once
// The test catalogue servers (tests/servers/catalogue.py, a redirect and a package port)
// run as one child process per test binary, and the fixture that gives each test a fresh
// program directory holding a copy of the sample vitra/ folder and an "oconf.bar" naming
// the servers, on the settable clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"
#include "tests/support/TempDir.h"

struct CatalogueRequest {
    std::string port;  // "redirect" or "package"
    std::string raw;   // the request's bytes
};

class CatalogueServer {
public:
    bool Start();
    void Stop();
    int RedirectPort() const { return m_redirect; }
    int PackagePort() const { return m_package; }
    std::string Command(std::string const& json) { return m_process.Command(json); }
    // One answer for a path (see the script's description); extra is appended JSON
    // ("\"once\":true", "\"port\":\"package\"", ...).
    void Script(std::string const& path, int status, std::string const& body, std::string const& mode = "normal",
                std::string const& extra = "");
    void ScriptFile(std::string const& path, std::string const& file, std::string const& extra = "");
    bool Next(CatalogueRequest& out, int timeoutMs = 5000);
    int Count();
    void Clear();

private:
    ServerProcess m_process;
    int m_redirect = 0;
    int m_package = 0;
};

CatalogueServer& TestCatalogueServer();

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // oconf.bar naming these ports (0: the servers').
    void WriteOconf(int redirect = 0, int package = 0);
    std::string Folder() const { return m_dir.path() + "vitra"; }
    std::string PathOf(std::string const& name) const { return Folder() + "/" + name; }
    bool Exists(std::string const& name) const;
    std::string ReadText(std::string const& name) const;
    // The sample data's catalogue-server/ folder.
    static std::string ServerContent(std::string const& name);

    CatalogueServer& server = TestCatalogueServer();
    TempProgramDir m_dir;
    static char const kDeviceId[];
};
