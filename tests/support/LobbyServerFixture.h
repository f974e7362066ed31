#pragma once
// The test lobby server (tests/servers/lobby.py) as a child process, started once per test
// binary, and the fixture that names it as "SkarnMPURL" in the test's "oconf.bar".
#include <map>
#include <string>
#include <vector>

#include "tests/support/ServerProcess.h"
#include "tests/support/WebServiceFixture.h"
#include "tools/datakit/formats/LobbyWriter.h"

// One request as the server decoded it.
struct LobbyRequest {
    int conn = 0;
    int id = 0;
    std::vector<uint8_t> body;                    // the bytes after the id
    std::map<std::string, std::string> fields;    // by the request catalogue; "error" when off
};

class LobbyServer {
public:
    bool Start() { return m_process.Start(ServerProcess::ScriptPath("lobby.py")); }
    void Stop() { m_process.Stop(); }
    int Port() const { return m_process.Port(); }
    std::string Command(std::string const& json) { return m_process.Command(json); }

    // Answers the next request `id` with its reply: the result, then the fields.
    void Reply(int id, int result, datakit::lobby::Fields const& fields = {});
    void Silent(int id);                  // the next request `id` gets no answer
    void CloseOn(int id);                 // the next request `id` closes the connection
    void CloseNow();                      // closes the newest connection
    void Push(int id, datakit::lobby::Fields const& fields);
    // Writes the byte pieces to the newest connection, delayMs apart (real time).
    void Raw(std::vector<datakit::Bytes> const& pieces, int delayMs = 0);
    // The oldest request not yet reported; keep-alives are skipped unless asked for.
    bool Next(LobbyRequest& out, int timeoutMs = 5000, bool keepAlives = false);
    void Clear();

private:
    ServerProcess m_process;
};

LobbyServer& TestLobbyServer();

std::string Hex(datakit::Bytes const& bytes);

// A fresh save directory whose "oconf.bar" names the test lobby server.
class LobbyTest : public OnlineTest {
protected:
    void SetUp() override;
    std::string LobbyURL() const;
    LobbyServer& lobby = TestLobbyServer();
};
