#pragma once
// The overlay on the sample packs against the test web server (and, for the chat, prosody):
// a program folder of its own holding links to the packs and an "oconf.bar" that names the
// test servers, the settable clock, and helpers that run overlay frames and read what the
// server was asked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "social/CNuvelo.h"
#include "social/screens/NuveloStateLogin.h"
#include "tests/social/screens/OverlaySamples.h"
#include "tests/support/GLFixture.h"
#include "tests/support/WebServiceFixture.h"

class LoginScreenTest : public OnlineTest {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Chat server keys for "oconf.bar"; false (and the reason) without prosody.
    bool UseChat(std::string& why);
    // A new overlay after its first frame; its Login screen.
    NuveloStateLogin* Open(int language = 0);
    void Frames(int n);
    // Runs frames until done() holds (at most 20 s of real time).
    bool RunUntil(std::function<bool()> const& done);
    // Function ids of the requests the server was sent, oldest first (waits up to waitMs for
    // the first).
    std::vector<int> Requests(int waitMs = 300);
    // The next request with this function id, skipping others; its fields.
    bool NextRequest(int fid, std::vector<std::string>& fields, int waitMs = 3000);
    static std::string Field(std::vector<std::string> const& fields, std::string const& key);
    void Script(int fid, std::string const& payload) { server.Reply(std::to_string(fid), "f|" + std::to_string(fid) + "|r|s|" + payload); }
    void Fail(int fid, int code) { server.Reply(std::to_string(fid), "f|" + std::to_string(fid) + "|r|e|" + std::to_string(code) + "|"); }
    std::string FileText(std::string const& name) { return ReadFileText(SavePath(name.c_str())); }
    void Write(std::string const& name, std::string const& text);

    std::unique_ptr<CNuvelo> m_nuvelo;
    char m_token[32] = "device-token";
};
